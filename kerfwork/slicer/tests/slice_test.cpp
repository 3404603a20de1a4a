/*
 * Builds slices from a frame, a prefix, an index and parts, and checks what the constructor
 * refuses and which names it gives. The constructor writes names into the parts it is handed, so
 * the tests read them back through slice.parts. The last test puts polygons into the parts first
 * and then looks boxes up among them.
 */
#include "kerfwork/slicer/slice.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfwork {
namespace {

using test::square;

std::vector<std::shared_ptr<part_t>> parts_of(int n)
{
  std::vector<std::shared_ptr<part_t>> parts;
  // Each entry is a part of its own: the slice names its parts in place, and one shared part could
  // hold only one name.
  for (int i = 0; i < n; ++i)
    parts.push_back(std::make_shared<part_t>(4.0, 0.002));
  return parts;
}

TEST(Slice, FrameMustBeOrthonormal)
{
  const vec_t<3> x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  EXPECT_NO_THROW(slice_t("", mat_t<3>::id(), 1, 0, {}));
  // Swapping two columns makes the frame left-handed. It still passes, as only unit length and
  // right angles are checked.
  EXPECT_NO_THROW(slice_t("Y", mat_t<3>::from_columns(x, z, y), 1, 0, {}));
  try {
    // The stretched column has squared length of about 1 + 2e-9, which puts the norm at 2e-9, over
    // the 1e-10 limit.
    slice_t("", mat_t<3>::from_columns(x * (1 + 1e-9), y, z), 1, 0, {});
    FAIL() << "lengthened column accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = (frame.transpose()*frame-mat_t<3>::id()).norm() < 1e-10"),
              std::string::npos)
      << e.what();
  }
}

TEST(Slice, NamesItselfAndItsParts)
{
  struct Case {
    const char* prefix;
    int index;
    int parts;
    const char* name;
    std::vector<std::string> part_names;
  };
  // An empty prefix drops the dash too. A lone part takes the slice's name as it is; two or more
  // are numbered from 1.
  const Case cases[] = {
    {"Z", 3, 0, "Z-3", {}},
    {"", 5, 0, "5", {}},
    {"Z", 3, 3, "Z-3", {"Z-3-1", "Z-3-2", "Z-3-3"}},
    {"Z", 3, 1, "Z-3", {"Z-3"}},
    {"", 12, 2, "12", {"12-1", "12-2"}},
  };
  for (const Case& c : cases) {
    const slice_t slice(c.prefix, mat_t<3>::id(), c.index, 0.5, parts_of(c.parts));
    EXPECT_EQ(slice.name(), c.name);
    EXPECT_EQ(slice.path_position, 0.5);
    ASSERT_EQ(slice.parts.size(), c.part_names.size());
    for (std::size_t i = 0; i < c.part_names.size(); ++i)
      EXPECT_EQ(slice.parts[i]->name, c.part_names[i]);
  }
}

TEST(Slice, PartContainingBoxIsTheFirstThatHoldsIt)
{
  auto parts = parts_of(3);
  parts[0]->install_polygon(square(0, 0, 1, 1), {0, 0, 1}, 0);
  parts[1]->install_polygon(square(2, 0, 5, 3), {0, 0, 1}, 0);
  parts[2]->install_polygon(square(2, 0, 4, 2), {0, 0, 1}, 0);
  const slice_t slice("", mat_t<3>::id(), 1, 0, parts);

  // Parts 1 and 2 both hold this box, so the lower index wins.
  EXPECT_EQ(part_containing_box(slice, box_t<2>({2.5, 0.5}, {3, 1})), 1);
  EXPECT_EQ(part_containing_box(slice, box_t<2>({0.2, 0.2}, {0.4, 0.4})), 0);
  EXPECT_EQ(part_containing_box(slice, box_t<2>({0.5, 0.5}, {2.5, 0.6})), -1);  // crosses an edge
  EXPECT_EQ(part_containing_box(slice, box_t<2>({6, 6}, {7, 7})), -1);
  EXPECT_EQ(part_containing_box(slice_t("", mat_t<3>::id(), 1, 0, {}), box_t<2>({0, 0}, {1, 1})), -1);
}

}  // namespace
}  // namespace kerfwork
