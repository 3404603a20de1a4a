// Perturbation into general position: three proximity tests over bounding-box
// trees, each correcting a violation by a small random move and testing the
// same element again. The first verdicts of a round come from one query per
// face of the triangle tree (the faces whose boxes come within a of it) and
// the tests within those face pairs; the point and segment trees are built
// only when an element fails.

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
#include <array>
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
    collect_geometry();
    triangle_tree_.init(triangles_);
    edges_clean_.assign(mesh_.n_edges(), 0);
    crossings_clean_.assign(mesh_.n_edges(), 0);
    faces_clean_.assign(mesh_.n_faces(), 0);
  }

  // The verdicts of the three tests on the mesh as it stands, by face pairs
  // or by the trees of each kind (proximity_verdicts); false when the face
  // pairs were asked for but cannot serve.
  bool judge_all(bool by_face_pairs, proximity_verdicts_t& out)
  {
    if (by_face_pairs) {
      if (!judge_face_pairs())
        return false;
    } else {
      judge_by_trees(0);
      judge_by_trees(1);
      judge_by_trees(2);
    }
    out.edges_apart = edges_clean_;
    out.vertices_off_faces = faces_clean_;
    out.crossings_apart = crossings_clean_;
    out.crossings.clear();
    for (intersections_t& part : judged_crossings_)
      std::move(part.begin(), part.end(), std::back_inserter(out.crossings));
    return true;
  }

  // Runs the three phases until a clean pass; false when a corner split asks
  // for a fresh round.
  bool run()
  {
    bool clean = false;
    while (!clean) {
      do {
        clean = true;
        judge(0);
        for (EH e : mesh_.edges())
          clean = edges_apart(e) && clean;
        judge(1);
        for (FH f : mesh_.faces())
          clean = vertices_off_face(f) && clean;
      } while (!clean);
      judge(2);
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

  // The verdicts of test 0 (edge/edge), 1 (vertex/face) or 2 (close
  // crossings) before a sweep: while nothing has moved in this round, those
  // of the face-pair pass, run once for all three; afterwards (or when the
  // face pairs cannot serve) each element's own tree query.
  void judge(int test)
  {
    if (trees_as_built_) {
      if (!pairs_judged_) {
        pairs_judged_ = true;
        pairs_served_ = judge_face_pairs();
      }
      if (pairs_served_)
        return;
    }
    judge_by_trees(test);
  }

  void judge_by_trees(int test)
  {
    build_element_trees();
    if (test == 0)
      judge_ahead(edges_clean_, mesh_.n_edges(), [this](int e, scratch_t& s) {
        return !mesh_.status(EH(e)).deleted() && !close_edge(EH(e), s.segments).is_valid();
      });
    else if (test == 1)
      judge_ahead(faces_clean_, mesh_.n_faces(), [this](int f, scratch_t& s) {
        return !mesh_.status(FH(f)).deleted() && !close_vertex(FH(f), s.points).is_valid();
      });
    else
      judge_ahead(
        crossings_clean_, mesh_.n_edges(),
        [this](int e, scratch_t& s) {
          return !mesh_.status(EH(e)).deleted() && close_crossings(EH(e), s.hits, &s.crossings) == npos;
        },
        &judged_crossings_);
  }

  // Gives every live edge and vertex an owner, a live face that contains it
  // (the face of the edge's first halfedge, else of its second; the face of
  // the vertex's halfedge, else the first live face around it), lists each
  // face's owned edges and vertices, and notes the corners of the live
  // faces. False when some live edge or vertex lies in no live face.
  bool find_owners()
  {
    const auto live = [&](FH f) { return f.is_valid() && !mesh_.status(f).deleted(); };
    std::vector<int> edge_owner(mesh_.n_edges(), -1), vertex_owner(mesh_.n_vertices(), -1);
    for (EH e : mesh_.edges()) {
      FH f = mesh_.face_handle(mesh_.halfedge_handle(e, 0));
      if (!live(f))
        f = mesh_.face_handle(mesh_.halfedge_handle(e, 1));
      if (!live(f))
        return false;
      edge_owner[e.idx()] = f.idx();
    }
    for (VH v : mesh_.vertices()) {
      FH f = mesh_.halfedge_handle(v).is_valid() ? mesh_.face_handle(mesh_.halfedge_handle(v)) : FH();
      if (!live(f)) {
        f = FH();
        for (FH g : mesh_.vf_range(v))
          if (live(g)) {
            f = g;
            break;
          }
      }
      if (!f.is_valid())
        return false;
      vertex_owner[v.idx()] = f.idx();
    }
    const auto list = [&](const std::vector<int>& owner, std::vector<int>& begin, std::vector<int>& owned) {
      begin.assign(mesh_.n_faces() + 1, 0);
      for (int f : owner)
        if (f >= 0)
          ++begin[f + 1];
      for (std::size_t f = 0; f < mesh_.n_faces(); ++f)
        begin[f + 1] += begin[f];
      owned.resize(begin.back());
      std::vector<int> next(begin.begin(), begin.end() - 1);
      for (int i = 0; i < int(owner.size()); ++i)
        if (owner[i] >= 0)
          owned[next[owner[i]]++] = i;
    };
    list(edge_owner, owned_edges_begin_, owned_edges_);
    list(vertex_owner, owned_vertices_begin_, owned_vertices_);
    corners_.assign(mesh_.n_faces(), {-1, -1, -1});
    for (FH f : mesh_.faces()) {
      const auto c = face_vertices(mesh_, f);
      corners_[f.idx()] = {c[0].idx(), c[1].idx(), c[2].idx()};
    }
    return true;
  }

  // Per-thread buffers of the face-pair pass.
  struct pair_scratch_t {
    std::vector<const abb_leaf_t<3, 2>*> faces;
    std::vector<abb_hit_t<3, 2>> hits;
    intersections_t crossings;
  };

  // The three tests' verdicts, and the crossings of the last, from one query
  // of the triangle tree per face: every edge and vertex belongs to the face
  // that owns it, and an edge (vertex) lies within a of another edge (face)
  // only where the boxes of their faces come within a of each other. So the
  // test of each element runs over the elements its owner's query returns,
  // behind the very box test its own tree query applies, with the same
  // verdict; an edge's crossings come in the triangle tree's order, as its
  // segment query returns them, with the same bits. Only for a round's trees
  // as built (leaf boxes as tight as the geometry). False, with nothing
  // judged, when find_owners fails.
  bool judge_face_pairs()
  {
    if (!find_owners())
      return false;
    edges_clean_.assign(mesh_.n_edges(), 0);
    faces_clean_.assign(mesh_.n_faces(), 0);
    crossings_clean_.assign(mesh_.n_edges(), 0);
    const std::size_t n = mesh_.n_faces();
    constexpr std::size_t chunk = 1024;
    std::vector<std::vector<std::pair<int, intersection_t>>> found((n + chunk - 1) / chunk);
    parallel_for(found.size(), [&](std::size_t c) {
      pair_scratch_t scratch;
      // In the tree's leaf order, so that neighbouring queries walk the same boxes.
      for (std::size_t p = c * chunk; p < std::min(n, (c + 1) * chunk); ++p) {
        const FH f(triangle_tree_.leaves[p].index);
        if (!mesh_.status(f).deleted())
          judge_near_face(f, scratch, found[c]);
      }
    });
    // Each edge's records came together, from its owner: in edge order now.
    std::vector<std::pair<int, intersection_t>> records;
    for (auto& part : found)
      std::move(part.begin(), part.end(), std::back_inserter(records));
    std::stable_sort(records.begin(), records.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    judged_crossings_.assign(1, {});
    judged_crossings_[0].reserve(records.size());
    for (auto& r : records)
      judged_crossings_[0].push_back(std::move(r.second));
    for (std::vector<int>* list : {&owned_edges_begin_, &owned_edges_, &owned_vertices_begin_, &owned_vertices_})
      std::vector<int>().swap(*list);
    std::vector<std::array<int, 3>>().swap(corners_);
    return true;
  }

  // The verdicts of f (vertex/face) and of the edges f owns (edge/edge and
  // close crossings), and those edges' crossing records, after the edge.
  // For each edge the faces whose boxes stay clear of the edge's box grown
  // by a are passed over: their edges lie outside the box its segment tree
  // query takes, and its segment misses their boxes (the slab test's slack
  // reaches 1e-12 of the segment's length beyond it, well inside the margin).
  void judge_near_face(FH f, pair_scratch_t& s, std::vector<std::pair<int, intersection_t>>& records)
  {
    const triangle_t& t = triangles_[f.idx()];
    const box_t<3> near = grown(bounding_box(t), a_);
    s.faces.clear();
    triangle_tree_.query_box(near, s.faces);
    faces_clean_[f.idx()] = !vertex_near_face(f, near, s.faces);
    for (int k = owned_edges_begin_[f.idx()]; k < owned_edges_begin_[f.idx() + 1]; ++k) {
      const EH e(owned_edges_[k]);
      const segment3_t& q = segments_[e.idx()];
      box_t<3> box(q.p0);
      box.extend(q.p1);
      const box_t<3> edge_near = grown(box, a_);
      const box_t<3> reach = grown(box, std::max(a_, 1e-10 * length(q.p1 - q.p0)));
      const abb_segment_probe_t probe(q.p0, q.p1);
      const int end0 = mesh_.to_vertex_handle(mesh_.halfedge_handle(e, 0)).idx();
      const int end1 = mesh_.to_vertex_handle(mesh_.halfedge_handle(e, 1)).idx();
      bool close = false;
      s.hits.clear();
      for (const auto* leaf : s.faces) {
        if (!reach.intersects(leaf->box))
          continue;
        close = close || edge_near_edge(e, edge_near, *leaf);
        const triangle_t& u = leaf->element;
        const bool at_end = u[0] == q.p0 || u[1] == q.p0 || u[2] == q.p0 || u[0] == q.p1 || u[1] == q.p1 || u[2] == q.p1;
        if (at_end) {
          // touches_edge: a live face with an end of e for a corner.
          const auto& c = corners_[leaf->index];
          if (c[0] == end0 || c[1] == end0 || c[2] == end0 || c[0] == end1 || c[1] == end1 || c[2] == end1)
            continue;
        }
        abb_hit_t<3, 2> hit;
        if (probe.hit(*leaf, hit))
          s.hits.push_back(hit);
      }
      edges_clean_[e.idx()] = !close;
      s.crossings.clear();
      add_edge_crossings(mesh_, e, s.hits, s.crossings);
      for (intersection_t& r : s.crossings)
        records.emplace_back(e.idx(), std::move(r));
      crossings_clean_[e.idx()] = first_close_pair(e, s.hits) == npos;
    }
  }

  // close_vertex's verdict over the vertices owned by `faces`, `near` being
  // f's box grown by a (the point tree's query box).
  bool vertex_near_face(FH f, const box_t<3>& near, const std::vector<const abb_leaf_t<3, 2>*>& faces) const
  {
    const triangle_t& t = triangles_[f.idx()];
    const vec_t<3> n = triangle_normal(t);
    for (const auto* leaf : faces)
      for (int k = owned_vertices_begin_[leaf->index]; k < owned_vertices_begin_[leaf->index + 1]; ++k) {
        const VH v(owned_vertices_[k]);
        const vec_t<3>& p = points_[v.idx()];
        if (!near.intersects(box_t<3>(p)))
          continue;
        const bool may_be_corner = p == t[0] || p == t[1] || p == t[2];
        if (may_be_corner && face_has_vertex(mesh_, f, v))
          continue;
        if (std::abs(dot(p - t[0], n)) < a_ && triangle_distance(p, t) < a_)
          return true;
      }
    return false;
  }

  // close_edge's verdict over the edges owned by the face of `leaf`, `near`
  // being e's box grown by a (the segment tree's query box).
  bool edge_near_edge(EH e, const box_t<3>& near, const abb_leaf_t<3, 2>& leaf) const
  {
    const segment3_t& s = segments_[e.idx()];
    for (int k = owned_edges_begin_[leaf.index]; k < owned_edges_begin_[leaf.index + 1]; ++k) {
      const EH g(owned_edges_[k]);
      const segment3_t& q = segments_[g.idx()];
      if (g == e || !near.intersects(bounding_box(q)))
        continue;
      const bool may_share = q.p0 == s.p0 || q.p0 == s.p1 || q.p1 == s.p0 || q.p1 == s.p1;
      if (may_share && common_vertex(mesh_, e, g).is_valid())
        continue;
      if (segment_segment_distance(s, q) < a_)
        return true;
    }
    return false;
  }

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

  void collect_geometry()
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
  }

  // The point and segment trees, built on first need: before the round's
  // first correction, so from the geometry the triangle tree was built on.
  void build_element_trees()
  {
    if (element_trees_built_)
      return;
    point_tree_.init(points_);
    segment_tree_.init(segments_);
    element_trees_built_ = true;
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
    build_element_trees();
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
    build_element_trees();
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
    return first_close_pair(e, hits);
  }

  // close_crossings on the hits of e in tree order (sorted here).
  std::size_t first_close_pair(EH e, std::vector<abb_hit_t<3, 2>>& hits) const
  {
    const segment3_t& s = segments_[e.idx()];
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
    build_element_trees();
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
  bool element_trees_built_ = false;
  bool pairs_judged_ = false, pairs_served_ = false;
  std::vector<int> owned_edges_begin_, owned_edges_, owned_vertices_begin_, owned_vertices_;
  std::vector<std::array<int, 3>> corners_;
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

proximity_verdicts_t proximity_verdicts(mesh_t& mesh, double a, bool by_face_pairs)
{
  std::mt19937 generator(5489u);
  std::size_t corrections = 0;
  perturber round(mesh, a, a, generator, corrections, 0);
  proximity_verdicts_t verdicts;
  verdicts.by_face_pairs = by_face_pairs && round.judge_all(true, verdicts);
  if (!verdicts.by_face_pairs)
    round.judge_all(false, verdicts);
  return verdicts;
}

bool perturb_degeneracies(mesh_t& mesh, double a, double b, intersections_t& crossings)
{
  crossings.clear();
  return perturb(mesh, a, b, default_max_corrections(mesh), &crossings);
}

}  // namespace kerfwork
