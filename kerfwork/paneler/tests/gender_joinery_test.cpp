#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace kerfwork::test {
namespace {

using namespace panel_joinery;

vec_t<2> centre(const poly_t& poly)
{
  vec_t<2> sum;
  for (const vec_t<2>& p : poly)
    sum += p;
  return sum / static_cast<double>(poly.size());
}

// Every border edge of the panel gets (w, h), male on alternate edges
// starting with the first.
void set_joints(gender_joinery_t& j, const panel_t& panel, double w, double h)
{
  bool male = true;
  for (const flat_edge_t& e : panel.border_edges()) {
    j.joint_map[e] = {w, h, male};
    male = !male;
  }
}

TEST(GenderJoinery, PairingDecision)
{
  const std::pair<double, double> one(1, 1), tie(1, 1.00005), larger(1, 1.0002);
  // Equal within 0.01 %: the smaller number is female.
  EXPECT_FALSE(is_male_half(one, tie, 3, 5));
  EXPECT_TRUE(is_male_half(tie, one, 5, 3));
  EXPECT_FALSE(is_male_half(one, one, 4, 4));  // a panel across itself
  // A clear difference: the larger area is female whatever the numbers.
  for (const auto& [p, q] : {std::pair(3, 5), std::pair(5, 3)}) {
    EXPECT_TRUE(is_male_half(one, larger, p, q));
    EXPECT_FALSE(is_male_half(larger, one, q, p));
  }
}

TEST(GenderJoinery, JointMapKeyAndHash)
{
  const flat_edge_key_hash hash;
  flat_edge_t e;
  e.from = {40000, {1, 2}};
  e.to = {10000, {3, 4}};
  const std::uint64_t wide = 40000ull * 131071ull + 10000ull * 524287ull;
  EXPECT_EQ(hash(e), static_cast<std::size_t>(wide % (1ull << 32)));
  EXPECT_GT(wide, 1ull << 32);  // the wrap-around is exercised
  flat_edge_t moved = e, reversed;
  moved.from.point = {9, 9};
  reversed.from = e.to;
  reversed.to = e.from;
  EXPECT_TRUE(flat_edge_key_equal()(e, moved));
  EXPECT_FALSE(flat_edge_key_equal()(e, reversed));
}

TEST(GenderJoinery, BothHalvesOfEveryJointShareOneSize)
{
  const auto props = joinery_props();
  for (const panel_set_ptr& set : {cube_of_squares(), low_poly_sphere()}) {
    diamond_joinery_t j(set->mesh, props);
    j.bind_panel_set(set, false);
    std::size_t joints = 0;
    for (const panel_ptr& P : set->tours)
      for (const flat_edge_t& E : P->border_edges()) {
        ASSERT_FALSE(set->is_border_edge(E.halfedge / 2));
        const gender_info& a = j.joint_map.at(E);
        const gender_info& b = j.joint_map.at(set->partner_edge(E));
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_NE(a.neighbour_governs, b.neighbour_governs);
        ++joints;
      }
    EXPECT_EQ(j.joint_map.size(), joints);

    // The first joint paired saw an empty map: both halves took the size of
    // the female's side.
    const panel_ptr& P = *set->tours.begin();
    const flat_edge_t E = P->border_edges().front();
    const panel_ptr& Q = set->tour_of_face(set->face_across(E.halfedge));
    const auto sP = j.joint_size(*P, joint_map_t(), E), sQ = j.joint_size(*Q, joint_map_t(), set->partner_edge(E));
    const gender_info& first = j.joint_map.at(E);
    const auto& female = first.neighbour_governs ? sQ : sP;
    EXPECT_EQ(first.neighbour_governs, is_male_half(sP, sQ, set->tour_index(P), set->tour_index(Q)));
    EXPECT_EQ(std::pair(first.width, first.height), female);
  }

  // With equal sizes everywhere the smaller number is always female.
  const panel_set_ptr grid = grid_of_squares();
  props->set<bool>("is_use_tick_radius", true);
  tongue_joinery_t t(grid->mesh, props);
  t.bind_panel_set(grid, false);
  for (const panel_ptr& P : grid->tours)
    for (const flat_edge_t& E : P->border_edges())
      if (const panel_ptr Q = tour_across(*grid, *P, E.halfedge)) {
        EXPECT_EQ(t.joint_map.at(E).neighbour_governs, grid->tour_index(Q) < grid->tour_index(P));
      }
}

TEST(GenderJoinery, MergingBindMakesEveryHalfMaleWithTheOtherSidesSize)
{
  const panel_set_ptr set = cube_of_squares();
  const auto props = joinery_props();
  tab_joinery_t j(set->mesh, props);
  j.bind_panel_set(set, true);
  EXPECT_TRUE(j.merging);
  for (const panel_ptr& P : set->tours)
    for (const flat_edge_t& E : P->border_edges()) {
      const flat_edge_t T = set->partner_edge(E);
      const panel_ptr& Q = set->tour_of_face(set->face_across(E.halfedge));
      const gender_info& info = j.joint_map.at(E);
      EXPECT_TRUE(info.neighbour_governs);
      const auto [w, h] = j.joint_size(*Q, T, true);
      EXPECT_EQ(info.width, w);
      EXPECT_EQ(info.height, h);
    }
  j.bind_panel_set(set, false);
  EXPECT_FALSE(j.merging);
}

struct square_fixture_t {
  std::shared_ptr<prop_manager> props = joinery_props();
  panel_set_ptr set = cube_of_squares();
  panel_ptr square = *set->tours.begin();
  std::vector<flat_edge_t> edges = square->border_edges();

  template <typename Kind>
  polys_t holes(double w, double h)
  {
    Kind j(set->mesh, props);
    j.bind_panel_set(set, false);
    j.joint_map.clear();
    set_joints(j, *square, w, h);
    polys_t out;
    j.add_holes(square, out);
    return out;
  }
};

TEST(GenderJoinery, RivetHoles)
{
  square_fixture_t fx;
  const double w = 1.25, h = 0.5;
  const polys_t two = fx.holes<rivet_joinery_t>(w, h);
  ASSERT_EQ(two.size(), 2 * fx.edges.size());
  for (std::size_t e = 0; e < fx.edges.size(); ++e) {
    const flat_edge_t& E = fx.edges[e];
    const joint_frame_t f = joint_frame(w, h, E.from.point, E.to.point);
    const bool male = e % 2 == 0;
    const double along[] = {0.75, 1.75};
    for (int i = 0; i < 2; ++i) {
      const poly_t& hole = two[2 * e + i];
      EXPECT_EQ(hole.size(), 16u);
      const vec_t<2> c = centre(hole) - f.plus_w;  // from A = M + w u
      EXPECT_NEAR(dot(c, -f.u), along[i], 1e-12);
      EXPECT_NEAR(dot(c, f.n), male ? -h : h, 1e-12);
    }
  }
  fx.props->set<double>("joint_spacing", 3.0);
  const polys_t one = fx.holes<rivet_joinery_t>(w, h);
  ASSERT_EQ(one.size(), fx.edges.size());
  const flat_edge_t& E = fx.edges[0];
  EXPECT_NEAR(length(centre(one[0]) - (E.from.point + E.to.point) / 2.0), h, 1e-12);
}

TEST(GenderJoinery, SlotsOnTheFemaleHalf)
{
  // Across the edge (inside positive): tab slots lie on the edge line, under
  // the flap, where that leaves the flap a web at least as wide as the stock
  // is thick (a flap 1.5 stocks deep, 0.375); else the slot lies inside, so as
  // not to cut the flap through or leave a hair of it, and as far inside as
  // leaves a flap shallower than the joinery's size (tick_radius 0.0625) a web
  // that deep and a dot; multitab slots
  // one stock depth (0.25) inside, since that side has no flap; tongue slots
  // at 0.45–0.55 of the joint height.
  square_fixture_t fx;
  const double w = 1, h = 0.5;
  struct row_t {
    const char* kind;
    polys_t slots;
    std::size_t points;
    double lo, hi;
  };
  const row_t rows[] = {
    {"tab", fx.holes<tab_joinery_t>(w, h), 4, -0.125, 0.125},
    {"tab flap leaving a web of the stock", fx.holes<tab_joinery_t>(w, 0.375), 4, -0.125, 0.125},
    {"tab flap leaving a thinner web", fx.holes<tab_joinery_t>(w, 0.374), 4, 0, 0.25},
    {"tab flap deeper than half the stock", fx.holes<tab_joinery_t>(w, 0.126), 4, 0, 0.25},
    {"tab flap half the stock deep", fx.holes<tab_joinery_t>(w, 0.125), 4, 0, 0.25},
    {"tab flap shallower than the joinery's size", fx.holes<tab_joinery_t>(w, 0.05), 4, 0.0125 + dot_length,
     0.2625 + dot_length},
    {"multitab", fx.holes<multitab_joinery_t>(w, h), 4, 0.125, 0.375},
    {"tongue", fx.holes<tongue_joinery_t>(w, h), 8, 0.45 * h, 0.55 * h},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.kind);
    const polys_t& slots = row.slots;
    ASSERT_EQ(slots.size(), fx.edges.size() / 2);  // male edges get none
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const flat_edge_t& E = fx.edges[2 * k + 1];
      const joint_frame_t f = joint_frame(w, h, E.from.point, E.to.point);
      double lo = 1e9, hi = -1e9, a_lo = 1e9, a_hi = -1e9;
      for (const vec_t<2>& p : slots[k]) {
        const double across = dot(p - f.M, f.n), along = dot(p - f.M, f.u);
        lo = std::min(lo, across);
        hi = std::max(hi, across);
        a_lo = std::min(a_lo, along);
        a_hi = std::max(a_hi, along);
      }
      EXPECT_NEAR(a_lo, -w, 1e-12);
      EXPECT_NEAR(a_hi, w, 1e-12);
      EXPECT_EQ(slots[k].size(), row.points);
      EXPECT_NEAR(lo, row.lo, 1e-12);
      EXPECT_NEAR(hi, row.hi, 1e-12);
    }
  }
  // A joint not shorter than a third of its edge gets nothing.
  EXPECT_TRUE(fx.holes<tab_joinery_t>(10.0 / 3, h).empty());
  EXPECT_TRUE(fx.holes<multitab_joinery_t>(10.0 / 3, h).empty());
  EXPECT_TRUE(fx.holes<tongue_joinery_t>(10.0 / 3, h).empty());
  EXPECT_TRUE(fx.holes<rivet_joinery_t>(10.0 / 3, h).empty());
  EXPECT_EQ(fx.holes<rivet_joinery_t>(3.3, h).size(), fx.edges.size() * 6);
}

// The web a hole leaves inside a part, by brute force: 0 when a corner of
// either lies on the wrong side of the other or their edges cross, else the
// least corner-to-edge distance both ways.
double brute_web(const poly_t& hole, const poly_t& outline, bool inside)
{
  const auto distance = [](const vec_t<2>& p, const vec_t<2>& a, const vec_t<2>& b) {
    const vec_t<2> d = b - a;
    const double t = std::clamp(dot(p - a, d) / dot(d, d), 0.0, 1.0);
    return length(p - (a + t * d));
  };
  const auto winds = [](const poly_t& poly, const vec_t<2>& p) {
    double turn = 0;
    for (std::size_t i = 0, k = poly.size() - 1; i < poly.size(); k = i++) {
      const vec_t<2> a = poly[k] - p, b = poly[i] - p;
      turn += std::atan2(cross(a, b), dot(a, b));
    }
    return std::abs(turn) > M_PI;
  };
  const auto side = [](const vec_t<2>& a, const vec_t<2>& b, const vec_t<2>& p) { return cross(b - a, p - a); };
  double web = 1e300;
  for (std::size_t i = 0, ip = hole.size() - 1; i < hole.size(); ip = i++) {
    if (winds(outline, hole[i]) != inside)
      return 0;
    for (std::size_t k = 0, kp = outline.size() - 1; k < outline.size(); kp = k++) {
      const vec_t<2>&a = hole[ip], &b = hole[i], &c = outline[kp], &d = outline[k];
      if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
        return 0;
      web = std::min({web, distance(b, c, d), distance(d, a, b)});
    }
  }
  return web;
}

// Pairs of edges of the loop that cross, by brute force.
int brute_crossings(const poly_t& loop)
{
  const auto side = [](const vec_t<2>& a, const vec_t<2>& b, const vec_t<2>& p) { return cross(b - a, p - a); };
  int found = 0;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1)
        continue;
      const vec_t<2>&a = loop[i], &b = loop[i + 1], &c = loop[k], &d = loop[(k + 1) % n];
      found += side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
    }
  return found;
}

// Small panels of short edges (about 2.5) meeting at sharp corners: joints
// nearly a third of their edge leave a slot beside a flap hardly wider than
// itself; slots as deep as thick stock reach the corner where the next edge's
// outline turns in, or the next edge's slot. Every slot (every lace hole)
// keeps the joinery's size (its flap depth), at most the stock's thickness,
// to the whole outline of its part and to the part's other holes, narrowed
// along the edge where it must; the joints that cannot keep it stay straight
// (the profile reports them), and most joints keep their slot (at least
// kept_share of them); no flap reaches across another.
template <typename Kind>
void expect_slots_keep_their_web(double kept_share)
{
  const struct {
    double tick, stock;
  } rows[] = {{0.8, 0.25}, {0.4, 0.5}, {0.15, 0.25}};
  constexpr bool gender = std::is_base_of_v<gender_joinery_t, Kind>;
  for (const auto& [tick, stock] : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << tick << ", stock " << stock);
    const panel_set_ptr set = low_poly_sphere();
    const auto props = joinery_props();
    props->set<bool>("is_use_tick_radius", true);
    props->set<double>("tick_radius", tick);
    props->set<double>("stock_depth", stock);
    Kind j(set->mesh, props);
    j.bind_panel_set(set, false);
    std::size_t slots = 0, joints = 0;
    for (const panel_ptr& P : set->tours) {
      const poly_t outline = j.border_profile(P);
      EXPECT_EQ(brute_crossings(outline), 0) << "panel " << set->tour_index(P);
      polys_t holes;
      j.add_holes(P, holes);
      if constexpr (gender) {
        std::size_t female = 0;
        for (const flat_edge_t& e : P->border_edges()) {
          const gender_info& info = j.joint_map.at(e);
          ++joints;
          female += !info.neighbour_governs && joint_frame(info.width, info.height, e.from.point, e.to.point).fits;
        }
        EXPECT_EQ(holes.size(), female);
      } else {
        joints += 2 * P->border_edges().size();
      }
      for (std::size_t k = 0; k < holes.size(); ++k) {
        double web = brute_web(holes[k], outline, true);
        for (std::size_t i = 0; i < holes.size(); ++i)
          if (i != k)
            web = std::min(web, brute_web(holes[k], holes[i], false));
        EXPECT_GE(web, std::min(tick, stock) - 1e-9) << "panel " << set->tour_index(P) << " hole " << k;
      }
      slots += holes.size();
    }
    EXPECT_GE(double(slots), kept_share * double(joints / 2)) << "of " << joints / 2 << " joints";
  }
}

TEST(GenderJoinery, TabSlotsKeepTheirWebToTheFinishedOutlineAndToEachOther)
{
  expect_slots_keep_their_web<tab_joinery_t>(0.9);
}

// The slots of the other kinds whose slots lie beside their edge keep the
// tab's web, and so do the lace holes (a row of them per joint edge, so at
// least one hole per joint edge on average). Multitab slots lie deeper than
// a tab's, below a straight edge, and on thick stock more of them give way.
TEST(GenderJoinery, MultitabAndTongueSlotsAndLaceHolesKeepTheTabsWeb)
{
  {
    SCOPED_TRACE("multitab");
    expect_slots_keep_their_web<multitab_joinery_t>(0.7);
  }
  {
    SCOPED_TRACE("tongue");
    expect_slots_keep_their_web<tongue_joinery_t>(0.9);
  }
  {
    SCOPED_TRACE("laced");
    expect_slots_keep_their_web<laced_joinery_t>(1.0);
  }
}

// Rivet holes keep their specified place, which follows the joint's size and
// hole_radius, not the stock: the joinery measures the thinnest web they
// leave and reports it once when it is thinner than the stock. The oracle is
// the brute-force web of every hole to its panel's profile and other holes.
TEST(GenderJoinery, RivetHolesReportAWebThinnerThanTheStock)
{
  const panel_set_ptr set = low_poly_sphere();
  const auto props = joinery_props();
  props->set<bool>("is_use_tick_radius", true);
  props->set<double>("tick_radius", 0.15);
  rivet_joinery_t j(set->mesh, props);
  j.bind_panel_set(set, false);
  double thinnest = 1e300;
  for (const panel_ptr& P : set->tours) {
    const poly_t outline = j.border_profile(P);
    polys_t holes;
    j.add_holes(P, holes);
    for (std::size_t k = 0; k < holes.size(); ++k) {
      thinnest = std::min(thinnest, brute_web(holes[k], outline, true));
      for (std::size_t i = 0; i < holes.size(); ++i)
        if (i != k)
          thinnest = std::min(thinnest, brute_web(holes[k], holes[i], false));
    }
  }
  ASSERT_LT(thinnest, 1e300);
  const struct {
    double stock;
    bool reported;
  } rows[] = {{thinnest * 1.01, true}, {thinnest * 0.99, false}};
  for (const auto& [stock, reported] : rows) {
    SCOPED_TRACE(stock);
    props->set<double>("stock_depth", stock);
    j.bind_panel_set(set, false);
    EXPECT_EQ(j.thin_web_error(), nullptr);  // nothing made since the binding
    for (const panel_ptr& P : set->tours)
      j.make_part(set, P);
    const auto error = std::dynamic_pointer_cast<thin_joint_web_error_t>(j.thin_web_error());
    ASSERT_EQ(error != nullptr, reported);
    if (error) {
      EXPECT_EQ(error->kind, "rivet");
      EXPECT_NEAR(error->web, thinnest, 1e-9);
      EXPECT_EQ(error->stock, stock);
      EXPECT_EQ(error->unit, "in");
      EXPECT_NE(error->message().find("rivet joints leave a web of "), std::string::npos) << error->message();
      EXPECT_NE(error->message().find("; another --joinery kind leaves more"), std::string::npos) << error->message();
      EXPECT_EQ(error->message().find("-tick_radius"), std::string::npos) << error->message();
    }
  }
  // Tab slots keep their web: the kinds that place their slots report none.
  tab_joinery_t tab(set->mesh, props);
  tab.bind_panel_set(set, false);
  for (const panel_ptr& P : set->tours)
    tab.make_part(set, P);
  EXPECT_EQ(tab.thin_web_error(), nullptr);
}

// Perforation holes of the first male or female joint edge of the flat grid
// (coplanar neighbours) or of the cube (right angles).
struct perforation_t {
  polys_t holes;
  std::size_t labels = 0;
};

template <typename Kind>
perforation_t perforate_edge(const panel_set_ptr& set, bool male)
{
  const auto props = joinery_props();
  props->set<bool>("is_use_tick_radius", true);
  props->set<double>("tick_radius", 1.0);
  props->set<bool>("is_label_angles", true);
  Kind j(set->mesh, props);
  j.bind_panel_set(set, false);
  for (const panel_ptr& panel : set->tours)
    for (const flat_edge_t& e : panel->border_edges())
      if (!set->is_border_edge(e.halfedge / 2) && j.joint_map.at(e).neighbour_governs == male) {
      perforation_t out;
      auto part = std::make_shared<part_t>(4.0, 0.0);
      j.perforate_joint_edge(panel, part, e, out.holes);
      out.labels = part->labels.size();
      return out;
    }
  ADD_FAILURE() << "no such edge";
  return {};
}

double width(const poly_t& rect) { return length(rect[3] - rect[0]); }

TEST(GenderJoinery, JointPerforations)
{
  const panel_set_ptr grid = grid_of_squares(), cube = cube_of_squares();
  // Joint 2w = 2 with dashes every 0.5: five dashes, clamped to the joint.
  const std::size_t dashes = 5;

  // Coplanar: the puzzle's male edge gets the dash row and the angle label
  // but no kerf slots; the female edge nothing.
  const perforation_t flat_male = perforate_edge<puzzle_joinery_t>(grid, true);
  EXPECT_EQ(flat_male.holes.size(), dashes);
  EXPECT_GT(flat_male.labels, 0u);
  EXPECT_TRUE(perforate_edge<puzzle_joinery_t>(grid, false).holes.empty());

  // A right angle: the male edge's dash row; the two slots of width
  // stock_depth beside every knob, on both halves, come out of the outline
  // (bend_notches) and are no holes of their own.
  const perforation_t bent_male = perforate_edge<puzzle_joinery_t>(cube, true);
  ASSERT_EQ(bent_male.holes.size(), dashes);
  const perforation_t bent_female = perforate_edge<puzzle_joinery_t>(cube, false);
  EXPECT_TRUE(bent_female.holes.empty());
  EXPECT_EQ(bent_female.labels, 0u);
  {
    const auto props = joinery_props();
    props->set<bool>("perforate", true);
    puzzle_joinery_t j(cube->mesh, props);
    j.bind_panel_set(cube, false);
    for (const panel_ptr& panel : cube->tours) {
      const polys_t slots = j.bend_notches(panel);
      EXPECT_EQ(slots.size(), 2 * panel->border_edges().size());
      for (const poly_t& slot : slots)
        EXPECT_NEAR(width(slot), 0.25, 1e-12);
    }
  }

  // Multitab and rivet: the dash row on the male half only.
  EXPECT_EQ(perforate_edge<multitab_joinery_t>(cube, true).holes.size(), dashes);
  EXPECT_TRUE(perforate_edge<multitab_joinery_t>(cube, false).holes.empty());
  EXPECT_EQ(perforate_edge<rivet_joinery_t>(cube, true).holes.size(), dashes);
  EXPECT_TRUE(perforate_edge<rivet_joinery_t>(cube, false).holes.empty());
  // Diamond, tongue and tab: nothing.
  for (const bool male : {true, false}) {
    const perforation_t d = perforate_edge<diamond_joinery_t>(cube, male);
    const perforation_t t = perforate_edge<tongue_joinery_t>(cube, male);
    const perforation_t b = perforate_edge<tab_joinery_t>(cube, male);
    EXPECT_TRUE(d.holes.empty() && t.holes.empty() && b.holes.empty());
    EXPECT_EQ(d.labels + t.labels + b.labels, 0u);
  }
}

}  // namespace
}  // namespace kerfwork::test
