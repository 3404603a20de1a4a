#include "kerfwork/slicer/part_labels.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kerfwork {
namespace {

using test::square;

part_t part_of(const poly_t& outline, const std::string& name)
{
  part_t part(4.0, 0.002);
  part.install_polygon(outline, {0, 0, 1}, 0);
  part.name = name;
  return part;
}

box_t<2> strokes_box(const polys_t& strokes)
{
  box_t<2> b;
  for (const poly_t& stroke : strokes)
    for (const vec_t<2>& p : stroke)
      b.extend(p);
  return b;
}

// The part's own label: the strokes added after the first `before`.
box_t<2> label_box(const part_t& part, std::size_t before = 0)
{
  return strokes_box(polys_t(part.labels.begin() + before, part.labels.end()));
}

// Labels the part, returning what it printed.
std::string labelled(part_t& part, double min_size)
{
  ::testing::internal::CaptureStdout();
  label_part(part, min_size);
  return ::testing::internal::GetCapturedStdout();
}

TEST(LabelPart, FitsTheNameInsideThePart)
{
  part_t unnamed = part_of(square(0, 0, 4, 2), "");
  EXPECT_EQ(labelled(unnamed, 0.1), "");
  EXPECT_TRUE(unnamed.labels.empty());

  // Whatever the outline, the label's strokes lie inside it, clear of it,
  // horizontal where there is room across and running upwards where only a
  // tall narrow stretch has room.
  const struct {
    const char* what;
    poly_t outline;
    bool upwards;
  } cases[] = {
    {"4 x 2 plate", square(0, 0, 4, 2), false},
    {"10 x 0.3 strip", square(0, 0, 10, 0.3), false},
    {"triangle", {{0, 0}, {4, 0}, {0, 3}}, false},
    {"U", {{0, 0}, {3, 0}, {3, 3}, {2.5, 3}, {2.5, 0.5}, {0.5, 0.5}, {0.5, 3}, {0, 3}}, false},
    {"0.4 x 5 bar", square(0, 0, 0.4, 5), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    part_t part = part_of(c.outline, "Z-3-1");
    EXPECT_EQ(labelled(part, 0.05), "");
    ASSERT_FALSE(part.labels.empty());
    EXPECT_EQ(part.labels.size(), part.label_colors.size());
    const box_t<2> text = label_box(part);
    EXPECT_TRUE(box_inside_polygons(part.polygons, text));
    EXPECT_EQ(text.dims().y() > text.dims().x(), c.upwards);
  }

  // Large where there is room: most of the plate's width.
  part_t plate = part_of(square(0, 0, 4, 2), "Z-3-1");
  label_part(plate, 0.1);
  EXPECT_GT(label_box(plate).dims().x(), 2);
}

TEST(LabelPart, KeepsClearOfTheNotchNumbers)
{
  // A plate with a notch number where the name would stand on the bare
  // plate: the name goes beside it, not over it.
  part_t bare = part_of(square(0, 0, 4, 2), "Y-7-2");
  label_part(bare, 0.1);
  const vec_t<2> middle = label_box(bare).center();
  part_t part = part_of(square(0, 0, 4, 2), "Y-7-2");
  part.add_label("8", middle.x(), middle.y() - 0.3, 1, 1, 0);
  const std::size_t numbers = part.labels.size();
  const box_t<2> number = label_box(part);
  ASSERT_TRUE(number.intersects(label_box(bare)));
  label_part(part, 0.1);
  ASSERT_GT(part.labels.size(), numbers);
  const box_t<2> name = label_box(part, numbers);
  EXPECT_FALSE(name.intersects(number));
  EXPECT_TRUE(box_inside_polygons(part.polygons, name));
}

// Brute force: every stroke point of the label inside the outline, by the
// crossings of a ray to +x.
bool strokes_inside(const part_t& part, const poly_t& outline)
{
  for (const poly_t& stroke : part.labels)
    for (const vec_t<2>& p : stroke) {
      bool in = false;
      for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const vec_t<2>&a = outline[i], &b = outline[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
          in = !in;
      }
      if (!in)
        return false;
    }
  return true;
}

TEST(LabelPart, ASlantedSliverIsLabelledAlongItself)
{
  // Strips 6 x 0.3 turned by 20 to 160 degrees: no room across nor upwards
  // for a name 0.15 in size, room along the strip; the label runs along it and
  // stays inside.
  for (const double degrees : {20.0, 35.0, 60.0, 125.0, 160.0}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    poly_t strip;
    for (const vec_t<2>& p : square(-3, -0.15, 3, 0.15))
      strip.push_back({c * p.x() - s * p.y(), s * p.x() + c * p.y()});
    part_t part = part_of(strip, "Y-10-1");
    EXPECT_EQ(labelled(part, 0.15), "");
    ASSERT_FALSE(part.labels.empty());
    EXPECT_TRUE(strokes_inside(part, strip));
    // Inside a strip 0.3 wide and longer than its diagonal across: along it.
    const box_t<2> box = label_box(part);
    EXPECT_GT(std::hypot(box.dims().x(), box.dims().y()), 0.45);
  }
}

TEST(LabelPart, LeftOffWithALineWhenNothingReadableFits)
{
  // A sliver, and a small part whose room its notch numbers fill: no label
  // and one line on the log; a smaller least size lets the small part have
  // one.
  part_t sliver = part_of({{0, 0}, {10, 0}, {10, 1e-5}}, "S");
  EXPECT_EQ(labelled(sliver, 0.1), "no room for the label of part S\n");
  EXPECT_TRUE(sliver.labels.empty());

  const auto crowded = [] {
    part_t part = part_of(square(0, 0, 1, 0.45), "Z-12-4");
    part.add_label("3", 0.25, 0.1, 0.5, 1, 0);
    part.add_label("4", 0.75, 0.1, 0.5, 1, 0);
    return part;
  };
  part_t small = crowded();
  const std::size_t numbers = small.labels.size();
  EXPECT_EQ(labelled(small, 0.2), "no room for the label of part Z-12-4\n");
  EXPECT_EQ(small.labels.size(), numbers);
  part_t smaller = crowded();
  EXPECT_EQ(labelled(smaller, 0.02), "");
  EXPECT_GT(smaller.labels.size(), numbers);
  const box_t<2> taken = strokes_box(polys_t(smaller.labels.begin(), smaller.labels.begin() + numbers));
  EXPECT_FALSE(label_box(smaller, numbers).intersects(taken));
}

}  // namespace
}  // namespace kerfwork
