#pragma once
// The invariants of the intersection records that every stage after the
// insertion must keep.

#include "kerfwork/intersect/intersection.h"

#include <gtest/gtest.h>

namespace kerfwork::test {

// Every "intersection" value, `neighbours` entry and `through` key and value
// names a record (or -1 where allowed), `neighbours` is symmetric, and the
// first `fixed` records are still of kind 0 or 1.
inline void expect_consistent_records(const mesh_t& mesh, const intersections_t& records, std::size_t fixed)
{
  const int n = int(records.size());
  const auto named = [&](int r) { return r >= 0 && r < n; };
  OpenMesh::VPropHandleT<int> owner;
  if (mesh.get_property_handle(owner, "intersection"))
    for (auto v : mesh.all_vertices()) {
      const int r = mesh.property(owner, v);
      EXPECT_TRUE(r == -1 || named(r)) << "vertex " << v.idx() << " names " << r;
    }
  for (int i = 0; i < n; ++i) {
    for (int x : records[i].neighbours) {
      ASSERT_TRUE(named(x)) << i << " has neighbour " << x;
      EXPECT_TRUE(records[x].neighbours.count(i)) << i << " and " << x << " are not mutual neighbours";
    }
    for (const auto& [key, value] : records[i].through) {
      EXPECT_TRUE(named(key)) << i;
      EXPECT_TRUE(value == -1 || named(value)) << i;
    }
    if (std::size_t(i) < fixed) {
      EXPECT_TRUE(records[i].kind == 0 || records[i].kind == 1) << i;
    }
  }
}

}  // namespace kerfwork::test
