#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/paneler/panel_joinery_properties.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace kerfwork::test {
namespace {

using namespace panel_joinery;
using FH = mesh_t::FaceHandle;



// The trivial kind with a region chosen by the test.
class region_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  poly_t seam_line(const panel_ptr& panel) override { return region.empty() ? border_profile(panel) : region; }
  poly_t region;
};

std::shared_ptr<part_t> named_part(const std::string& name)
{
  auto part = std::make_shared<part_t>(4.0, 0.0);
  part->name = name;
  return part;
}

// The trivial kind whose numbers the test anchors: at `inset` inside every
// edge's middle, with `room`.
class anchored_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr&, const flat_edge_t& edge) override
  {
    const vec_t<2> u = normalized(edge.to.point - edge.from.point), at = (edge.from.point + edge.to.point) / 2.0;
    const vec_t<2> in = at + inset * vec_t<2>(-u.y(), u.x());
    return {in.x(), in.y(), room};
  }
  double inset = 0, room = 0;
};

// Whether p lies on the material of the part (inside an odd number of its
// polygons), by its own crossing count.
bool on_material(const part_t& part, const vec_t<2>& p)
{
  int crossings = 0;
  for (const poly_t& poly : part.polygons)
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y() > p.y()) != (poly[j].y() > p.y()) &&
          p.x() < (poly[j].x() - poly[i].x()) * (p.y() - poly[i].y()) / (poly[j].y() - poly[i].y()) + poly[i].x())
        ++crossings;
  return crossings % 2 == 1;
}

TEST(Joinery, BindsLiveValuesAndNeedsTheGeneralKeys)
{
  const auto props = joinery_props();
  trivial_joinery_t j(share(unit_cube()), props);
  EXPECT_DOUBLE_EQ(*j.seam_radius, 0.1);
  EXPECT_DOUBLE_EQ(*j.stock_depth, 0.25);
  props->set<double>("seam_radius", 0.3);
  props->set<bool>("perforate", true);
  EXPECT_DOUBLE_EQ(*j.seam_radius, 0.3);
  EXPECT_TRUE(*j.perforate);

  const auto without = joinery_props(false);
  std::string expected;
  try {
    without->get<double>("kerf");
  } catch (const data_error& e) {
    expected = e.what();
  }
  ASSERT_FALSE(expected.empty());
  try {
    trivial_joinery_t bad(share(unit_cube()), without);
    FAIL() << "constructed without kerf";
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

TEST(Joinery, JointSizeSearch)
{
  const panel_set_ptr set = cube_of_squares();
  ASSERT_EQ(set->tours.size(), 6u);
  const auto props = joinery_props();
  trivial_joinery_t j(set->mesh, props);
  const panel_ptr square = *set->tours.begin();
  const flat_edge_t edge = square->border_edges().front();

  // Defaults: every depth is under 1.5 × min_tick_height, so the choice is
  // the best width × depth.
  const auto [w, h] = j.joint_size(*square, edge, false);
  EXPECT_GT(w, 0);
  for (int k = 0; k < 8; ++k) {
    const double hk = 0.0625 * 1.25 * 1.5 * std::pow(0.8, k);
    EXPECT_GE(w * h * 1.5 + 1e-15, j.max_stretched_ctr_tri_dist(*square, edge, false, 0.6, hk) * hk) << k;
  }
  // A free side lets the joint grow towards the opposite corner.
  EXPECT_GE(j.joint_size(*square, edge, true).first, w);

  props->set<bool>("is_use_tick_radius", true);
  props->set<double>("tick_radius", 0.2);
  EXPECT_EQ(j.joint_size(*square, edge, false), (std::pair<double, double>(0.2, 0.2)));

  // A tiny triangle leaves no room for a joint.
  props->set<bool>("is_use_tick_radius", false);
  const mesh_cptr tiny = share(unit_cube(vec_t<3>(0, 0, 0), 0.01));
  const panel_t one(tiny, 0);
  EXPECT_EQ(j.joint_size(one, one.border_edges().front(), false).first, 0.0);

  // A joint no deeper than the least mark (a hundredth of the 0.25 stock) is
  // none, however the size is chosen: the edge stays straight as at a tick
  // radius of 0; one just deeper is kept.
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given ? "tick radius as given" : "searched");
    props->set<bool>("is_use_tick_radius", given);
    // Searched, the deepest of the eight depths is 1.25 tick radii.
    const double least = given ? j.mark_floor() : j.mark_floor() / 1.25;
    for (const double radius : {1e-300, 1e-6, 0.99 * least}) {
      props->set<double>("tick_radius", radius);
      EXPECT_EQ(j.joint_size(*square, edge, false), (std::pair<double, double>(0, 0))) << radius;
    }
    props->set<double>("tick_radius", 1.01 * least);
    EXPECT_GT(j.joint_size(*square, edge, false).second, j.mark_floor());
  }
}

TEST(Joinery, AngleLabelTexts)
{
  const std::pair<double, const char*> rows[] = {
    {M_PI / 6, "M150"}, {-M_PI / 6, "V150"}, {0.0, "180"}, {M_PI, "0"}, {-M_PI, "0"}, {M_PI / 2, "M90"}};
  for (const auto& [angle, text] : rows)
    EXPECT_EQ(angle_label_text(angle), text) << angle;
}

TEST(Joinery, PanelNumberLabel)
{
  const panel_set_ptr set = cube_of_squares();
  const auto props = joinery_props();
  region_joinery_t j(set->mesh, props);
  j.bind_panel_set(set, false);
  const panel_ptr square = *set->tours.begin();

  auto part = named_part("3");
  j.decorate_part(set, square, part);
  EXPECT_TRUE(part->errors.empty());
  EXPECT_FALSE(part->labels.empty());

  // No candidate inside the region: one error, and only the edge labels.
  j.region = {{100, 100}, {101, 100}, {101, 101}};
  auto lost = named_part("3");
  j.decorate_part(set, square, lost);
  ASSERT_EQ(lost->errors.size(), 1u);
  EXPECT_EQ(lost->errors[0]->message(), "No valid label position found");
  auto edges_only = named_part("3");
  j.add_edge_labels(set, square, edges_only);
  EXPECT_EQ(lost->labels, edges_only->labels);

  // One panel alone: nothing at all.
  auto alone = std::make_shared<panel_set_t>(share(two_triangles()), [](const panel_ptr&) { return 1.0; }, 0);
  alone->step_merge_tours();
  j.region.clear();
  j.bind_panel_set(alone, false);
  auto single = named_part("0");
  j.decorate_part(alone, *alone->tours.begin(), single);
  EXPECT_TRUE(single->labels.empty());
  EXPECT_TRUE(single->errors.empty());
}

TEST(Joinery, EdgeLabelsOnlyWhereAPanelIsAcross)
{
  const auto props = joinery_props();
  // An open mesh: every border edge of its one panel is the mesh's own.
  auto open = std::make_shared<panel_set_t>(share(two_triangles()), [](const panel_ptr&) { return 1.0; }, 0);
  open->step_merge_tours();
  trivial_joinery_t j(open->mesh, props);
  j.bind_panel_set(open, false);
  auto part = named_part("0");
  j.add_edge_labels(open, *open->tours.begin(), part);
  EXPECT_TRUE(part->labels.empty());

  const panel_set_ptr cube = cube_of_squares();
  trivial_joinery_t k(cube->mesh, props);
  k.bind_panel_set(cube, false);
  auto square_part = named_part("0");
  const panel_ptr square = *cube->tours.begin();
  for (const flat_edge_t& e : square->border_edges())
    EXPECT_NE(tour_across(*cube, *square, e.halfedge), nullptr);
  k.add_edge_labels(cube, square, square_part);
  EXPECT_FALSE(square_part->labels.empty());
}

// Every edge's number stands on the part's material: one the kind anchors in
// a slot moves off it, into the panel, and stays whole; an edge without a
// joint's room (left straight) gets a number of the size of a joint of
// tick_radius, not one of no size; a number with no room anywhere on the
// part, or too small to be drawn, is left off and counted. Checked by
// sampling every stroke densely against the part's polygons.
TEST(Joinery, EdgeNumbersStandOnTheMaterialBesideTheirSlots)
{
  const panel_set_ptr set = cube_of_squares();
  const auto props = joinery_props();
  anchored_joinery_t j(set->mesh, props);
  j.bind_panel_set(set, false);
  const panel_ptr square = *set->tours.begin();
  const std::vector<flat_edge_t> edges = square->border_edges();
  // The square's outline and, under every edge's anchor 0.4 inside, a slot
  // 2 long and 0.4 wide (clockwise, a hole).
  const auto cut_part = [&] {
    auto part = named_part("0");
    poly_t outline;
    for (const flat_edge_t& e : edges)
      outline.push_back(e.from.point);
    part->install_polygon(outline, vec_t<3>(0, 0, 1), 0);
    for (const flat_edge_t& e : edges) {
      const vec_t<2> u = normalized(e.to.point - e.from.point), n(-u.y(), u.x());
      const vec_t<2> m = (e.from.point + e.to.point) / 2.0 + 0.4 * n;
      part->install_polygon({m - u + 0.2 * n, m + u + 0.2 * n, m + u - 0.2 * n, m - u - 0.2 * n},
                            vec_t<3>(0, 1, 0), 0);
    }
    return part;
  };
  const auto all_on_material = [](const part_t& part) {
    for (const poly_t& stroke : part.labels)
      for (std::size_t k = 1; k < stroke.size(); ++k)
        for (int t = 0; t <= 100; ++t)
          if (!on_material(part, stroke[k - 1] + (t / 100.0) * (stroke[k] - stroke[k - 1])))
            return false;
    return true;
  };
  const auto longest_stroke = [](const part_t& part) {
    double longest = 0;
    for (const poly_t& stroke : part.labels)
      for (std::size_t k = 1; k < stroke.size(); ++k)
        longest = std::max(longest, length(stroke[k] - stroke[k - 1]));
    return longest;
  };

  j.inset = 0.4;
  j.room = 0.5;
  auto slotted = cut_part();
  j.add_edge_labels(set, square, slotted);
  EXPECT_EQ(j.take_numbers_left_off(*slotted), 0);
  ASSERT_FALSE(slotted->labels.empty());
  EXPECT_TRUE(all_on_material(*slotted));
  // Without the slots the same numbers stand at their anchors, in them.
  auto plain = named_part("0");
  plain->install_polygon(slotted->polygons[0], vec_t<3>(0, 0, 1), 0);
  j.add_edge_labels(set, square, plain);
  ASSERT_EQ(plain->labels.size(), slotted->labels.size());
  plain->polygons = slotted->polygons;
  EXPECT_FALSE(all_on_material(*plain));

  // Room 0: numbers of the size a joint of tick_radius gives, on the material.
  j.inset = 0;
  j.room = 0;
  auto straight = cut_part();
  j.add_edge_labels(set, square, straight);
  EXPECT_EQ(j.take_numbers_left_off(*straight), 0);
  ASSERT_FALSE(straight->labels.empty());
  EXPECT_TRUE(all_on_material(*straight));
  j.room = 2 * *j.tick_radius;
  auto sized = cut_part();
  j.add_edge_labels(set, square, sized);
  EXPECT_GT(longest_stroke(*straight), 0);
  EXPECT_NEAR(longest_stroke(*straight), longest_stroke(*sized), 1e-12);

  // A part too small for any number: every one left off, counted.
  auto crumb = named_part("0");
  crumb->install_polygon({{4.9, 4.9}, {5.1, 4.9}, {5.1, 5.1}, {4.9, 5.1}}, vec_t<3>(0, 0, 1), 0);
  j.room = 0.5;
  j.add_edge_labels(set, square, crumb);
  EXPECT_TRUE(crumb->labels.empty());
  EXPECT_EQ(j.take_numbers_left_off(*crumb), static_cast<int>(edges.size()));

  // A number no larger than the least mark a pen draws (a hundredth of the
  // stock) would mark dots: it is left off and counted as too small however
  // much material lies around it, as when the room shrinks with the joint
  // size; one just above it is written. Its size is 0.75 of the room over its width, the
  // single digits' width being at least 0.8.
  double width = 0.8;
  for (const char* digit : {"0", "1", "2", "3", "4", "5"})
    width = std::max(width, text_width(digit, 0.3));
  const double room_of_least = j.mark_floor() * width / 0.75;
  j.inset = 0.4;
  for (const double share : {1e-6, 0.99, 1.01}) {
    SCOPED_TRACE(share);
    j.room = share * room_of_least;
    auto part = named_part("0");
    part->install_polygon(slotted->polygons[0], vec_t<3>(0, 0, 1), 0);
    j.add_edge_labels(set, square, part);
    EXPECT_EQ(part->labels.empty(), share < 1);
    EXPECT_EQ(j.take_numbers_too_small(*part), share < 1 ? static_cast<int>(edges.size()) : 0);
    EXPECT_EQ(j.take_numbers_left_off(*part), 0);
  }
}

TEST(Joinery, DashRows)
{
  const vec_t<2> P0(0, 0), P1(10, 0);
  const polys_t free_row = dash_row(P0, P1, 3, 0.45, 0.1, false);
  ASSERT_EQ(free_row.size(), 4u);
  const double centres[] = {0.5, 3.5, 6.5, 9.5};
  for (int i = 0; i < 4; ++i) {
    const poly_t& d = free_row[i];
    ASSERT_EQ(d.size(), 4u);
    EXPECT_NEAR((d[0].x() + d[1].x()) / 2, centres[i], 1e-12);
    EXPECT_NEAR(d[1].x() - d[0].x(), 1.35, 1e-12);
    EXPECT_NEAR(d[3].y() - d[0].y(), 0.1, 1e-12);
  }
  EXPECT_NEAR(free_row[0][0].x(), -0.175, 1e-12);
  const polys_t clamped = dash_row(P0, P1, 3, 0.45, 0.1, true);
  EXPECT_EQ(clamped.front()[0].x(), 0.0);
  EXPECT_EQ(clamped.back()[1].x(), 10.0);

  // A fold shorter than the spacing keeps material at both ends: one dash
  // over the middle 45 % of the lengthened fold, not a cut right through.
  const polys_t short_fold = dash_fold_edge(vec_t<2>(0, 0), vec_t<2>(1, 0), 3, 0.45, 0.1);
  ASSERT_EQ(short_fold.size(), 1u);
  EXPECT_NEAR(short_fold[0][0].x(), -0.03 + 1.06 * 0.275, 1e-12);
  EXPECT_NEAR(short_fold[0][1].x(), -0.03 + 1.06 * 0.725, 1e-12);

  const poly_t c = circle_polygon(vec_t<2>(0, 0), 1, 4);
  ASSERT_EQ(c.size(), 8u);
  const double r = std::sqrt(2.0);
  const vec_t<2> corners[] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(length(c[2 * k] - corners[k]), 0, 1e-12);
    EXPECT_NEAR(length(c[(2 * k + 7) % 8] - corners[k]), 0, 1e-12);
  }
}

TEST(Joinery, FullPerforationSlotsFollowTheBend)
{
  const mesh_cptr m = share(unit_cube());
  auto set = std::make_shared<panel_set_t>(m, [](const panel_ptr&) { return 1.0; }, 0);
  const auto props = joinery_props();
  props->set<bool>("full_perforate", true);
  trivial_joinery_t j(m, props);
  laced_joinery_t laced(m, props);
  rivet_joinery_t rivet(m, props);
  for (joinery_t* k : {static_cast<joinery_t*>(&j), static_cast<joinery_t*>(&laced), static_cast<joinery_t*>(&rivet)})
    k->bind_panel_set(set, false);
  for (const bool right_angle : {true, false}) {
    // Face 0 and a neighbour across a cube edge or across its own diagonal.
    int g = -1;
    for (auto h : m->fh_range(FH(0))) {
      const FH f = m->face_handle(m->opposite_halfedge_handle(h));
      const bool coplanar = length(triangle_normal(face_triangle(*m, f)) - triangle_normal(face_triangle(*m, FH(0)))) < 1e-9;
      if (coplanar != right_angle)
        g = f.idx();
    }
    ASSERT_GE(g, 0);
    const int e = common_edge(*m, FH(0), FH(g)).idx();
    const auto panel = std::make_shared<panel_t>(m, e, std::make_shared<panel_t>(m, 0), std::make_shared<panel_t>(m, g));
    polys_t holes;
    auto unlabelled = named_part("0");
    j.perforate_fold_edge(panel, unlabelled, e, holes);
    EXPECT_TRUE(unlabelled->labels.empty());  // angle labels are off
    holes.clear();
    props->set<bool>("is_label_angles", true);
    auto part = named_part("0");
    j.perforate_fold_edge(panel, part, e, holes);
    props->set<bool>("is_label_angles", false);
    EXPECT_FALSE(part->labels.empty());  // the angle label, slot or not
    if (right_angle) {
      ASSERT_EQ(holes.size(), 1u);
      EXPECT_NEAR(length(holes[0][3] - holes[0][0]), 0.25, 1e-12);
      // Laced and rivet always cut a dash row.
      for (joinery_t* dashes : {static_cast<joinery_t*>(&laced), static_cast<joinery_t*>(&rivet)}) {
        polys_t row;
        dashes->perforate_fold_edge(panel, named_part("0"), e, row);
        EXPECT_EQ(row.size(), 3u);  // a fold of 1 with spacing 0.5
      }
    } else {
      EXPECT_TRUE(holes.empty());
    }
  }
}

// The extent along x of the labels added before the edge labels (the panel
// number), and all their points.
std::vector<vec_t<2>> number_label_points(joinery_t& j, const panel_set_ptr& set, const panel_ptr& panel)
{
  auto part = named_part("7");
  j.decorate_part(set, panel, part);
  auto edges = named_part("7");
  j.add_edge_labels(set, panel, edges);
  std::vector<vec_t<2>> points;
  for (std::size_t i = 0; i + edges->labels.size() < part->labels.size(); ++i)
    points.insert(points.end(), part->labels[i].begin(), part->labels[i].end());
  return points;
}

double x_extent(const std::vector<vec_t<2>>& points)
{
  double lo = 1e300, hi = -1e300;
  for (const vec_t<2>& p : points) {
    lo = std::min(lo, p.x());
    hi = std::max(hi, p.x());
  }
  return hi - lo;
}

TEST(Joinery, NumberLabelCandidates)
{
  const panel_set_ptr set = cube_of_squares();
  const auto props = joinery_props();
  region_joinery_t j(set->mesh, props);
  j.bind_panel_set(set, false);
  const panel_ptr square = *set->tours.begin();

  // The fold's midpoint, the square's centre, lies 5 inside; with perforate
  // on the deepest candidate is a centroid, 10/3 inside: a smaller label.
  const double folds = x_extent(number_label_points(j, set, square));
  props->set<bool>("perforate", true);
  const double centroids = x_extent(number_label_points(j, set, square));
  ASSERT_GT(centroids, 0);
  EXPECT_NEAR(folds / centroids, 1.5, 1e-9);

  // A best candidate on the region's outline leaves the label no room: none
  // of size 0 (strokes of no length) is written, and the part says so.
  std::vector<vec_t<2>> candidates;
  vec_t<2> mean;
  for (const auto& [f, t] : square->tris) {
    const auto& p = t.points;
    const double a = length(p[2] - p[1]), b = length(p[0] - p[2]), c = length(p[1] - p[0]);
    candidates.push_back((p[0] + p[1] + p[2]) / 3.0);
    candidates.push_back((a * p[0] + b * p[1] + c * p[2]) / (a + b + c));
  }
  for (const vec_t<2>& c : candidates)
    mean += c / static_cast<double>(candidates.size());
  vec_t<2> far = candidates[0];
  for (const vec_t<2>& c : candidates)
    if (length(c - mean) > length(far - mean))
      far = c;
  const vec_t<2> d = normalized(far - mean), side(-d.y(), d.x());
  j.region = {far - 50.0 * side, far + 100.0 * d, far + 50.0 * side};
  auto part = named_part("7");
  j.decorate_part(set, square, part);
  ASSERT_EQ(part->errors.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<couldnt_place_label_error_t>(part->errors[0]));
  EXPECT_TRUE(number_label_points(j, set, square).empty());
}

TEST(Joinery, TourAcrossASlitIsThePanelItself)
{
  const mesh_cptr m = share(flat_fan(6));
  auto panel = std::make_shared<panel_t>(m, 0);
  for (int f = 1; f < 6; ++f)
    panel = std::make_shared<panel_t>(m, common_edge(*m, FH(f - 1), FH(f)).idx(), panel,
                                      std::make_shared<panel_t>(m, f));
  panel_set_t set(m, panel, [](const panel_ptr&) { return 1.0; }, 0);
  const int slit = common_edge(*m, FH(5), FH(0)).idx();
  EXPECT_EQ(tour_across(set, *panel, 2 * slit), panel);
  EXPECT_EQ(tour_across(set, *panel, 2 * slit + 1), panel);
  int rim = -1;
  for (auto h : m->fh_range(FH(0)))
    if (!m->face_handle(m->opposite_halfedge_handle(h)).is_valid())
      rim = h.idx();
  EXPECT_EQ(tour_across(set, *panel, rim), nullptr);
}

}  // namespace
}  // namespace kerfwork::test
