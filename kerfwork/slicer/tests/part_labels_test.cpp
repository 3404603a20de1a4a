#include "kerfwork/slicer/part_labels.h"

#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/fits_map.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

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

box_t<2> label_box(const part_t& part)
{
  box_t<2> b;
  for (const poly_t& stroke : part.labels)
    for (const vec_t<2>& p : stroke)
      b.extend(p);
  return b;
}

TEST(LabelPart, FitsTheNameInsideThePart)
{
  part_t unnamed = part_of(square(0, 0, 4, 2), "");
  label_part(unnamed);
  EXPECT_TRUE(unnamed.labels.empty());

  part_t part = part_of(square(0, 0, 4, 2), "Z-3-1");
  label_part(part);
  ASSERT_FALSE(part.labels.empty());
  EXPECT_EQ(part.labels.size(), part.label_colors.size());
  const box_t<2> text = label_box(part);
  EXPECT_TRUE(part.box.contains(text));
  // Horizontal, and large: most of the part's width.
  EXPECT_GT(text.dims().x(), 2);
  EXPECT_GT(text.dims().x(), text.dims().y());

  // Exactly: 0.9 times the coarsest map's largest fit, at its position.
  const fits_map_t map(4 * 1.0001 / 32, part.box, part.polygons);
  const double e = map.grid.spacing / 10;
  vec_t<2> at;
  double scale = 0;
  ASSERT_TRUE(map.largest_fit(e * text_width("Z-3-1", 0.3), e, at, scale));
  part_t reference = part_of(square(0, 0, 4, 2), "Z-3-1");
  reference.add_label("Z-3-1", at.x(), at.y(), 0.9 * scale * 2 * e, 1, 0);
  EXPECT_EQ(part.labels, reference.labels);
}

TEST(LabelPart, FallsBackToTheBoxCentre)
{
  // A sliver in which no rectangle of the text's shape fits at any grid.
  const double w = text_width("S", 0.3);
  ASSERT_LT(w, 0.8);
  part_t sliver = part_of({{0, 0}, {10, 0}, {10, 1e-5}}, "S");
  label_part(sliver);
  // Size min(width / max(w, 0.8), height) = 1e-5, times 0.9, at the centre.
  part_t reference(4.0, 0.002);
  reference.add_label("S", 5, 0.5e-5, 0.9 * 1e-5, 1, 0);
  EXPECT_EQ(sliver.labels, reference.labels);

  part_t flat = part_of({{0, 0}, {1, 0}, {1, 5}}, "S");  // narrow relative to "S"'s fallback width 0.8
  flat.polygons.clear();  // nothing to fit in: only the box remains
  label_part(flat);
  part_t expected(4.0, 0.002);
  expected.add_label("S", 0.5, 2.5, 0.9 * std::min(1 / 0.8, 5.0), 1, 0);
  EXPECT_EQ(flat.labels, expected.labels);
}

}  // namespace
}  // namespace kerfwork
