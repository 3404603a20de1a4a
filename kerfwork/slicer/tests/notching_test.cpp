#include "kerfwork/slicer/notching.h"

#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork::slicer {
namespace {

using test::box_triangles;
using test::printed;
using test::slicer_props;
using kerfwork::test::square;
using test::tree_fixture;

const vec_t<3> x_axis(1, 0, 0), y_axis(0, 1, 0), z_axis(0, 0, 1);
// The second family's frame (u, n, v) of the identity: 2-D (x, z), normal y.
const mat_t<3> y_frame = mat_t<3>::from_columns(x_axis, z_axis, y_axis);

template <typename E>
int count_errors(const part_t& part)
{
  return static_cast<int>(std::count_if(part.errors.begin(), part.errors.end(),
                                        [](const auto& e) { return dynamic_cast<const E*>(e.get()) != nullptr; }));
}

bool material(const part_t& part, double x, double y) { return inside_polygons(part.polygons, {x, y}); }

// A slice of one part per polygon set.
std::shared_ptr<slice_t> slice_with(const std::string& prefix, const mat_t<3>& frame, int index, double depth,
                                    const polys_t& polygons, const prop_manager& props)
{
  return make_slice(prefix, frame, index, depth, polygons, props);
}

// The unit cube cut by Z slices at 0.25, 0.5, 0.75 and Y slices at the same
// depths.
slices_t cube_waffle(prop_manager& props)
{
  static const tree_fixture cube(box_triangles({0, 0, 0}, {1, 1, 1}));
  props.set("is_waffle", true);
  props.set("depths1", std::vector<double>{0.25, 0.5, 0.75});
  props.set("depths2", std::vector<double>{0.25, 0.5, 0.75});
  slices_t slices;
  printed([&] { slices = slice_mesh(cube.tree, props, mat_t<3>::id()); });
  return slices;
}

errors_t run_notch(const slices_t& slices, const prop_manager& props)
{
  errors_t errors;
  printed([&] { notch(slices, props, errors); });
  return errors;
}

TEST(Notch, WaffledCubeInterlocks)
{
  auto props = slicer_props();
  props->set("kerf", 0.01);
  const slices_t slices = cube_waffle(*props);
  ASSERT_EQ(slices.size(), 6u);
  EXPECT_TRUE(run_notch(slices, *props).empty());
  const double k = 0.01, w = 0.12;  // half slot width (stock - kerf) / 2
  for (int zi = 0; zi < 3; ++zi)
    for (int yi = 0; yi < 3; ++yi) {
      const part_t& z = *slices[zi]->parts.at(0);
      const part_t& y = *slices[3 + yi]->parts.at(0);
      const double zd = slices[zi]->depth, yd = slices[3 + yi]->depth;
      // The Z part is slotted from the middle to x = 1, the Y part from the
      // middle to x = 0; cut with the kerf both slots end at x = 0.5.
      EXPECT_TRUE(material(z, 0.5 + k / 2 - 1e-6, yd));
      EXPECT_FALSE(material(z, 0.5 + k / 2 + 1e-6, yd));
      EXPECT_FALSE(material(z, 0.9, yd + w - 1e-6));
      EXPECT_TRUE(material(z, 0.9, yd + w + 1e-6));
      EXPECT_TRUE(material(y, 0.5 - k / 2 + 1e-6, zd));
      EXPECT_FALSE(material(y, 0.5 - k / 2 - 1e-6, zd));
      EXPECT_TRUE(std::any_of(z.neighbors.begin(), z.neighbors.end(),
                              [&](const auto& n) { return n.lock().get() == &y; }));
      EXPECT_TRUE(std::any_of(y.neighbors.begin(), y.neighbors.end(),
                              [&](const auto& n) { return n.lock().get() == &z; }));
    }
  for (const auto& slice : slices) {
    const part_t& part = *slice->parts[0];
    EXPECT_TRUE(part.errors.empty()) << part.name;
    EXPECT_EQ(part.neighbors.size(), 3u);
    // One label per notch: the crossing slices' numbers 1, 2, 3.
    part_t reference(4, 0.002);
    for (const char* text : {"1", "2", "3"})
      reference.add_label(text, 0, 0, 1, 1, 0);
    EXPECT_EQ(part.labels.size(), reference.labels.size()) << part.name;
    for (const poly_t& stroke : part.labels)
      for (const vec_t<2>& p : stroke)
        EXPECT_TRUE(part.box.contains(p)) << part.name;
  }
}

TEST(Notch, FlippingSwapsTheEndsOfBothParts)
{
  auto plain_props = slicer_props();
  const slices_t plain = cube_waffle(*plain_props);
  run_notch(plain, *plain_props);

  auto props = slicer_props();
  props->set("flipped_parts", std::vector<std::string>{"Z-2"});
  props->set("filter_area", 0.0);
  const slices_t slices = cube_waffle(*props);
  EXPECT_TRUE(run_notch(slices, *props).empty());
  const part_t& z2 = *slices[1]->parts[0];
  EXPECT_TRUE(z2.flipped);
  for (int yi = 0; yi < 3; ++yi) {
    // The slots of Z-1 and Z-3 from x = 0 and that of Z-2 from x = 1 meet at
    // x = 0.5 and cut the Y part in three: below, above, and the strip
    // between them, each a part of its own.
    const slice_t& y = *slices[3 + yi];
    const double yd = y.depth;
    EXPECT_FALSE(material(z2, 0.25, yd));
    EXPECT_TRUE(material(z2, 0.75, yd));
    ASSERT_EQ(y.parts.size(), 3u);
    EXPECT_TRUE(material(*y.parts[2], 0.25, 0.5));
    EXPECT_NEAR(polys_area(y.parts[2]->polygons), 0.125, 1e-6);
    for (const auto& part : y.parts) {
      EXPECT_FALSE(material(*part, 0.75, 0.5));
      EXPECT_FALSE(material(*part, 0.25, 0.25));  // unflipped pairs keep their ends
      EXPECT_EQ(part->polygons.size(), 1u);
      EXPECT_TRUE(part->errors.empty()) << part->name;
    }
    EXPECT_EQ(y.parts[2]->name, y.name() + "-3");
  }
  // The labels keep their reading direction in the plane, so relative to the
  // notch, which now runs the other way, they are reversed: the same strokes
  // (each number as large as the room beside its notch allows, the other
  // notches' now elsewhere), moved along +x to the notch's other side.
  const part_t& before = *plain[1]->parts[0];
  ASSERT_EQ(z2.labels.size(), before.labels.size());
  for (std::size_t i = 0; i < z2.labels.size(); ++i) {
    ASSERT_EQ(z2.labels[i].size(), before.labels[i].size());
    double scale = 0;
    EXPECT_GT(z2.labels[i][0].x(), before.labels[i][0].x());
    for (std::size_t j = 1; j < z2.labels[i].size(); ++j) {
      const vec_t<2> a = before.labels[i][j] - before.labels[i][0], b = z2.labels[i][j] - z2.labels[i][0];
      if (length(a) < 1e-9)
        continue;
      if (scale == 0)
        scale = length(b) / length(a);
      EXPECT_NEAR(length(b - scale * a), 0, 1e-8);  // same direction, one scale a stroke
    }
  }
}

TEST(Notch, LabelSizeAndPlace)
{
  // Plenty of room: the label grows to its limit, 2 stock / max(width, 0.8)
  // without max_label_size, and stands below the notch bottom.
  for (const double max_label : {0.0, 0.3}) {
    auto props = slicer_props();
    props->set("max_label_size", max_label);
    const slices_t slices = {slice_with("Z", mat_t<3>::id(), 1, 0, {square(-10, -10, 10, 10)}, *props),
                             slice_with("Y", y_frame, 1, 0, {square(-10, -10, 10, 10)}, *props)};
    run_notch(slices, *props);
    const double x = std::max(text_width("1", 0.3), 0.8);
    const double s = max_label != 0 ? max_label : 2 * 0.25 / x;
    part_t z(4, 0.002), y(4, 0.002);
    z.add_label("1", -s * x, 0, s, 1, 0);
    y.add_label("1", s * x, 0, s, 1, 0);
    EXPECT_EQ(slices[0]->parts[0]->labels, z.labels) << max_label;
    EXPECT_EQ(slices[1]->parts[0]->labels, y.labels) << max_label;
  }
}

// Brute force: the label stroke points of the part outside its material
// (even-odd over its loops) plus the stroke segments that cross its outline.
int strokes_off_material(const part_t& part)
{
  const auto turn = [](const vec_t<2>& o, const vec_t<2>& a, const vec_t<2>& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  int off = 0;
  for (const poly_t& stroke : part.labels)
    for (std::size_t j = 0; j < stroke.size(); ++j) {
      const vec_t<2>& p = stroke[j];
      bool in = false;
      for (const poly_t& loop : part.polygons)
        for (std::size_t i = 0, k = loop.size() - 1; i < loop.size(); k = i++) {
          const vec_t<2>&a = loop[i], &b = loop[k];
          if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            in = !in;
          if (j + 1 < stroke.size())
            off += turn(a, b, p) * turn(a, b, stroke[j + 1]) < 0 && turn(p, stroke[j + 1], a) * turn(p, stroke[j + 1], b) < 0;
        }
      off += !in;
    }
  return off;
}

TEST(Notch, NumbersStayClearOfTheOtherNotches)
{
  // Two Y plates 0.3 apart across one Z plate: the first reaches across it
  // and is notched from its middle, the second ends at x = 4, so its notch
  // starts at x = -3 and runs past the first one's number. Each number stays
  // on the material, crossing no cut; and beside its own notch.
  // With the second plate as wide as the first, both notches start at the
  // middle, side by side: their numbers stay apart, not heaped.
  for (const double end : {4.0, 10.0}) {
    SCOPED_TRACE(end);
    auto props = slicer_props();
    const slices_t slices = {slice_with("Z", mat_t<3>::id(), 1, 0, {square(-10, -10, 10, 10)}, *props),
                             slice_with("Y", y_frame, 1, 0, {square(-10, -10, 10, 10)}, *props),
                             slice_with("Y", y_frame, 2, 0.3, {square(-10, -10, end, 10)}, *props)};
    run_notch(slices, *props);
    for (const auto& slice : slices)
      for (const auto& part : slice->parts) {
        EXPECT_FALSE(part->labels.empty()) << part->name;
        EXPECT_EQ(strokes_off_material(*part), 0) << part->name;
      }
    // Z-1's numbers, "1" then "2", in the order of its notches.
    const part_t& z = *slices[0]->parts[0];
    part_t one(4, 0.002);
    one.add_label("1", 0, 0, 1, 1, 0);
    ASSERT_GT(z.labels.size(), one.labels.size());
    box_t<2> first, second;
    for (std::size_t i = 0; i < z.labels.size(); ++i)
      for (const vec_t<2>& p : z.labels[i])
        (i < one.labels.size() ? first : second).extend(p);
    EXPECT_FALSE(first.intersects(second)) << first.min << first.max << " " << second.min << second.max;
  }
}

TEST(Notch, KerfIsClampedToHalfTheStock)
{
  auto props = slicer_props();
  props->set("kerf", 0.2);
  const slices_t slices = cube_waffle(*props);
  run_notch(slices, *props);
  const part_t& z = *slices[0]->parts[0];
  const double yd = slices[3]->depth;
  // Kerf 0.125: a slot 0.125 wide, its bottom 0.0625 beyond the middle.
  EXPECT_FALSE(material(z, 0.9, yd + 0.06));
  EXPECT_TRUE(material(z, 0.9, yd + 0.07));
  EXPECT_TRUE(material(z, 0.56, yd));
  EXPECT_FALSE(material(z, 0.57, yd));
}

// A Z slice of one part at depth 0.5 and a Y slice at `y_depth` of the given
// parts (2-D (x, z)), notched.
struct pair_run {
  slices_t slices;
  errors_t errors;
  const part_t& z() const { return *slices[0]->parts.at(0); }
  const part_t& y(int k = 0) const { return *slices[1]->parts.at(k); }
};

pair_run notch_pair(const polys_t& z_part, double y_depth, const polys_t& y_parts)
{
  auto props = slicer_props();
  pair_run r;
  r.slices = {slice_with("Z", mat_t<3>::id(), 1, 0.5, z_part, *props),
              slice_with("Y", y_frame, 7, y_depth, y_parts, *props)};
  r.errors = run_notch(r.slices, *props);
  return r;
}

TEST(Notch, NotchesNeverOpenIntoAHole)
{
  using kerfwork::test::reversed;
  // A square ring crossed through its hole by a Y slice of two bars: the
  // slots of both pairs open to the outside of the ring, the left pair's
  // from the end where its bar comes from.
  const pair_run ring = notch_pair({square(0, 0, 3, 3), reversed(square(1, 1, 2, 2))}, 1.5,
                                   {square(-0.5, 0, 1, 1), square(2, 0, 3.5, 1)});
  EXPECT_TRUE(ring.errors.empty());
  EXPECT_TRUE(ring.z().errors.empty());
  EXPECT_FALSE(material(ring.z(), 0.25, 1.5));
  EXPECT_TRUE(material(ring.z(), 0.75, 1.5));
  EXPECT_TRUE(material(ring.z(), 2.25, 1.5));
  EXPECT_FALSE(material(ring.z(), 2.75, 1.5));
  EXPECT_FALSE(material(ring.y(0), 0.75, 0.5));
  EXPECT_TRUE(material(ring.y(0), 0.25, 0.5));
  EXPECT_FALSE(material(ring.y(1), 2.25, 0.5));
  EXPECT_TRUE(material(ring.y(1), 2.75, 0.5));

  // A hole on the crossing line that no slot reaches is no error.
  const pair_run far = notch_pair({square(0, 0, 4, 1), reversed(square(0.5, 0.3, 1, 0.7))}, 0.5,
                                  {square(2, 0, 4, 1)});
  EXPECT_TRUE(far.z().errors.empty());
  EXPECT_FALSE(material(far.z(), 3.75, 0.5));

  // The part's material runs on past the overlap into a hole: notched from
  // the other end.
  const pair_run beyond = notch_pair({square(0, 0, 4, 1), reversed(square(3, 0.3, 3.5, 0.7))}, 0.5,
                                     {square(0, 0, 2, 1)});
  EXPECT_TRUE(beyond.z().errors.empty());
  EXPECT_FALSE(material(beyond.z(), 0.25, 0.5));
  EXPECT_TRUE(material(beyond.z(), 1.75, 0.5));
  EXPECT_FALSE(material(beyond.y(), 1.75, 0.5));

  // A square ring crossed at both sides by the walls of a U, like a vase's
  // ring and its upright: whichever end, one slot opens into the hole, and
  // the U's wall comes in through it. Notched, and no error.
  const pair_run vase = notch_pair({square(0, 0, 4, 4), reversed(square(1, 1, 3, 3))}, 2,
                                   {{{0, -1}, {4, -1}, {4, 2}, {3, 2}, {3, 0}, {1, 0}, {1, 2}, {0, 2}}});
  EXPECT_TRUE(vase.z().errors.empty());
  EXPECT_TRUE(vase.y().errors.empty());
  EXPECT_FALSE(material(vase.z(), 0.75, 2));
  EXPECT_TRUE(material(vase.z(), 0.25, 2));
  EXPECT_FALSE(material(vase.z(), 3.75, 2));
  EXPECT_TRUE(material(vase.y(), 0.75, 0.5));
  EXPECT_FALSE(material(vase.y(), 0.25, 0.5));

  // A band between two holes has no sound end: both parts are told, naming
  // each other's slice, and left whole and apart.
  const pair_run band = notch_pair({square(0, 0, 3, 1), reversed(square(0.5, 0.2, 1, 0.8)),
                                    reversed(square(2, 0.2, 2.5, 0.8))},
                                   0.5, {square(0.8, 0, 2.2, 1)});
  for (const part_t* part : {&band.z(), &band.y()}) {
    ASSERT_EQ(count_errors<notch_intersects_hole_error_t>(*part), 1) << part->name;
    EXPECT_EQ(part->errors[0]->message(), "notch intersects hole in part");
    EXPECT_EQ(dynamic_cast<const notch_intersects_hole_error_t&>(*part->errors[0]).crossing_slice.lock(),
              band.slices[part == &band.z() ? 1 : 0]);
  }
  EXPECT_TRUE(material(band.z(), 1.75, 0.5));
  EXPECT_TRUE(material(band.y(), 1.25, 0.5));
  EXPECT_TRUE(band.z().neighbors.empty());
  EXPECT_TRUE(band.z().labels.empty());
}

// A part whose edges run slanted across a slot's mouth, with a speck of a
// hole on the slot's upper side line between the crossing part's end and
// the edge (as the sections of a scan whose surfaces overlap hold them; one
// at either end, so that whichever end the slot is cut from has one): that
// side line leaves the material at the speck and comes back, and the slot
// ended where the lower side line leaves the outline, its lower corner on
// the edge and its upper corner inside the material. The slot was a hole
// touching the outline at one point, its mouth closed by a wedge of
// material. It opens across its whole mouth now.
TEST(Notch, ASpeckOnASideLineLeavesTheSlotsMouthOpen)
{
  using kerfwork::test::reversed;
  // Stock 0.25: the side lines lie 0.125 either side of the notch line
  // y = 1, where the slanted edges are at x = 0.21875 and 4.78125 (upper)
  // and 0.28125 and 4.71875 (lower).
  const polys_t specks = {reversed({{0.59, 1.12}, {0.61, 1.12}, {0.6, 1.13}}),
                          reversed({{4.39, 1.12}, {4.41, 1.12}, {4.4, 1.13}})};
  const pair_run run = notch_pair({{{0.5, 0}, {4.5, 0}, {5, 2}, {0, 2}}, specks[0], specks[1]}, 1,
                                  {square(1.2, 0, 3.8, 1)});
  const part_t& z = run.z();
  EXPECT_TRUE(z.errors.empty());
  ASSERT_FALSE(z.polygons.empty());
  // The slot opens through the edge: one outline, and no hole but the specks.
  for (std::size_t k = 1; k < z.polygons.size(); ++k)
    EXPECT_NEAR(signed_poly_area(z.polygons[k]), signed_poly_area(specks[0]), 1e-9) << k;
  const bool left = !material(z, 1, 1.1);
  EXPECT_NE(left, !material(z, 4, 1.1));
  const auto at = [&](double x) { return left ? x : 5 - x; };
  for (const double x : {0.23, 0.27, 0.5})
    EXPECT_FALSE(material(z, at(x), 1.1)) << at(x);
  EXPECT_TRUE(material(z, at(0.25), 1.3));
  EXPECT_TRUE(material(z, at(0.35), 0.7));
}

// A part coming to a point on the notch line a little beyond where the
// slot's side lines leave it, the crossing part ending short of it (a
// section of a round boss between two radial fins): the slot ended where
// both side lines leave the outline, its two mouth corners on the outline
// and the point ahead of it held to the rest by those two corners alone, a
// hole touching the outline twice (or, cut apart there, a piece of its own
// in the way of the crossing part). The slot runs on past the point now.
TEST(Notch, APointAheadOfTheSlotsMouthIsCutAway)
{
  // Stock 0.25, the mouth flared to 0.275: its side lines y = 1 +- 0.1375
  // leave the edges slanted at 30 degrees at x = 0.238 and 4.762, the notch
  // line itself at the points x = 0 and 5. The filter area is below the
  // point's, so that cut off it would be a part.
  const double e = 1e-7, s = 0.5 * std::tan(std::numbers::pi / 6);
  const polys_t z_part = {{{0, 1 + e}, {0.5, 1 - s}, {0.5, 0}, {4.5, 0}, {4.5, 1 - s}, {5, 1 + e},
                           {4.5, 1 + s}, {4.5, 2}, {0.5, 2}, {0.5, 1 + s}}};
  auto props = slicer_props();
  props->set("notch_smooth_factor", 0.1);
  props->set("filter_area", 0.001);
  pair_run run;
  run.slices = {slice_with("Z", mat_t<3>::id(), 1, 0.5, z_part, *props),
                slice_with("Y", y_frame, 7, 1, {square(1.2, 0, 3.8, 1)}, *props)};
  run.errors = run_notch(run.slices, *props);
  ASSERT_EQ(run.slices[0]->parts.size(), 1u);
  const part_t& z = run.z();
  EXPECT_TRUE(z.errors.empty());
  EXPECT_EQ(z.polygons.size(), 1u);  // the slot opens through the outline
  const bool left = !material(z, 1, 1);
  EXPECT_NE(left, !material(z, 4, 1));
  const auto at = [&](double x) { return left ? x : 5 - x; };
  for (const double x : {0.01, 0.1, 0.2, 0.23})
    EXPECT_FALSE(material(z, at(x), 1)) << at(x);
  EXPECT_TRUE(material(z, at(0.6), 1.5));
  EXPECT_TRUE(material(z, at(0.6), 0.5));
  // No loop passes through one point twice.
  for (const poly_t& loop : z.polygons)
    for (std::size_t i = 0; i < loop.size(); ++i)
      for (std::size_t j = i + 1; j < loop.size(); ++j)
        EXPECT_GT(length(loop[i] - loop[j]), 1e-9) << loop[i].x() << ", " << loop[i].y();
}

TEST(Notch, MultipleNotchesOnlyAgainstOnePart)
{
  // A U whose legs the line y = 0.5 crosses twice: against one Y part over
  // both legs, notched once per leg and both parts told; against two parts,
  // one over each leg, two sound notches.
  const polys_t u = {{{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 0.2}, {1, 0.2}, {1, 1}, {0, 1}}};
  const pair_run one = notch_pair(u, 0.5, {square(0, 0, 3, 1)});
  EXPECT_EQ(count_errors<multiple_notches_error_t>(one.z()), 1);
  EXPECT_EQ(count_errors<multiple_notches_error_t>(one.y()), 1);
  EXPECT_EQ(one.z().errors[0]->message(), "multiple notches against slice 7");
  EXPECT_FALSE(material(one.z(), 0.75, 0.5));
  EXPECT_FALSE(material(one.z(), 2.75, 0.5));
  EXPECT_TRUE(material(one.z(), 0.25, 0.5));
  EXPECT_TRUE(material(one.z(), 2.25, 0.5));

  const pair_run two = notch_pair(u, 0.5, {square(-1, 0, 1.5, 1), square(1.5, 0, 4, 1)});
  EXPECT_TRUE(two.z().errors.empty());
  EXPECT_TRUE(two.y(0).errors.empty());
  EXPECT_TRUE(two.y(1).errors.empty());
  EXPECT_EQ(two.z().neighbors.size(), 2u);
  EXPECT_FALSE(material(two.z(), 0.75, 0.5));
  EXPECT_FALSE(material(two.z(), 2.75, 0.5));
}

TEST(Notch, WhatTheNotchesLeaveIsCutAsSeparatePartsWithoutCrumbs)
{
  // A strip 0.2 high crossed by a slot 0.25 wide: the slot cuts it in two,
  // and each piece is a part of its own, joined to the crossing part.
  const pair_run strip = notch_pair({square(0, 0, 3, 0.2)}, 0.1, {square(1, 0, 2, 1)});
  ASSERT_EQ(strip.slices[0]->parts.size(), 2u);
  for (const auto& part : strip.slices[0]->parts) {
    EXPECT_EQ(part->polygons.size(), 1u);
    EXPECT_TRUE(part->errors.empty()) << part->name;
    ASSERT_EQ(part->neighbors.size(), 1u);
    EXPECT_EQ(part->neighbors[0].lock().get(), &strip.y());
  }
  EXPECT_EQ(strip.slices[0]->parts[0]->name, "Z-1-1");
  EXPECT_EQ(strip.slices[0]->parts[1]->name, "Z-1-2");
  EXPECT_TRUE(material(*strip.slices[0]->parts[0], 1, 0.1));
  EXPECT_TRUE(material(*strip.slices[0]->parts[1], 2.5, 0.1));
  EXPECT_EQ(strip.y().neighbors.size(), 2u);
  EXPECT_TRUE(strip.errors.empty());

  // A strip inside the slot's width but for one corner poking past its side:
  // that corner is a crumb, dropped; the strip stays one part.
  const pair_run ear = notch_pair({{{0, 0.9}, {2, 0.9}, {2, 1.1}, {1.8, 1.1}, {1.75, 1.14}, {1.7, 1.1}, {0, 1.1}}},
                                  1, {square(1, 0, 2, 1)});
  ASSERT_EQ(ear.slices[0]->parts.size(), 1u);
  EXPECT_EQ(ear.z().polygons.size(), 1u);
  EXPECT_TRUE(ear.z().errors.empty());
  EXPECT_FALSE(material(ear.z(), 1.75, 1.13));
  EXPECT_EQ(ear.z().name, "Z-1");

  // A square 0.11 wide across the slot: the slot takes half of it, the half
  // left is narrower than the floor (a quarter of the stock). The part goes,
  // and the errors name it; the crossing part stays.
  const pair_run eaten = notch_pair({square(1.45, 0.9, 1.56, 1.1)}, 1, {square(1, 0, 2, 1)});
  EXPECT_TRUE(eaten.slices[0]->parts.empty());
  EXPECT_EQ(eaten.slices[1]->parts.size(), 1u);
  ASSERT_EQ(eaten.errors.size(), 1u);
  EXPECT_EQ(eaten.errors[0]->message(),
            "1 part is left out: its notches leave no piece of it larger than a crumb of the stock, on part Z-1");
}

// A plate with two inlets from its top whose bottoms stop 0.0005 above the
// slot's upper side (the notch line y = 1, stock 0.25): whichever end the
// slot opens from, the block beyond the inlet on that side hangs by a neck
// narrower than a cut (no kerf: a hundredth of the stock). It is parted off
// as a part of its own and listed as parted; no part is left that a cut
// parts.
TEST(Notch, ANeckTheSlotLeavesIsPartedOff)
{
  const double top = 1.125 + 0.0005;
  const polys_t plate = {{{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, top}, {3.8, top}, {3.8, 2}, {1.2, 2}, {1.2, top},
                          {1, top}, {1, 2}, {0, 2}}};
  const pair_run run = notch_pair(plate, 1, {square(1.2, 0, 3.8, 1)});
  const slice_t& z = *run.slices[0];
  EXPECT_EQ(z.parts.size(), 2u);
  for (const auto& slice : run.slices)
    for (const auto& part : slice->parts)
      EXPECT_FALSE(parted_by_cut(part->polygons, 0.0025)) << part->name;
  ASSERT_EQ(z.parted_at_necks.size(), 1u);
  EXPECT_EQ(z.parted_at_necks[0].size(), 2u);
  // The block hanging by the neck, 1 x 0.875 less the cut, is one of them.
  std::vector<double> areas;
  for (const auto& part : z.parts)
    areas.push_back(signed_area(part->polygons));
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas.front(), 1 * (2 - 1.125), 0.0025);
}

// An L of two columns side by side, the right one ending inside the slot's
// width, where the slot's inner side runs along the line the columns meet on
// or a hair (up to 1e-5) either side of it: the slot cuts the left column
// in two but for a sliver along that line, and where the pieces are parted
// at the sliver the piece above ran down the line to the slot's corner and
// back, a spike of no width. Either way round, no loop of any part turns
// back on itself (brute force over its corners).
TEST(Notch, ASlotAlongTheStepOfAnOutlineLeavesNoSpike)
{
  std::vector<polys_t> steps;
  for (const double d : {0.0, 1e-9, -1e-9, 1e-7, -1e-7, 1e-5, -1e-5}) {
    steps.push_back({{{0, 0}, {1 + d, 0}, {1 + d, 0.45}, {2, 0.45}, {2, 2}, {0, 2}}});
    steps.push_back({{{0, 0.45}, {1 + d, 0.45}, {1 + d, 0}, {2, 0}, {2, 2}, {0, 2}}});
  }
  int pieces = 0;
  for (const polys_t& step : steps) {
    const pair_run r = notch_pair({square(0, 0, 2, 1)}, 0.5, step);
    for (const auto& slice : r.slices)
      for (const auto& part : slice->parts) {
        pieces += slice == r.slices[1];
        for (const poly_t& loop : part->polygons)
          for (std::size_t i = 0; i < loop.size(); ++i) {
            const vec_t<2>& a = loop[(i + loop.size() - 1) % loop.size()];
            const vec_t<2>& b = loop[i];
            const vec_t<2>& c = loop[(i + 1) % loop.size()];
            const vec_t<2> in = b - a, out = c - b;
            const double cross = in.x() * out.y() - in.y() * out.x();
            const double dot = in.x() * out.x() + in.y() * out.y();
            EXPECT_FALSE(dot < 0 && std::abs(cross) <= 1e-4 * length(in) * length(out))
              << part->name << " turns back at (" << b.x() << ", " << b.y() << ")";
          }
      }
  }
  EXPECT_GE(pieces, 3);  // one of the two cuts the left column apart
}

TEST(Notch, SameFamilyCrossingsAreErrorsAndParallelSlicesAreLeftAlone)
{
  auto props = slicer_props();
  const mat_t<3> x_frame = mat_t<3>::from_columns(y_axis, z_axis, x_axis);
  const slices_t slices = {slice_with("Y", y_frame, 1, 0.5, {square(0, 0, 1, 1)}, *props),
                           slice_with("Y", x_frame, 2, 0.5, {square(0, 0, 1, 1)}, *props),
                           slice_with("Z", mat_t<3>::id(), 1, 5, {square(10, 10, 11, 11)}, *props),
                           slice_with("Z", mat_t<3>::id(), 2, 5.1, {square(10, 10, 11, 11)}, *props)};
  const polys_t before = slices[0]->parts[0]->polygons;
  const errors_t errors = run_notch(slices, *props);
  for (int i = 0; i < 2; ++i) {
    const part_t& part = *slices[i]->parts[0];
    EXPECT_EQ(count_errors<two_spline_parts_intersect_t>(part), 1);
    EXPECT_TRUE(part.labels.empty());
    EXPECT_TRUE(part.neighbors.empty());
  }
  EXPECT_EQ(slices[0]->parts[0]->polygons, before);
  EXPECT_TRUE(slices[2]->parts[0]->errors.empty());
  EXPECT_TRUE(slices[3]->parts[0]->errors.empty());
  // Nothing is joined: four groups.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(dynamic_cast<multiple_components_error_t*>(errors[0].get()), nullptr);
}

TEST(Notch, RadialSlicesTouchingAlongTheirAxisDoNotIntersect)
{
  // Four radial slices of a box, cut back to F = stock / (2 tan 45) = stock /
  // 2 about the axis: with no kerf, neighbours touch along their edges by the
  // axis, which is no intersection; three slices, 120 degrees apart, clear
  // each other the same way.
  static const tree_fixture box(box_triangles({-1, -1, -1}, {1, 1, 1}));
  for (const int count : {3, 4, 6}) {
    auto props = slicer_props();
    props->set("is_waffle", true);
    props->set("depths1", std::vector<double>{-0.5, 0.5});
    props->set("radial_slices", count);
    slices_t slices;
    printed([&] { slices = slice_mesh(box.tree, *props, mat_t<3>::id()); });
    ASSERT_EQ(slices.size(), 2u + count);
    const errors_t errors = run_notch(slices, *props);
    EXPECT_TRUE(errors.empty()) << count;
    for (const auto& slice : slices)
      for (const auto& part : slice->parts)
        EXPECT_TRUE(part->errors.empty()) << count << " " << part->name << ": " << part->errors[0]->message();
  }

  // Two radial slices a quarter turn apart whose parts reach the axis do
  // intersect there.
  auto props = slicer_props();
  props->set("radial_slices", 4);
  const mat_t<3> at0 = mat_t<3>::from_columns(x_axis, z_axis, cross(x_axis, z_axis));
  const mat_t<3> at90 = mat_t<3>::from_columns(y_axis, z_axis, cross(y_axis, z_axis));
  const slices_t slices = {slice_with("Y", at0, 1, 0, {square(0, -1, 1, 1)}, *props),
                           slice_with("Y", at90, 2, 0, {square(0.125, -1, 1, 1)}, *props)};
  run_notch(slices, *props);
  EXPECT_EQ(count_errors<two_spline_parts_intersect_t>(*slices[0]->parts[0]), 1);
  EXPECT_EQ(count_errors<two_spline_parts_intersect_t>(*slices[1]->parts[0]), 0);
}

TEST(Notch, NotchBaseAndAxis)
{
  auto props = slicer_props();
  const auto z = slice_with("Z", mat_t<3>::id(), 1, 0.3, {}, *props);
  const auto y = slice_with("Y", y_frame, 1, 0.6, {}, *props);
  const auto [zb, za] = notch_base_and_axis(*z, *y, x_axis);
  EXPECT_EQ(za, vec_t<2>(1, 0));
  EXPECT_NEAR(length(zb - vec_t<2>(0, 0.6)), 0, 1e-15);
  const auto [yb, ya] = notch_base_and_axis(*y, *z, x_axis);
  EXPECT_EQ(ya, vec_t<2>(1, 0));
  EXPECT_NEAR(length(yb - vec_t<2>(0, 0.3)), 0, 1e-15);
  // Parallel planes have no crossing line.
  const auto z2 = slice_with("Z", mat_t<3>::id(), 2, 0.6, {}, *props);
  EXPECT_THROW(notch_base_and_axis(*z, *z2, x_axis), data_error);
}

}  // namespace
}  // namespace kerfwork::slicer
