// split_polygons: subdivide and classify. Every edge is cut where other edges
// cross it (found through a segment tree), each piece is kept when the
// winding numbers on its two sides straddle the depth, and the kept pieces
// are joined into loops (lines_to_polygons). This is the edge-fragment
// classification of A. Margalit and G. D. Knott, "An algorithm for computing
// the union, intersection or difference of two polygons" (Computers &
// Graphics 13(2), 1989), with a winding-number rule in place of the
// inside/outside test, as in the fill rules of B. R. Vatti, "A generic
// solution to polygon clipping" (Communications of the ACM 35(7), 1992).
#include "kerfwork/geom/split_polygons.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/disjoint_sets.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/uniform_draw.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <unordered_map>

namespace kerfwork {

namespace {

using tree_t = abb_tree_t<2, 1>;
using hit_t = tree_t::hit_t;

// Moves every coordinate, polygon by polygon, x before y, by a value in
// [-eps, eps).
void jitter(polys_t& polys, double eps)
{
  std::mt19937 generator(5489u);
  for (poly_t& poly : polys)
    for (vec_t<2>& p : poly) {
      p.x() += uniform_draw(generator, -eps, eps);
      p.y() += uniform_draw(generator, -eps, eps);
    }
}

// The jittered copy with the polygons that enclose nothing left out, so that
// edge numbers follow the running point counts.
struct split_input_t {
  polys_t polys;
  std::vector<int> offset;
  std::shared_ptr<tree_t> tree;
  double ray_length = 0;

  split_input_t(polys_t&& input, double size)
  {
    jitter(input, size * 1e-9);
    for (poly_t& poly : input)
      if (poly.size() >= 3)
        polys.push_back(std::move(poly));
    offset.assign(polys.size() + 1, 0);
    for (std::size_t j = 0; j < polys.size(); ++j)
      offset[j + 1] = offset[j] + static_cast<int>(polys[j].size());
    tree = polygon_segment_tree(polys);
    // Long enough to leave the model from any of its points.
    ray_length = std::max(1e10, 4 * size);
    find_crossings();
  }

  // The crossings of every edge with the edges other than itself and its two
  // neighbours: for edge e, crossings[first_hit[e], first_hit[e + 1]) in
  // order along it, each hit naming the other edge's leaf. Found once for
  // each pair of edges, by walking the segment tree against itself, so the
  // two edges of a crossing always see it both and at the same point.
  std::vector<hit_t> crossings;
  std::vector<int> first_hit;

  void find_crossings()
  {
    const std::size_t n = edge_count();
    polygon_of.resize(n);
    for (std::size_t j = 0; j < polys.size(); ++j)
      std::fill(polygon_of.begin() + offset[j], polygon_of.begin() + offset[j + 1], static_cast<int>(j));
    found.clear();
    if (tree->root)
      join(tree->root, tree->root);
    first_hit.assign(n + 1, 0);
    for (const auto& f : found)
      ++first_hit[f.first + 1];
    for (std::size_t e = 0; e < n; ++e)
      first_hit[e + 1] += first_hit[e];
    crossings.resize(found.size());
    std::vector<int> next(first_hit.begin(), first_hit.end() - 1);
    for (const auto& f : found)
      crossings[next[f.first]++] = f.second;
    for (std::size_t e = 0; e < n; ++e)
      std::sort(crossings.begin() + first_hit[e], crossings.begin() + first_hit[e + 1],
                [](const hit_t& a, const hit_t& b) { return a.t < b.t; });
    found = {};
  }

  // The leaf pairs below two nodes whose boxes meet (the same node: the
  // pairs within it).
  void join(const tree_t::node_t* a, const tree_t::node_t* b)
  {
    if (a == b) {
      if (a->index >= 0)
        return;
      const auto* inner = static_cast<const tree_t::nonleaf_t*>(a);
      join(inner->left, inner->left);
      join(inner->right, inner->right);
      if (inner->left->box.intersects(inner->right->box))
        join(inner->left, inner->right);
      return;
    }
    if (a->index >= 0 && b->index >= 0) {
      test_pair(*static_cast<const tree_t::leaf_t*>(a), *static_cast<const tree_t::leaf_t*>(b));
      return;
    }
    // Descend the inner node, the larger one when both are.
    if (a->index >= 0 || (b->index < 0 && b->box.volume() > a->box.volume()))
      std::swap(a, b);
    const auto* inner = static_cast<const tree_t::nonleaf_t*>(a);
    if (inner->left->box.intersects(b->box))
      join(inner->left, b);
    if (inner->right->box.intersects(b->box))
      join(inner->right, b);
  }

  bool neighbours(int a, int b) const
  {
    const int j = polygon_of[a];
    if (polygon_of[b] != j)
      return false;
    const int n = offset[j + 1] - offset[j], i = a - offset[j];
    return b == offset[j] + (i + n - 1) % n || b == offset[j] + (i + 1) % n;
  }

  // Where the segment s meets `other`, as a hit of a query along s: the
  // crossing, or for a collinear overlap where the overlap starts along s.
  static bool hit_along(const segment_t& s, const segment_t& other, int r, const vec_t<2>& x, double& t, vec_t<2>& point)
  {
    if (r == 1) {
      t = length(x - s.p0) / length(s.p1 - s.p0);
      point = x;
      return true;
    }
    t = INFINITY;
    const double own = segment_parameter(other, s.p0);
    if (0 <= own && own <= 1)
      t = 0;
    for (const vec_t<2>& q : {other.p0, other.p1}) {
      const double tq = segment_parameter(s, q);
      if (0 <= tq && tq <= 1)
        t = std::min(t, tq);
    }
    if (t == INFINITY)
      return false;
    point = s.p0 + t * (s.p1 - s.p0);
    return true;
  }

  void test_pair(const tree_t::leaf_t& a, const tree_t::leaf_t& b)
  {
    if (neighbours(a.index, b.index))
      return;
    vec_t<2> x;
    const int r = segment_intersection(a.element.p0, a.element.p1, b.element.p0, b.element.p1, x);
    if (r == 0)
      return;
    hit_t h;
    if (hit_along(a.element, b.element, r, x, h.t, h.point)) {
      h.leaf = &b;
      found.emplace_back(a.index, h);
    }
    if (hit_along(b.element, a.element, r, x, h.t, h.point)) {
      h.leaf = &a;
      found.emplace_back(b.index, h);
    }
  }

  std::vector<int> polygon_of;
  std::vector<std::pair<int, hit_t>> found;

  // The parity walk emits at least one piece per edge and the depth walk
  // rarely many more: a first capacity that spares most regrowth.
  std::size_t edge_count() const { return static_cast<std::size_t>(offset.back()); }

  // Edge number of the edge of polygon j that ends at point i (cyclic i).
  int edge_number(std::size_t j, std::size_t i) const
  {
    const std::size_t n = polys[j].size();
    return offset[j] + static_cast<int>((i + n) % n);
  }

  // The ray from the last point of polygon j into the right-hand side of its
  // corner, and the hits on it except the corner's own two edges. Any ray
  // that starts into that side counts the same winding (the input is
  // jittered clear of every coincidence); of the bisector and two rays near
  // the corner's sides the one that leaves the input's box soonest is cast,
  // as it meets the fewest edges on its way: from the corner of a slot cut
  // into a part, the bisector runs slantwise through every slot beside it,
  // the ray up the slot's side out through its mouth.
  std::vector<hit_t> start_ray(std::size_t j, vec_t<2>& direction) const
  {
    const poly_t& p = polys[j];
    const std::size_t n = p.size();
    const vec_t<2> d_in = normalized(p[n - 1] - p[n - 2]);
    const vec_t<2> d_out = normalized(p[0] - p[n - 1]);
    const vec_t<2> mean = d_in + d_out;
    direction = normalized(vec_t<2>(mean.y(), -mean.x()));
    // The right-hand side is swept clockwise from d_out to -d_in.
    const vec_t<2> back = -1.0 * d_in;
    double sweep = std::atan2(cross(back, d_out), dot(back, d_out));
    if (sweep <= 0)
      sweep += 2 * std::numbers::pi;
    const box_t<2>& box = tree->bounding_box();
    const auto exit_distance = [&](const vec_t<2>& u) {
      double t = std::numeric_limits<double>::infinity();
      for (int a = 0; a < 2; ++a) {
        if (u[a] > 0)
          t = std::min(t, (box.max[a] - p[n - 1][a]) / u[a]);
        else if (u[a] < 0)
          t = std::min(t, (box.min[a] - p[n - 1][a]) / u[a]);
      }
      return t;
    };
    double best = exit_distance(direction);
    for (const double f : {0.02, 0.98}) {
      const double phi = f * sweep, c = std::cos(phi), s = std::sin(phi);
      const vec_t<2> u(d_out.x() * c + d_out.y() * s, -d_out.x() * s + d_out.y() * c);
      const double t = exit_distance(u);
      if (t < best) {
        best = t;
        direction = u;
      }
    }
    std::vector<hit_t> hits;
    tree->intersect_segment(p[n - 1], p[n - 1] + ray_length * direction, hits);
    const int before = edge_number(j, n - 1), after = edge_number(j, 0);
    std::erase_if(hits, [&](const hit_t& h) { return h.leaf->index == before || h.leaf->index == after; });
    return hits;
  }

  // The hits on edge k of polygon j (from p[k-1] to p[k]) in order along it,
  // without the edge itself and its two neighbours.
  void edge_hits(std::size_t j, std::size_t k, std::vector<hit_t>& hits) const
  {
    const int self = edge_number(j, k);
    hits.assign(crossings.begin() + first_hit[self], crossings.begin() + first_hit[self + 1]);
  }
};

vec_t<2> direction_of(const segment_t& s) { return s.p1 - s.p0; }

// +1 when `along` crosses `edge` from its right to its left, -1 the other way.
int crossing_sign(const vec_t<2>& edge, const vec_t<2>& along)
{
  const double delta = cross(edge, along);
  KERFWORK_ASSERT(delta);
  return delta > 0 ? 1 : -1;
}

double model_size(const polys_t& polys)
{
  const vec_t<2> e = bounding_box(polys).dims();
  return std::max(e.x(), e.y());
}

// A stretch of kept boundary along one input polygon, from one crossing to
// the next (or the whole polygon, when nothing crosses it where it is kept):
// its points in order, and the crossings it starts and ends at, each named
// by the pair of edges that cross there (no_crossing for a closed stretch).
struct run_t {
  std::uint64_t from, to;
  std::vector<vec_t<2>> points;
};

constexpr std::uint64_t no_crossing = ~std::uint64_t(0);

std::uint64_t crossing_key(int a, int b)
{
  const auto lo = static_cast<std::uint64_t>(std::min(a, b)), hi = static_cast<std::uint64_t>(std::max(a, b));
  return lo << 32 | hi;
}

// The pieces of every boundary with winding `depth` on their right and
// depth + 1 on their left, as segments and as runs between crossings.
struct depth_pieces_t {
  std::vector<segment_t> kept;
  std::vector<run_t> runs;
};

depth_pieces_t pieces_at_depth(const split_input_t& in, int depth)
{
  depth_pieces_t out;
  std::vector<segment_t>& kept = out.kept;
  kept.reserve(in.edge_count());
  std::vector<hit_t> hits;
  for (std::size_t j = 0; j < in.polys.size(); ++j) {
    const poly_t& p = in.polys[j];
    const std::size_t n = p.size();
    vec_t<2> ray;
    int start_winding = 0;
    for (const hit_t& h : in.start_ray(j, ray))
      start_winding -= crossing_sign(direction_of(h.leaf->element), ray);

    // The runs of this polygon; the first may be continued by the last when
    // the walk's start lies inside a kept stretch.
    const std::size_t first_run = out.runs.size();
    bool open = false;
    std::uint64_t at = no_crossing;  // the crossing at c, if c is one
    const auto keep = [&](const vec_t<2>& from, const vec_t<2>& to) {
      kept.push_back({from, to});
      if (!open) {
        out.runs.push_back({at, no_crossing, {from}});
        open = true;
      }
      out.runs.back().points.push_back(to);
    };

    int winding = start_winding;
    vec_t<2> c = p[n - 1];
    for (std::size_t k = 0; k < n; ++k) {
      const vec_t<2> e = p[k] - c;
      in.edge_hits(j, k, hits);
      const int self = in.edge_number(j, k);
      for (const hit_t& h : hits) {
        if (winding == depth)
          keep(c, h.point);
        c = h.point;
        at = crossing_key(self, h.leaf->index);
        if (open) {
          out.runs.back().to = at;
          open = false;
        }
        winding += crossing_sign(direction_of(h.leaf->element), e);
      }
      if (winding == depth)
        keep(c, p[k]);
      c = p[k];
      at = no_crossing;
    }
    KERFWORK_ASSERT(winding == start_winding);
    // A stretch still open at the walk's end goes on where the walk began.
    if (open) {
      run_t& last = out.runs.back();
      const std::size_t last_index = out.runs.size() - 1;
      if (last_index == first_run) {
        last.points.pop_back();  // the whole polygon: its start again
      } else {
        run_t& first = out.runs[first_run];
        last.points.insert(last.points.end(), first.points.begin() + 1, first.points.end());
        last.to = first.to;
        first = std::move(last);
        out.runs.pop_back();
      }
    }
  }
  return out;
}

// The runs joined into loops, each run followed by the one that starts at
// the crossing where it ends (its end point there is the next run's first
// point); false when a crossing does not pair one end with one start, which
// the caller then leaves to the pairing of the pieces.
bool link_runs(std::vector<run_t>& runs, polys_t& loops)
{
  std::unordered_map<std::uint64_t, std::size_t> starting;
  starting.reserve(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (runs[i].from != no_crossing && !starting.emplace(runs[i].from, i).second)
      return false;
  std::vector<char> used(runs.size(), 0);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (used[i])
      continue;
    poly_t& loop = loops.emplace_back();
    if (runs[i].from == no_crossing) {
      if (runs[i].to != no_crossing)
        return false;
      used[i] = 1;
      loop = std::move(runs[i].points);
      continue;
    }
    for (std::size_t r = i;;) {
      used[r] = 1;
      const run_t& run = runs[r];
      loop.insert(loop.end(), run.points.begin(), run.points.end() - 1);
      const auto next = starting.find(run.to);
      if (next == starting.end())
        return false;
      r = next->second;
      if (r == i)
        break;
      if (used[r])
        return false;
    }
  }
  return true;
}

// Every piece of every boundary, turned so that the region covered an odd
// number of times lies on its left.
std::vector<segment_t> pieces_by_parity(const split_input_t& in)
{
  std::vector<segment_t> pieces;
  pieces.reserve(in.edge_count());
  std::vector<hit_t> hits;
  for (std::size_t j = 0; j < in.polys.size(); ++j) {
    const poly_t& p = in.polys[j];
    const std::size_t n = p.size();
    vec_t<2> ray;
    const int start_winding = static_cast<int>(in.start_ray(j, ray).size());
    int winding = start_winding;
    vec_t<2> c = p[n - 1];
    const auto emit = [&](const vec_t<2>& end) {
      pieces.push_back((winding & 1) ? segment_t{end, c} : segment_t{c, end});
      c = end;
    };
    for (std::size_t k = 0; k < n; ++k) {
      in.edge_hits(j, k, hits);
      for (const hit_t& h : hits) {
        emit(h.point);
        ++winding;
      }
      emit(p[k]);
    }
    KERFWORK_ASSERT((winding&1) == (start_winding&1));
  }
  return pieces;
}

// Zero-width slivers. Where two input edges coincide, the jitter leaves their
// copies either overlapping, and the walk keeps neither, or a hair apart, and
// it keeps both: they run against each other and split the region by a gap or
// a wall of no width. Such pieces cancel along the stretch where they lie
// within `tol` of each other; what sticks out beyond it stays.
class sliver_removal_t {
public:
  sliver_removal_t(const std::vector<segment_t>& pieces, double tol) : pieces_(pieces), tol_(tol) {}

  // Finds and records the cancelling stretches; false when there are none.
  // Partners run against each other, so only pieces running one way look
  // among those running the other way; pieces almost across both ways are on
  // both sides, so short, slanted partners are not missed.
  bool cancel_slivers()
  {
    const std::size_t n = pieces_.size();
    way_.assign(n, 0);
    std::vector<segment_t> backward;
    for (std::size_t i = 0; i < n; ++i) {
      const vec_t<2> d = pieces_[i].p1 - pieces_[i].p0;
      const double along = way_x * d.x() + way_y * d.y(), band = 0.1 * length(d);
      way_[i] = (along > -band ? runs_forward : 0) | (along < band ? runs_backward : 0);
      if (way_[i] & runs_backward) {
        backward.push_back(pieces_[i]);
        backward_index_.push_back(static_cast<int>(i));
      }
    }
    backward_tree_.init(backward);
    cuts_.resize(n);
    bool any = false;
    std::vector<int> near;
    for (std::size_t i = 0; i < n; ++i) {
      if (!(way_[i] & runs_forward))
        continue;
      pieces_near(pieces_[i], near);
      for (const int j : near)
        // A pair on both sides is met from both ends: take it once.
        if (j != static_cast<int>(i) && !(j < static_cast<int>(i) && (way_[j] & runs_forward) && (way_[i] & runs_backward)))
          any |= cancel_common_stretch(static_cast<int>(i), j);
    }
    return any;
  }

  // The pieces with the cancelled stretches taken out, in their order.
  std::vector<segment_t> remainders()
  {
    first_.assign(pieces_.size() + 1, 0);
    out_.reserve(pieces_.size());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      first_[i] = out_.size();
      add_remainders(i);
    }
    first_.back() = out_.size();
    all_.init(pieces_);
    drop_loose_pieces();
    std::vector<segment_t> out;
    out.reserve(out_.size());
    for (std::size_t k = 0; k < out_.size(); ++k)
      if (!gone_[k])
        out.push_back(out_[k]);
    return out;
  }

private:
  // A stretch [lo, hi] of a piece's parameter (0 at p0, 1 at p1) that
  // cancelled, and where the remainders before and after it end and start.
  struct cut_t {
    double lo, hi;
    vec_t<2> before, after;
  };

  // Splits the pieces by way (cos 1, sin 1): not along an axis or a diagonal,
  // where edges often run.
  static constexpr double way_x = 0.5403023058681398, way_y = 0.8414709848078965;
  static constexpr char runs_forward = 1, runs_backward = 2;

  const std::vector<segment_t>& pieces_;
  double tol_;
  std::vector<char> way_;
  std::vector<int> backward_index_;
  tree_t backward_tree_;
  std::vector<std::vector<cut_t>> cuts_;
  std::vector<const tree_t::node_t*> stack_;
  std::vector<std::pair<double, double>> taken_;
  // What is left: out_[first_[i], first_[i+1]) of piece i, which of it goes,
  // and a tree over all pieces to find it by.
  std::vector<segment_t> out_;
  std::vector<std::size_t> first_;
  std::vector<char> gone_;
  tree_t all_;
  std::vector<const tree_t::leaf_t*> near_;

  // Whether s passes within tol of box b (on each axis, not by distance).
  bool passes_near(const segment_t& s, const box_t<2>& b) const
  {
    double t0 = 0, t1 = 1;
    for (int a = 0; a < 2; ++a) {
      const double lo = b.min[a] - tol_, hi = b.max[a] + tol_, p = s.p0[a], d = s.p1[a] - s.p0[a];
      if (d == 0) {
        if (p < lo || p > hi)
          return false;
        continue;
      }
      const double ta = (lo - p) / d, tb = (hi - p) / d;
      t0 = std::max(t0, std::min(ta, tb));
      t1 = std::min(t1, std::max(ta, tb));
      if (t0 > t1)
        return false;
    }
    return true;
  }

  // The backward pieces whose boxes s passes near, in ascending order.
  // Pruning by the segment rather than its box keeps long slanted pieces from
  // collecting everything beside them; the box test first is cheap and turns
  // away most nodes.
  void pieces_near(const segment_t& s, std::vector<int>& out)
  {
    out.clear();
    const box_t<2> reach = box_t<2>(s.p0).extend(s.p1).thickened(tol_);
    const auto enter = [&](const tree_t::node_t* node) {
      return reach.intersects(node->box) && passes_near(s, node->box);
    };
    const tree_t::node_t* node = backward_tree_.root;
    if (!node || !enter(node))
      return;
    stack_.clear();
    for (;;) {
      if (node->index >= 0) {
        out.push_back(backward_index_[node->index]);
      } else {
        const auto* inner = static_cast<const tree_t::nonleaf_t*>(node);
        const bool left = enter(inner->left), right = enter(inner->right);
        if (left) {
          if (right)
            stack_.push_back(inner->right);
          node = inner->left;
          continue;
        }
        if (right) {
          node = inner->right;
          continue;
        }
      }
      if (stack_.empty())
        break;
      node = stack_.back();
      stack_.pop_back();
    }
    std::sort(out.begin(), out.end());
  }

  // Cancels what is still uncancelled of the stretch where pieces i and j run
  // against each other within tol; true when something cancelled. A cut ends
  // exactly at the other piece's end point where that end falls inside, so
  // the remainder meets the piece that continues from there.
  bool cancel_common_stretch(int i, int j)
  {
    const segment_t& p = pieces_[i];
    const segment_t& q = pieces_[j];
    const vec_t<2> dp = p.p1 - p.p0, dq = q.p1 - q.p0;
    const double lp2 = length_squared(dp);
    if (!(dot(dp, dq) < 0) || !(lp2 > 0))
      return false;
    // q's ends in p's parameter; q runs backwards, so t_q1 < t_q0.
    const double t_q0 = dot(q.p0 - p.p0, dp) / lp2, t_q1 = dot(q.p1 - p.p0, dp) / lp2;
    const double lo = std::max(0.0, t_q1), hi = std::min(1.0, t_q0);
    const double lp = std::sqrt(lp2);
    if (!((hi - lo) * lp >= tol_))
      return false;
    const auto p_at = [&](double t) { return p.p0 + t * dp; };
    // The point of q across from p's parameter t.
    const auto q_at = [&](double t) { return q.p0 + ((t_q0 - t) / (t_q0 - t_q1)) * dq; };
    if (!(length(q_at(lo) - p_at(lo)) <= tol_ && length(q_at(hi) - p_at(hi)) <= tol_))
      return false;

    // Three or more copies of one line cancel in pairs: each stretch once.
    taken_.clear();
    for (const cut_t& c : cuts_[i])
      taken_.emplace_back(c.lo, c.hi);
    for (const cut_t& c : cuts_[j])
      taken_.emplace_back(t_q0 + c.hi * (t_q1 - t_q0), t_q0 + c.lo * (t_q1 - t_q0));
    std::sort(taken_.begin(), taken_.end());
    bool any = false;
    const auto cancel = [&](double a, double b) {
      if (!((b - a) * lp >= tol_))
        return;
      const double s_a = (t_q0 - a) / (t_q0 - t_q1), s_b = (t_q0 - b) / (t_q0 - t_q1);
      cuts_[i].push_back({a, b, a == lo && t_q1 > 0 ? q.p1 : p_at(a), b == hi && t_q0 < 1 ? q.p0 : p_at(b)});
      cuts_[j].push_back({s_b, s_a, b == hi && !(t_q0 < 1) ? p.p1 : q_at(b), a == lo && !(t_q1 > 0) ? p.p0 : q_at(a)});
      any = true;
    };
    double from = lo;
    for (const auto& [a, b] : taken_) {
      if (a > from)
        cancel(from, std::min(a, hi));
      from = std::max(from, b);
      if (!(from < hi))
        break;
    }
    if (from < hi)
      cancel(from, hi);
    return any;
  }

  // What is left of piece i between its cuts; bits shorter than tol go, their
  // neighbours pair across them.
  void add_remainders(std::size_t i)
  {
    std::vector<cut_t>& cuts = cuts_[i];
    if (cuts.empty()) {
      out_.push_back(pieces_[i]);
      return;
    }
    std::sort(cuts.begin(), cuts.end(), [](const cut_t& a, const cut_t& b) { return a.lo < b.lo; });
    const auto add = [&](const vec_t<2>& a, const vec_t<2>& b) {
      if (length(b - a) >= tol_)
        out_.push_back({a, b});
    };
    vec_t<2> start = pieces_[i].p0;
    double reached = 0;
    for (const cut_t& c : cuts) {
      if (c.lo > reached)
        add(start, c.before);
      if (c.hi > reached) {
        reached = c.hi;
        start = c.after;
      }
    }
    if (reached < 1)
      add(start, pieces_[i].p1);
  }

  // Calls f(k) for every live remainder k other than `self` with an end within
  // tol of x. Remainders lie within tol of their pieces, so the pieces' tree
  // finds them.
  template <typename F>
  void each_ending_near(const vec_t<2>& x, std::size_t self, F&& f)
  {
    near_.clear();
    all_.query_box(box_t<2>(x).thickened(3 * tol_), near_);
    for (const tree_t::leaf_t* leaf : near_) {
      const std::size_t i = static_cast<std::size_t>(leaf->index);
      for (std::size_t k = first_[i]; k < first_[i + 1]; ++k)
        if (k != self && !gone_[k] && (length(out_[k].p0 - x) <= tol_ || length(out_[k].p1 - x) <= tol_))
          f(k);
    }
  }

  bool joined(const vec_t<2>& x, std::size_t self)
  {
    bool any = false;
    each_ending_near(x, self, [&](std::size_t) { any = true; });
    return any;
  }

  // What cancelling leaves loose at the ends of the cancelled stretches: bits
  // shorter than tol (caps across a collapsed gap, the jumble of crossings at
  // its corners), whose neighbours pair across them instead, and stretches
  // that meet nothing at either end (between the two computed crossings of
  // nearly parallel copies, which disagree along the line). When one goes,
  // its neighbours are looked at again.
  void drop_loose_pieces()
  {
    gone_.assign(out_.size(), 0);
    std::vector<std::size_t> work;
    const auto look_near = [&](const vec_t<2>& x) {
      each_ending_near(x, out_.size(), [&](std::size_t k) { work.push_back(k); });
    };
    for (std::size_t i = 0; i < pieces_.size(); ++i)
      for (const cut_t& c : cuts_[i]) {
        const segment_t& p = pieces_[i];
        look_near(p.p0 + c.lo * (p.p1 - p.p0));
        look_near(p.p0 + c.hi * (p.p1 - p.p0));
      }
    while (!work.empty()) {
      const std::size_t k = work.back();
      work.pop_back();
      if (gone_[k])
        continue;
      const segment_t s = out_[k];
      if (length(s.p1 - s.p0) >= tol_ && (joined(s.p0, k) || joined(s.p1, k)))
        continue;
      gone_[k] = 1;
      look_near(s.p0);
      look_near(s.p1);
    }
  }
};

// The boundary of the kept pieces, without zero-width slivers and without
// specks: loops within tol of one point, which the jitter makes where several
// corners coincide (and cancelling at the ends of collapsed gaps). Without
// slivers the runs are linked at their crossings, else the remainders are
// paired up by their ends.
polys_t without_slivers(depth_pieces_t&& pieces, double tol)
{
  sliver_removal_t removal(pieces.kept, tol);
  polys_t polys;
  if (removal.cancel_slivers())
    polys = lines_to_polygons(removal.remainders());
  else if (!link_runs(pieces.runs, polys))
    polys = lines_to_polygons(pieces.kept);
  std::erase_if(polys, [&](const poly_t& p) {
    const vec_t<2> e = bounding_box(p).dims();
    return e.x() < tol && e.y() < tol;
  });
  return polys;
}

// Boundaries that touch at a point. Where regions meet only at a corner (or a
// corner meets an edge, or a hole's corner meets its outline), the jitter
// leaves the boundaries a hair apart or a hair overlapping, and the walk then
// runs through the point twice: one loop around regions that only touch,
// joined by a neck of the jitter's size. The loops' points within `tol` of
// each other are taken as one point, and at a point that boundaries pass
// through more than once every incoming edge goes on along the first
// outgoing edge clockwise from it, the one that closes the wedge of region
// on its left; a walk that then still comes back to a point is cut there
// into closed loops. So regions that touch come out apart, and a hole that
// touches its outline stays a hole. Loops that pass no point twice are left
// as they are.
class touch_separation_t {
public:
  touch_separation_t(const polys_t& loops, double tol)
  {
    for (const poly_t& loop : loops) {
      first_.push_back(points_.size());
      points_.insert(points_.end(), loop.begin(), loop.end());
    }
    first_.push_back(points_.size());
    gather_points(tol);
  }

  // True when some point is passed more than once.
  bool any_touch() const { return touching_; }

  polys_t separated()
  {
    link_edges();
    polys_t out;
    for (const std::vector<int>& walk : walks())
      for (std::vector<int>& cycle : simple_cycles(walk)) {
        if (cycle.size() < 3)
          continue;
        poly_t& loop = out.emplace_back();
        for (int c : cycle)
          loop.push_back(where_[c]);
      }
    return out;
  }

private:
  // Numbers the groups of points within tol of each other (one point each);
  // the loops as sequences of groups, a group repeated in a row taken once.
  void gather_points(double tol)
  {
    const abb_tree_t<2, 0> tree(points_);
    disjoint_sets_t sets;
    std::vector<const abb_leaf_t<2, 0>*> near;
    for (std::size_t i = 0; i < points_.size(); ++i) {
      near.clear();
      tree.query_box(box_t<2>(points_[i]).thickened(tol), near);
      for (const abb_leaf_t<2, 0>* leaf : near)
        if (length(points_[leaf->index] - points_[i]) <= tol)
          sets.join(static_cast<disjoint_sets_t::key_t>(i), leaf->index);
    }
    std::unordered_map<disjoint_sets_t::key_t, int> number;
    group_.resize(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) {
      const auto [it, fresh] = number.emplace(sets.find(static_cast<disjoint_sets_t::key_t>(i)), int(where_.size()));
      if (fresh)
        where_.push_back(points_[i]);
      group_[i] = it->second;
    }
    std::vector<int> passes(where_.size(), 0);
    for (std::size_t l = 0; l + 1 < first_.size(); ++l) {
      std::vector<int>& seq = sequences_.emplace_back();
      for (std::size_t i = first_[l]; i < first_[l + 1]; ++i)
        if (seq.empty() || seq.back() != group_[i])
          seq.push_back(group_[i]);
      while (seq.size() > 1 && seq.back() == seq.front())
        seq.pop_back();
      for (int g : seq)
        touching_ = ++passes[g] > 1 || touching_;
    }
  }

  // Every edge between two groups, each followed by the edge that closes
  // the wedge on its left where it ends.
  void link_edges()
  {
    std::vector<std::vector<int>> in(where_.size()), out(where_.size());
    for (const std::vector<int>& seq : sequences_) {
      if (seq.size() < 2)
        continue;
      for (std::size_t i = 0; i < seq.size(); ++i) {
        const int e = int(from_.size());
        from_.push_back(seq[i]);
        to_.push_back(seq[(i + 1) % seq.size()]);
        out[from_.back()].push_back(e);
        in[to_.back()].push_back(e);
      }
    }
    next_.assign(from_.size(), -1);
    for (std::size_t g = 0; g < where_.size(); ++g) {
      if (in[g].size() == 1 && out[g].size() == 1) {
        next_[in[g][0]] = out[g][0];
        continue;
      }
      // Around the point counter-clockwise: the edges leaving it and the
      // edges arriving, the latter by the direction back along them.
      std::vector<std::pair<double, int>> around;
      for (int e : out[g])
        around.emplace_back(angle_of(where_[to_[e]] - where_[g]), e);
      for (int e : in[g])
        around.emplace_back(angle_of(where_[from_[e]] - where_[g]), ~e);
      std::sort(around.begin(), around.end());
      const std::size_t n = around.size();
      for (std::size_t k = 0; k < n; ++k) {
        if (around[k].second >= 0)
          continue;
        for (std::size_t step = 1; step < n; ++step) {
          const int e = around[(k + n - step) % n].second;
          if (e >= 0) {
            next_[~around[k].second] = e;
            break;
          }
        }
      }
    }
  }

  static double angle_of(const vec_t<2>& d) { return std::atan2(d.y(), d.x()); }

  // The closed walks of the linked edges, as the groups they start at.
  std::vector<std::vector<int>> walks() const
  {
    std::vector<std::vector<int>> result;
    std::vector<char> used(from_.size(), 0);
    for (std::size_t e = 0; e < from_.size(); ++e) {
      if (used[e])
        continue;
      std::vector<int>& walk = result.emplace_back();
      for (int k = int(e); k >= 0 && !used[k]; k = next_[k]) {
        used[k] = 1;
        walk.push_back(from_[k]);
      }
    }
    return result;
  }

  // A closed walk cut into cycles that pass no group twice.
  static std::vector<std::vector<int>> simple_cycles(const std::vector<int>& walk)
  {
    std::vector<std::vector<int>> cycles;
    std::vector<int> path;
    std::unordered_map<int, std::size_t> at;
    for (int g : walk) {
      const auto found = at.find(g);
      if (found != at.end()) {
        const std::size_t start = found->second;
        cycles.emplace_back(path.begin() + std::ptrdiff_t(start), path.end());
        for (std::size_t i = start + 1; i < path.size(); ++i)
          at.erase(path[i]);
        path.resize(start + 1);
        continue;
      }
      at.emplace(g, path.size());
      path.push_back(g);
    }
    cycles.push_back(std::move(path));
    return cycles;
  }

  std::vector<vec_t<2>> points_;
  std::vector<std::size_t> first_;
  std::vector<int> group_;
  std::vector<vec_t<2>> where_;
  std::vector<std::vector<int>> sequences_;
  bool touching_ = false;
  std::vector<int> from_, to_, next_;
};

polys_t apart_where_touching(polys_t loops, double tol)
{
  touch_separation_t separation(loops, tol);
  if (!separation.any_touch())
    return loops;
  return separation.separated();
}

polys_t joined(const polys_t& a, const polys_t& b)
{
  polys_t all;
  all.reserve(a.size() + b.size());
  all.insert(all.end(), a.begin(), a.end());
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

}  // namespace

polys_t split_polygons(polys_t polys, int depth)
{
  const double size = model_size(polys);
  // Without extent there is no area, and no jitter could separate anything.
  if (!(size > 0))
    return {};
  const split_input_t in(std::move(polys), size);
  // A few times the jitter: the spread of two copies of one edge.
  const double tol = 8 * size * 1e-9;
  return apart_where_touching(without_slivers(pieces_at_depth(in, depth), tol), tol);
}

polys_t split_polygons_parity(polys_t polys, int /*depth*/)
{
  const double size = model_size(polys);
  if (!(size > 0))
    return {};
  const split_input_t in(std::move(polys), size);
  return lines_to_polygons_parity(pieces_by_parity(in));
}

polys_t polygon_union(const polys_t& polys) { return split_polygons(polys, 0); }

polys_t polygon_union(const polys_t& a, const polys_t& b) { return split_polygons(joined(a, b), 0); }

polys_t polygon_union_parity(const polys_t& polys) { return split_polygons_parity(polys, 0); }

polys_t polygon_intersection(const polys_t& a, const polys_t& b)
{
  if (a.empty() || b.empty())
    return {};
  return split_polygons(joined(a, b), 1);
}

polys_t polygon_difference(const polys_t& a, const polys_t& b)
{
  polys_t all = joined(a, b);
  for (std::size_t i = a.size(); i < all.size(); ++i)
    std::reverse(all[i].begin(), all[i].end());
  return split_polygons(std::move(all), 0);
}

}  // namespace kerfwork
