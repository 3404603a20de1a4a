/*
 * Pins down the geometry of a single plate, the classification of joins by their four arms, and
 * the printed forms. A plate is a base plane, a 2-D frame in it, a height and polygons in that
 * frame; its boxes, its flipped twin and its mesh all derive from these. Joins and corners are
 * filled by hand here, without searching for contacts. Many comparisons are exact because the
 * inputs are small numbers that doubles represent without error.
 */
#include "kerfwork/plate_joinery/plate.h"

#include "kerfwork/base/error.h"
#include "kerfwork/plate_joinery/plate_joins.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kerfwork {
namespace {

using test::box_plate;

const poly_t unit_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

plate_ptr square_plate(double height, polys_t polygons = {unit_square})
{
  const vec_t<3> n(0, 0, 1);
  return std::make_shared<plate_t>(0, plane_t{{}, n}, plane_axes(n), height, std::move(polygons));
}

TEST(Plate, StoresTheFootOfThePlane)
{
  // The plane keeps the point nearest the origin instead of the one it was given, so (3, 4, 5)
  // becomes (0, 0, 5). With height 2 the middle plane lies at 5 + 1 = 6 and the top at 7.
  const plate_t plate(1, plane_t{{3, 4, 5}, {0, 0, 1}}, plane_axes({0, 0, 1}), 2, {unit_square});
  EXPECT_EQ(plate.plane.o, vec_t<3>(0, 0, 5));
  EXPECT_EQ(plate.middle_plane().o, vec_t<3>(0, 0, 6));
  EXPECT_EQ(plate.top_plane().o, vec_t<3>(0, 0, 7));
  // The frame's 2-D coordinates are the 3-D coordinates along u and v.
  const vec_t<3> p = plate.bottom_point({0.25, 0.75});
  EXPECT_EQ(plate.to_frame(p), vec_t<2>(0.25, 0.75));
  EXPECT_EQ(dot(p - plate.plane.o, plate.plane.n), 0);
}

TEST(Plate, FlippedDescribesTheSameSlab)
{
  const plate_ptr plate = square_plate(2);
  // Reversing u and n together while keeping v leaves the frame right-handed. The plane moves to
  // the old top face, at z = 2.
  const plate_ptr flipped = plate->flipped();
  EXPECT_EQ(flipped->id, plate->id);
  EXPECT_EQ(flipped->height, 2);
  EXPECT_EQ(flipped->plane.o, vec_t<3>(0, 0, 2));
  EXPECT_EQ(flipped->plane.n, vec_t<3>(0, 0, -1));
  EXPECT_EQ(flipped->u(), -plate->u());
  EXPECT_EQ(flipped->v(), plate->v());
  // Each x changes sign because u is reversed, and the vertex order is reversed to make up for the
  // mirroring. Without the second step the outline would turn clockwise and its area would be
  // negative.
  EXPECT_EQ(flipped->polygons, (polys_t{{{0, 1}, {-1, 1}, {-1, 0}, {0, 0}}}));
  EXPECT_GT(signed_poly_area(flipped->polygons[0]), 0);
  // Every vertex of the new bottom face is a vertex of the old top face.
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_EQ(flipped->bottom_point(flipped->polygons[0][k]),
              plate->bottom_point(plate->polygons[0][3 - k]) + 2.0 * plate->plane.n);

  // Flipping twice must restore the plate exactly, including the starting vertex of the polygon.
  const plate_ptr twice = flipped->flipped();
  EXPECT_EQ(twice->plane.o, plate->plane.o);
  EXPECT_EQ(twice->plane.n, plate->plane.n);
  EXPECT_EQ(twice->axes, plate->axes);
  EXPECT_EQ(twice->polygons, plate->polygons);
}

TEST(Plate, BoxesAndExtent)
{
  const plate_ptr plate = box_plate(0, {1, 2, 3}, {4, 6, 3.5}, 2);
  const box_t<3> box = plate->bounding_box();
  EXPECT_EQ(box.min, vec_t<3>(1, 2, 3));
  EXPECT_EQ(box.max, vec_t<3>(4, 6, 3.5));
  // Along -z the plate's range of 3 to 3.5 becomes -3.5 to -3, so the ends swap as well as change
  // sign.
  const box_t<1> along = plate->extent({0, 0, -1});
  EXPECT_EQ(along.min.x(), -3.5);
  EXPECT_EQ(along.max.x(), -3);

  // Without polygons the boxes are empty, which differs from a box of zero size at the origin.
  const plate_ptr empty = square_plate(1, {});
  EXPECT_TRUE(empty->bounding_box().empty());
  EXPECT_TRUE(empty->extent({1, 0, 0}).empty());
}

TEST(Plate, PrismMesh)
{
  const polymesh_ptr mesh = square_plate(1)->mesh();
  EXPECT_EQ(mesh->tag, 0);
  EXPECT_EQ(mesh->compute_points().size(), 8u);
  EXPECT_EQ(mesh->faces.size(), 6u);
  EXPECT_NEAR(mesh->volume(), 1, 1e-12);
  for (const auto* f : mesh->faces) {
    // Face 0 is the bottom, with its normal against the plate's, and face 1 is the top. Sides have
    // ids from 2 upwards.
    if (f->id < 2) {
      EXPECT_EQ(f->normal, vec_t<3>(0, 0, f->id ? 1 : -1));
    }
  }

  // A 4 x 4 square with a unit hole: the hole is a second loop of the bottom
  // and top faces, and four more sides.
  const poly_t hole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  auto holed = std::make_shared<plate_t>(5, plane_t{{0, 0, 0}, {0, 0, 1}}, plane_axes({0, 0, 1}), 2,
                                         polys_t{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, hole});
  // Outline and hole have four vertices each, so there are 2 * 8 = 16 points and 2 + 8 = 10 faces.
  // The volume is (16 - 1) * 2 = 30.
  const polymesh_ptr prism = holed->mesh();
  EXPECT_EQ(prism->tag, 5);
  EXPECT_EQ(prism->compute_points().size(), 16u);
  EXPECT_EQ(prism->faces.size(), 10u);
  for (const auto* f : prism->faces)
    EXPECT_EQ(f->loops.size(), f->id < 2 ? 2u : 1u) << f->id;
  EXPECT_NEAR(prism->volume(), 30, 1e-12);
}

TEST(PlateJoin, ArmsClassifyTheJoin)
{
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr b = box_plate(1, {0, 0, 0}, {1, 10, 10}, 0);
  struct case_t {
    plate_arms_t arms;
    bool x, t, l, split;
  };
  // Arms 0 and 2 lie opposite each other, as do 1 and 3. Four filled arms make an X, three a T,
  // and two neighbouring ones an L. The last case is a T by count, but arms 0 and 2 hold different
  // plates, so it is also split.
  const case_t cases[] = {
      {{{a, b, a, b}}, true, false, false, false},
      {{{a, b, a, nullptr}}, false, true, false, false},
      {{{a, b, nullptr, b}}, false, true, false, false},
      {{{a, b, nullptr, nullptr}}, false, false, true, false},
      {{{nullptr, b, a, nullptr}}, false, false, true, false},
      {{{a, b, b, nullptr}}, false, true, false, true},
  };
  for (const case_t& c : cases) {
    plate_join_t join;
    join.plates = c.arms;
    EXPECT_EQ(join.is_x(), c.x);
    EXPECT_EQ(join.is_t(), c.t);
    EXPECT_EQ(join.is_l(), c.l);
    EXPECT_EQ(join.is_split(), c.split);
    EXPECT_FALSE(join.is_single_corner());
    // Plates come in the order in which they first appear on the arms, so the case with a null
    // first arm yields b before a.
    EXPECT_EQ(join.unique_plates(), c.arms[0] ? (std::vector<plate_ptr>{a, b}) : (std::vector<plate_ptr>{b, a}));
    EXPECT_EQ(join.other(a.get()), b);
    EXPECT_EQ(join.other(b.get()), a);
    EXPECT_TRUE(join.plates.contains(a.get()));
  }

  plate_join_t t;
  t.plates = {{a, b, a, nullptr}};
  // The base is the plate with a single arm, not the one that runs through: with a on arms 0 and 2
  // it is b.
  EXPECT_EQ(t.t_base(), b);
  t.plates = {{a, b, nullptr, b}};
  EXPECT_EQ(t.t_base(), a);

  // Within one corner none of the kinds applies.
  plate_corner_t corner;
  plate_join_t single;
  single.plates = {{a, b, a, b}};
  single.ends = {&corner, &corner};
  EXPECT_TRUE(single.is_single_corner());
  EXPECT_FALSE(single.is_x() || single.is_t() || single.is_l());
}

TEST(PlateJoin, MisuseThrows)
{
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr b = box_plate(1, {0, 0, 0}, {1, 10, 10}, 0);
  plate_join_t l;
  l.plates = {{a, b, nullptr, nullptr}};
  try {
    l.t_base();
    FAIL() << "t_base of an L join";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("is_t()"), std::string::npos) << e.what();
  }
  plate_join_t lonely;
  // other needs exactly two distinct plates on the arms; a alone on two of them leaves no answer.
  lonely.plates = {{a, nullptr, a, nullptr}};
  try {
    lonely.other(a.get());
    FAIL() << "other of a join of one plate";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("unique.size() == 2"), std::string::npos) << e.what();
  }

  plate_corner_t corner;
  corner.plates = {a, b, box_plate(2, {0, 0, 0}, {10, 1, 10}, 1)};
  // The corner uses the plate whose normal lies along the axis and returns its extent there. Plate
  // 2 is 1 thick in y, hence 0 to 1; the reversed x axis turns plate 1's range into -1 to 0. A
  // diagonal matches no plate's normal and is refused.
  EXPECT_EQ(corner.box({0, 1, 0}), box_t<1>(0, 1));
  EXPECT_EQ(corner.box({-1, 0, 0}), box_t<1>(-1, 0));
  try {
    corner.box(normalized(vec_t<3>(1, 1, 0)));
    FAIL() << "box along a diagonal";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "plate_corner_t::box: got nonorthogonal axis");
  }
}

TEST(PlatePrinting, ExactTexts)
{
  const plate_t plate(7, plane_t{{3, 4, 5}, {0, 0, 1}}, mat_t<3, 2>(-1, 0, 0, -1, 0, 0), 2,
                      {{{0, 0}, {1, 0}, {0, 1}}});
  std::ostringstream text;
  text << plate;
  EXPECT_EQ(text.str(),
            "plate: 7\n"
            "  plane: [0,0,5], [0,0,1]\n"
            "  height 2\n"
            "  axes [[-1,0],[0,-1],[0,0]]\n"
            "  polys [[[0,0], [1,0], [0,1]]]\n");

  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr b = box_plate(1, {0, 0, 0}, {1, 10, 10}, 0);
  auto join = std::make_shared<plate_join_t>();
  join->axis = {0, 1, 0};
  join->box = box_t<1>(0, 10);
  join->plates = {{a, b, a, nullptr}};
  std::ostringstream a_text, joined;
  a_text << *a;
  joined << *join;
  std::ostringstream b_text;
  b_text << *b;
  // The ids follow the arms, with an underscore for an empty one. The plates' texts then follow
  // arm by arm, so a is printed twice.
  EXPECT_EQ(joined.str(), "plate join: axis [0,1,0], box BOX [0] [10]\nplates  0 1 0 _\n" + a_text.str() +
                              b_text.str() + a_text.str() + "\n");

  // A corner of plates 0, 1, 2 whose first join is an L of 0 and 1, then a
  // T and an X.
  const plate_ptr c = box_plate(2, {0, 0, 0}, {10, 1, 10}, 1);
  plate_corner_t corner;
  corner.plates = {a, b, c};
  // Copies the join before its arms are replaced, because the corner lists the original as its T.
  auto l = std::make_shared<plate_join_t>(*join);
  l->plates = {{a, b, nullptr, nullptr}};
  auto x = std::make_shared<plate_join_t>(*join);
  x->plates = {{c, b, c, b}};
  corner.joins = {l, join, x};
  std::ostringstream corner_text;
  corner_text << corner;
  EXPECT_EQ(corner_text.str(), "corner:\n  plates = 0 1 2\n  joins = e(0,1) t(0,1) x(2,1)\n");
}

TEST(PlatePrinting, PolygonCheck)
{
  struct case_t {
    polys_t polygons;
    std::string report;  // empty: silent
  };
  // The third polygon repeats (1, 0), which makes an edge of length 0. The fourth goes straight on
  // at (1, 0), so the sine of the angle there is 0. A plate without polygons is not reported.
  const case_t cases[] = {
      {{unit_square}, ""},
      {{}, ""},
      {{{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}}, "min_length/scale = 0,"},
      {{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}}, "min sin = 0,"},
  };
  for (const case_t& c : cases) {
    std::ostringstream out, err;
    set_log_streams(&out, &err);
    square_plate(1, c.polygons)->check_polygons("lid");
    // The streams are local to this iteration, so the log must stop pointing at them before they
    // are destroyed.
    set_log_streams(nullptr, nullptr);
    if (c.report.empty()) {
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str(), "");
      continue;
    }
    EXPECT_EQ(out.str().rfind("lid: bad plate polygons: min sin = ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find(c.report), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(", polygons = [[[0,0], [1,0], "), std::string::npos) << out.str();
    EXPECT_NE(err.str(), "");  // the back trace's note
  }
}

}  // namespace
}  // namespace kerfwork
