#pragma once
// Fixtures of the cores tool's tests: box meshes, their triangle trees, and a
// property manager holding the tool's keys and its host keys, whose log
// output the test reads.

#include "kerfwork/base/log.h"
#include "kerfwork/lattice/core_files.h"
#include "kerfwork/lattice/cores.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace kerfwork::test {

struct box_spec_t {
  vec_t<3> lo, hi;
};

// Closed outward boxes, one component each, in one mesh.
inline std::shared_ptr<mesh_t> box_mesh(const std::vector<box_spec_t>& boxes)
{
  auto mesh = std::make_shared<mesh_t>();
  for (const box_spec_t& b : boxes)
    add_box(*mesh, (b.lo + b.hi) / 2.0, b.hi - b.lo, mesh_t::Color(0, 0, 0));
  return mesh;
}

inline std::shared_ptr<core_tree_t> tree_of(const mesh_t& mesh)
{
  return std::make_shared<core_tree_t>(mesh_triangles(mesh));
}

class CoresTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    set_log_streams(&out_, &err_);
    add_core_properties(*props_);
    add_core_host_properties(*props_);
  }
  void TearDown() override { set_log_streams(nullptr, nullptr); }

  // compute_cores on the mesh's tree.
  bool run(const mesh_t& mesh) { return compute_cores(tree_of(mesh), props_, cores_, layouts_); }

  std::shared_ptr<prop_manager> props_ = std::make_shared<prop_manager>();
  std::vector<core_t> cores_;
  std::vector<layout_t> layouts_;
  std::ostringstream out_, err_;
};

}  // namespace kerfwork::test
