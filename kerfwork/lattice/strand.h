#pragma once
// Strands: one closed chain of small pieces, the elements, running through the
// nodes of a cubic lattice. Every node starts with its own short loop of
// elements around it; strand_building.h splices neighbouring loops into one.
//
// Three kinds share the base strand_t:
// - cubic_strand_t (kind 0): eight elements per node, the corners of the
//   half-step cube around it, pieces shaped as 1 x 2 x 4 boxes;
// - tet_strand_t (kind 1): six elements per node, the half-step points on the
//   six lattice edges, pieces shaped as tetrahedra cut from a unit cube;
// - bcc_tet_strand_t (kind 2): the tetrahedral rules on a lattice sheared into
//   body-centred form (warp below), pieces shaped as disphenoids.
//
// An element is (i, j, k, code): its node and a code whose meaning depends on
// the kind. Direction codes, shared by every operation here: 0 -x, 1 +x,
// 2 -y, 3 +y, 4 -z, 5 +z (2 axis + 1 for the positive sense). All positions
// are in lattice index units, node (i, j, k) at (i, j, k) before any shear.
//
// Strands are plain values, copied freely; the rotation and shape operations
// compute on each call and keep nothing. Nothing here allocates beyond the
// element vectors and results, and any number of threads may read one strand.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/base/quat.h"

#include <iosfwd>
#include <vector>

namespace kerfwork {

using lattice_node_t = vec_t<3, int>;
using strand_element_t = vec_t<4, int>;

// The element (node, code).
strand_element_t make_element(const lattice_node_t& node, int code);
// The node an element belongs to.
lattice_node_t element_node(const strand_element_t& e);

// node plus the unit step of direction code 0..5; asserts the code's range.
lattice_node_t lattice_step(const lattice_node_t& node, int direction);

// The direction code from node a towards node b: the axis of the largest
// |b - a| component (ties to x over y, y over z), the negative code when b - a
// is negative on it. Equal nodes give 1 (+x).
int lattice_direction(const lattice_node_t& a, const lattice_node_t& b);

// For unit vectors a and b, the rotation by acos(clamp(a . b, -1, 1)) about
// a x b; opposite vectors give the half turn about x (the zero axis counts as
// x), equal vectors the identity.
quat rotation_between(const vec_t<3>& a, const vec_t<3>& b);

// The rotation that carries the direction of a onto +x, then turns about x
// until b lies in the x-y plane with positive y. When b is (within 1e-6)
// parallel to a, only the first rotation.
quat frame_rotation(const vec_t<3>& a, const vec_t<3>& b);

// The body-centred shear: rows (1, -1/3, 1/3), (0, 2√2/3, √2/3), (0, 0, √6/3);
// its columns are unit vectors at the tetrahedral angle.
mat_t<3> bcc_warp();
// The inverse of bcc_warp().
mat_t<3> bcc_unwarp();

// Writes "[i,j,k,code]".
void print_element(std::ostream& out, const strand_element_t& e);
// Writes "[", the elements separated by ", ", "]".
void print_elements(std::ostream& out, const std::vector<strand_element_t>& elements);

class strand_t {
public:
  // In loop order; the last element links back to the first.
  std::vector<strand_element_t> elements;

  // An empty strand.
  strand_t() = default;
  virtual ~strand_t() = default;
  strand_t(const strand_t&) = default;
  strand_t& operator=(const strand_t&) = default;

  // turn_kind(i) for every element, in order; empty for an empty strand.
  virtual std::vector<int> turn_kinds() const;
  // parity(i) for every element, in order.
  virtual std::vector<int> parities() const;
  // Whether an element of code `code` lies on the side of its node facing
  // direction code `direction`. Asserts the code's range.
  virtual bool faces(int code, int direction) const = 0;
  // The element of the neighbouring node towards `direction` that meets e.
  virtual strand_element_t partner(const strand_element_t& e, int direction) const = 0;
  // How the chain turns at element i (0 .. n - 1 of a non-empty strand).
  virtual int turn_kind(int i) const = 0;
  virtual int parity(int i) const = 0;
  // 0 cubic, 1 tetrahedral, 2 body-centred tetrahedral.
  virtual int kind() const = 0;
  // Where e lies, in lattice index units.
  virtual vec_t<3> position(const strand_element_t& e) const = 0;
  // The distance between consecutive elements.
  virtual double link_length() const = 0;
  // The corners of one element's piece (four or eight points).
  virtual std::vector<vec_t<3>> element_shape() const = 0;
  // The rotations that orient the piece of element i + 1 after that of i.
  virtual quat bend(int i) const = 0;
  virtual quat twist(int i) const = 0;

protected:
  // The elements of this loop and `other` joined into one loop, by replacing
  // a link between two elements of node a that face b with the link between
  // their partners in `other` (b a neighbour of a). Prints a line for each
  // facing pair whose partners are not linked in `other`, and when no pair
  // joins, "could not merge strands ..." and returns no elements.
  // Cost: O(n m) for element counts n and m.
  std::vector<strand_element_t> splice(const strand_t& other, const lattice_node_t& a,
                                       const lattice_node_t& b) const;
};

class tet_strand_t : public strand_t {
public:
  tet_strand_t() = default;
  // The node's loop: codes 0, 1, 2, 3, 4, 5.
  explicit tet_strand_t(const lattice_node_t& node);

  // This loop and `other` spliced at neighbouring nodes a (of this) and b (of
  // other); an empty strand when they cannot be (see splice). Prints to
  // log_out(). This strand is unchanged.
  tet_strand_t merge(const tet_strand_t& other, const lattice_node_t& a, const lattice_node_t& b) const;

  bool faces(int code, int direction) const override;
  strand_element_t partner(const strand_element_t& e, int direction) const override;
  int turn_kind(int i) const override;
  int parity(int i) const override;
  int kind() const override { return 1; }
  vec_t<3> position(const strand_element_t& e) const override;
  double link_length() const override;
  std::vector<vec_t<3>> element_shape() const override;
  quat bend(int i) const override;
  quat twist(int i) const override;
};

class bcc_tet_strand_t : public tet_strand_t {
public:
  bcc_tet_strand_t() = default;
  explicit bcc_tet_strand_t(const lattice_node_t& node) : tet_strand_t(node) {}

  // As tet_strand_t::merge, keeping the kind.
  bcc_tet_strand_t merge(const bcc_tet_strand_t& other, const lattice_node_t& a, const lattice_node_t& b) const;

  int kind() const override { return 2; }
  // bcc_warp() times the tetrahedral position.
  vec_t<3> position(const strand_element_t& e) const override;
  double link_length() const override;
  std::vector<vec_t<3>> element_shape() const override;
};

class cubic_strand_t : public strand_t {
public:
  cubic_strand_t() = default;
  // The node's loop around the corners of its cube (bit 0 x, bit 1 y, bit 2
  // z): codes 0, 1, 5, 4, 6, 7, 3, 2 when i ^ j ^ k is even, else 0, 1, 3, 2,
  // 6, 7, 5, 4.
  explicit cubic_strand_t(const lattice_node_t& node);

  // As tet_strand_t::merge, keeping the kind.
  cubic_strand_t merge(const cubic_strand_t& other, const lattice_node_t& a, const lattice_node_t& b) const;

  bool faces(int code, int direction) const override;
  strand_element_t partner(const strand_element_t& e, int direction) const override;
  // 0 inside a straight run of links; at a run's end 2 (leaves in the sense
  // it entered), 4 (turns back), 1 or 3 (a quarter turn of either hand).
  int turn_kind(int i) const override;
  int parity(int) const override { return 0; }
  int kind() const override { return 0; }
  vec_t<3> position(const strand_element_t& e) const override;
  double link_length() const override { return 0.5; }
  std::vector<vec_t<3>> element_shape() const override;
  quat bend(int i) const override;
  quat twist(int i) const override;
};

}  // namespace kerfwork
