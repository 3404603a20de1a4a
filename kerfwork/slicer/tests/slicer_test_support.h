#pragma once
// Fixtures of the slicer tests: a parameter set as the data model fills it,
// meshes as triangle lists, and the slice tree over them.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/slicer/slicer_properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kerfwork::slicer::test {

// The slicer's keys, and the general keys the data model declares.
inline std::unique_ptr<prop_manager> slicer_props()
{
  auto props = std::make_unique<prop_manager>();
  add_properties(*props);
  props->add_prop("stock_width", 24.0, true);
  props->add_prop("stock_height", 18.0, true);
  props->add_prop("stock_depth", 0.25, true);
  props->add_prop("page_width", 24.0, true);
  props->add_prop("page_height", 18.0, true);
  props->add_prop("part_offset", 0.1, true);
  props->add_prop("kerf", 0.0, true);
  props->add_prop("tool_diameter", 0.0, true);
  props->add_prop("is_label_parts", true, true);
  return props;
}

// The closed box [lo, hi] as outward triangles.
inline std::vector<triangle_t> box_triangles(const vec_t<3>& lo, const vec_t<3>& hi)
{
  mesh_t mesh;
  add_box(mesh, (lo + hi) / 2.0, hi - lo, mesh_t::Color(0, 0, 0));
  return mesh_triangles(mesh);
}

// Tree and triangles together, so the triangles outlive the tree's queries.
struct tree_fixture {
  explicit tree_fixture(std::vector<triangle_t> t) : triangles(std::move(t)), tree(triangles) {}
  std::vector<triangle_t> triangles;
  abb_tree_t<3, 2> tree;
};

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string printed(F&& f)
{
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (...) {
    ::testing::internal::GetCapturedStdout();
    throw;
  }
  return ::testing::internal::GetCapturedStdout();
}



}  // namespace kerfwork::slicer::test
