#include "kerfwork/plate_joinery/polymesh_subtract.h"

#include "testing/polymesh_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace kerfwork {
namespace {

using test::cube;
using test::make_polymesh;

std::size_t shell_count(const polymesh_t& mesh)
{
  disjoint_sets_t shells;
  const auto key = [](const polymesh_t::face_t* f) { return reinterpret_cast<disjoint_sets_t::key_t>(f); };
  for (auto* e : mesh.edges)
    shells.join(key(e->face), key(e->opposite->face));
  std::set<disjoint_sets_t::key_t> roots;
  for (auto* f : mesh.faces)
    roots.insert(shells.find(key(f)));
  return roots.size();
}

TEST(PolymeshSubtract, NothingToSubtract)
{
  auto mesh = make_polymesh(cube());
  EXPECT_EQ(subtract_polymeshes(mesh, {}), mesh);
  EXPECT_NEAR(polymesh_volume(mesh, {}), 1, 1e-12);
}

// The region inside the first box and outside the second: the second box
// grows by 1e-4 of the first's size before it is cut away.
TEST(PolymeshSubtract, BoxMinusBox)
{
  struct case_t {
    const char* name;
    test::solid_t cut;
    double volume;     // of the difference, before the growth of the cut
    size_t faces;
    size_t components;  // closed shells of the result
  };
  const case_t cases[] = {
      // A pocket through the top face: five new faces, the top with a hole.
      {"pocket", cube(1, {0.5, 0.5, 1}), 8 - 1, 11, 1},
      // A cavity: the inner box, turned inside out, as a second shell.
      {"cavity", cube(1, {0.5, 0.5, 0.5}), 8 - 1, 12, 2},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    test::log_capture quiet;
    auto box = make_polymesh(cube(2));
    box->tag = 4;
    auto cut = make_polymesh(c.cut);
    // Growing the cut by h = 2e-4 on each side adds about its area times h.
    EXPECT_NEAR(polymesh_volume(box, {cut}), c.volume, 2e-3);
    auto result = subtract_polymeshes(box, {cut});
    EXPECT_EQ(result->tag, 4);
    EXPECT_EQ(result->faces.size(), c.faces);
    EXPECT_EQ(shell_count(*result), c.components);
    EXPECT_NEAR(result->volume(), c.volume, 2e-3);
    EXPECT_EQ(result->high_valence_points().size(), 0u);
    // The inputs are untouched.
    EXPECT_NEAR(box->volume(), 8, 1e-12);
    EXPECT_NEAR(cut->volume(), 1, 1e-12);
  }
}

}  // namespace
}  // namespace kerfwork
