// Isotropic remeshing against CGAL's Polygon Mesh Processing
// isotropic_remeshing on the same input in the same run: a torus of 200,000
// stretched triangles remeshed to its mean edge length in ten iterations.
// Each line reports the time and, in the same row, the worst triangle quality
// of the result, its faces and the largest distance of its vertices from
// the input. Equal work: the same input, target length and iteration count,
// one thread on both sides; a time ratio means something only beside the two
// worst_quality figures (a faster result with far worse triangles is not the
// same work done faster).

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/remesh.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/remesh.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kerfwork::mesh_t;
using kerfwork::triangle_t;
using kerfwork::vec_t;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using surface_mesh = CGAL::Surface_mesh<K::Point_3>;

constexpr int nu = 1000, nv = 100;  // 2 * nu * nv triangles, three times longer along v

vec_t<3> torus_point(int i, int j)
{
  const double u = 2 * std::numbers::pi * (i % nu) / nu, v = 2 * std::numbers::pi * (j % nv) / nv;
  return vec_t<3>((4 + std::cos(v)) * std::cos(u), (4 + std::cos(v)) * std::sin(u), std::sin(v));
}

template <class AddVertex, class AddFace>
void build_torus(AddVertex add_vertex, AddFace add_face)
{
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j)
      add_vertex(torus_point(i, j));
  const auto at = [](int i, int j) { return (i % nu) * nv + (j % nv); };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

mesh_t torus_kerfwork()
{
  mesh_t mesh;
  build_torus([&](const vec_t<3>& p) { mesh.add_vertex(kerfwork::to_point(p)); },
              [&](int a, int b, int c) { mesh.add_face(mesh_t::VertexHandle(a), mesh_t::VertexHandle(b),
                                                       mesh_t::VertexHandle(c)); });
  return mesh;
}

surface_mesh torus_cgal()
{
  surface_mesh mesh;
  build_torus([&](const vec_t<3>& p) { mesh.add_vertex(K::Point_3(p.x(), p.y(), p.z())); },
              [&](int a, int b, int c) {
                mesh.add_face(surface_mesh::Vertex_index(a), surface_mesh::Vertex_index(b),
                              surface_mesh::Vertex_index(c));
              });
  return mesh;
}

const kerfwork::abb_tree_t<3, 2>& input_surface()
{
  static const kerfwork::abb_tree_t<3, 2> tree(kerfwork::mesh_triangles(torus_kerfwork()));
  return tree;
}

struct result_t {
  double worst_quality = 1;
  double furthest = 0;
};

void add_triangle(result_t& r, const vec_t<3>& a, const vec_t<3>& b, const vec_t<3>& c)
{
  r.worst_quality = std::min(r.worst_quality, kerfwork::triangle_quality(a, b, c));
}

void add_vertex(result_t& r, const vec_t<3>& p)
{
  const auto* leaf = input_surface().closest_within(p, DBL_MAX);
  r.furthest = std::max(r.furthest, kerfwork::triangle_distance(p, leaf->element));
}

void report(benchmark::State& state, const result_t& r, std::size_t faces)
{
  state.counters["worst_quality"] = r.worst_quality;
  state.counters["max_distance"] = r.furthest;
  state.counters["faces"] = static_cast<double>(faces);
}

double target_length()
{
  static const double L = kerfwork::mean_edge_length(torus_kerfwork());
  return L;
}

void kerfwork_remesh(benchmark::State& state)
{
  mesh_t mesh;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = torus_kerfwork();
    state.ResumeTiming();
    // Quality 1 is never reached, so all ten iterations run, as CGAL's do.
    kerfwork::remesh(mesh, target_length(), 20, 1.0, false, 10, true, true, -1, 1, 1e-6, false);
  }
  result_t r;
  for (auto f : mesh.faces()) {
    const triangle_t t = kerfwork::face_triangle(mesh, f);
    add_triangle(r, t[0], t[1], t[2]);
  }
  for (auto v : mesh.vertices())
    add_vertex(r, kerfwork::vertex_point(mesh, v));
  report(state, r, mesh.n_faces());
}

void cgal_isotropic_remeshing(benchmark::State& state)
{
  surface_mesh mesh;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = torus_cgal();
    state.ResumeTiming();
    CGAL::Polygon_mesh_processing::isotropic_remeshing(faces(mesh), target_length(), mesh,
                                                       CGAL::parameters::number_of_iterations(10));
  }
  const auto vec = [&](surface_mesh::Vertex_index v) {
    const K::Point_3& p = mesh.point(v);
    return vec_t<3>(p.x(), p.y(), p.z());
  };
  result_t r;
  for (auto f : mesh.faces()) {
    std::vector<vec_t<3>> c;
    for (auto v : vertices_around_face(mesh.halfedge(f), mesh))
      c.push_back(vec(v));
    add_triangle(r, c[0], c[1], c[2]);
  }
  for (auto v : mesh.vertices())
    add_vertex(r, vec(v));
  report(state, r, mesh.number_of_faces());
}

BENCHMARK(kerfwork_remesh)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(cgal_isotropic_remeshing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
