// Scene paths in normal form: the path-builder rules and the bounds every renderer reads.
#include "core/normal_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cv {
namespace {

TEST(NormalPath, BuilderRules) {
  struct Case {
    const char* name;
    Path path;
    bool drawn;
    std::vector<unsigned> cmds;
  } cases[] = {
      {"line without move starts at the origin", {LineTo{{5, 5}}}, true, {1, 2}},
      {"move after move replaces it",
       {MoveTo{{1, 1}}, MoveTo{{2, 2}}, LineTo{{3, 3}}},
       true,
       {1, 2}},
      {"repeated close is dropped",
       {MoveTo{{0, 0}}, LineTo{{1, 1}}, Close{}, Close{}},
       true,
       {1, 2, kPathClose}},
      {"trailing move is discarded",
       {MoveTo{{0, 0}}, LineTo{{1, 1}}, MoveTo{{9, 9}}},
       true,
       {1, 2}},
      {"one point draws nothing", {MoveTo{{0, 0}}, Close{}}, false, {}},
      {"empty draws nothing", {}, false, {}},
      {"non-finite bounds draw nothing", {MoveTo{{0, 0}}, LineTo{{NAN, 1}}}, false, {}},
      {"overflowing f32 draws nothing", {MoveTo{{0, 0}}, LineTo{{1e300, 1}}}, false, {}},
  };
  for (const Case& c : cases) {
    auto p = normalize_path(c.path);
    ASSERT_EQ(p.has_value(), c.drawn) << c.name;
    if (!p) continue;
    std::vector<unsigned> cmds;
    for (const auto& v : p->vertices) cmds.push_back(v.cmd);
    EXPECT_EQ(cmds, c.cmds) << c.name;
  }
  // After a close, a segment restarts at the last move point.
  auto p = normalize_path({MoveTo{{4, 4}}, LineTo{{8, 4}}, Close{}, LineTo{{4, 9}}});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->vertices[3].cmd, kPathMoveTo);
  EXPECT_EQ(p->vertices[3].x, 4);
  EXPECT_EQ(p->bottom, 9);
}

}  // namespace
}  // namespace cv
