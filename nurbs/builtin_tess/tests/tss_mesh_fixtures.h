#pragma once
// Small tessellation meshes for the tests: polygons given as loops of
// indices into a list of uv points, each vertex at (u, v, 0) unless 3-D
// points are given, and every edge a->b twinned with an edge b->a of
// another polygon when there is one. End records name `ob`.

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"
#include "testing/brep_fixtures.h"

#include <array>
#include <vector>

namespace nurbs_test {

using Uv = std::array<double, 2>;
using Loop = std::vector<int>;

struct TssMesh {
  nu_tss_mesh* mesh = nullptr;
  std::vector<nu_tss_vert*> verts;
  std::vector<nu_tss_poly*> polys;
  std::vector<std::vector<nu_tss_edge*>> edges;  // per polygon, in loop order
};

inline TssMesh buildTssMesh(const std::vector<Uv>& uv, const std::vector<Loop>& loops, nu_ob* ob = nullptr,
                            const std::vector<std::array<double, 3>>& xyz = {})
{
  TssMesh m;
  m.mesh = nu_tss_fetch_mesh(8, 8, 8);
  for (std::size_t k = 0; k < uv.size(); ++k) {
    nu_tss_vert* v = nu_tss_fetch_vert(m.mesh);
    const double p[3] = {xyz.empty() ? uv[k][0] : xyz[k][0], xyz.empty() ? uv[k][1] : xyz[k][1],
                         xyz.empty() ? 0.0 : xyz[k][2]};
    nu_tss_vert_set_xyz(v, p);
    v->flag = static_cast<int>(k);
    nu_tss_mesh_add_vert(m.mesh, v);
    m.verts.push_back(v);
  }
  std::vector<std::array<int, 2>> ends;
  std::vector<nu_tss_edge*> all;
  for (const Loop& loop : loops) {
    nu_tss_poly* poly = nu_tss_fetch_poly(m.mesh);
    poly->flag = static_cast<int>(m.polys.size());
    nu_tss_mesh_add_poly(m.mesh, poly);
    m.polys.push_back(poly);
    m.edges.emplace_back();
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const int a = loop[k], b = loop[(k + 1) % loop.size()];
      nu_tss_edge* e = nu_tss_fetch_edge(m.mesh);
      e->flag = static_cast<int>(all.size());
      nu_tss_edge_set_vert(e, 0, m.verts[static_cast<std::size_t>(a)]);
      nu_tss_edge_set_vert(e, 1, m.verts[static_cast<std::size_t>(b)]);
      for (int end = 0; end < 2; ++end) {
        const Uv& p = uv[static_cast<std::size_t>(end ? b : a)];
        e->end[end] = {ob, {p[0], p[1]}, 0.0, 0.0};
      }
      nu_tss_mesh_add_edge(m.mesh, e);
      nu_tss_poly_add_edge(poly, e, nullptr);
      for (std::size_t j = 0; j < all.size(); ++j)
        if (ends[j][0] == b && ends[j][1] == a) nu_tss_edge_set_twin(e, all[j]);
      all.push_back(e);
      ends.push_back({a, b});
      m.edges.back().push_back(e);
    }
  }
  return m;
}

// A uv loop as a polygon of a one-polygon mesh.
inline TssMesh polygonMesh(const std::vector<Uv>& uv, nu_ob* ob = nullptr)
{
  Loop loop;
  for (std::size_t k = 0; k < uv.size(); ++k) loop.push_back(static_cast<int>(k));
  return buildTssMesh(uv, {loop}, ob);
}

// A grid of nu x nv unit cells on [0, nu] x [0, nv], each cell split along
// its rising diagonal into a lower-right and an upper-left triangle.
inline TssMesh triangleGrid(int nu, int nv)
{
  std::vector<Uv> uv;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) uv.push_back({static_cast<double>(i), static_cast<double>(j)});
  auto at = [nu](int i, int j) { return j * (nu + 1) + i; };
  std::vector<Loop> loops;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      loops.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      loops.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return buildTssMesh(uv, loops);
}

// Every polygon's edges in loop order from its first edge.
inline std::vector<nu_tss_edge*> loopOf(const nu_tss_poly* poly)
{
  std::vector<nu_tss_edge*> loop;
  nu_tss_edge* e = poly->edge;
  for (int k = 0; k < poly->num_edge && e; ++k, e = e->pnext) loop.push_back(e);
  return loop;
}

// The mesh's polygons in list order.
inline std::vector<nu_tss_poly*> polysOf(const nu_tss_mesh* mesh)
{
  std::vector<nu_tss_poly*> polys;
  nu_tss_poly* p = mesh->poly;
  for (int k = 0; k < mesh->num_poly && p; ++k, p = p->next) polys.push_back(p);
  return polys;
}

// The signed area of a polygon's uv loop (edge by edge, gaps ignored).
inline double uvArea(const nu_tss_poly* poly)
{
  double a = 0;
  for (const nu_tss_edge* e : loopOf(poly))
    a += e->end[0].uv[0] * e->end[1].uv[1] - e->end[1].uv[0] * e->end[0].uv[1];
  return a / 2;
}

// The plane z = 0 with x = u, y = v over [lo, hi]^2 and its evaluation
// context.
struct PlaneContext {
  nu_surface* srf;
  nu_tss_obp ctx{};
  explicit PlaneContext(double lo = -4, double hi = 4) : srf(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, lo, hi, lo, hi))
  {
    nu_tss_obp_init(O(srf), &ctx);
  }
  ~PlaneContext() { drop(srf); }
  PlaneContext(const PlaneContext&) = delete;
  PlaneContext& operator=(const PlaneContext&) = delete;
};

}  // namespace nurbs_test
