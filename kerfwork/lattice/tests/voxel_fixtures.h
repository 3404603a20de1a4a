#pragma once
// Small inputs for the voxel packing tests: cell sets written as lists, the
// packing's own parameter manager with the two general keys its plans read,
// box meshes, and the cells placed pieces cover.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "testing/captured_log.h"
#include "kerfwork/lattice/tetris_shapes.h"
#include "kerfwork/lattice/voxel_packing.h"
#include "kerfwork/mesh/mesh_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork::tetris::test {

inline node_set cells(const std::vector<cell_t>& list) { return node_set(list.begin(), list.end()); }

// Every cell of the box [lo, hi] (both corners included).
inline node_set block(const cell_t& lo, const cell_t& hi)
{
  node_set set;
  for (int i = lo[0]; i <= hi[0]; ++i)
    for (int j = lo[1]; j <= hi[1]; ++j)
      for (int k = lo[2]; k <= hi[2]; ++k)
        set.insert(cell_t(i, j, k));
  return set;
}

inline std::shared_ptr<part_t> piece(const std::vector<cell_t>& list, int kind = 0)
{
  auto part = std::make_shared<part_t>();
  part->cells = cells(list);
  part->kind = kind;
  part->missing = 4 - int(list.size());
  return part;
}

// Every orientation of every table piece, as the packing uses them.
inline const part_list_t& all_orientations()
{
  static const part_list_t parts = transformed_parts(table_parts(1), true);
  return parts;
}

// The packing's keys, then the general keys its plans read but it does not
// declare (format and unit_conversion, with the general set's declarations).
inline std::unique_ptr<prop_manager> packing_props()
{
  auto props = std::make_unique<prop_manager>();
  add_properties(*props);
  props->add_enum_prop("format", {"eps", "pdf", "dxf", "none"}, "eps", false)->level = 4;
  props->add_prop("unit_conversion", 72.0, true)->level = 1;
  return props;
}

// The closed box between two corners, outward faces.
inline mesh_t box_mesh(const vec_t<3>& lo, const vec_t<3>& hi)
{
  mesh_t mesh;
  add_box(mesh, (lo + hi) / 2.0, hi - lo, mesh_t::Color(0, 0, 0));
  return mesh;
}

// The cells the instances cover; fails the test when two overlap.
inline node_set covered(const part_list_t& parts, const std::vector<instance_t>& instances)
{
  node_set all;
  for (const instance_t& instance : instances)
    for (const cell_t& c : parts[std::size_t(instance.part)]->cells)
      EXPECT_TRUE(all.insert(c + instance.offset).second) << "two pieces cover " << (c + instance.offset);
  return all;
}

// A 4 x 4 x 4 block of voxels at spacing 1: nodes 0 to 3 on every axis, the
// faces inside the outer cells, clear of cell borders.
inline const mesh_t& block_mesh()
{
  static const mesh_t mesh = box_mesh({-0.4, -0.4, -0.4}, {3.4, 3.4, 3.4});
  return mesh;
}

// The data_error text a call throws, or "no error".
inline std::string error_of(const std::function<void()>& run)
{
  try {
    run();
  } catch (const data_error& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace kerfwork::tetris::test
