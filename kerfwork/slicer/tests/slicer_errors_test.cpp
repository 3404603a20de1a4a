/*
 * Checks the texts of the slicer's errors, their weak hold on slices and parts, and how their
 * points follow a transform. Messages are read through the error_t base, as a caller with a mixed
 * list would read them. Since the errors own no slice, a test that wants a slice's number in the
 * message has to keep that slice alive itself.
 */
#include "kerfwork/slicer/slicer_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kerfwork::slicer {
namespace {

std::shared_ptr<part_t> named_part(const std::string& name)
{
  auto part = std::make_shared<part_t>(4.0, 0.002);
  part->name = name;
  return part;
}

TEST(SlicerErrors, Messages)
{
  // This local keeps the slice alive for the message below, which uses its index alone: "slice 7",
  // not "Y-7".
  auto slice = std::make_shared<slice_t>("Y", mat_t<3>::id(), 7, 0.0, std::vector<std::shared_ptr<part_t>>{});
  multiple_notches_error_t notches;
  notches.crossing_slice = slice;
  const multiple_components_error_t components(
    {{named_part("P1"), named_part("P2")}, {named_part("P3")}});
  const exceptional_error_t exceptional("notching error", std::runtime_error("x"));

  struct Case {
    const error_t& error;
    const char* message;
  };
  // Brace initialisation extends the life of the temporary errors to that of the array, so the
  // references are still valid in the loop.
  const Case cases[] = {
    {part_too_small_error_t(), "part is smaller than filter area."},
    {notch_intersects_hole_error_t(), "notch intersects hole in part"},
    {two_spline_parts_intersect_t(),
     "two spline parts intersect (notching occurs only between spline parts and non-spline parts)"},
    {notches, "multiple notches against slice 7"},
    {components,
     "parts fall into multiple connected components; model will fall apart\ncomponents = [P1,P2] [P3]"},
    {exceptional, "notching error: x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error.message(), c.message);

  // The engine's own class sees the slicer's.
  EXPECT_NE(dynamic_cast<const kerfwork::exceptional_error_t*>(&exceptional), nullptr);
}

TEST(SlicerErrors, HoldSlicesAndPartsWeakly)
{
  multiple_notches_error_t error;
  {
    auto slice = std::make_shared<slice_t>("Z", mat_t<3>::id(), 7, 0.0, std::vector<std::shared_ptr<part_t>>{});
    auto part = named_part("Y-1");
    error.crossing_slice = slice;
    error.crossing_part = part;
  }
  // The block held the last owners, so both links are dead here and the message falls back to
  // "another slice" in place of a number.
  EXPECT_TRUE(error.crossing_slice.expired());
  EXPECT_TRUE(error.crossing_part.expired());
  EXPECT_EQ(error.message(), "multiple notches against another slice");
}

TEST(SlicerErrors, NotchPointsMoveWithThePart)
{
  notch_intersects_hole_error_t error;
  error.points = {{1, 0}, {2, 0}};
  // A 3 x 3 matrix moves points of the plane, with the shift in its extra column: (1, 0) goes to
  // (1 + 3, 0 + 4) = (4, 4).
  mat_t<3> shift = mat_t<3>::id();
  shift.translate(3, 4);
  error.transform(shift);
  EXPECT_EQ(error.points[0], vec_t<2>(4, 4));
  EXPECT_EQ(error.points[1], vec_t<2>(5, 4));
}

}  // namespace
}  // namespace kerfwork::slicer
