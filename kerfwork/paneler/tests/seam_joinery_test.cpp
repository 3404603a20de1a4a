#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace kerfwork::test {
namespace {

using namespace panel_joinery;

vec_t<2> left(const vec_t<2>& u) { return {-u.y(), u.x()}; }
vec_t<2> direction(const flat_edge_t& e) { return normalized(e.to.point - e.from.point); }
double edge_length(const flat_edge_t& e) { return length(e.to.point - e.from.point); }

bool same_edge(const flat_edge_t& a, const flat_edge_t& b) { return a.halfedge == b.halfedge; }

TEST(SeamJoinery, SamplesShareTheLeftoverAtBothEnds)
{
  const panel_set_ptr set = cube_of_squares();
  const panel_ptr square = *set->tours.begin();
  const std::pair<double, std::vector<double>> rows[] = {{3, {0, 2, 5, 8}}, {4, {0, 1, 5, 9}}};
  for (const auto& [s, expected] : rows) {
    const auto runs = sample_joint_runs(*set, *square, square->border_edges(), s);
    ASSERT_EQ(runs.size(), 4u);  // a different side across every edge
    for (const auto& run : runs) {
      std::vector<double> offsets;
      for (const edge_sample& sm : run)
        offsets.push_back(sm.offset);
      EXPECT_EQ(offsets, expected) << s;
    }
  }
}

TEST(SeamJoinery, JointRunsCoverTheBorderOnce)
{
  int wrapped = 0, darts = 0;
  for (const panel_set_ptr& set : {cube_of_squares(), grid_of_squares(), low_poly_sphere()})
    for (const panel_ptr& panel : set->tours) {
      const std::vector<flat_edge_t> border = panel->border_edges();
      const auto runs = joint_runs(*set, *panel, border);
      const auto key = [&](const flat_edge_t& e) {
        return std::pair(tour_across(*set, *panel, e.halfedge), set->is_border_edge(e.halfedge / 2));
      };
      // The runs, read in order, are the border turned to start at the first
      // run's first edge.
      std::vector<flat_edge_t> walked;
      for (const auto& run : runs) {
        ASSERT_FALSE(run.empty());
        const panel_ptr neighbour = run_neighbour(*set, *panel, run);
        for (const flat_edge_t& e : run) {
          // One panel across, but for the slits of a dart inside the run.
          const auto k = key(e);
          const bool dart = k.first == panel && neighbour != panel;
          EXPECT_TRUE(dart || k == std::pair(neighbour, set->is_border_edge(run.front().halfedge / 2)));
          darts += dart;
          walked.push_back(e);
        }
      }
      ASSERT_EQ(walked.size(), border.size());
      const auto start = std::find_if(border.begin(), border.end(),
                                      [&](const flat_edge_t& e) { return same_edge(e, walked.front()); });
      ASSERT_NE(start, border.end());
      const std::size_t k = static_cast<std::size_t>(start - border.begin());
      wrapped += k != 0;
      for (std::size_t i = 0; i < border.size(); ++i)
        EXPECT_TRUE(same_edge(walked[i], border[(i + k) % border.size()]));
      // Maximal: neighbouring runs differ, also across the border's start.
      for (std::size_t r = 0; runs.size() > 1 && r < runs.size(); ++r)
        EXPECT_NE(run_neighbour(*set, *panel, runs[r]), run_neighbour(*set, *panel, runs[(r + 1) % runs.size()]));
    }
  EXPECT_GT(wrapped, 0);  // some run crossed a border's start
  EXPECT_GT(darts, 0);    // and some a dart of its panel
}

struct decorated_t {
  std::vector<poly_t> lines;  // the polylines in the panel's colour
  poly_t outline;
};

template <typename Kind>
decorated_t decorate(const std::shared_ptr<prop_manager>& props, const panel_set_ptr& set, const panel_ptr& panel)
{
  Kind j(set->mesh, props);
  j.bind_panel_set(set, false);
  auto part = std::make_shared<part_t>(4.0, 0.0);
  part->name = "0";
  j.decorate_part(set, panel, part);
  decorated_t out;
  out.outline = j.border_profile(panel);
  // The panel's colour, or beside it where it is a colour the plans cut.
  vec_t<3> own = set->tour_color(panel);
  if (own == vec_t<3>(0, 1, 0) || own == vec_t<3>(0, 0, 1))
    own.x() = 1.0 / 255;
  for (std::size_t i = 0; i < part->labels.size(); ++i) {
    // Marks are never drawn in a cutting colour, whatever the panel's hue.
    EXPECT_NE(part->label_colors[i], vec_t<3>(0, 1, 0));
    EXPECT_NE(part->label_colors[i], vec_t<3>(0, 0, 1));
    if (part->label_colors[i] == own)
      out.lines.push_back(part->labels[i]);
  }
  return out;
}

std::size_t joint_edges(const panel_set_t& set, const panel_t& panel)
{
  std::size_t n = 0;
  for (const flat_edge_t& e : panel.border_edges())
    n += !set.is_border_edge(e.halfedge / 2);
  return n;
}

TEST(SeamJoinery, SeamAndTickDecorations)
{
  const auto props = joinery_props();
  const panel_set_ptr grid = grid_of_squares();
  grid->number_tours();
  for (const panel_ptr& panel : grid->tours) {
    if (grid->tour_color(panel) == vec_t<3>(1, 0, 0))
      continue;  // panel 0's colour is the labels' red
    const std::size_t joints = joint_edges(*grid, *panel);
    // Seam: the closed seam line and a V out of every joint edge.
    const decorated_t seam = decorate<seam_joinery_t>(props, grid, panel);
    ASSERT_EQ(seam.lines.size(), 1 + joints);
    EXPECT_EQ(seam.lines[0].size(), panel->border.size() + 1);
    EXPECT_EQ(seam.lines[0].front(), seam.lines[0].back());
    for (std::size_t i = 1; i < seam.lines.size(); ++i) {
      ASSERT_EQ(seam.lines[i].size(), 3u);
      EXPECT_NEAR(point_polygon_distance(seam.lines[0], seam.lines[i][1]), 0.1, 1e-12);
      EXPECT_FALSE(point_inside_polygon(seam.lines[0], seam.lines[i][1]));
    }
    // Ticked: the seam line, then per joint run (one edge of 10 here, samples
    // every 0.5 from 0.25) a tick at its first corner and at 20 samples, each
    // 0.1 long and pointing out; none along the mesh border.
    const decorated_t ticked = decorate<ticked_joinery_t>(props, grid, panel);
    ASSERT_EQ(ticked.lines.size(), 1 + 21 * joints);
    for (std::size_t i = 1; i < ticked.lines.size(); ++i) {
      const poly_t& tick = ticked.lines[i];
      ASSERT_EQ(tick.size(), 2u);
      EXPECT_NEAR(length(tick[1] - tick[0]), 0.1, 1e-12);
      EXPECT_NEAR(point_polygon_distance(ticked.lines[0], tick[0]), 0, 1e-9);
      EXPECT_FALSE(point_inside_polygon(ticked.lines[0], tick[1]));
      bool on_joint = false;
      for (const flat_edge_t& e : panel->border_edges())
        on_joint |= !grid->is_border_edge(e.halfedge / 2) &&
                    std::abs(dot(tick[0] - e.from.point, left(direction(e)))) < 1e-9 &&
                    dot(tick[0] - e.from.point, direction(e)) > -1e-9 &&
                    dot(tick[0] - e.from.point, direction(e)) < edge_length(e) - 0.2;
      EXPECT_TRUE(on_joint);
    }
  }
  // Black and white: every line red.
  props->set<bool>("is_bw", true);
  EXPECT_TRUE(decorate<ticked_joinery_t>(props, grid, *std::next(grid->tours.begin(), 4)).lines.empty());
}

// The depth of the outline at the edge point `along` from e's first point,
// read along the left normal (into the panel): the crossing of the normal
// line with the outline nearest to the edge.
double depth_at(const poly_t& outline, const flat_edge_t& e, double along)
{
  const vec_t<2> u = direction(e), n = left(u), X = e.from.point + along * u;
  double best = 1e9;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    vec_t<2> at;
    if (segment_intersection(X - n, X + n, outline[i], outline[(i + 1) % outline.size()], at) == 1) {
      const double t = dot(at - X, n);
      if (std::abs(t) < std::abs(best))
        best = t;
    }
  }
  return best;
}

// The border edge of `panel` whose mesh edge is e's.
flat_edge_t twin(const panel_t& panel, const flat_edge_t& e)
{
  for (const flat_edge_t& f : panel.border_edges())
    if (f.halfedge / 2 == e.halfedge / 2)
      return f;
  ADD_FAILURE() << "no twin";
  return {};
}

TEST(SeamJoinery, GearSignsBetweenPanelsFourAndSeven)
{
  const auto props = joinery_props();
  props->set<double>("seam_outer_tooth_scale", 1.5);
  const panel_set_ptr grid = grid_of_squares();
  gear_joinery_t j(grid->mesh, props);
  j.bind_panel_set(grid, false);
  const panel_ptr four = *std::next(grid->tours.begin(), 4), seven = *std::next(grid->tours.begin(), 7);
  ASSERT_EQ(grid->tour_index(seven), 7);
  flat_edge_t e4;
  for (const flat_edge_t& e : four->border_edges())
    if (tour_across(*grid, *four, e.halfedge) == seven)
      e4 = e;
  const flat_edge_t e7 = twin(*seven, e4);
  const double tooth = -0.15, notch = 0.1;

  struct row_t {
    double spacing;
    std::vector<double> stretch_middles;  // along panel 4's edge
    std::vector<double> four_depths;
  };
  const row_t rows[] = {{3, {3.5, 6.5}, {tooth, notch}},                 // samples 2, 5, 8
                        {2.5, {2.5, 5, 7.5}, {tooth, notch, tooth}}};    // 1.25 ... 8.75
  for (const row_t& r : rows) {
    props->set<double>("seam_tick_spacing", r.spacing);
    const poly_t o4 = j.border_profile(four), o7 = j.border_profile(seven);
    for (std::size_t k = 0; k < r.stretch_middles.size(); ++k) {
      const double x = r.stretch_middles[k];
      EXPECT_NEAR(depth_at(o4, e4, x), r.four_depths[k], 1e-9) << r.spacing << " " << x;
      EXPECT_NEAR(depth_at(o7, e7, 10 - x), r.four_depths[k] == tooth ? notch : tooth, 1e-9) << r.spacing << " " << x;
    }
    // Before the first and after the last sample the edge stays straight.
    EXPECT_NEAR(depth_at(o4, e4, 0.5), 0, 1e-9);
    EXPECT_NEAR(depth_at(o4, e4, 9.5), 0, 1e-9);
  }

  // Along the mesh border the outline runs straight through the samples.
  props->set<double>("seam_tick_spacing", 0.5);
  const panel_ptr corner = *grid->tours.begin();
  const poly_t outline = j.border_profile(corner);
  for (const flat_edge_t& e : corner->border_edges()) {
    if (!grid->is_border_edge(e.halfedge / 2))
      continue;
    int on_line = 0;
    for (const vec_t<2>& p : outline) {
      const double along = dot(p - e.from.point, direction(e)), across = dot(p - e.from.point, left(direction(e)));
      if (along > 0.2 && along < 9.8 && std::abs(across) < 1) {
        EXPECT_NEAR(across, 0, 1e-9);
        ++on_line;
      }
    }
    EXPECT_EQ(on_line, 20);
  }
}

TEST(SeamJoinery, GearTeethMeetNotchesOnTheSphere)
{
  const auto props = joinery_props();
  props->set<double>("seam_outer_tooth_scale", 1.5);
  const panel_set_ptr sphere = low_poly_sphere();
  ASSERT_EQ(sphere->tours.size(), 12u);
  // Darts split a joint on one side only: the runs must still agree.
  EXPECT_TRUE(std::any_of(sphere->tours.begin(), sphere->tours.end(), [](const panel_ptr& p) { return p->has_dart(); }));
  gear_joinery_t j(sphere->mesh, props);
  j.bind_panel_set(sphere, false);
  std::map<panel_ptr, poly_t> outlines;
  for (const panel_ptr& p : sphere->tours)
    outlines[p] = j.border_profile(p);
  int stretches = 0, full = 0;
  for (const panel_ptr& P : sphere->tours)
    for (const auto& run : sample_joint_runs(*sphere, *P, P->border_edges(), 0.5))
      for (std::size_t i = 0; i + 1 < run.size(); ++i) {
        // Stretches between two samples of one edge, read at their middles
        // on both sides of the joint.
        const edge_sample &a = run[i], &b = run[i + 1];
        // A sample that falls on a corner (or 1e-5 past it) is a corner too.
        if (a.offset < 1e-4 || b.offset < 1e-4 || b.offset > edge_length(b.edge) - 1e-4 || !same_edge(a.edge, b.edge))
          continue;
        const panel_ptr Q = tour_across(*sphere, *P, a.edge.halfedge);
        if (Q == P)
          continue;
        const double x = (a.offset + b.offset) / 2;
        const double dP = depth_at(outlines[P], a.edge, x);
        const double dQ = depth_at(outlines[Q], twin(*Q, a.edge), edge_length(a.edge) - x);
        // A tooth 1.5 times as high as the notch it meets: at full size,
        // or both shrunk alike where a notch of the panels leaves less room.
        EXPECT_NEAR(std::min(dP, dQ), -1.5 * std::max(dP, dQ), 1e-6);
        EXPECT_LE(std::max(dP, dQ), 0.1 + 1e-9);
        full += std::abs(std::max(dP, dQ) - 0.1) < 1e-6;
        ++stretches;
      }
  EXPECT_GT(stretches, 100);
  EXPECT_GT(full, stretches * 9 / 10);
}

// A flat spike of about 10 degrees, tip at (10, 0), set into the notch of the
// panel round it, whose far side stands `behind` beyond the tip: the spike
// is panel 0, the panel round it (three triangles) panel 1.
panel_set_ptr spike_in_notch(double behind)
{
  const double x = 10 + behind;
  const mesh_cptr mesh = share(make_mesh({{0, -0.9, 0}, {10, 0, 0}, {0, 0.9, 0}, {x, -3, 0}, {x, 3, 0}},
                                         {{0, 1, 2}, {0, 3, 1}, {1, 3, 4}, {1, 4, 2}}));
  const std::vector<panel_ptr> tours = {std::make_shared<panel_t>(mesh, std::vector<int>{0}),
                                        std::make_shared<panel_t>(mesh, std::vector<int>{1, 2, 3})};
  return std::make_shared<panel_set_t>(mesh, tours, [](const panel_ptr&) { return 1.0; }, 0);
}

poly_t plain_outline(const panel_t& panel)
{
  poly_t out;
  for (const flat_point_t& p : panel.border)
    out.push_back(p.point);
  return out;
}

// Where the lines of a tooth or notch would meet far past a sharp corner
// (round the spike's tip, behind the notch's bottom) they are cut off two
// depths from it; a tooth or notch whose outline still crosses the panel's
// is left flat and its edge reported. Every spacing puts another sign on the
// stretch round the tip.
TEST(SeamJoinery, GearOutlineKeepsClearOfItselfAtSharpCorners)
{
  const auto props = joinery_props();
  const double R = 0.1;
  props->set<double>("seam_tooth_radius", R);
  for (const double behind : {0.5, 0.15}) {
    int notches_behind = 0;
    for (const double spacing : {0.4, 0.45, 0.5, 0.55, 0.6, 0.65}) {
      props->set<double>("seam_tick_spacing", spacing);
      const panel_set_ptr set = spike_in_notch(behind);
      gear_joinery_t j(set->mesh, props);
      j.bind_panel_set(set, false);
      for (const panel_ptr& panel : set->tours) {
        panel->errors.clear();
        const poly_t outline = j.border_profile(panel);
        const poly_t plain = plain_outline(*panel);
        EXPECT_FALSE(poly_self_intersects(outline)) << behind << " " << spacing << " " << set->tour_index(panel);
        double reach = 0;
        for (const vec_t<2>& p : outline)
          reach = std::max(reach, point_polygon_distance(plain, p));
        // Cut off two depths along the meeting point's direction (the mitre
        // would reach 11 depths past these corners).
        EXPECT_LE(reach, 2.5 * R) << behind << " " << spacing;
        // The teeth along the spike stay: the outline has many more points
        // than the panel's corners.
        EXPECT_GT(outline.size(), plain.size() + 20) << behind << " " << spacing;
        // Behind the tip: more than a depth past it, away from the spike's
        // base (mesh vertices 0 and 2), within a depth of the axis, short of
        // the far side.
        if (set->tour_index(panel) == 1) {
          std::map<int, vec_t<2>> at;
          for (const flat_point_t& p : panel->border)
            at[p.vertex] = p.point;
          const vec_t<2> tip = at[1], axis = normalized(tip - (at[0] + at[2]) / 2.0);
          notches_behind += std::any_of(outline.begin(), outline.end(), [&](const vec_t<2>& p) {
            const double along = dot(p - tip, axis);
            return along > R && along < behind - 1e-6 && std::abs(cross(axis, p - tip)) < R;
          });
        }
      }
    }
    // With room behind the tip the notch there is kept, cut short; with
    // less room than its cut-off lines need it is left flat.
    if (behind > 0.2) {
      EXPECT_GT(notches_behind, 0);
    } else {
      EXPECT_EQ(notches_behind, 0);
    }
  }
}

// A spike whose tip stands `lean` off its axis, set into the notch of the
// panel round it as in spike_in_notch, the far side 0.15 beyond the tip: its
// two joint edges differ in length, so the run's samples fall either side of
// the tip, never on it.
panel_set_ptr leaning_spike_in_notch(double lean)
{
  const mesh_cptr mesh = share(make_mesh({{0, -0.9, 0}, {10, lean, 0}, {0, 0.9, 0}, {10.15, -3, 0}, {10.15, 3, 0}},
                                         {{0, 1, 2}, {0, 3, 1}, {1, 3, 4}, {1, 4, 2}}));
  const std::vector<panel_ptr> tours = {std::make_shared<panel_t>(mesh, std::vector<int>{0}),
                                        std::make_shared<panel_t>(mesh, std::vector<int>{1, 2, 3})};
  return std::make_shared<panel_set_t>(mesh, tours, [](const panel_ptr&) { return 1.0; }, 0);
}

// A tooth or notch left flat because its outline would cross itself (the
// notch behind the spike's tip, whose cut-off lines would run into the far
// side) is left flat on the panel across too: the spike's tooth round the
// tip goes with it, so no tooth meets a flat edge. Every other stretch of
// the joint, read at the middle of its longer piece on both panels, is flat
// on both or a tooth meeting a notch of its size, and each edge left flat is
// reported once for the two panels.
TEST(SeamJoinery, GearTeethLeftFlatOnBothPanelsOfAJoint)
{
  const auto props = joinery_props();
  const double R = 0.1;
  props->set<double>("seam_tooth_radius", R);
  int tips_flat = 0, stretches = 0;
  for (const double lean : {0.05, 0.13})
    for (const double spacing : {0.4, 0.45, 0.5, 0.55, 0.6, 0.65}) {
      SCOPED_TRACE(testing::Message() << lean << " " << spacing);
      props->set<double>("seam_tick_spacing", spacing);
      const panel_set_ptr set = leaning_spike_in_notch(lean);
      gear_joinery_t j(set->mesh, props);
      j.bind_panel_set(set, false);
      const panel_ptr spike = *set->tours.begin(), round = *std::next(set->tours.begin());
      std::map<panel_ptr, poly_t> outlines;
      for (const panel_ptr& p : set->tours) {
        p->errors.clear();
        outlines[p] = j.border_profile(p);
        EXPECT_FALSE(poly_self_intersects(outlines[p]));
      }
      const auto runs = sample_joint_runs(*set, *spike, spike->border_edges(), spacing);
      ASSERT_EQ(runs.size(), 2u);
      const std::vector<edge_sample>& run = set->is_border_edge(runs[0].front().edge.halfedge / 2) ? runs[1] : runs[0];
      std::vector<edge_sample> samples;
      for (const edge_sample& sm : run)
        if (sm.offset > 0)
          samples.push_back(sm);
      for (const edge_sample& sm : samples)
        ASSERT_TRUE(sm.offset > 1e-3 && sm.offset < edge_length(sm.edge) - 1e-3) << "a sample on the tip";
      for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const edge_sample &a = samples[i], &b = samples[i + 1];
        flat_edge_t e = a.edge;
        double from = a.offset, to = same_edge(a.edge, b.edge) ? b.offset : edge_length(a.edge);
        if (!same_edge(a.edge, b.edge) && b.offset > to - from) {
          e = b.edge;
          from = 0;
          to = b.offset;
        }
        const double x = (from + to) / 2;
        if (x < 2 * R || x > edge_length(e) - 2 * R)
          continue;
        const double dS = depth_at(outlines[spike], e, x), dR = depth_at(outlines[round], twin(*round, e), edge_length(e) - x);
        EXPECT_NEAR(dS, -dR, 1e-6) << "stretch " << i << " at " << x;
        ++stretches;
      }
      // The stretch round the tip: a tooth of the spike beyond it meets a
      // notch of the panel round it behind it (short of the far side, 0.15
      // on), or neither is there.
      std::map<int, vec_t<2>> at;
      for (const flat_point_t& p : spike->border)
        at[p.vertex] = p.point;
      const vec_t<2> tip = at[1], axis = normalized(tip - (at[0] + at[2]) / 2.0);
      const bool tooth = std::any_of(outlines[spike].begin(), outlines[spike].end(),
                                     [&](const vec_t<2>& p) { return dot(p - tip, axis) > 1e-6; });
      at.clear();
      for (const flat_point_t& p : round->border)
        at[p.vertex] = p.point;
      const vec_t<2> notch_tip = at[1], notch_axis = normalized(notch_tip - (at[0] + at[2]) / 2.0);
      const bool notch = std::any_of(outlines[round].begin(), outlines[round].end(), [&](const vec_t<2>& p) {
        const double along = dot(p - notch_tip, notch_axis);
        return along > 1e-6 && along < 0.12 && std::abs(cross(notch_axis, p - notch_tip)) < R;
      });
      EXPECT_EQ(tooth, notch) << "a tooth of the spike meets a flat edge, or a notch stays empty";
      tips_flat += !tooth && !notch;
      // Each edge reported once for the two panels.
      std::map<int, int> reported;
      for (const panel_ptr& p : set->tours)
        for (const auto& error : p->errors)
          if (const auto* unfit = dynamic_cast<const joinery_didnt_fit_error_t*>(error.get()))
            for (const flat_edge_t& f : p->border_edges())
              if (f.from.point == unfit->from && f.to.point == unfit->to)
                ++reported[f.halfedge / 2];
      for (const auto& [edge, count] : reported)
        EXPECT_EQ(count, 1) << "mesh edge " << edge;
    }
  EXPECT_GT(stretches, 400);
  // The fixture has tips left flat.
  EXPECT_GT(tips_flat, 0);
}

TEST(SeamJoinery, LaceHoles)
{
  const auto props = joinery_props();
  props->set<bool>("is_use_tick_radius", true);
  const panel_set_ptr set = cube_of_squares();
  const panel_ptr square = *set->tours.begin();
  laced_joinery_t j(set->mesh, props);
  j.bind_panel_set(set, false);
  const std::vector<flat_edge_t> edges = square->border_edges();
  // Every hole keeps the web of a tab's slot, min(tick radius, stock 0.25) and a dot,
  // to the edge: joints as shallow as a small tick radius makes them keep
  // their holes that web plus the octagon's reach to its corners inside. A
  // joint shorter than the spacing gets a hole at either end when the two
  // keep that web between them, else one in its middle.
  const double reach = 0.0625 / std::cos(M_PI / 8);
  struct row_t {
    double tick, spacing;
    std::vector<double> along;
    double depth;
  };
  const row_t rows[] = {{1, 0.75, {0.75, 0, -0.75}, 1},
                        {1, 3, {1, -1}, 1},
                        {0.2, 1, {0.2, -0.2}, 0.2 + dot_length + reach},
                        {0.1, 1, {0}, 0.1 + dot_length + reach},
                        {0.08, 1, {0}, 0.08 + dot_length + reach},
                        {0.04, 1, {0}, 0.04 + dot_length + reach}};
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.tick);
    props->set<double>("tick_radius", row.tick);
    props->set<double>("joint_spacing", row.spacing);
    polys_t holes;
    j.add_holes(square, holes);
    ASSERT_EQ(holes.size(), row.along.size() * edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const vec_t<2> M = (edges[e].from.point + edges[e].to.point) / 2.0, u = direction(edges[e]);
      for (std::size_t i = 0; i < row.along.size(); ++i) {
        const poly_t& hole = holes[e * row.along.size() + i];
        ASSERT_EQ(hole.size(), 16u);
        vec_t<2> c;
        for (const vec_t<2>& p : hole)
          c += p / 16.0;
        EXPECT_NEAR(dot(c - M, u), row.along[i], 1e-12);
        EXPECT_NEAR(dot(c - M, left(u)), row.depth, 1e-12);
      }
    }
  }
}

}  // namespace
}  // namespace kerfwork::test
