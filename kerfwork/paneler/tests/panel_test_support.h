#pragma once
// Meshes and checks shared by the paneler tests.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/panel_joinery_properties.h"
#include "kerfwork/paneler/panel_set.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace kerfwork::test {

// How many of the part's errors are of the given class.
template <typename Error>
std::size_t count_errors(const part_t& part)
{
  std::size_t n = 0;
  for (const auto& e : part.errors)
    n += dynamic_cast<const Error*>(e.get()) != nullptr;
  return n;
}

inline mesh_cptr share(mesh_t mesh) { return std::make_shared<const mesh_t>(std::move(mesh)); }

// Two triangles in the z = 0 plane sharing the edge (1, 0, 0)-(0, 1, 0).
inline mesh_t two_triangles(double x_shift = 0)
{
  return make_mesh({{x_shift, 0, 0}, {x_shift + 1, 0, 0}, {x_shift, 1, 0}, {x_shift + 1, 1, 0}},
                   {{0, 1, 2}, {1, 3, 2}});
}

// n triangles round the centre (vertex 0) on a flat disk: an open fan whose
// spokes all have two faces.
inline mesh_t flat_fan(int n)
{
  std::vector<vec_t<3>> p = {{0, 0, 0}};
  std::vector<tri_indices_t> f;
  for (int i = 0; i < n; ++i)
    p.push_back({std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0});
  for (int i = 0; i < n; ++i)
    f.push_back({0, 1 + i, 1 + (i + 1) % n});
  return make_mesh(p, f);
}

// A regular n-gon triangulated as a fan from its first corner.
inline mesh_t regular_polygon(int n)
{
  std::vector<vec_t<3>> p;
  std::vector<tri_indices_t> f;
  for (int i = 0; i < n; ++i)
    p.push_back({std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0});
  for (int i = 1; i + 1 < n; ++i)
    f.push_back({0, i, i + 1});
  return make_mesh(p, f);
}

// An open cylinder of radius 1 and height 2: `around` quads round, `up` rows.
inline mesh_t cylinder(int around, int up)
{
  std::vector<vec_t<3>> p;
  std::vector<tri_indices_t> f;
  for (int j = 0; j <= up; ++j)
    for (int i = 0; i < around; ++i)
      p.push_back({std::cos(2 * M_PI * i / around), std::sin(2 * M_PI * i / around), 2.0 * j / up});
  const auto v = [&](int i, int j) { return j * around + (i % around); };
  for (int j = 0; j < up; ++j)
    for (int i = 0; i < around; ++i) {
      f.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
      f.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
    }
  return make_mesh(p, f);
}

// A random spanning tree of the faces (depth-first from face 0, neighbours in
// random order) as a constructor-3 panel: every other edge is cut.
inline panel_ptr random_tree_panel(const mesh_cptr& mesh, unsigned seed)
{
  std::mt19937 rng(seed);
  int_set_t faces = {0}, tree_edges;
  std::vector<int> stack = {0};
  while (!stack.empty()) {
    const int f = stack.back();
    std::vector<mesh_t::HalfedgeHandle> hs;
    for (auto h : mesh->fh_range(mesh_t::FaceHandle(f)))
      hs.push_back(h);
    std::shuffle(hs.begin(), hs.end(), rng);
    bool grew = false;
    for (auto h : hs) {
      const int g = mesh->face_handle(mesh->opposite_halfedge_handle(h)).idx();
      if (g >= 0 && faces.insert(g).second) {
        tree_edges.insert(mesh->edge_handle(h).idx());
        stack.push_back(g);
        grew = true;
        break;
      }
    }
    if (!grew)
      stack.pop_back();
  }
  int_set_t cut;
  for (auto e : mesh->edges())
    if (!tree_edges.count(e.idx()))
      cut.insert(e.idx());
  return std::make_shared<panel_t>(mesh, 0, faces, cut);
}

// Every flat triangle has its face's 3-D edge lengths and turns
// counter-clockwise.
inline ::testing::AssertionResult unfolds_isometrically(const panel_t& panel, double tol = 1e-9)
{
  const mesh_t& m = *panel.mesh;
  for (const auto& [f, tri] : panel.tris) {
    const triangle_t t = face_triangle(m, mesh_t::FaceHandle(f));
    for (int k = 0; k < 3; ++k) {
      const double flat = length(tri.points[(k + 1) % 3] - tri.points[k]);
      const double solid = length(t[(k + 1) % 3] - t[k]);
      if (std::abs(flat - solid) > tol * std::max(1.0, solid))
        return ::testing::AssertionFailure() << "face " << f << " edge " << k << ": " << flat << " vs " << solid;
    }
    if (cross(tri.points[1] - tri.points[0], tri.points[2] - tri.points[0]) <= 0)
      return ::testing::AssertionFailure() << "face " << f << " is flipped";
  }
  return ::testing::AssertionSuccess();
}

// A cube of side 10 whose six sides are six two-triangle square panels
// (merging is allowed only between coplanar faces).
inline panel_set_ptr cube_of_squares()
{
  auto set = std::make_shared<panel_set_t>(
    share(unit_cube(vec_t<3>(5, 5, 5), 10)),
    [](const panel_ptr& p) {
      const mesh_t& m = *p->mesh;
      const vec_t<3> n = triangle_normal(face_triangle(m, mesh_t::FaceHandle(p->root)));
      for (const auto& entry : p->tris)
        if (length(triangle_normal(face_triangle(m, mesh_t::FaceHandle(entry.first))) - n) > 1e-9)
          return std::numeric_limits<double>::infinity();
      return 1.0;
    },
    1);
  while (set->step_merge_tours()) {
  }
  return set;
}

// A flat n × n grid of squares of the given side in the z = 0 plane, each
// square its own two-triangle panel (faces 2k, 2k + 1 for square k = row · n
// + column), so square k is panel number k.
inline panel_set_ptr grid_of_squares(int n = 3, double side = 10)
{
  std::vector<vec_t<3>> p;
  std::vector<tri_indices_t> f;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      p.push_back({side * i, side * j, 0});
  const auto v = [&](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      f.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
      f.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
    }
  const mesh_cptr mesh = share(make_mesh(p, f));
  std::vector<panel_ptr> tours;
  for (int k = 0; k < n * n; ++k)
    tours.push_back(std::make_shared<panel_t>(mesh, std::vector<int>{2 * k, 2 * k + 1}));
  return std::make_shared<panel_set_t>(mesh, tours, [](const panel_ptr&) { return 1.0; }, 0);
}

// An icosphere of 80 faces and radius 5 merged into a dozen compact panels,
// some of them closed round a vertex with a dart.
inline panel_set_ptr low_poly_sphere()
{
  auto set = std::make_shared<panel_set_t>(
    share(icosphere(1, 5.0)),
    [](const panel_ptr& p) {
      const double faces = static_cast<double>(p->tris.size());
      return p->perimeter() * p->perimeter() / p->area() * faces;
    },
    3);
  while (set->tours.size() > 12 && set->step_merge_tours()) {
  }
  return set;
}

// The joinery's parameters with the two general keys it reads (kerf 0 and
// stock_depth 0.25); without_kerf leaves "kerf" out.
inline std::shared_ptr<prop_manager> joinery_props(bool with_kerf = true)
{
  auto props = std::make_shared<prop_manager>();
  panel_joinery::add_properties(*props);
  if (with_kerf)
    props->add_prop("kerf", 0.0, true);
  props->add_prop("stock_depth", 0.25, true);
  return props;
}

}  // namespace kerfwork::test
