#include "core/scene.h"

namespace cv {

void SceneBuilder::push_node(Node node) {
  if (open_groups.empty()) {
    scene.nodes.push_back(std::move(node));
  } else {
    open_groups.back().children.push_back(std::move(node));
  }
}

void SceneBuilder::end_group() {
  if (open_groups.empty()) return;
  Group group = std::move(open_groups.back());
  open_groups.pop_back();
  push_node(Node(std::move(group)));
}

}  // namespace cv
