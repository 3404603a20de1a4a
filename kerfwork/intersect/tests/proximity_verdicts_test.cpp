// The perturbation's first verdicts by face pairs against those of one tree
// query per element: on random and degenerate meshes (points from a pool of
// 40, so corners touch, edges coincide and faces overlap in one plane; near
// coincident edges; deleted elements) the closeness and crossing verdicts and
// the crossing records agree bit for bit.

#include "kerfwork/intersect/perturbation.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/openmesh_log.h"

#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

// Triangles on points drawn from `pool`: with `shared` the triangles share
// the pool's vertices (refused faces leave their vertices deleted), without
// each has three of its own at the pool's points.
mesh_t pool_mesh(const std::vector<vec_t<3>>& pool, int triangles, bool shared, std::mt19937& rng)
{
  const openmesh_log_silencer quiet;
  std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
  mesh_t mesh;
  mesh.request_vertex_status();
  mesh.request_edge_status();
  mesh.request_face_status();
  std::vector<mesh_t::VertexHandle> v;
  if (shared)
    for (const vec_t<3>& p : pool)
      v.push_back(mesh.add_vertex(to_point(p)));
  for (int i = 0; i < triangles; ++i) {
    const int a = pick(rng), b = pick(rng), c = pick(rng);
    if (a == b || b == c || a == c)
      continue;
    if (shared) {
      mesh.add_face(v[a], v[b], v[c]);
    } else {
      mesh.add_face(mesh.add_vertex(to_point(pool[a])), mesh.add_vertex(to_point(pool[b])),
                    mesh.add_vertex(to_point(pool[c])));
    }
  }
  for (mesh_t::VertexHandle x : mesh.vertices())
    if (mesh.is_isolated(x))
      mesh.delete_vertex(x, false);
  return mesh;
}

std::vector<vec_t<3>> grid_pool(std::mt19937& rng)
{
  std::uniform_int_distribution<int> coordinate(0, 3);
  std::vector<vec_t<3>> pool;
  for (int i = 0; i < 40; ++i)
    pool.push_back(vec_t<3>(coordinate(rng), coordinate(rng), coordinate(rng)));
  return pool;
}

std::vector<vec_t<3>> random_pool(std::mt19937& rng)
{
  std::uniform_real_distribution<double> coordinate(0, 3);
  std::vector<vec_t<3>> pool;
  for (int i = 0; i < 40; ++i)
    pool.push_back(vec_t<3>(coordinate(rng), coordinate(rng), coordinate(rng)));
  return pool;
}

mesh_t ring_torus(int nu, double R, double r, const vec_t<3>& centre)
{
  const int nv = nu / 2;
  std::vector<vec_t<3>> p;
  std::vector<test::tri_indices_t> f;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * std::numbers::pi * i / nu, w = 2 * std::numbers::pi * j / nv;
      p.push_back(centre + vec_t<3>((R + r * std::cos(w)) * std::cos(u), (R + r * std::cos(w)) * std::sin(u),
                                    r * std::sin(w)));
    }
  const auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      f.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      f.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  mesh_t mesh = test::make_mesh(p, f);
  mesh.request_vertex_status();
  mesh.request_edge_status();
  mesh.request_face_status();
  return mesh;
}

// Two tori, the second moved by `offset`: through each other, or with a
// tiny offset each edge and vertex beside its twin.
mesh_t torus_pair(const vec_t<3>& offset)
{
  mesh_t mesh = ring_torus(24, 3, 1, vec_t<3>(0, 0, 0));
  append_mesh(mesh, ring_torus(24, 3, 1, offset));
  return mesh;
}

void expect_same_records(const intersections_t& x, const intersections_t& y, const std::string& where)
{
  ASSERT_EQ(x.size(), y.size()) << where;
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(x[i].kind, y[i].kind) << where << " record " << i;
    EXPECT_EQ(x[i].edge, y[i].edge) << where << " record " << i;
    EXPECT_EQ(x[i].face, y[i].face) << where << " record " << i;
    EXPECT_EQ(x[i].t, y[i].t) << where << " record " << i;
    EXPECT_EQ(x[i].barycentric, y[i].barycentric) << where << " record " << i;
    EXPECT_EQ(x[i].point, y[i].point) << where << " record " << i;
  }
}

int failures(const std::vector<char>& verdicts)
{
  int n = 0;
  for (char v : verdicts)
    n += v == 0;
  return n;
}

TEST(ProximityVerdicts, FacePairsGiveTheVerdictsOfTheTreeQueries)
{
  struct row {
    const char* name;
    std::function<mesh_t(std::mt19937&)> make;
    double a;
  };
  const std::vector<row> rows = {
    {"grid pool, shared", [](std::mt19937& g) { return pool_mesh(grid_pool(g), 120, true, g); }, 0.05},
    {"grid pool, shared, tiny a", [](std::mt19937& g) { return pool_mesh(grid_pool(g), 120, true, g); }, 1e-9},
    {"grid pool, soup", [](std::mt19937& g) { return pool_mesh(grid_pool(g), 80, false, g); }, 0.05},
    {"random pool, shared", [](std::mt19937& g) { return pool_mesh(random_pool(g), 120, true, g); }, 0.02},
    {"random pool, soup", [](std::mt19937& g) { return pool_mesh(random_pool(g), 80, false, g); }, 0.3},
    {"tori through each other", [](std::mt19937&) { return torus_pair(vec_t<3>(0.71, 0.43, 0.29)); }, 1e-3},
    {"tori a hair apart", [](std::mt19937&) { return torus_pair(vec_t<3>(1e-7, 1e-7, 0)); }, 1e-6},
    {"tori with deleted faces",
     [](std::mt19937&) {
       mesh_t mesh = torus_pair(vec_t<3>(0.71, 0.43, 0.29));
       for (int f = 0; f < int(mesh.n_faces()); f += 13)
         mesh.delete_face(mesh_t::FaceHandle(f), false);
       return mesh;
     },
     1e-3},
  };
  int edge_failures = 0, face_failures = 0, crossing_failures = 0, records = 0;
  for (const row& r : rows)
    for (int seed = 0; seed < 6; ++seed) {
      std::mt19937 rng(5489u + seed);
      mesh_t mesh = r.make(rng);
      const std::string where = std::string(r.name) + ", seed " + std::to_string(seed);
      const proximity_verdicts_t by_trees = proximity_verdicts(mesh, r.a, false);
      const proximity_verdicts_t by_pairs = proximity_verdicts(mesh, r.a, true);
      EXPECT_FALSE(by_trees.by_face_pairs);
      ASSERT_TRUE(by_pairs.by_face_pairs) << where;
      EXPECT_EQ(by_pairs.edges_apart, by_trees.edges_apart) << where;
      EXPECT_EQ(by_pairs.vertices_off_faces, by_trees.vertices_off_faces) << where;
      EXPECT_EQ(by_pairs.crossings_apart, by_trees.crossings_apart) << where;
      expect_same_records(by_pairs.crossings, by_trees.crossings, where);
      edge_failures += failures(by_trees.edges_apart);
      face_failures += failures(by_trees.vertices_off_faces);
      crossing_failures += failures(by_trees.crossings_apart);
      records += int(by_trees.crossings.size());
    }
  // The inputs make every test fail often, and cross often.
  EXPECT_GT(edge_failures, 500);
  EXPECT_GT(face_failures, 500);
  EXPECT_GT(crossing_failures, 100);
  EXPECT_GT(records, 1000);
}

// A live vertex in no live face cannot be judged through faces: the verdicts
// then come from the tree queries.
TEST(ProximityVerdicts, AVertexInNoFaceFallsBackToTheTrees)
{
  mesh_t mesh = torus_pair(vec_t<3>(0.71, 0.43, 0.29));
  mesh.add_vertex(mesh_t::Point(0, 0, 0));
  const proximity_verdicts_t verdicts = proximity_verdicts(mesh, 1e-3, true);
  EXPECT_FALSE(verdicts.by_face_pairs);
  EXPECT_EQ(verdicts.edges_apart, proximity_verdicts(mesh, 1e-3, false).edges_apart);
}

}  // namespace
}  // namespace kerfwork
