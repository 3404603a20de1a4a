// Perturbation into general position: three proximity tests over bounding-box
// trees, each correcting a violation by a small random move and testing the
// same element again.

#include "kerfwork/intersect/perturbation.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/geom/uniform_draw.h"
#include "kerfwork/intersect/mesh_topology.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <unordered_set>
#include <vector>

namespace kerfwork {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using EH = mesh_t::EdgeHandle;

namespace {

void move_vertex(mesh_t& mesh, VH v, const vec_t<3>& step) { mesh.set_point(v, to_point(vertex_point(mesh, v) + step)); }

template <int d>
box_t<d> grown(box_t<d> box, double a)
{
  for (int i = 0; i < d; ++i) {
    box.min[i] -= a;
    box.max[i] += a;
  }
  return box;
}

// The search state of one round (until a corner split changes the topology).
class perturber {
public:
  perturber(mesh_t& mesh, double a, double b, std::mt19937& generator, std::size_t& corrections,
            std::size_t max_corrections)
    : mesh_(mesh), a_(a), b_(b), generator_(generator), corrections_(corrections),
      max_corrections_(max_corrections)
  {
    build_trees();
    edges_clean_.assign(mesh_.n_edges(), 0);
    crossings_clean_.assign(mesh_.n_edges(), 0);
    faces_clean_.assign(mesh_.n_faces(), 0);
  }

  // Runs the three phases until a clean pass; false when a corner split asks
  // for a fresh round.
  bool run()
  {
    bool clean = false;
    while (!clean) {
      do {
        clean = true;
        judge_ahead(edges_clean_, mesh_.n_edges(), [this](int e, scratch_t& s) {
          return !mesh_.status(EH(e)).deleted() && !close_edge(EH(e), s.segments).is_valid();
        });
        for (EH e : mesh_.edges())
          clean = edges_apart(e) && clean;
        judge_ahead(faces_clean_, mesh_.n_faces(), [this](int f, scratch_t& s) {
          return !mesh_.status(FH(f)).deleted() && !close_vertex(FH(f), s.points).is_valid();
        });
        for (FH f : mesh_.faces())
          clean = vertices_off_face(f) && clean;
      } while (!clean);
      judge_ahead(
        crossings_clean_, mesh_.n_edges(),
        [this](int e, scratch_t& s) {
          return !mesh_.status(EH(e)).deleted() && close_crossings(EH(e), s.hits, &s.crossings) == npos;
        },
        &judged_crossings_);
      for (EH e : mesh_.edges()) {
        const int result = crossings_apart(e);
        if (result < 0)
          return false;
        clean = result == 1 && clean;
      }
    }
    return true;
  }

  // After run() returned true: when no correction changed the trees since
  // they were built, appends the crossings the last sweep listed to `out`
  // and returns true.
  bool take_crossings(intersections_t& out)
  {
    if (!trees_as_built_)
      return false;
    for (intersections_t& part : judged_crossings_)
      std::move(part.begin(), part.end(), std::back_inserter(out));
    judged_crossings_.clear();
    return true;
  }

private:
  static constexpr std::size_t npos = std::size_t(-1);

  // Per-thread query buffers of the verdicts judged ahead.
  struct scratch_t {
    std::vector<const abb_leaf_t<3, 0>*> points;
    std::vector<const abb_leaf_t<3, 1>*> segments;
    std::vector<abb_hit_t<3, 2>> hits;
    intersections_t crossings;
  };

  // Runs one test on every element at once, on all cores, before a sequential
  // sweep: clean[i] is 1 when element i passes in today's geometry. Nearly all
  // elements pass, so the sweep only re-tests the rest and the elements whose
  // surroundings a correction has moved since (forget_verdicts_near), and
  // moves exactly what a plain sweep moves.
  // The crossings a test lists go to `crossings`, one list per block of
  // elements in element order.
  template <typename Test>
  void judge_ahead(std::vector<char>& clean, std::size_t n, const Test& test,
                   std::vector<intersections_t>* crossings = nullptr)
  {
    clean.assign(n, 0);
    constexpr std::size_t chunk = 1024;
    const std::size_t chunks = (n + chunk - 1) / chunk;
    if (crossings)
      crossings->assign(chunks, {});
    parallel_for(chunks, [&](std::size_t c) {
      scratch_t scratch;
      for (std::size_t i = c * chunk; i < std::min(n, (c + 1) * chunk); ++i)
        clean[i] = test(int(i), scratch);
      if (crossings)
        (*crossings)[c] = std::move(scratch.crossings);
    });
  }

  // Drops the verdicts of every element whose test could see a change inside
  // `changed`: each test looks no further than a around its element, so a
  // margin of 2a also covers the rounding of the grown boxes.
  void forget_verdicts_near(const box_t<3>& changed)
  {
    const box_t<3> near = grown(changed, 2 * a_);
    forget_segments_.clear();
    segment_tree_.query_box(near, forget_segments_);
    for (const auto* leaf : forget_segments_) {
      edges_clean_[leaf->index] = 0;
      crossings_clean_[leaf->index] = 0;
    }
    forget_triangles_.clear();
    triangle_tree_.query_box(near, forget_triangles_);
    for (const auto* leaf : forget_triangles_)
      faces_clean_[leaf->index] = 0;
  }

  void build_trees()
  {
    points_.clear();
    for (VH v : mesh_.all_vertices())
      points_.push_back(vertex_point(mesh_, v));
    segments_.clear();
    for (EH e : mesh_.all_edges())
      segments_.push_back(edge_segment(mesh_, e));
    triangles_.clear();
    for (FH f : mesh_.all_faces())
      triangles_.push_back(face_triangle(mesh_, f));
    point_tree_.init(points_);
    segment_tree_.init(segments_);
    triangle_tree_.init(triangles_);
  }

  double draw() { return uniform_draw(generator_, a_, b_); }

  void count_correction()
  {
    if (++corrections_ > max_corrections_)
      throw data_error(format("perturb_degeneracies: the mesh is not in general position after %zu corrections",
                              max_corrections_));
  }

  // Brings the leaves of the moved vertices and of their edges and faces up
  // to date.
  void update_trees(const std::unordered_set<VH>& moved)
  {
    std::unordered_set<FH> faces;
    std::unordered_set<EH> edges;
    box_t<3> changed;
    trees_as_built_ = false;
    for (VH v : moved) {
      const vec_t<3> now = vertex_point(mesh_, v);
      changed.extend(points_[v.idx()]).extend(now);
      point_tree_.update_leaf(v.idx(), points_[v.idx()], now);
      points_[v.idx()] = now;
      for (FH f : mesh_.vf_range(v))
        faces.insert(f);
      for (EH e : mesh_.ve_range(v))
        edges.insert(e);
    }
    for (EH e : edges) {
      const segment3_t now = edge_segment(mesh_, e);
      changed.extend(bounding_box(segments_[e.idx()])).extend(bounding_box(now));
      segment_tree_.update_leaf(e.idx(), segments_[e.idx()], now);
      segments_[e.idx()] = now;
    }
    for (FH f : faces) {
      const triangle_t now = face_triangle(mesh_, f);
      changed.extend(bounding_box(triangles_[f.idx()])).extend(bounding_box(now));
      triangle_tree_.update_leaf(f.idx(), triangles_[f.idx()], now);
      triangles_[f.idx()] = now;
    }
    forget_verdicts_near(changed);
  }

  void move_face(FH f, const vec_t<3>& step, std::unordered_set<VH>& moved)
  {
    for (VH v : face_vertices(mesh_, f)) {
      move_vertex(mesh_, v, step);
      moved.insert(v);
    }
  }

  // The first edge in tree order, sharing no vertex with e, closer to e than
  // a; invalid when none.
  EH close_edge(EH e, std::vector<const abb_leaf_t<3, 1>*>& candidates) const
  {
    const segment3_t s = segments_[e.idx()];
    box_t<3> box(s.p0);
    box.extend(s.p1);
    candidates.clear();
    segment_tree_.query_box(grown(box, a_), candidates);
    for (const auto* leaf : candidates) {
      const EH g(leaf->index);
      // Edges with a common vertex have an end at the very same point.
      const segment3_t& q = leaf->element;
      const bool may_share = q.p0 == s.p0 || q.p0 == s.p1 || q.p1 == s.p0 || q.p1 == s.p1;
      if (g == e || mesh_.status(g).deleted() || (may_share && common_vertex(mesh_, e, g).is_valid()))
        continue;
      if (segment_segment_distance(s, segments_[g.idx()]) < a_)
        return g;
    }
    return EH();
  }

  // Phase 1: true when e needed no correction.
  bool edges_apart(EH e)
  {
    if (edges_clean_[e.idx()])
      return true;
    bool untouched = true;
    for (;;) {
      const EH hit = close_edge(e, segment_candidates_);
      if (!hit.is_valid())
        return untouched;
      untouched = false;
      count_correction();
      separate_edges(mesh_, e, hit, draw());
      std::unordered_set<VH> moved;
      for (EH x : {e, hit})
        for (int i = 0; i < 2; ++i)
          moved.insert(mesh_.to_vertex_handle(mesh_.halfedge_handle(x, i)));
      update_trees(moved);
    }
  }

  // The first vertex in tree order, not a corner of f, closer to f than a;
  // invalid when none.
  VH close_vertex(FH f, std::vector<const abb_leaf_t<3, 0>*>& candidates) const
  {
    const triangle_t& t = triangles_[f.idx()];
    const vec_t<3> n = triangle_normal(t);
    candidates.clear();
    point_tree_.query_box(grown(bounding_box(t), a_), candidates);
    for (const auto* leaf : candidates) {
      const VH v(leaf->index);
      // A corner of f lies at the very same point as one of the triangle's.
      const vec_t<3>& p = points_[v.idx()];
      const bool may_be_corner = p == t[0] || p == t[1] || p == t[2];
      if ((may_be_corner && face_has_vertex(mesh_, f, v)) || mesh_.status(v).deleted())
        continue;
      if (std::abs(dot(p - t[0], n)) < a_ && triangle_distance(p, t) < a_)
        return v;
    }
    return VH();
  }

  // Phase 2: true when f needed no correction.
  bool vertices_off_face(FH f)
  {
    if (faces_clean_[f.idx()])
      return true;
    bool untouched = true;
    for (;;) {
      const triangle_t t = triangles_[f.idx()];
      const vec_t<3> n = triangle_normal(t);
      const VH hit = close_vertex(f, point_candidates_);
      if (!hit.is_valid())
        return untouched;
      untouched = false;
      count_correction();
      double r = draw();
      if (dot(points_[hit.idx()] - t[0], n) < 0)
        r = -r;
      std::unordered_set<VH> moved{hit};
      move_vertex(mesh_, hit, r * n);
      move_face(f, -r * n, moved);
      update_trees(moved);
    }
  }

  // Phase 3: 1 when e needed no correction, 0 after corrections, -1 when a
  // corner split needs a fresh round.
  // The crossings of e sorted along it, and the first i for which crossings
  // i and i + 1 lie closer than a on faces that share no edge and do not
  // touch e; npos when none.
  // With `crossings`, also appends e's kind-0 records (add_edge_crossings).
  std::size_t close_crossings(EH e, std::vector<abb_hit_t<3, 2>>& hits, intersections_t* crossings = nullptr) const
  {
    const segment3_t& s = segments_[e.idx()];
    hits.clear();
    triangle_tree_.intersect_segment(s.p0, s.p1, hits, [&](int f) { return touches_edge(FH(f), e); });
    if (crossings)
      add_edge_crossings(mesh_, e, hits, *crossings);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.t < y.t; });
    const double len = length(s.p1 - s.p0);
    for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
      const FH K(hits[i].leaf->index), L(hits[i + 1].leaf->index);
      if (a_ > len * (hits[i + 1].t - hits[i].t) && !face_edge_vertex(mesh_, K, e).is_valid() &&
          !face_edge_vertex(mesh_, L, e).is_valid() && !common_edge(mesh_, K, L).is_valid())
        return i;
    }
    return npos;
  }

  // Whether f, not deleted, has an end of e for a corner: such faces are left
  // out of the crossings of e (add_edge_crossings drops them too).
  bool touches_edge(FH f, EH e) const
  {
    return !mesh_.status(f).deleted() && face_edge_vertex(mesh_, f, e).is_valid();
  }

  int crossings_apart(EH e)
  {
    if (crossings_clean_[e.idx()])
      return 1;
    int result = 1;
    for (;;) {
      const segment3_t s = segments_[e.idx()];
      const std::size_t i = close_crossings(e, hits_);
      if (i == npos)
        return result;
      result = 0;
      count_correction();
      if (!separate_crossings(e, s, hits_[i], hits_[i + 1]))
        return -1;
    }
  }

  // Moves K and L (or the edge) apart; false when it split corners instead,
  // after which the trees are stale.
  bool separate_crossings(EH e, const segment3_t& s, const abb_hit_t<3, 2>& hk, const abb_hit_t<3, 2>& hl)
  {
    FH K(hk.leaf->index), L(hl.leaf->index);
    const vec_t<3> u = normalized(s.p1 - s.p0);
    const double r = draw();
    std::unordered_set<VH> moved;
    const VH w = common_face_vertex(mesh_, K, L);
    if (!w.is_valid()) {
      move_face(K, -r * u, moved);
      move_face(L, r * u, moved);
      update_trees(moved);
      return true;
    }
    double fK = crossing_fraction(mesh_, e, K, w), fL = crossing_fraction(mesh_, e, L, w);
    if (fK + fL >= 0.1) {
      move_face(K, -(r / (fK + fL)) * u, moved);
      move_face(L, (r / (fK + fL)) * u, moved);
      update_trees(moved);
      return true;
    }
    const vec_t<3> XK = hk.point, XL = hl.point, Pw = vertex_point(mesh_, w);
    const vec_t<3> p = normalized(cross(cross(u, XK - Pw), u));
    const auto slope = [&](const vec_t<3>& X) {
      const vec_t<3> q = normalized(cross(cross(u, X - Pw), X - Pw));
      const double c = dot(u, q);
      return std::sqrt(std::clamp(1 - c * c, 0.0, 1.0)) / std::abs(c);
    };
    const double cK = slope(XK), cL = slope(XL);
    const double sw = segment_parameter(s, Pw);
    const double rate = hk.t <= sw && sw <= hl.t ? cK + cL : std::abs(cK - cL);
    if (rate >= 0.1) {
      for (int i = 0; i < 2; ++i) {
        const VH v = mesh_.to_vertex_handle(mesh_.halfedge_handle(e, i));
        move_vertex(mesh_, v, (r / rate) * p);
        moved.insert(v);
      }
      update_trees(moved);
      return true;
    }
    // Both crossings hug the shared corner: cut the corner off the face(s)
    // where the crossing lies close to it, so the crossings get faces of
    // their own that can move apart.
    const auto corner_face = [&](FH f, const vec_t<3>& X, double& fraction) {
      const auto [nc, nd] = split_corner(mesh_, f, w, X);
      const FH small = find_face(mesh_, w, nc, nd);
      if (!small.is_valid())
        throw data_error("perturb_degeneracies: the face cut off a corner was not found");
      fraction = crossing_fraction(mesh_, e, small, w);
      return small;
    };
    if (fK < 0.1)
      K = corner_face(K, XK, fK);
    if (fL < 0.1)
      L = corner_face(L, XL, fL);
    for (VH v : face_vertices(mesh_, K))
      move_vertex(mesh_, v, -(r / (fK + fL)) * u);
    for (VH v : face_vertices(mesh_, L))
      move_vertex(mesh_, v, (r / (fK + fL)) * u);
    return false;
  }

  mesh_t& mesh_;
  double a_, b_;
  std::mt19937& generator_;
  std::size_t& corrections_;
  std::size_t max_corrections_;
  std::vector<vec_t<3>> points_;
  std::vector<segment3_t> segments_;
  std::vector<triangle_t> triangles_;
  abb_tree_t<3, 0> point_tree_;
  abb_tree_t<3, 1> segment_tree_;
  abb_tree_t<3, 2> triangle_tree_;
  std::vector<const abb_leaf_t<3, 0>*> point_candidates_;
  std::vector<const abb_leaf_t<3, 1>*> segment_candidates_;
  std::vector<abb_hit_t<3, 2>> hits_;
  std::vector<char> edges_clean_, faces_clean_, crossings_clean_;
  std::vector<intersections_t> judged_crossings_;
  bool trees_as_built_ = true;
  std::vector<const abb_leaf_t<3, 1>*> forget_segments_;
  std::vector<const abb_leaf_t<3, 2>*> forget_triangles_;
};

}  // namespace

void separate_edges(mesh_t& mesh, EH e1, EH e2, double r)
{
  const segment3_t A = edge_segment(mesh, e1), B = edge_segment(mesh, e2);
  const vec_t<3> d1 = A.p0 - A.p1, d2 = B.p0 - B.p1;
  vec_t<3> n = cross(d1, d2);
  if (length_squared(n) < 1e-15) {
    const vec_t<3> s = normalized(d1), l = A.p0 - B.p0;
    if (length_squared(l) < 1e-20 || std::abs(std::abs(dot(l, s)) / length(l) - 1) < 1e-6)
      n = perpendicular(s);
    else
      n = cross(normalized(l), s);
  }
  const vec_t<3> step = r * normalized(n);
  for (int i = 0; i < 2; ++i) {
    move_vertex(mesh, mesh.to_vertex_handle(mesh.halfedge_handle(e1, i)), step);
    move_vertex(mesh, mesh.to_vertex_handle(mesh.halfedge_handle(e2, i)), -step);
  }
}

double crossing_fraction(const mesh_t& mesh, EH e, FH f, VH v)
{
  const segment3_t s = edge_segment(mesh, e);
  const triangle_t P = face_triangle(mesh, f);
  vec_t<3> X, normal;
  double t = 0, w1 = 0, w2 = 0;
  ray_triangle_intersection(s.p0, s.p1, P, X, normal, t, w1, w2);
  const double b[3] = {1 - w1 - w2, w1, w2};
  const auto corners = face_vertices(mesh, f);
  const int k = int(std::find(corners.begin(), corners.end(), v) - corners.begin()) % 3;
  const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  const vec_t<3> Y = (b[k1] * P[k1] + b[k2] * P[k2]) / (1 - b[k]);
  return length(X - P[k]) / length(Y - P[k]);
}

std::pair<VH, VH> split_corner(mesh_t& mesh, FH f, VH v, const vec_t<3>& x)
{
  const auto corners = face_vertices(mesh, f);
  const int k = int(std::find(corners.begin(), corners.end(), v) - corners.begin()) % 3;
  const VH c = corners[(k + 1) % 3], d = corners[(k + 2) % 3];
  const EH ec = find_edge(mesh, v, c), ed = find_edge(mesh, v, d);
  const vec_t<3> Pv = vertex_point(mesh, v), Pc = vertex_point(mesh, c), Pd = vertex_point(mesh, d);
  const double D = line_distance(segment3_t{Pc, Pd}, 2.0 * x - Pv);
  const vec_t<3> u = normalized(Pd - Pc), w = normalized(x - Pv), n = normalized(cross(u, cross(u, w)));
  const vec_t<3> Nc = Pc + (Pc - Pv) * (D / dot(Pc - Pv, n));
  const vec_t<3> Nd = Pd + (Pd - Pv) * (D / dot(Pd - Pv, n));
  const VH vc = mesh.add_vertex(to_point(Nc));
  const VH vd = mesh.add_vertex(to_point(Nd));
  mesh.split(ec, vc);
  mesh.split(ed, vd);
  return {vc, vd};
}

namespace {

std::size_t default_max_corrections(const mesh_t& mesh)
{
  return 1000 + 100 * (mesh.n_vertices() + mesh.n_edges() + mesh.n_faces());
}

// Rounds until one ends clean; its crossings go to `crossings` when asked for
// and still valid (then true).
bool perturb(mesh_t& mesh, double a, double b, std::size_t max_corrections, intersections_t* crossings)
{
  std::mt19937 generator(5489u);
  std::size_t corrections = 0;
  for (;;) {
    perturber round(mesh, a, b, generator, corrections, max_corrections);
    if (round.run())
      return crossings && round.take_crossings(*crossings);
  }
}

}  // namespace

void perturb_degeneracies(mesh_t& mesh, double a, double b)
{
  perturb(mesh, a, b, default_max_corrections(mesh), nullptr);
}

void perturb_degeneracies(mesh_t& mesh, double a, double b, std::size_t max_corrections)
{
  perturb(mesh, a, b, max_corrections, nullptr);
}

bool perturb_degeneracies(mesh_t& mesh, double a, double b, intersections_t& crossings)
{
  crossings.clear();
  return perturb(mesh, a, b, default_max_corrections(mesh), &crossings);
}

}  // namespace kerfwork
