#pragma once
// kerfwork::crystal_t: a crystal lattice, mapping integer node indices
// (i, j, k) to positions in space, with its nearest-neighbour offsets and
// distance, its sphere packing fraction and the fill of a closed mesh with its
// nodes. Four kinds: simple cubic, body-centred cubic, face-centred cubic and
// hexagonal close-packed. Lattices are immutable values; callers hold them
// through std::shared_ptr<crystal_t>. Any number of threads may use one
// lattice at once.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/cell_hash.h"
#include "kerfwork/geom/geom_helpers.h"

#include <vector>

namespace kerfwork {

// A set of node indices; its iteration order means nothing.
using node_set = cell_set_t;

// Drawing order: true when (a.k, a.j, a.i) is lexicographically greater than
// (b.k, b.j, b.i), so sorting by it lists the highest layer first.
bool node_index_greater(const vec_t<3, int>& a, const vec_t<3, int>& b);

// The most nodes a fill returns; a fill that would hold more fails.
constexpr int max_fill_nodes = 10000000;

class crystal_t {
public:
  virtual ~crystal_t() = default;
  // The position of node (i, j, k); any index is accepted.
  virtual vec_t<3> node_position(int i, int j, int k) const = 0;
  // The index offsets of a node's nearest neighbours, in a fixed order.
  virtual std::vector<vec_t<3, int>> neighbours() const = 0;
  // The distance between nearest-neighbour nodes.
  virtual double min_distance() const = 0;
  // The fraction of space filled by spheres of diameter min_distance() on the nodes.
  virtual double packing_fraction() const = 0;
  // The nodes whose positions lie inside the closed mesh bounded by
  // `triangles` (empty gives an empty set), by casting one jittered ray per
  // column of nodes; two fills of the same input give the same set.
  // Throws data_error "uneven number of intersections through object, mesh is
  // open or non-manifold." when a ray keeps crossing the surface an odd
  // number of times (an open or non-manifold mesh), "grid resolution is too
  // fine, exceeded 10000000 nodes" when the result, the columns to cast or the
  // index range exceed max_fill_nodes or int, and data_error too for a
  // corner that is not finite or a spacing that is 0 or not finite. Cost: one
  // tree build over the triangles, then one segment query per column; memory
  // is bounded by max_fill_nodes whatever the input.
  virtual node_set fill(const std::vector<triangle_t>& triangles) const = 0;
};

// Nodes at origin + spacing (i, j, k); six neighbours along the axes.
class cubic_crystal_t : public crystal_t {
public:
  double spacing;
  double inv_spacing;
  vec_t<3> origin;

  cubic_crystal_t(double spacing_, const vec_t<3>& origin_)
      : spacing(spacing_), inv_spacing(1.0 / spacing_), origin(origin_)
  {
  }

  vec_t<3> node_position(int i, int j, int k) const override;
  // (-1,0,0), (1,0,0), (0,-1,0), (0,1,0), (0,0,-1), (0,0,1).
  std::vector<vec_t<3, int>> neighbours() const override;
  double min_distance() const override { return spacing; }
  double packing_fraction() const override;
  node_set fill(const std::vector<triangle_t>& triangles) const override;

  // The nodes whose cell, the cube of edge `spacing` centred on the node,
  // overlaps a triangle (conservative voxelisation; the mesh need not be
  // closed). A triangle on the boundary between two layers of cells marks
  // the upper one. Throws data_error "grid resolution is too fine, exceeded
  // 10000000 nodes" beyond max_fill_nodes nodes or the range of int, and
  // data_error for a corner that is not finite or a spacing that is 0 or not
  // finite. Cost: proportional to the cells each triangle touches.
  node_set surface_nodes(const std::vector<triangle_t>& triangles) const;
};

// Body-centred cubic of cube edge a: the inner cubic lattice of spacing a/2
// restricted to indices whose components are all even or all odd.
class bcc_crystal_t : public crystal_t {
public:
  cubic_crystal_t cubic;

  bcc_crystal_t(double a, const vec_t<3>& origin) : cubic(a / 2, origin) {}

  vec_t<3> node_position(int i, int j, int k) const override { return cubic.node_position(i, j, k); }
  // The eight (±1, ±1, ±1), first component slowest.
  std::vector<vec_t<3, int>> neighbours() const override;
  double min_distance() const override;
  double packing_fraction() const override;
  node_set fill(const std::vector<triangle_t>& triangles) const override;
};

// Face-centred cubic of cube edge a: the inner cubic lattice of spacing a/2
// restricted to indices of even sum.
class fcc_crystal_t : public crystal_t {
public:
  cubic_crystal_t cubic;

  fcc_crystal_t(double a, const vec_t<3>& origin) : cubic(a / 2, origin) {}

  vec_t<3> node_position(int i, int j, int k) const override { return cubic.node_position(i, j, k); }
  // The twelve offsets with two components ±1 and one 0, first component slowest.
  std::vector<vec_t<3, int>> neighbours() const override;
  double min_distance() const override;
  double packing_fraction() const override;
  node_set fill(const std::vector<triangle_t>& triangles) const override;
};

// Hexagonal close-packed (stacking period three) of touching distance s: node
// (i, j, k) lies at origin + s (i a1 + j a2 + k a3) with the unit vectors
// a1 = (1, 0, 0), a2 = (1/2, √3/2, 0), a3 = (1/2, √3/6, √6/3), the columns of
// `warp`; `cubic` is the unsheared lattice of spacing s at unwarp · origin.
// The constructor asserts "(warp*unwarp-mat_t<3>::id()).norm() < 1e-10".
class hcp_crystal_t : public crystal_t {
public:
  mat_t<3> warp;
  mat_t<3> unwarp;
  cubic_crystal_t cubic;

  hcp_crystal_t(double s, const vec_t<3>& origin);

  vec_t<3> node_position(int i, int j, int k) const override;
  // ±a1, ±a2, ±(a2 - a1), ±a3, ±(a3 - a1), ±(a3 - a2), each followed by its negation.
  std::vector<vec_t<3, int>> neighbours() const override;
  double min_distance() const override { return cubic.spacing; }
  double packing_fraction() const override;
  node_set fill(const std::vector<triangle_t>& triangles) const override;
};

}  // namespace kerfwork
