#pragma once
// kerfwork::abb_tree_t<d, k>: a static hierarchy of axis-aligned bounding
// boxes over a fixed list of elements in d = 2 or 3 dimensions, of kind k = 0
// points, 1 segments, 2 triangles (3-D only). The engine uses five instances:
// <2,0>, <2,1>, <3,0>, <3,1>, <3,2>.
//
// Layout: `leaves` holds one leaf per element (its `index` is the element's
// position in the list given to init, its `element` a copy); `nonleaves` holds
// the leaves - 1 inner nodes in post-order, right subtree first, so `root` is
// the last of them (or the single leaf, or null when empty). A node is a leaf
// exactly when index >= 0. Both are views of one block the tree owns, inner
// nodes first; node pointers point into it and stay valid until the next init
// or assignment. Every box contains the boxes below it.
//
// Build: midpoint split of the leaf-box centres on their widest axis (ties to
// the lower axis), falling back to the middle of the range when one side would
// be empty. Past 64 levels of such splits the tree splits at the median
// instead, so depth stays below 64 + log2(n) whatever the coordinates (skewed
// inputs would otherwise nest one leaf per level and overflow the stack).
// O(n log n) time; the partitions move small (centre, index) entries, and
// every node is written once, at its final place, into storage that nothing
// fills beforehand. Allocates the node block (kept by a later init that fits
// in it) and a scratch array of n * (d + 1) words, freed before init returns.
// Trees of tens of thousands of elements and more are built on several
// threads (parallel_for.h), node for node the tree one thread builds.
//
// Queries walk from the root with a small fixed stack (no allocation), prune by
// node boxes, and never change the tree except update_leaf. Boxes compare
// exactly and inclusively. Copies and assignments rebuild from the source's
// elements; moves keep the nodes.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/segment_slab.h"

#include <cfloat>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

namespace kerfwork {

template <int d>
struct abb_node_t {
  int index = -1;
  box_t<d> box;
};

template <int d>
struct abb_nonleaf_t : abb_node_t<d> {
  abb_node_t<d>* left = nullptr;
  abb_node_t<d>* right = nullptr;
};

template <int d, int k>
struct abb_element;
template <int d>
struct abb_element<d, 0> {
  using type = vec_t<d>;
};
template <int d>
struct abb_element<d, 1> {
  using type = seg_t<d>;
};
template <>
struct abb_element<3, 2> {
  using type = triangle_t;
};

template <int d, int k>
struct abb_leaf_t : abb_node_t<d> {
  typename abb_element<d, k>::type element;
};

// Hits of the segment queries; only segment trees in 2-D and triangle trees
// report them. A default hit has t = DBL_MAX and no leaf.
template <int d, int k>
struct abb_hit_t;

template <>
struct abb_hit_t<2, 1> {
  double t = DBL_MAX;        // along the query segment, 0 at its start, 1 at its end
  vec_t<2> point;
  const abb_leaf_t<2, 1>* leaf = nullptr;
};

template <>
struct abb_hit_t<3, 2> {
  double t = DBL_MAX;
  vec_t<3> point;
  vec_t<3> bary;             // weights of the triangle's corners at the hit
  bool grazing = false;      // |n . (e - s)| / |e - s| < 1e-8
  bool front = false;        // the segment runs against the normal or along the plane
  const abb_leaf_t<3, 2>* leaf = nullptr;
};

// Whether a tree of dimension d over k-simplices answers segment and inside queries.
template <int d, int k>
inline constexpr bool abb_has_hits = (d == 2 && k == 1) || (d == 3 && k == 2);

template <int d, int k>
class abb_tree_t {
  static_assert((d == 2 || d == 3) && (k == 0 || k == 1 || (k == 2 && d == 3)), "no such tree");

public:
  using element_t = typename abb_element<d, k>::type;
  using node_t = abb_node_t<d>;
  using nonleaf_t = abb_nonleaf_t<d>;
  using leaf_t = abb_leaf_t<d, k>;
  using hit_t = abb_hit_t<d, k>;

  static constexpr bool has_hits = abb_has_hits<d, k>;

  node_t* root = nullptr;
  std::span<nonleaf_t> nonleaves;
  std::span<leaf_t> leaves;

  abb_tree_t() = default;
  explicit abb_tree_t(const std::vector<element_t>& elements) { init(elements); }
  abb_tree_t(const abb_tree_t& other) { init(other.elements()); }
  abb_tree_t(abb_tree_t&& other) noexcept;
  abb_tree_t& operator=(const abb_tree_t& other);
  abb_tree_t& operator=(abb_tree_t&& other) noexcept;

  // Discards the old nodes and builds anew. Throws data_error (assertion
  // "nonleaves.size() == leaves.size()-1") only on an internal fault.
  void init(const std::vector<element_t>& elements);
  // The same over the n elements element(0) .. element(n - 1), without a
  // list of them: the tree init gives for that list. element(i) is asked
  // twice for each i, from any of the threads the build uses.
  using element_source_t = std::function<element_t(std::size_t)>;
  void init(std::size_t n, const element_source_t& element);

  // The element list of the last build in its order, with the geometry that
  // leaf updates have stored since.
  std::vector<element_t> elements() const;

  // The root's box; a shared empty box for an empty tree.
  const box_t<d>& bounding_box() const;

  // The leaf nearest to p whose distance (point, segment or triangle distance)
  // is strictly below max_distance; null when none. Among equal distances the
  // first one reached wins (nearer box first, right child on equal boxes).
  const leaf_t* closest_within(const vec_t<d>& p, double max_distance) const;

  // Appends every leaf whose box meets q, left before right; out is not cleared.
  void query_box(const box_t<d>& q, std::vector<const leaf_t*>& out) const;

  // Moves leaf `i` from geometry `old` (what it holds now) to `now`: every box
  // on the root-to-leaf path grows to hold the new box; none shrinks. Throws
  // data_error when no path of boxes containing old's box leads to leaf i.
  void update_leaf(int i, const element_t& old, const element_t& now);

  // Debugging aid: false, with a report on the log's error stream, when a triangle
  // leaf lies nearer to p than its own box.
  bool check_leaf_distance(const node_t* node, const vec_t<3>& p) const
    requires(d == 3 && k == 2);

  // Appends a hit for every leaf that the segment s-e crosses, in tree order.
  void intersect_segment(const vec_t<d>& s, const vec_t<d>& e, std::vector<hit_t>& out) const
    requires(abb_has_hits<d, k>);

  // intersect_segment without the triangles that share a corner with the
  // segment: a triangle with a corner at exactly s or e is passed over, before
  // any test, when touches(its index) holds; other triangles are tested as
  // intersect_segment tests them. For the edges of a mesh, whose neighbours
  // around both ends all meet the edge at an end, this spares the crossing
  // test on a dozen triangles per edge.
  void intersect_segment(const vec_t<3>& s, const vec_t<3>& e, std::vector<hit_t>& out,
                         const std::function<bool(int)>& touches) const
    requires(d == 3 && k == 2);

  // Whether the segment s-e passes through an edge or corner of a triangle,
  // within 1e-9 of its weights: there rounding may let both triangles at an
  // edge miss the segment (or both report it), so counts of intersect_segment's
  // hits along it cannot be trusted. False for an empty tree or a zero-length
  // segment; segments in a triangle's plane are not reported. Costs one walk
  // of the boxes the segment meets.
  bool segment_meets_triangle_border(const vec_t<3>& s, const vec_t<3>& e) const
    requires(d == 3 && k == 2);

  // Replaces `hit` by a hit with a strictly smaller t, if there is one.
  void first_intersection(const vec_t<d>& s, const vec_t<d>& e, hit_t& hit) const
    requires(abb_has_hits<d, k>);

  // Whether p lies inside the closed outline (2-D) or closed surface (3-D), by
  // the parity of crossings of a probe segment from p to beyond the tree's box.
  // A probe that meets an edge or corner, or grazes an element, is cast again
  // in another direction, so shared edges are never counted twice or missed.
  bool contains(const vec_t<d>& p) const
    requires(abb_has_hits<d, k>);

  // Segments in which the plane (o, n) cuts the triangles, in tree order;
  // `result` must be empty (assertion "!result.size()"). When a corner lies on
  // the plane the plane is shifted along n by 1e-8 of the box's largest
  // dimension and the cut repeated (only the last pass is returned); after 32
  // shifts, or when a shift rounds away (no extent, far from the origin),
  // throws degeneracy_error and leaves `result` empty. With `by_faces`, each
  // segment runs along n x (the triangle's normal by its corner order), so
  // that, seen from the side n points to, the cuts of a closed outward mesh
  // run counter-clockwise around its material; without, as
  // is_intersect_triangle_plane gives them.
  void intersect_plane(const vec_t<3>& o, const vec_t<3>& n, std::vector<segment3_t>& result,
                       bool by_faces = false) const
    requires(d == 3 && k == 2);

private:
  // The block behind nonleaves and leaves, and its size in bytes.
  std::unique_ptr<std::byte[]> storage_;
  std::size_t storage_bytes_ = 0;
};

// One query segment tested against single leaves of a triangle tree the way
// intersect_segment tests each leaf it reaches, for a caller that picks the
// leaves itself (from another query) and wants the hits, bit for bit, that
// intersect_segment reports for them. The walk reaches a leaf exactly when
// the segment meets the leaf's box (the boxes above contain it, and the box
// test is monotone), so hit() is that box test and then the triangle test.
class abb_segment_probe_t {
public:
  abb_segment_probe_t(const vec_t<3>& s, const vec_t<3>& e) : slab_(s, e), line_(s, e) {}

  // Whether intersect_segment(s, e) reports `leaf`; then `hit` is its hit.
  bool hit(const abb_leaf_t<3, 2>& leaf, abb_hit_t<3, 2>& hit) const;

private:
  segment_slab_t<3> slab_;
  segment_line_t line_;
};

}  // namespace kerfwork
