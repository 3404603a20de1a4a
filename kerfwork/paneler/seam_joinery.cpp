// The kinds without a male and a female half: the seam's ticks, the joint runs
// and their samples shared by the sampled family (ticked and gear), the gear
// teeth and the lace holes.
//
// Samples: a run of length L sampled every s starts at (g + s) / 2 when the
// leftover g = L mod s is below s / 2, else at g / 2, so the panel across,
// walking the same run the other way, meets the same points. The gear's signs
// alternate from sample to sample; their start depends on the sample count's
// parity and, for an even count, on which panel has the larger number, which
// makes the two sides of every stretch opposite.

#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace kerfwork::panel_joinery {

namespace {

vec_t<2> left_normal(const vec_t<2>& u) { return {-u.y(), u.x()}; }

vec_t<2> edge_direction(const flat_edge_t& e) { return segment_direction(e.from.point, e.to.point); }

// Where the lines of two edges (directions b, then a) moved one unit along
// their left normals meet, from the corner (1 / sin of half the corner's
// angle long); the mean normal where they run straight on.
vec_t<2> corner_vector(const vec_t<2>& b, const vec_t<2>& a)
{
  const double c = b.x() * a.y() - b.y() * a.x();
  return std::abs(c) > 1e-6 ? vec_t<2>((a - b) / c) : vec_t<2>(-(a.y() + b.y()) / 2, (a.x() + b.x()) / 2);
}

double edge_length(const flat_edge_t& e) { return length(e.to.point - e.from.point); }

// Red for every panel in black-and-white mode, else the panel's own colour.
// The plans cut what is drawn pure green or pure blue: a panel whose hue
// falls on one of those takes the colour one step of red beside it, so its
// seam line and marks stay marks.
vec_t<3> line_color(const panel_set_t& set, const panel_ptr& panel, bool bw)
{
  if (bw)
    return vec_t<3>(1, 0, 0);
  vec_t<3> color = set.tour_color(panel);
  if (color == vec_t<3>(0, 1, 0) || color == vec_t<3>(0, 0, 1))
    color.x() = 1.0 / 255;
  return color;
}

// The seam line closed by repeating its first point.
poly_t closed(poly_t line)
{
  if (!line.empty())
    line.push_back(line.front());
  return line;
}

// The first sample of a run of length L sampled every s.
double first_sample(double L, double s)
{
  const double g = std::fmod(L, s);
  return g < s / 2 ? (g + s) / 2 : g / 2;
}

// A dart of a panel (a slit it unfolds around) splits a joint that the panel
// across sees as one run: the run on one side of it, the slit edges in and
// out again, the run on the other side. Joining the three keeps the samples,
// and so the gear's teeth, of both panels in step.
void join_across_darts(const panel_t& panel, std::vector<std::vector<flat_edge_t>>& runs,
                       std::vector<panel_ptr>& across)
{
  const auto is_dart = [&](std::size_t i) {
    return across[i].get() == &panel && runs[i].front().from.vertex == runs[i].back().to.vertex;
  };
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < runs.size() && runs.size() >= 3; ++i) {
      const std::size_t n = runs.size(), before = (i + n - 1) % n, after = (i + 1) % n;
      if (!is_dart(i) || !across[before] || across[before].get() == &panel || across[before] != across[after])
        continue;
      // Turn the lists so that the three stand in order inside them.
      if (i == 0) {
        std::rotate(runs.rbegin(), runs.rbegin() + 1, runs.rend());
        std::rotate(across.rbegin(), across.rbegin() + 1, across.rend());
        i = 1;
      } else if (i == n - 1) {
        std::rotate(runs.begin(), runs.begin() + 1, runs.end());
        std::rotate(across.begin(), across.begin() + 1, across.end());
        i = n - 2;
      }
      std::vector<flat_edge_t>& into = runs[i - 1];
      into.insert(into.end(), runs[i].begin(), runs[i].end());
      into.insert(into.end(), runs[i + 1].begin(), runs[i + 1].end());
      runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      across.erase(across.begin() + static_cast<std::ptrdiff_t>(i), across.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      joined = true;
    }
  }
}

// The point of a sample on its edge.
vec_t<2> sample_point(const edge_sample& sm) { return sm.edge.from.point + sm.offset * edge_direction(sm.edge); }

using sample_place_t = gear_joinery_t::sample_place_t;

// The place of a sample on the mesh, the same seen from either panel of its
// joint (the panel across walks the edge the other way).
sample_place_t sample_place(const edge_sample& sm)
{
  const double len = edge_length(sm.edge);
  const int v0 = sm.edge.from.vertex, v1 = sm.edge.to.vertex;
  if (sm.offset < 0.0001)
    return {v0, v0, 0};
  if (len - sm.offset < 0.0001)
    return {v1, v1, 0};
  const double t = sm.offset / len;
  return v0 < v1 ? sample_place_t{v0, v1, t} : sample_place_t{v1, v0, 1 - t};
}

bool same_place(const sample_place_t& p, const sample_place_t& q)
{
  return p.a >= 0 && p.a == q.a && p.b == q.b && std::abs(p.t - q.t) < 1e-7;
}

// A stretch between the samples at p and q, walked either way.
bool same_stretch(const sample_place_t& p, const sample_place_t& q, const gear_joinery_t::flat_stretch_t& f)
{
  return (same_place(p, f.from) && same_place(q, f.to)) || (same_place(p, f.to) && same_place(q, f.from));
}

}  // namespace

std::vector<std::vector<flat_edge_t>> joint_runs(const panel_set_t& set, const panel_t& panel,
                                                 const std::vector<flat_edge_t>& border)
{
  std::vector<std::vector<flat_edge_t>> runs;
  std::vector<panel_ptr> across;  // the panel across each run
  std::vector<bool> on_border;
  for (const flat_edge_t& e : border) {
    const panel_ptr q = tour_across(set, panel, e.halfedge);
    const bool b = set.is_border_edge(e.halfedge / 2);
    if (runs.empty() || q != across.back() || b != on_border.back()) {
      runs.emplace_back();
      across.push_back(q);
      on_border.push_back(b);
    }
    runs.back().push_back(e);
  }
  if (runs.size() >= 2 &&
      tour_across(set, panel, border.back().halfedge) == tour_across(set, panel, border.front().halfedge)) {
    runs.back().insert(runs.back().end(), runs.front().begin(), runs.front().end());
    runs.front() = std::move(runs.back());
    runs.pop_back();
    across.pop_back();
    on_border.pop_back();
  }
  join_across_darts(panel, runs, across);
  return runs;
}

std::vector<std::vector<edge_sample>> sample_joint_runs(const panel_set_t& set, const panel_t& panel,
                                                        const std::vector<flat_edge_t>& border, double s)
{
  std::vector<std::vector<edge_sample>> out;
  for (const std::vector<flat_edge_t>& run : joint_runs(set, panel, border)) {
    std::vector<edge_sample>& samples = out.emplace_back();
    // The edges of a dart inside the run have no partner on the panel across:
    // they take no length of the run.
    const panel_t* neighbour = run_neighbour(set, panel, run).get();
    std::vector<bool> dart(run.size());
    double L = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
      dart[i] = neighbour != &panel && tour_across(set, panel, run[i].halfedge).get() == &panel;
      L += dart[i] ? 0 : edge_length(run[i]);
    }
    // Two cursors: the run's and the current dart's (a joint of the panel
    // with itself, sampled on its own).
    double A = first_sample(L, s), B = 0, Ad = 0, Bd = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
      const flat_edge_t& e = run[i];
      if (dart[i] && (i == 0 || !dart[i - 1])) {
        double Ld = 0;
        for (std::size_t k = i; k < run.size() && dart[k]; ++k)
          Ld += edge_length(run[k]);
        Ad = first_sample(Ld, s);
        Bd = 0;
      }
      double& a = dart[i] ? Ad : A;
      double& b = dart[i] ? Bd : B;
      const double len = edge_length(e);
      samples.push_back({0, e});
      for (; a < b + len; a += s) {
        const double offset = std::max(a - b, 0.00001);
        if (offset > len)
          printf_flush("OFF %f > LEN %f\n", offset, len);
        samples.push_back({offset, e});
      }
      b += len;
    }
  }
  return out;
}

panel_ptr run_neighbour(const panel_set_t& set, const panel_t& panel, const std::vector<flat_edge_t>& run)
{
  panel_ptr self;
  for (const flat_edge_t& e : run) {
    panel_ptr q = tour_across(set, panel, e.halfedge);
    if (q.get() != &panel)
      return q;
    self = std::move(q);
  }
  return self;
}

void seam_joinery_t::decorate_part(const panel_set_ptr& set, const panel_ptr& panel,
                                   const std::shared_ptr<part_t>& part)
{
  joinery_t::decorate_part(set, panel, part);
  const vec_t<3> color = line_color(*set, panel, *is_bw);
  const auto material = part->polygons.empty() ? nullptr : polygon_segment_tree(part->polygons);
  draw_on_material(*part, material.get(), closed(seam_line(panel)), color);
  const double r = *seam_radius;
  for (const flat_edge_t& e : panel->border_edges()) {
    if (set->is_border_edge(e.halfedge / 2))
      continue;
    const vec_t<2> m = (e.from.point + e.to.point) / 2.0, u = edge_direction(e), n = r * left_normal(u);
    draw_on_material(*part, material.get(), {m + r * u, m - n, m - r * u}, color);
  }
}

void sampled_joinery_t::decorate_part(const panel_set_ptr& set, const panel_ptr& panel,
                                      const std::shared_ptr<part_t>& part)
{
  joinery_t::decorate_part(set, panel, part);
  const auto material = part->polygons.empty() ? nullptr : polygon_segment_tree(part->polygons);
  draw_on_material(*part, material.get(), closed(seam_line(panel)), line_color(*set, panel, *is_bw));
}

void sampled_joinery_t::add_edge_labels(const panel_set_ptr& set, const panel_ptr& panel,
                                        const std::shared_ptr<part_t>& part)
{
  const auto material = part->polygons.empty() ? nullptr : polygon_segment_tree(part->polygons);
  for (const auto& run : sample_joint_runs(*set, *panel, panel->border_edges(), *seam_label_spacing))
    for (const edge_sample& sm : run) {
      if (sm.offset <= 0 || set->is_border_edge(sm.edge.halfedge / 2))
        continue;
      const panel_ptr across = tour_across(*set, *panel, sm.edge.halfedge);
      if (!across)
        continue;
      const std::string text = format("%d", set->tour_index(across));
      const vec_t<2> u = edge_direction(sm.edge), at = sample_point(sm) + *seam_radius * left_normal(u);
      write_edge_number(*part, material.get(), text, sm.edge, at, *seam_radius);
    }
}

void ticked_joinery_t::decorate_part(const panel_set_ptr& set, const panel_ptr& panel,
                                     const std::shared_ptr<part_t>& part)
{
  sampled_joinery_t::decorate_part(set, panel, part);
  const vec_t<3> color = line_color(*set, panel, *is_bw);
  const auto material = part->polygons.empty() ? nullptr : polygon_segment_tree(part->polygons);
  for (const auto& run : sample_joint_runs(*set, *panel, panel->border_edges(), *seam_tick_spacing))
    for (std::size_t i = 0; i < run.size(); ++i) {
      const edge_sample& sm = run[i];
      if (set->is_border_edge(sm.edge.halfedge / 2) || (i > 0 && sm.offset <= 0))
        continue;
      const vec_t<2> P = sample_point(sm);
      draw_on_material(*part, material.get(), {P, P - *seam_radius * left_normal(edge_direction(sm.edge))}, color);
    }
}

namespace {

// The tour's number; while the panel cost asks for a merge candidate's
// outline, the candidate and the tours merged since the set was bound have
// none, and count as 0.
int number_of(const panel_set_t& set, const panel_ptr& tour)
{
  const auto found = set.tour_numbers.find(tour);
  return found == set.tour_numbers.end() ? 0 : found->second;
}

// The walk of one gear outline: each joint run is turned into teeth and
// notches between its samples. A tooth keeps to its share of the room beyond
// its edge and a notch to its share of the panel behind it (joint_room.h),
// `margin` (half the kerf, by which the outline grows) included, on this
// panel's side of the stretch and on the partner's: both sides shrink the
// stretch by the same factor, so a tooth still meets a notch of its scale,
// and leave it flat, their edge reported, when that factor is under a half.
// At a corner sharper than 60 degrees a tooth or notch narrows to the
// corner rather than carrying its depth several depths past it, and where
// its lines would meet past the corner (a tooth round a spike, a notch behind
// a slit) they are cut off two depths from it. The stretches named in `flat`
// are left flat: the walk before crossed the outline there, or the panel
// across left the same stretch flat.
class gear_walk_t {
public:
  // A stretch: the number of its run's (or dart's) stretch list and its
  // index there; every point of the walk is tagged with the stretch it
  // belongs to, or `none` on the border line.
  using stretch_key = std::pair<int, int>;
  static constexpr stretch_key none{-1, -1};

  // `hair`: the unfolding_hair of the set's panels.
  gear_walk_t(const panel_set_t& set, const panel_t& panel, double R, double outer_scale, double margin,
              const std::set<stretch_key>& flat, double hair)
    : set_(set), panel_(panel), R_(R), outer_(outer_scale), margin_(margin), hair_(hair), flat_(flat)
  {
  }

  // A dart inside the run (its slits, a joint of the panel with itself) is
  // walked as a run of its own, and the run goes on after it where it was.
  void walk_run(const std::vector<edge_sample>& run, int own)
  {
    std::vector<flat_edge_t> edges;
    for (const edge_sample& sm : run)
      if (sm.offset == 0)
        edges.push_back(sm.edge);
    const panel_ptr across = run_neighbour(set_, panel_, edges);
    std::vector<bool> dart(run.size());
    for (std::size_t j = 0; j < run.size(); ++j)
      dart[j] = across.get() != &panel_ && tour_across(set_, panel_, run[j].edge.halfedge).get() == &panel_;
    stretch_t main = stretch(run, dart, 0, false, across ? number_of(set_, across) : -1), inner;
    main.id = stretches_++;
    const flat_edge_t* previous = nullptr;
    for (std::size_t j = 0; j < run.size(); ++j) {
      const edge_sample& sm = run[j];
      const bool entering = j > 0 && dart[j] && !dart[j - 1], leaving = j > 0 && !dart[j] && dart[j - 1];
      stretch_t& st = dart[j] ? inner : main;
      if (j == 0) {
        append(sm.edge.from.point, "POINT", none);
      } else if (entering || leaving) {
        // At the dart's mouth the run's stretch stops square on the edge it
        // runs along, so that closing the dart joins the two pieces.
        const vec_t<2> p0 = sm.edge.from.point;
        if (entering) {
          if (main.N != 0)
            append(p0 + depth(main.N) * R_ * left_normal(edge_direction(*previous)), "POINT", key(main));
          inner = stretch(run, dart, j, true, own);
          inner.id = stretches_++;
        }
        if (out_.back() != p0)
          append(p0, "POINT", none);
        if (leaving && main.N != 0)
          append(p0 + depth(main.N) * R_ * left_normal(edge_direction(sm.edge)), "POINT", key(main));
      } else if (sm.offset == 0) {
        // How far along the edge the stretch runs on from the corner.
        const double ahead = j + 1 < run.size() && run[j + 1].edge.halfedge == sm.edge.halfedge && run[j + 1].offset > 0
                               ? run[j + 1].offset
                               : edge_length(sm.edge);
        turn_corner(*previous, sm.edge, st.N, ahead, key(st));
      } else {
        step(st, sm, own);
      }
      previous = &sm.edge;
    }
  }

  const poly_t& points() const { return out_; }
  // The edges with a tooth or notch that did not fit, once each.
  const std::vector<flat_edge_t>& unfit() const { return unfit_; }
  // The edge a stretch starts on.
  const flat_edge_t* stretch_edge(const stretch_key& k) const
  {
    const auto found = starts_.find(k);
    return found == starts_.end() ? nullptr : &found->second;
  }

  // A stretch's two samples, by their places on the mesh.
  struct span_t {
    sample_place_t from, to;
  };
  const std::map<stretch_key, span_t>& spans() const { return spans_; }

  // The stretches with a tooth or notch whose edges cross or come within
  // `near` of another edge of the outline, the points closer than the
  // outline keeps (drop_close_points) taken as one; when none do, those
  // whose edges lie within a few `margin` of a place where `grown` (the
  // outline grown by margin) does so.
  std::set<stretch_key> crossing_stretches(const poly_t& grown, double margin, double near) const
  {
    poly_t kept;
    std::vector<stretch_key> keys;
    for (std::size_t i = 0; i < out_.size(); ++i) {
      const vec_t<2>& p = out_[i];
      if (kept.empty() || std::abs(p.x() - kept.back().x()) > 0.0001 || std::abs(p.y() - kept.back().y()) > 0.0001) {
        kept.push_back(p);
        keys.push_back(tags_[i]);
      } else if (keys.back() == none) {
        keys.back() = tags_[i];
      }
    }
    std::set<stretch_key> out;
    const std::size_t n = kept.size();
    const auto take = [&](std::size_t k) {
      if (keys[k] != none && starts_.count(keys[k]))
        out.insert(keys[k]);
    };
    for (const auto& [i, j] : poly_self_crossings(kept, near))
      for (const std::size_t k : {i, (i + 1) % n, j, (j + 1) % n})
        take(k);
    if (!out.empty() || n < 2)
      return out;
    const std::size_t g = grown.size();
    for (const auto& [i, j] : poly_self_crossings(grown, near)) {
      vec_t<2> x = (grown[i] + grown[(i + 1) % g]) / 2.0;
      segment_intersection(grown[i], grown[(i + 1) % g], grown[j], grown[(j + 1) % g], x);
      for (std::size_t k = 0; k < n; ++k)
        if (segment_distance(seg_t<2>{kept[k], kept[(k + 1) % n]}, x) <= 4 * margin + near) {
          take(k);
          take((k + 1) % n);
        }
    }
    return out;
  }

private:
  // The teeth of one run: the sign of the current stretch, the samples
  // turned, the index of the last sample, the count's parity, the number
  // of the panel across and the stretch list's own number.
  struct stretch_t {
    int N = 0, K = 0, last = -1, parity = 0, nb = -1, id = -1;
  };

  static stretch_key key(const stretch_t& st) { return {st.id, st.K}; }

  // The stretch of the samples from `from` on whose dart flag is `in_dart`
  // (up to the next change of the flag for a dart, over the whole run else).
  static stretch_t stretch(const std::vector<edge_sample>& run, const std::vector<bool>& dart, std::size_t from,
                           bool in_dart, int nb)
  {
    int count = 0;
    for (std::size_t j = from; j < run.size(); ++j) {
      if (in_dart && !dart[j])
        break;
      count += dart[j] == in_dart && run[j].offset != 0;
    }
    stretch_t st;
    st.last = count - 1;
    st.parity = count % 2;
    st.nb = nb;
    return st;
  }

  // One sample with offset: a tooth or notch starts here, or the last one
  // ends.
  void step(stretch_t& st, const edge_sample& sm, int own)
  {
    const vec_t<2> u = edge_direction(sm.edge), we = R_ * left_normal(u), P = sm.edge.from.point + sm.offset * u;
    if (const auto open = spans_.find(key(st)); open != spans_.end())
      open->second.to = sample_place(sm);
    if (st.K == st.last) {
      if (st.N != 0)
        append(P + fitted_depth(sm, st.N) * we, "FINAL PARITY", key(st));
      append_unless_last(P, "FINAL", none);
      st.N = 0;
      return;
    }
    const int M = own >= st.nb && st.parity == 0 ? 1 : 0;
    int next = (st.K + M) % 2 == 1 ? 1 : -1;
    if (set_.is_border_edge(sm.edge.halfedge / 2)) {
      append(P, "PARITY BOUNDARY", none);
      next = 0;
    } else {
      append(P + fitted_depth(sm, st.N) * we, "PARITY LAST", key(st));
      const stretch_key starting{st.id, st.K + 1};
      starts_.emplace(starting, sm.edge);
      spans_[starting].from = sample_place(sm);
      if (flat_.count(starting))
        next = 0;
      append_unless_last(P + fitted_depth(sm, next) * we, "PARITY", next == 0 ? none : starting);
    }
    st.N = next;
    ++st.K;
  }

  // A notch (N = +1) reaches R into the panel, a tooth (-1) outer × R out.
  double depth(int N) const { return N >= 0 ? N : N * outer_; }

  // depth(N) at the sample, in units of R, kept to the room on both sides.
  double fitted_depth(const edge_sample& sm, int N)
  {
    if (N == 0 || depth(N) == 0)
      return 0;
    const vec_t<2> P = sm.edge.from.point + sm.offset * edge_direction(sm.edge);
    double factor = std::min(1.0, room_factor(panel_, sm.edge, P, N));
    // The same place seen from the panel across, whose sign is the opposite.
    if (const panel_ptr across = tour_across(set_, panel_, sm.edge.halfedge)) {
      const panel_outline_t& there = outline_of(*across);
      if (const flat_edge_t* twin = there.edge(set_.partner_edge(sm.edge).halfedge)) {
        const vec_t<2> Q = twin->to.point - sm.offset * edge_direction(*twin);
        factor = std::min(factor, room_factor(*across, *twin, Q, -N));
      }
    }
    if (factor >= 0.5)
      return factor * depth(N);
    if (std::none_of(unfit_.begin(), unfit_.end(), [&](const flat_edge_t& e) { return e.halfedge == sm.edge.halfedge; }))
      unfit_.push_back(sm.edge);
    return 0;
  }

  // The share of depth(N) that fits at P on the edge of `panel`. A run
  // carries its teeth round the corners it turns; where it starts or ends
  // the next run's teeth share the corner.
  double room_factor(const panel_t& panel, const flat_edge_t& edge, const vec_t<2>& P, int N)
  {
    const double wanted = std::abs(depth(N)) * R_;
    const panel_outline_t& outline = outline_of(panel);
    const auto [before, after] = outline.neighbours(edge);
    const auto same_run = [&](const flat_edge_t* other) {
      return other && tour_across(set_, panel, other->halfedge) == tour_across(set_, panel, edge.halfedge) &&
             set_.is_border_edge(other->halfedge / 2) == set_.is_border_edge(edge.halfedge / 2);
    };
    const edge_corners_t ends{!same_run(before), !same_run(after)};
    const edge_room_t room = outline.room(edge, P, 0, 2 * (wanted + margin_) / joint_room_share, ends);
    return ((N > 0 ? room.inside : room.outside) - margin_) / wanted;
  }

  const panel_outline_t& outline_of(const panel_t& panel)
  {
    auto& made = outlines_[&panel];
    if (!made)
      made = std::make_unique<panel_outline_t>(panel, hair_);
    return *made;
  }

  void append(const vec_t<2>& p, const char* tag, const stretch_key& k)
  {
    out_.push_back(p);
    tags_.push_back(k);
    check_dup_point(out_, tag);
  }

  // Where a tooth left flat meets its neighbour at the same depth, one point:
  // a zero-length edge would send the kerf offset off along (1, 0).
  void append_unless_last(const vec_t<2>& p, const char* tag, const stretch_key& k)
  {
    if (out_.empty() || out_.back() != p)
      append(p, tag, k);
  }

  // Where two edges of a run meet, at the current depth on both: where
  // their lines at that depth meet, no farther along either edge than the
  // stretch reaches from the corner (the point last appended, `ahead` on
  // the next edge), so that at a sharp corner the tooth or notch narrows to
  // the corner instead of running out past its neighbours.
  void turn_corner(const flat_edge_t& before, const flat_edge_t& e, int N, double ahead, const stretch_key& k)
  {
    const vec_t<2> p0 = e.from.point;
    if (p0 == e.to.point)
      printf_flush("P0 == P1\n");
    if (p0 == before.from.point)
      printf_flush("P0 == LP\n");
    const vec_t<2> b = edge_direction(before), a = edge_direction(e), w = corner_vector(b, a);
    const double D = depth(N) * R_;
    vec_t<2> offset = D * w;
    // Past 60 degrees either way the meeting point lies more than two depths
    // from the corner.
    if (length(w) > 2) {
      const double back = dot(offset, -b), on = dot(offset, a);
      const double behind = out_.empty() ? 0 : dot(p0 - out_.back(), b);
      double scale = 1;
      if (back > 0)
        scale = std::min(scale, std::max(behind, 0.0) / back);
      if (on > 0)
        scale = std::min(scale, ahead / on);
      offset = scale * offset;
      // Beyond the corner on both edges: the two lines at depth D are cut
      // off square to the meeting point's direction, 2 |D| from the corner.
      if (back <= 0 && on <= 0 && D != 0) {
        const vec_t<2> m = normalized(offset);
        const double along_b = dot(b, m), along_a = dot(a, m), reach = 2 * std::abs(D);
        if (along_b > 1e-9 && along_a < -1e-9) {
          const vec_t<2> nb = D * left_normal(b), na = D * left_normal(a);
          append_unless_last(p0 + nb + ((reach - dot(nb, m)) / along_b) * b, "POINT", k);
          append_unless_last(p0 + na + ((reach - dot(na, m)) / along_a) * a, "POINT", k);
          return;
        }
      }
    }
    const vec_t<2> q = p0 + offset;
    if (out_.empty() || q != out_.back())
      append(q, "POINT", k);
  }

  const panel_set_t& set_;
  const panel_t& panel_;
  double R_, outer_, margin_, hair_;
  // This panel's and its neighbours' outlines, made when first asked for.
  std::map<const panel_t*, std::unique_ptr<panel_outline_t>> outlines_;
  // A copy: the walk is kept after the list it was given grows.
  const std::set<stretch_key> flat_;
  int stretches_ = 0;
  poly_t out_;
  std::vector<stretch_key> tags_;
  // The edge each stretch with an offset sample starts on.
  std::map<stretch_key, flat_edge_t> starts_;
  std::map<stretch_key, span_t> spans_;
  std::vector<flat_edge_t> unfit_;
};

// One panel's gear outline: the walk, its outline grown by half the kerf,
// the stretches left flat and, among them, those whose outline crossed here.
struct gear_outline_t {
  std::unique_ptr<gear_walk_t> walk;
  poly_t grown;
  std::set<gear_walk_t::stretch_key> flat, crossed;
};

// A panel of the set has the teeth and notches whose outline, or the outline
// grown by half the kerf, crosses itself left flat, and those of the
// stretches in `shared` (left flat on the panel across), and the outline
// walked again, until it crosses no more or only where no tooth is (the
// panel's own border). A merge candidate's outline is drawn once: the panel
// cost forbids the merge when it crosses. `hair`: the unfolding_hair of the
// set's panels.
gear_outline_t walk_gear_outline(const panel_set_t& set, const panel_t& panel, int own, double spacing, double R,
                                 double outer, double kerf, bool final,
                                 const std::vector<gear_joinery_t::flat_stretch_t>& shared, double hair)
{
  const auto runs = sample_joint_runs(set, panel, panel.border_edges(), spacing);
  // Closer than this the plans' printed digits may make two edges meet.
  const double near_outline = 1e-5;
  gear_outline_t g;
  for (;;) {
    g.walk = std::make_unique<gear_walk_t>(set, panel, R, outer, kerf * 0.5, g.flat, hair);
    for (const auto& run : runs)
      g.walk->walk_run(run, own);
    // A sample that falls on a corner leaves a point 1e-5 from it: an edge
    // that short sends the offset off at a sharp corner. Where two edges
    // meet at a spike sharper than 60 degrees the corner moves no more than
    // two half kerfs: the cutter cannot follow it farther, and the grown
    // lines would cross the outline beyond it.
    const poly_t& out = g.walk->points();
    g.grown = out.size() < 3 ? out : miter_offset_polygon(drop_close_points(out), kerf * 0.5, 2);
    if (!final)
      break;
    bool more = false;
    for (const auto& k : g.walk->crossing_stretches(g.grown, kerf * 0.5, near_outline))
      if (g.flat.insert(k).second) {
        g.crossed.insert(k);
        more = true;
      }
    for (const auto& entry : g.walk->spans()) {
      const auto& span = entry.second;
      if (!g.flat.count(entry.first) && std::any_of(shared.begin(), shared.end(), [&](const gear_joinery_t::flat_stretch_t& f) {
            return same_stretch(span.from, span.to, f);
          })) {
        g.flat.insert(entry.first);
        more = true;
      }
    }
    if (!more)
      break;
  }
  // An edge shorter than the half kerf between two that turn back on each
  // other turns over in the grown outline: one line per edge, the lines
  // that lose their length dropped, leaves it out.
  if (final && g.grown.size() >= 3 && !poly_self_crossings(g.grown, near_outline).empty()) {
    try {
      poly_t lines = polygon_offset(drop_close_points(g.walk->points()), kerf * 0.5, true);
      if (lines.size() >= 3 && poly_self_crossings(lines, near_outline).empty())
        g.grown = std::move(lines);
    } catch (const std::exception&) {
      // Two exactly parallel lines in a row: the vertex offset stays.
    }
  }
  return g;
}

// The edges a panel's outline has left flat or too shallow, once each by
// their mesh edge: those whose room is too small, then those whose outline
// crossed here.
std::vector<flat_edge_t> unfit_edges(const gear_outline_t& g)
{
  std::vector<flat_edge_t> out;
  const auto add = [&](const flat_edge_t& e) {
    if (std::none_of(out.begin(), out.end(), [&](const flat_edge_t& u) { return u.halfedge / 2 == e.halfedge / 2; }))
      out.push_back(e);
  };
  for (const flat_edge_t& e : g.walk->unfit())
    add(e);
  for (const auto& k : g.crossed)
    if (const flat_edge_t* e = g.walk->stretch_edge(k))
      add(*e);
  return out;
}

void say_dup_points(const poly_t& out)
{
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i] == out[i - 1])
      printf_flush("DUP POINT [%f,%f]\n", out[i].x(), out[i].y());
}

}  // namespace

void gear_joinery_t::bind_panel_set(const panel_set_ptr& set, bool merging)
{
  sampled_joinery_t::bind_panel_set(set, merging);
  merging_ = merging;
  flat_stretches_.clear();
  settled_.clear();
  settled_for_.clear();
}

// Every panel of the set walked in number order with the stretches left flat
// so far, again while one of them leaves another flat; then each edge left
// flat or too shallow is reported by the first panel that has it.
void gear_joinery_t::settle_outlines()
{
  const std::vector<double> params{*seam_tick_spacing, *seam_tooth_radius, *seam_outer_tooth_scale, *kerf};
  if (!settled_.empty() && params == settled_for_)
    return;
  flat_stretches_.clear();
  settled_.clear();
  settled_for_ = params;
  std::map<const panel_t*, gear_outline_t> walked;
  for (bool grew = true; grew;) {
    grew = false;
    for (const panel_ptr& p : panel_set->tours) {
      gear_outline_t g = walk_gear_outline(*panel_set, *p, number_of(*panel_set, p), params[0], params[1], params[2],
                                           params[3], true, flat_stretches_, hair_of(*p));
      for (const auto& k : g.crossed) {
        const auto span = g.walk->spans().find(k);
        if (span == g.walk->spans().end() ||
            std::any_of(flat_stretches_.begin(), flat_stretches_.end(),
                        [&](const flat_stretch_t& f) { return same_stretch(span->second.from, span->second.to, f); }))
          continue;
        flat_stretches_.push_back({span->second.from, span->second.to, p.get()});
        grew = true;
      }
      walked[p.get()] = std::move(g);
    }
  }
  std::map<int, const panel_t*> reporter;  // by mesh edge
  for (const panel_ptr& p : panel_set->tours)
    for (const flat_edge_t& e : unfit_edges(walked[p.get()]))
      reporter.emplace(e.halfedge / 2, p.get());
  for (const panel_ptr& p : panel_set->tours) {
    gear_outline_t& g = walked[p.get()];
    settled_outline_t& out = settled_[p.get()];
    for (const flat_edge_t& e : unfit_edges(g))
      if (reporter[e.halfedge / 2] == p.get())
        out.reported.push_back(e);
    out.grown = std::move(g.grown);
    out.points = g.walk->points();
  }
}

poly_t gear_joinery_t::border_profile(const panel_ptr& panel)
{
  // A panel of the bound set, not a merge candidate nor a panel of a set
  // still merging: its outline settled with the others'.
  const bool final = panel_set->tour_numbers.count(panel) > 0;
  if (final && !merging_) {
    settle_outlines();
    if (const auto found = settled_.find(panel.get()); found != settled_.end()) {
      for (const flat_edge_t& e : found->second.reported)
        panel->errors.push_back(std::make_shared<joinery_didnt_fit_error_t>(e.from.point, e.to.point));
      say_dup_points(found->second.points);
      return found->second.grown;
    }
  }
  gear_outline_t g = walk_gear_outline(*panel_set, *panel, number_of(*panel_set, panel), *seam_tick_spacing,
                                       *seam_tooth_radius, *seam_outer_tooth_scale, *kerf, final, {}, hair_of(*panel));
  for (const flat_edge_t& e : unfit_edges(g))
    panel->errors.push_back(std::make_shared<joinery_didnt_fit_error_t>(e.from.point, e.to.point));
  say_dup_points(g.walk->points());
  return g.grown;
}

polys_t laced_joinery_t::lace_row(const flat_edge_t& e, double r, double h) const
{
  const joint_frame_t f = joint_frame(r, h, e.from.point, e.to.point);
  if (!f.fits)
    return {};
  const double L = 2 * r;
  double s = *joint_spacing;
  int c = static_cast<int>(L / s);
  // A joint shorter than the spacing gets a hole at either end, unless the
  // two would leave less than slot_web (and one hole radius) between them:
  // then one hole in its middle.
  if (c == 0 && L >= 2 * lace_hole_reach() + std::max(slot_web(), *hole_radius)) {
    c = 1;
    s = L;
  }
  // v runs from the joint's end at M + r u back towards M.
  const vec_t<2> v = -f.u;
  polys_t row;
  for (int i = 0; i <= c; ++i)
    row.push_back(circle_polygon(f.M + depth(h) * f.n + ((i - c / 2.0) * s) * v, *hole_radius, 8));
  return row;
}

// A row that comes nearer the outline or the rows before it than slot_web
// (by a sharp corner, across a narrow panel) is narrowed along its edge, by
// 0.8 at a time, or left out after eight steps.
void laced_joinery_t::add_holes(const panel_ptr& panel, polys_t& holes)
{
  const poly_t outline = border_profile(panel);
  const double web = slot_web();
  for (const flat_edge_t& e : panel->border_edges()) {
    if (panel_set->is_border_edge(e.halfedge / 2))
      continue;
    auto [r, h] = joint_size(*panel, e, false);
    for (int step = 0; step <= 8; ++step, r *= 0.8) {
      const polys_t row = lace_row(e, r, h);
      if (row.empty())
        break;
      bool keeps = true;
      for (std::size_t k = 0; k < row.size() && keeps; ++k) {
        polys_t others = holes;
        for (std::size_t i = 0; i < row.size(); ++i)
          if (i != k)
            others.push_back(row[i]);
        keeps = hole_web(row[k], outline, others, web) >= web * (1 - 1e-9);
      }
      if (keeps) {
        holes.insert(holes.end(), row.begin(), row.end());
        break;
      }
    }
  }
}

}  // namespace kerfwork::panel_joinery
