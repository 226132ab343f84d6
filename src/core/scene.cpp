/*
 * Holds the image pixel check and the scene builder's stack of open groups. push_node adds to the
 * innermost open group or the page, begin_group and end_group push and pop that stack, and
 * count_nodes counts finished and open content alike.
 */
#include "core/scene.h"

#include "core/checked.h"

namespace cv {

bool ImageData::has_valid_pixels() const {
  // For a 2x3 image need is 24; an empty need counts as invalid.
  const auto need = checked_mul(width, height, 4);
  return rgba && need && rgba->size() == *need;
}

void SceneBuilder::push_node(Node node) {
  if (open_groups.empty()) {
    scene.nodes.push_back(std::move(node));
  } else {
    open_groups.back().children.push_back(std::move(node));
  }
}

Status SceneBuilder::begin_group(Group group) {
  if (open_groups.size() >= kMaxGroupDepth) {
    return value_error("groups nest at most " + std::to_string(kMaxGroupDepth) +
                       " deep; close a group before opening another");
  }
  open_groups.push_back(std::move(group));
  return {};
}

void SceneBuilder::end_group() {
  if (open_groups.empty()) return;
  Group group = std::move(open_groups.back());
  open_groups.pop_back();
  // Children pushed while the group was open are already inside it.
  push_node(Node(std::move(group)));
}

size_t count_nodes(const SceneBuilder& builder) {
  // An explicit stack: group nesting has no depth limit.
  std::vector<const std::vector<Node>*> pending{&builder.scene.nodes};
  // Open groups' children count, though the groups themselves do not.
  for (const Group& open : builder.open_groups) pending.push_back(&open.children);
  size_t count = 0;
  while (!pending.empty()) {
    const std::vector<Node>* nodes = pending.back();
    pending.pop_back();
    count += nodes->size();
    for (const Node& node : *nodes) {
      // The group was counted in its parent; its children are counted when popped.
      if (const auto* group = std::get_if<Group>(&node)) pending.push_back(&group->children);
    }
  }
  return count;
}

}  // namespace cv
