#pragma once
// The simple sheet layout: parts as axis-aligned boxes, never turned, packed
// by recursive splitting of the free room of each sheet.
//
// Every part is treated as its drawn box (its outlines' box, with the label
// strokes that reach past it) grown by the part offset on every side (its
// need), so neighbours are at least twice the offset apart and the sheet
// edge at least the offset away. Parts go largest box area first (ties
// keep their input order); each takes the smallest free rectangle that holds
// it on the first sheet that has one (a later rectangle of equal size wins),
// else a new sheet. A sheet is a tree of cuts, kd_tree_t, whose leaves are
// placed parts or free rectangles. The cuts leave free room in pieces that
// no part may span; so, last, the parts of the last sheet are tried, largest
// first, in the free room of the sheets before it (the lowest, then
// leftmost, place on the first such sheet where the need overlaps no other
// part's): when all of them find room, the sheet is given up and the one
// before it tried the same way, until a sheet keeps a part (or the search
// has spent its budget of 2e7 place tests, a fixed count).
//
// A part whose need exceeds the sheet gets a sheet of its own and sticks out
// of it; the free rectangles beside it are clipped to the sheet, so every
// part that fits the sheet lies inside its sheet. No exception of its own;
// the "BAD" print-out of find_layout_split is the only failure report.
// Cost: each part scans the sheets in order and each tree depth-first,
// skipping every subtree that holds no free rectangle large enough for the
// need (each node keeps the extents of its largest free rectangles); the
// roots' extents are also kept side by side in one array, so that a sheet
// without room costs a test of a few numbers without touching its tree, and
// a search about the depth of the tree: near O(parts x depth) node visits in
// practice, O(parts x nodes) at worst. While it lays out, the layout keeps
// each sheet's tree in one block of nodes linked by index (64 bytes each, a
// cut's two children side by side), not as kd_tree_t nodes each allocated on
// its own: a small part that goes into an earlier sheet's free room visits
// that sheet's tree out of the processor's cache, and fewer, closer nodes
// cost fewer misses. build_layout_tree copies the blocks into kd_tree_t
// trees, field for field, for the callers that walk the trees.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/layout/layout_info.h"

#include <boost/container/small_vector.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace kerfwork {

class kd_tree_t;
using kd_tree_ptr = std::shared_ptr<kd_tree_t>;
using part_ptr = std::shared_ptr<part_t>;

// A node of a sheet's cut tree. Nodes store no origin: the root lies at
// (0, 0), a cut node's first child at the node's origin, its second at the
// origin + `split` along `axis`.
class kd_tree_t {
public:
  // A free rectangle.
  kd_tree_t(double width, double height);
  // A part leaf: size = the part's drawn box extent + 2 pad.
  kd_tree_t(part_ptr part, const vec_t<2>& pad);
  // A cut node, updated from its children.
  kd_tree_t(int axis, double split, kd_tree_ptr first, kd_tree_ptr second);

  // Neither a part nor children: a free rectangle.
  bool is_empty() const { return !part && !first; }

  // On a free rectangle of size (W, H): the subtree that replaces it, with
  // the part in a column of the need's width at its left (column first) when
  // that leaves the larger free rectangle, else at its lower-left corner.
  // The result's size is (W, H).
  kd_tree_ptr place(part_ptr part, const vec_t<2>& pad) const;

  // size, largest_free and maximal_free from the part or children;
  // update_all bottom-up.
  void update();
  void update_all();

  // Recomputes maximal_free alone from the children (a cut node), after a
  // free rectangle below was replaced; false when it did not change, so
  // that neither do the ancestors'.
  bool update_maximal_free();

  // Appends a LayoutInfo (angle 0, part, no polygons) per part leaf, first
  // children first, placed so that the part's drawn box starts at its leaf
  // origin + pad.
  void collect(std::vector<LayoutInfo>& out, const vec_t<2>& origin) const;

  // Diagnostic print-outs to standard output.
  void dump(int depth, const vec_t<2>& origin) const;
  void walk(const vec_t<2>& origin) const;

  // Drawing of the tree as PostScript (sheet_print.cpp). print_parts draws
  // every part as collect places it; print adds the frame chosen by the
  // flags (corner marks, rectangle, notched, in that order of preference)
  // with the root's size as the sheet size; print_page writes one
  // PostScript page holding the tree and its rectangle frame. The stream is
  // the caller's; write errors are not reported.
  void print_parts(std::FILE* file, const vec_t<2>& origin, double scale,
                   const std::vector<vec_t<3>>& filter) const;
  void print(std::FILE* file, const vec_t<2>& origin, const vec_t<2>& margin, double scale,
             const std::vector<vec_t<3>>& filter, bool rectangle, bool corner_marks, bool notched) const;
  void print_page(std::FILE* file, const vec_t<2>& margin, double scale,
                  const std::vector<vec_t<3>>& filter) const;

  int axis = -1;           // -1 leaf; 0 children side by side along x; 1 along y
  double split = 0;        // offset of the second child along the axis
  vec_t<2> pad;            // a part leaf's margin on each side
  vec_t<2> size;           // the node's extent
  kd_tree_ptr first, second;
  part_ptr part;
  vec_t<2> largest_free;   // largest free rectangle below, by squared diagonal
  // The search index of a cut node: the extents of the free rectangles below
  // that no other free rectangle below holds in both directions, by
  // increasing width (so decreasing height); a free rectangle below holds a
  // need if and only if one of these does. Empty in leaves (a free
  // rectangle stands for itself), and without extents that are not numbers.
  boost::container::small_vector<vec_t<2>, 2> maximal_free;
};

// The layout of `parts` on sheets of page_width x page_height (inches), each
// part grown by part_offset: build_layout_tree, then collect_layout, then the
// last sheets' parts moved into the earlier sheets' free room (above), a
// moved part appended to its new sheet's list. No parts give no sheets.
layout_t layout_parts_simple(std::vector<part_ptr> parts, double page_width, double page_height,
                             double part_offset);

// The cut trees, one root per sheet in order. Sorts its own copy of the list,
// without the parts drop_non_finite_parts leaves out (finite_parts.h).
std::vector<kd_tree_ptr> build_layout_tree(std::vector<part_ptr> parts, double page_width,
                                           double page_height, double part_offset);

// One sheet per root, its parts in depth-first order.
layout_t collect_layout(const std::vector<kd_tree_ptr>& roots);

// The search of one sheet: the smallest free rectangle below `node` that
// holds the part's need (a later one of equal size replaces an earlier one).
// `slot` is the pointer that holds `node`; the chosen rectangle and its slot
// come back in best_node and best_slot, its size in best (in/out: only a
// rectangle no larger than `best` in both directions is taken). Subtrees
// whose maximal_free holds no extent as large as the need are skipped; an
// index left stale by a free rectangle replaced with place() (whose free
// rectangles are no larger) only skips less.
void find_best_region(const kd_tree_ptr& node, kd_tree_ptr* slot, const part_ptr& part,
                      const vec_t<2>& pad, vec_t<2>& best, kd_tree_ptr& best_node, kd_tree_ptr*& best_slot);

// Inserts the part below `node` (a free rectangle or a cut node, never a part
// leaf), descending into the child whose largest free rectangle holds the
// need and is the smaller; returns the node. When no child holds it, prints
// the "BAD" report and leaves the subtree as it was.
kd_tree_ptr find_layout_split(kd_tree_ptr node, const part_ptr& part, const vec_t<2>& pad);

// Per sheet, the summed polys_area of its parts over the sheet area.
std::vector<double> layout_coverage(const layout_t& layout, double page_width, double page_height);

}  // namespace kerfwork
