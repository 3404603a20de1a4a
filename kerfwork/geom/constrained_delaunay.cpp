// The only file that includes CGAL: its headers are heavy.
#include "kerfwork/geom/constrained_delaunay.h"

#include "kerfwork/base/assert.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <array>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace kerfwork {

namespace {

// The point index of a vertex; -1 for a vertex made where constraints cross.
struct point_index_t {
  int index = -1;
};

using kernel_t = CGAL::Exact_predicates_inexact_constructions_kernel;
using vertex_base_t = CGAL::Triangulation_vertex_base_with_info_2<point_index_t, kernel_t>;
using face_base_t = CGAL::Constrained_triangulation_face_base_2<kernel_t>;
using tds_t = CGAL::Triangulation_data_structure_2<vertex_base_t, face_base_t>;
// Exact_predicates_tag: crossing constraints are split at a new vertex
// instead of being refused.
using cdt_t = CGAL::Constrained_Delaunay_triangulation_2<kernel_t, tds_t, CGAL::Exact_predicates_tag>;

using triangles_t = std::vector<vec_t<3, int>>;

std::uint64_t edge_key(int a, int b)
{
  // The smaller index goes in the high half, so both directions share a key: edges (5, 2) and (2,
  // 5) give 2 * 2^32 + 5.
  return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
}

// A triangle edge and the (at most two) kept triangles on it.
struct edge_faces_t {
  // A slot holds -1 before it is filled and again once peeling removes its triangle; count is the
  // number of slots in use.
  std::array<int, 2> faces{-1, -1};
  int count = 0;
  bool constrained = false;
};

void insert_input(cdt_t& cdt, const std::vector<vec_t<2>>& points, const std::vector<vec_t<2, int>>& constraints)
{
  std::vector<cdt_t::Vertex_handle> vertices;
  vertices.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    cdt_t::Vertex_handle v = cdt.insert(cdt_t::Point(points[i].x(), points[i].y()));
    // Inserting a point that coincides with an earlier one returns the earlier vertex, so the
    // later index wins: if points 1 and 4 coincide, the triangles name 4.
    v->info().index = int(i);
    vertices.push_back(v);
  }
  const auto valid_index = [&](int i) { return 0 <= i && std::size_t(i) < points.size(); };
  for (const vec_t<2, int>& c : constraints) {
    KERFWORK_ASSERT(valid_index(c[0]) && valid_index(c[1]));
    // Ends on coincident points share one vertex, and such a constraint has no edge to insert.
    if (vertices[c[0]] != vertices[c[1]])
      cdt.insert_constraint(vertices[c[0]], vertices[c[1]]);
  }
}

std::set<cdt_t::Face_handle> seed_faces(const cdt_t& cdt, const std::vector<vec_t<2>>& seeds)
{
  std::set<cdt_t::Face_handle> faces;
  for (const vec_t<2>& seed : seeds) {
    const cdt_t::Face_handle f = cdt.locate(cdt_t::Point(seed.x(), seed.y()));
    // A seed outside the convex hull lands in an infinite face and skips nothing.
    if (f != cdt_t::Face_handle() && !cdt.is_infinite(f))
      faces.insert(f);
  }
  return faces;
}

// Removes triangles across boundary edges that are not constrained until no
// such edge is left; `alive` marks the survivors.
std::vector<bool> peel_outside(const triangles_t& triangles, std::unordered_map<std::uint64_t, edge_faces_t>& edges)
{
  std::vector<bool> alive(triangles.size(), true);
  std::vector<std::uint64_t> open;
  for (const auto& [key, e] : edges)
    if (e.count == 1 && !e.constrained)
      open.push_back(key);
  while (!open.empty()) {
    edge_faces_t& e = edges[open.back()];
    open.pop_back();
    // A stacked edge can be out of date: a triangle with two open edges is removed through one,
    // which leaves the other with count 0.
    if (e.count != 1 || e.constrained)
      continue;
    const int f = e.faces[0] >= 0 ? e.faces[0] : e.faces[1];
    alive[f] = false;
    const vec_t<3, int>& t = triangles[f];
    for (int k = 0; k < 3; ++k) {
      const std::uint64_t key = edge_key(t[k], t[(k + 1) % 3]);
      edge_faces_t& side = edges[key];
      for (int& g : side.faces)
        if (g == f)
          g = -1;
      // The edge just crossed drops from 1 to 0 and is not stacked again; a shared one drops from
      // 2 to 1 and exposes the neighbour behind it.
      if (--side.count == 1 && !side.constrained)
        open.push_back(key);
    }
  }
  return alive;
}

}  // namespace

triangles_t constrained_delaunay_nointersection(std::vector<vec_t<2>>& points,
                                                std::vector<vec_t<2, int>>& constraints, bool remove_outside,
                                                const std::vector<vec_t<2>>& seeds)
{
  cdt_t cdt;
  insert_input(cdt, points, constraints);
  // Only the triangle holding each seed is skipped. Its edges keep at most one triangle, so with
  // remove_outside the peeling also spreads from there, through unconstrained edges, up to the
  // constrained outline around the seed.
  const std::set<cdt_t::Face_handle> skipped = seed_faces(cdt, seeds);

  triangles_t triangles;
  std::vector<vec_t<2, int>> constrained;
  std::unordered_map<std::uint64_t, edge_faces_t> edges;
  for (const cdt_t::Face_handle f : cdt.finite_face_handles()) {
    if (skipped.count(f))
      continue;
    vec_t<3, int> t;
    for (int k = 0; k < 3; ++k) {
      point_index_t& info = f->vertex(k)->info();
      if (info.index < 0) {
        const cdt_t::Point& p = f->vertex(k)->point();
        // A vertex made at a crossing is numbered by the first unskipped triangle that uses it:
        // with 4 input points the first becomes 4, and later triangles read that from the vertex.
        info.index = int(points.size());
        points.emplace_back(p.x(), p.y());
      }
      t[k] = info.index;
    }
    const int face = int(triangles.size());
    triangles.push_back(t);
    for (int k = 0; k < 3; ++k) {
      const int a = t[k], b = t[(k + 1) % 3];
      edge_faces_t& e = edges[edge_key(a, b)];
      if (e.count < 2)
        e.faces[e.count++] = face;
      // The edge from vertex k to k + 1 lies opposite vertex k + 2.
      if (e.count == 1 && f->is_constrained((k + 2) % 3)) {
        // The count is 1 only for the first triangle on an edge, so an edge between two triangles
        // is listed once.
        e.constrained = true;
        constrained.emplace_back(std::min(a, b), std::max(a, b));
      }
    }
  }
  // The caller's list now holds the constrained edges found before peeling, split where they
  // crossed, smaller index first.
  constraints = std::move(constrained);
  if (!remove_outside)
    return triangles;

  const std::vector<bool> alive = peel_outside(triangles, edges);
  triangles_t kept;
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (alive[i])
      kept.push_back(triangles[i]);
  return kept;
}

triangles_t constrained_delaunay_nointersection(const std::vector<vec_t<2>>& points,
                                                const std::vector<vec_t<2, int>>& constraints,
                                                bool remove_outside, const std::vector<vec_t<2>>& seeds)
{
  std::vector<vec_t<2>> varpoints = points;
  std::vector<vec_t<2, int>> varconstraints = constraints;
  triangles_t triangles = constrained_delaunay_nointersection(varpoints, varconstraints, remove_outside, seeds);
  // The points grow only when crossing constraints made a new vertex, whose index would lie beyond
  // the caller's unchanged list.
  KERFWORK_ASSERT(varpoints.size() == points.size());
  return triangles;
}

}  // namespace kerfwork
