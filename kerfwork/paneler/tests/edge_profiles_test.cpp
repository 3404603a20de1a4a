#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/paneler/panel_joinery_properties.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace kerfwork::test {
namespace {

using namespace panel_joinery;
using FH = mesh_t::FaceHandle;



poly_t border_of(const panel_t& p)
{
  poly_t out;
  for (const flat_point_t& q : p.border)
    out.push_back(q.point);
  return out;
}

// Every joint edge of the panel gets (w, h), governed on alternate edges.
void set_joints(gender_joinery_t& j, const panel_t& panel, double w, double h)
{
  bool governs = true;
  for (const flat_edge_t& e : panel.border_edges()) {
    j.joint_map[e] = {w, h, governs};
    governs = !governs;
  }
}

struct fixture_t {
  std::shared_ptr<prop_manager> props = joinery_props();
  panel_set_ptr set = cube_of_squares();
  panel_ptr square = *set->tours.begin();

  template <typename Kind>
  std::unique_ptr<Kind> make(double w = 1, double h = 0.5)
  {
    auto j = std::make_unique<Kind>(set->mesh, props);
    j->bind_panel_set(set, false);
    if constexpr (std::is_base_of_v<gender_joinery_t, Kind>)
      set_joints(*j, *square, w, h);
    return j;
  }
};

TEST(EdgeProfiles, AreaAddedByEachKind)
{
  fixture_t fx;
  ASSERT_EQ(fx.square->border.size(), 4u);
  const double plain = 100, w = 1, h = 0.5;
  EXPECT_EQ(fx.make<trivial_joinery_t>()->border_profile(fx.square), border_of(*fx.square));
  EXPECT_EQ(fx.make<laced_joinery_t>()->border_profile(fx.square), border_of(*fx.square));
  for (auto* j : {static_cast<joinery_t*>(fx.make<seam_joinery_t>().release()),
                  static_cast<joinery_t*>(fx.make<sampled_joinery_t>().release()),
                  static_cast<joinery_t*>(fx.make<ticked_joinery_t>().release())}) {
    std::unique_ptr<joinery_t> owned(j);
    EXPECT_NEAR(signed_poly_area(j->border_profile(fx.square)), 10.2 * 10.2, 1e-9);
    EXPECT_EQ(j->seam_line(fx.square), border_of(*fx.square));
  }
  struct row_t {
    const char* kind;
    std::unique_ptr<gender_joinery_t> joinery;
    std::size_t points;
    double area;
  };
  row_t rows[] = {
    {"diamond", fx.make<diamond_joinery_t>(), 4 + 4 * 3, plain + 4 * w * h},
    {"tongue", fx.make<tongue_joinery_t>(), 4 + 2 * 4, plain + 2 * 2 * w * 1.5 * h},
    {"tab", fx.make<tab_joinery_t>(), 4 + 2 * 8 + 2 * 4, -1},
    {"rivet", fx.make<rivet_joinery_t>(), 4 + 2 * 8, -1},
    {"puzzle", fx.make<puzzle_joinery_t>(), 4 + 4 * 8, plain},  // knobs fill the sockets' area
  };
  for (row_t& r : rows) {
    SCOPED_TRACE(r.kind);
    const poly_t profile = r.joinery->border_profile(fx.square);
    EXPECT_EQ(profile.size(), r.points);
    if (r.area > 0) {
      EXPECT_NEAR(signed_poly_area(profile), r.area, 1e-9);
    }
    EXPECT_TRUE(fx.square->errors.empty());
  }

  // Merging-mode tabs: a 4w × h flap on every side.
  auto tab = fx.make<tab_joinery_t>();
  tab->merging = true;
  EXPECT_NEAR(signed_poly_area(tab->border_profile(fx.square)), plain + 4 * 4 * w * h, 1e-9);
}

TEST(EdgeProfiles, MultitabOnAShortJointGetsOneCentredTab)
{
  // Joints shorter than joint_spacing (1): one tab, multitab_fraction (0.45)
  // of the joint long, centred, so that it passes the slot its partner cuts
  // along the joint, barbs and all; also where joint_spacing x
  // multitab_fraction would be longer than the joint (2w = 0.4).
  for (const double w : {0.3, 0.2}) {
    SCOPED_TRACE(w);
    fixture_t fx;
    auto j = fx.make<multitab_joinery_t>(w, 0.5);
    const poly_t profile = j->border_profile(fx.square);
    ASSERT_EQ(profile.size(), 4u + 2 * 8);
    EXPECT_TRUE(fx.square->errors.empty());
    const flat_edge_t first = fx.square->border_edges().front();
    const vec_t<2> M = (first.from.point + first.to.point) / 2.0, u = normalized(first.to.point - first.from.point);
    // profile: A, then the tab P0 ... P1.
    EXPECT_NEAR(length(profile[8] - profile[1]), 2 * w * 0.45, 1e-12);
    EXPECT_NEAR(length((profile[1] + profile[8]) / 2.0 - M), 0, 1e-12);
    for (std::size_t k = 1; k <= 8; ++k)
      EXPECT_LE(std::abs(dot(profile[k] - M, u)), w + 1e-12) << k;
  }

  // A long joint: a row of tabs, each joint_spacing × multitab_fraction long.
  fixture_t fx;
  auto row = fx.make<multitab_joinery_t>(3, 0.5);
  EXPECT_EQ(row->border_profile(fx.square).size(), 4u + 2 * 6 * 8);  // 2w = 6: six tabs
}

TEST(EdgeProfiles, BarbsStartBelowTheTabTop)
{
  // A tab on the base (0, 0)-(2, 0), 0.5 deep: its barbs start at the given
  // height while that lies below the top, else at half the depth.
  const vec_t<2> P0(0, 0), P1(2, 0), D(0, 0.5), U1(1, 0), U0(-1, 0);
  const struct {
    double hb, barb;
  } cases[] = {{0.1, 0.1}, {0.4, 0.4}, {0.5, 0.25}, {0.8, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hb);
    const poly_t tab = barbed_tab(P0, P1, c.hb, U1, U0, D);
    const poly_t expected = {P0, {0, c.barb}, {-0.15, c.barb}, {0.15, 0.5}, {1.85, 0.5}, {2.15, c.barb}, {2, c.barb}, P1};
    ASSERT_EQ(tab.size(), expected.size());
    for (std::size_t i = 0; i < tab.size(); ++i)
      EXPECT_NEAR(length(tab[i] - expected[i]), 0, 1e-12) << i;
    EXPECT_FALSE(poly_self_intersects(tab));  // closed along its base
  }
}

TEST(EdgeProfiles, RivetBaseMovesInsideWhenPerforating)
{
  fixture_t fx;
  auto j = fx.make<rivet_joinery_t>();
  const flat_edge_t e = fx.square->border_edges().front();
  const joint_frame_t f = joint_frame(1, 0.5, e.from.point, e.to.point);
  const double R = 0.0625;
  poly_t off = j->border_profile(fx.square);
  EXPECT_NEAR(length(off[1] - (f.minus_w - R * f.u)), 0, 1e-12);
  EXPECT_NEAR(length(off[8] - (f.plus_w + R * f.u)), 0, 1e-12);
  EXPECT_NEAR(j->edge_label_anchor(fx.square, e).y(), vec_t<3>(f.M.x(), f.M.y(), 0).y(), 1e-12);
  fx.props->set<bool>("perforate", true);
  poly_t on = j->border_profile(fx.square);
  EXPECT_NEAR(length(on[1] - (f.minus_w + R * f.u)), 0, 1e-12);
  EXPECT_NEAR(length(on[8] - (f.plus_w - R * f.u)), 0, 1e-12);
  const vec_t<3> a = j->edge_label_anchor(fx.square, e);
  EXPECT_NEAR(length(vec_t<2>(a.x(), a.y()) - f.inside), 0, 1e-12);
  EXPECT_DOUBLE_EQ(a.z(), 2 * 0.0625);
}

TEST(EdgeProfiles, RivetTabsHoldTheirHoles)
{
  // Joints as shallow as joint_size makes them (at most 1.25 tick radius)
  // are deepened to 1.5 hole radii: the tab's corner cuts stay apart
  // and the holes keep clear of the edge and of the tab's top. A deep joint
  // keeps its own height.
  const double R = 0.0625;
  for (const double h : {0.5, 1.5 * R, 0.078125, 0.0256}) {
    for (const bool perforate : {false, true}) {
      SCOPED_TRACE(std::to_string(h) + (perforate ? " perforated" : ""));
      fixture_t fx;
      fx.props->set<bool>("perforate", perforate);
      auto j = fx.make<rivet_joinery_t>(1, h);
      const poly_t profile = j->border_profile(fx.square);
      EXPECT_FALSE(poly_self_intersects(profile));
      const flat_edge_t e = fx.square->border_edges().front();  // governed
      const joint_frame_t f = joint_frame(1, h, e.from.point, e.to.point);
      const double depth = std::max(h, 1.5 * R);
      EXPECT_NEAR(length(profile[3] - (f.minus_w - 2 * depth * f.n + R * f.n)), 0, 1e-12);
      EXPECT_NEAR(length(profile[7] - (f.plus_w - depth * f.n)), 0, 1e-12);
      polys_t holes;
      j->add_holes(fx.square, holes);
      ASSERT_FALSE(holes.empty());
      for (const poly_t& hole : holes)
        for (const vec_t<2>& p : hole) {
          EXPECT_TRUE(point_inside_polygon(profile, p));
          EXPECT_GT(point_polygon_distance(profile, p), 0.25 * R);
        }
    }
  }
}

TEST(EdgeProfiles, PerforationsGiveWayToJoineryHoles)
{
  // The holes of a shallow rivet joint lie 1.5 hole radii outside the edge,
  // beside its base's dash row: on thin stock the dashes pass them by; on
  // thick stock two of them would open into the holes and are left out.
  std::size_t thin_dashes = 0;
  for (const double stock : {0.02, 0.2}) {
    SCOPED_TRACE(stock);
    fixture_t fx;
    fx.props->set<bool>("perforate", true);
    fx.props->set<double>("stock_depth", stock);
    auto j = fx.make<rivet_joinery_t>(1, 0.05);
    polys_t holes;
    j->add_holes(fx.square, holes);
    const std::size_t joinery_holes = holes.size();
    ASSERT_EQ(joinery_holes, 8u);
    j->add_perforations(fx.square, std::make_shared<part_t>(4.0, 0.0), holes);
    const std::size_t dashes = holes.size() - joinery_holes;
    if (stock < 0.1)
      thin_dashes = dashes;
    else
      EXPECT_EQ(dashes, thin_dashes - 2);
    for (std::size_t d = joinery_holes; d < holes.size(); ++d)
      for (std::size_t h = 0; h < joinery_holes; ++h) {
        segment_t nearest;
        EXPECT_GT(polygon_distance(holes[d], holes[h], nearest), 0) << d << " " << h;
      }
    EXPECT_EQ(count_errors<hole_intersects_something_error_t>(*j->make_part(fx.set, fx.square)), 0u);
  }
  EXPECT_EQ(thin_dashes, 9u);
}

TEST(EdgeProfiles, RivetJointsNarrowerThanTheirHolesDoNotFit)
{
  // Half-width 1.5 hole radii holds the hole and the tab's corner cuts; a
  // narrower joint stays straight, is reported and gets no holes.
  const double R = 0.0625;
  for (const double w : {1.5 * R, 1.4 * R, 0.5 * R}) {
    SCOPED_TRACE(w);
    fixture_t fx;
    auto j = fx.make<rivet_joinery_t>(w, 0.5);
    const poly_t profile = j->border_profile(fx.square);
    polys_t holes;
    j->add_holes(fx.square, holes);
    const bool fits = w >= 1.5 * R;
    EXPECT_EQ(profile.size(), fits ? 4u + 2 * 8 : 4u);
    EXPECT_EQ(fx.square->errors.size(), fits ? 0u : 4u);
    EXPECT_EQ(holes.size(), fits ? 4u : 0u);
    EXPECT_FALSE(poly_self_intersects(profile));
  }
}

TEST(EdgeProfiles, PuzzleKerfGrowsOnlyTheKnobs)
{
  fixture_t fx;
  auto j = fx.make<puzzle_joinery_t>();
  const poly_t exact = j->border_profile(fx.square);
  fx.props->set<double>("kerf", 0.1);
  const poly_t grown = j->border_profile(fx.square);
  ASSERT_EQ(exact.size(), grown.size());
  // Per edge: A, M - wu, six template points, M + wu; governed on edges 0 and 2.
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const std::size_t edge = i / 9, k = i % 9;
    const bool knob = edge % 2 == 0 && k >= 2 && k <= 7;
    EXPECT_EQ(exact[i] != grown[i], knob) << i;
  }
  EXPECT_TRUE(j->holes_as_polygons());
}

TEST(EdgeProfiles, JointsThatDoNotFitStayStraight)
{
  fixture_t fx;
  auto j = fx.make<diamond_joinery_t>(10.0 / 3, 0.5);  // edges exactly 3w long
  EXPECT_EQ(j->border_profile(fx.square), border_of(*fx.square));
  ASSERT_EQ(fx.square->errors.size(), 4u);
  EXPECT_NE(dynamic_cast<joinery_didnt_fit_error_t*>(fx.square->errors[0].get()), nullptr);
  EXPECT_EQ(joinery_didnt_fit_error_t(vec_t<2>(0, 0), vec_t<2>(1, 0.5)).message(),
            "edge [[0,0],[1,0.5]] too small for joinery");
  // Making the part draws the outline again for its label's region: each
  // edge is still reported once.
  fx.square->errors.clear();
  j->make_part(fx.set, fx.square);
  EXPECT_EQ(fx.square->errors.size(), 4u);

  // A panel whose border is all the mesh's own: plain border, no error.
  auto open = std::make_shared<panel_set_t>(share(two_triangles()), [](const panel_ptr&) { return 1.0; }, 0);
  open->step_merge_tours();
  const panel_ptr p = *open->tours.begin();
  const auto props = joinery_props();
  std::vector<std::unique_ptr<gender_joinery_t>> kinds;
  kinds.push_back(std::make_unique<diamond_joinery_t>(open->mesh, props));
  kinds.push_back(std::make_unique<puzzle_joinery_t>(open->mesh, props));
  kinds.push_back(std::make_unique<tab_joinery_t>(open->mesh, props));
  kinds.push_back(std::make_unique<multitab_joinery_t>(open->mesh, props));
  kinds.push_back(std::make_unique<tongue_joinery_t>(open->mesh, props));
  kinds.push_back(std::make_unique<rivet_joinery_t>(open->mesh, props));
  for (auto& k : kinds) {
    k->bind_panel_set(open, false);
    EXPECT_EQ(k->border_profile(p), border_of(*p));
  }
  EXPECT_TRUE(p->errors.empty());
}

TEST(EdgeProfiles, LabelAnchors)
{
  fixture_t fx;
  const flat_edge_t e = fx.square->border_edges().front();  // governed in set_joints
  const flat_edge_t other = fx.square->border_edges()[1];
  const double w = 1, h = 0.5;
  const joint_frame_t f = joint_frame(w, h, e.from.point, e.to.point);
  const joint_frame_t g = joint_frame(w, h, other.from.point, other.to.point);
  const auto at = [](const vec_t<3>& a) { return vec_t<2>(a.x(), a.y()); };

  const auto [tw, th] = fx.make<trivial_joinery_t>()->joint_size(*fx.square, e, false);
  const vec_t<3> trivial = fx.make<trivial_joinery_t>()->edge_label_anchor(fx.square, e);
  EXPECT_NEAR(length(at(trivial) - (f.M + th * f.n)), 0, 1e-12);
  EXPECT_DOUBLE_EQ(trivial.z(), tw);

  const vec_t<3> seam = fx.make<seam_joinery_t>()->edge_label_anchor(fx.square, e);
  EXPECT_EQ(at(seam), f.M);
  EXPECT_DOUBLE_EQ(seam.z(), 0.1);

  const vec_t<3> puzzle = fx.make<puzzle_joinery_t>()->edge_label_anchor(fx.square, other);
  EXPECT_NEAR(length(at(puzzle) - (g.M + 0.5 * w * g.u + 2.5 * h * g.n)), 0, 1e-12);
  EXPECT_DOUBLE_EQ(puzzle.z(), h);

  auto tab = fx.make<tab_joinery_t>();
  EXPECT_NEAR(length(at(tab->edge_label_anchor(fx.square, e)) - f.M), 0, 1e-12);
  EXPECT_NEAR(length(at(tab->edge_label_anchor(fx.square, other)) - (g.M + 1.5 * h * g.n)), 0, 1e-12);

  // Laced: an edge whose joint does not fit is reported at each call.
  fx.props->set<bool>("is_use_tick_radius", true);
  fx.props->set<double>("tick_radius", 4.0);  // 3 × 4 > 10
  auto laced = fx.make<laced_joinery_t>();
  EXPECT_EQ(at(laced->edge_label_anchor(fx.square, e)), f.M);
  laced->edge_label_anchor(fx.square, e);
  EXPECT_EQ(fx.square->errors.size(), 2u);
}

TEST(EdgeProfiles, EdgeLabelsCarryTheNeighbourNumber)
{
  fixture_t fx;
  auto j = fx.make<seam_joinery_t>();
  auto part = std::make_shared<part_t>(4.0, 0.0);
  j->add_edge_labels(fx.set, fx.square, part);
  // The same labels written by hand: the neighbour's number at the edge's
  // midpoint, running back along the edge, sized for a text at least 0.8 wide.
  part_t expected(4.0, 0.0);
  std::set<int> neighbours;
  for (const flat_edge_t& e : fx.square->border_edges()) {
    const panel_ptr across = fx.set->tour_of_face(fx.set->face_across(e.halfedge));
    ASSERT_NE(across, fx.square);
    const int number = fx.set->tour_index(across);
    neighbours.insert(number);
    const std::string text = std::to_string(number);
    ASSERT_LT(text_width(text, 0.3), 0.8);
    const vec_t<2> M = (e.from.point + e.to.point) / 2.0, u = normalized(e.to.point - e.from.point);
    expected.add_label(text, M.x(), M.y(), 0.75 * 0.1 / 0.8, -u.x(), -u.y());
  }
  EXPECT_EQ(neighbours.size(), 4u);
  EXPECT_EQ(part->labels, expected.labels);
}

}  // namespace
}  // namespace kerfwork::test
