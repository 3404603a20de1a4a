// abb_tree_t: the build and the queries. The build is the classic top-down
// construction of a bounding-volume hierarchy, a spatial-median (midpoint)
// split of the element centres on the widest axis with an object-median
// fallback, as in C. Ericson, "Real-Time Collision Detection" (Morgan
// Kaufmann, 2005), section 6.2. Queries descend only into boxes that can
// hold an answer (branch and bound for the closest element).
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/abb_probe.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/segment_slab.h"
#include "kerfwork/geom/triangle.h"
#include "platform/winapi/winapi.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <numbers>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

namespace kerfwork {

namespace {

// Levels of midpoint splits before the build switches to median splits; with
// them no tree is deeper than max_depth, which sizes the query stacks.
constexpr int midpoint_levels = 64;
constexpr int max_depth = 128;

template <int d>
box_t<d> element_box(const vec_t<d>& p) { return box_t<d>(p); }
template <int d>
box_t<d> element_box(const seg_t<d>& s) { return bounding_box(s); }
inline box_t<3> element_box(const triangle_t& t) { return bounding_box(t); }

template <int d>
double element_distance(const vec_t<d>& e, const vec_t<d>& p) { return length(p - e); }
template <int d>
double element_distance(const seg_t<d>& e, const vec_t<d>& p) { return segment_distance(e, p); }
inline double element_distance(const triangle_t& e, const vec_t<3>& p) { return triangle_distance(p, e); }

// A fixed-size stack for the iterative walks; the build bounds the depth.
template <typename T>
class walk_stack_t {
public:
  void push(const T& v) { items_[size_++] = v; }
  T pop() { return items_[--size_]; }
  bool empty() const { return size_ == 0; }

private:
  T items_[max_depth + 2];
  int size_ = 0;
};

// Calls visit(leaf) for every leaf below the nodes for which enter(box) holds,
// left before right. Children are tested before they are stacked, so only
// nodes that will be entered pass through the stack.
template <int d, typename Leaf, typename Enter, typename Visit>
void walk(const abb_node_t<d>* root, Enter&& enter, Visit&& visit)
{
  if (!root || !enter(root->box))
    return;
  walk_stack_t<const abb_node_t<d>*> stack;
  const abb_node_t<d>* node = root;
  for (;;) {
    if (node->index >= 0) {
      visit(*static_cast<const Leaf*>(node));
    } else {
      const auto* inner = static_cast<const abb_nonleaf_t<d>*>(node);
      const bool left = enter(inner->left->box);
      const bool right = enter(inner->right->box);
      if (left) {
        if (right)
          stack.push(inner->right);
        node = inner->left;
        continue;
      }
      if (right) {
        node = inner->right;
        continue;
      }
    }
    if (stack.empty())
      return;
    node = stack.pop();
  }
}

// Asks for huge pages behind a large, not yet touched block. A big tree's
// build is otherwise dominated by page faults on its fresh node storage
// (hundreds of MB at a million triangles). Pure advice.
void advise_huge_pages(const void* data, std::size_t bytes)
{
  winapi::adviseHugePages(data, bytes);
}

// The build works on a compact array of (centre sum, element index) entries
// and partitions that instead of the leaves: moving an entry of d + 1 words
// is much cheaper than moving a leaf with its element. A leaf is written once, when
// its range has shrunk to one position, so the leaves come out in the order
// the partitions of the leaves themselves would give. Inner boxes are the
// union of the two child boxes, which equals the union of the leaf boxes
// below. Nodes are constructed in place in the tree's block, each once, with
// its final value; the entries live in an array nothing fills in advance.
//
// Where every node goes follows from the ranges alone: the subtree over
// positions [a, b) holds b - a - 1 inner nodes, its right subtree's first,
// then its left subtree's, then its own root (post-order, right first). So
// the subtrees below the first few splits of a large tree are built at once
// on several threads (parallel_for), each writing only its own slots, and the
// tree is the one a single thread builds. The first splits themselves run a
// level at a time, the ranges of a level at once.
template <int d, int k>
class tree_builder_t {
public:
  using tree_t = abb_tree_t<d, k>;
  using element_t = typename tree_t::element_t;
  using source_t = typename tree_t::element_source_t;
  using node_t = abb_node_t<d>;
  using leaf_t = abb_leaf_t<d, k>;
  using nonleaf_t = abb_nonleaf_t<d>;

  // Builds over the n elements of `element` (n not 0) into room for n - 1
  // inner nodes and n leaves.
  tree_builder_t(std::size_t n, const source_t& element, nonleaf_t* nonleaves, leaf_t* leaves)
    : n_(n), element_(element), nonleaves_(nonleaves), leaves_(leaves)
  {
  }

  // The root; afterwards n - 1 inner nodes and every leaf are written.
  node_t* run()
  {
    make_entries();
    const int n = static_cast<int>(n_);
    if (n == 1)
      return place_leaf(0);
    if (n < parallel_size || max_threads() < 2)
      return build_inner(0, n, 0, 0);
    return build_in_parallel(n);
  }

private:
  // Below this many elements a tree is built on one thread; a parallel build
  // splits until its subtrees are about n / (subtrees_per_thread * threads).
  static constexpr int parallel_size = 1 << 15;
  static constexpr int subtrees_per_thread = 8;

  struct entry_t {
    std::array<double, d> key;  // min + max of the leaf box per axis: twice its centre
    int index;
  };

  // The box of the centre sums of some entries. Halved at the end, it is the
  // box of their centres as box_t::extend would gather them from
  // box_t::center (which rounds the same way): halving is monotone, so it
  // commutes with taking the least and the greatest. Neither that nor the
  // order in which entries come changes more than the sign of a zero bound,
  // which no split axis or threshold depends on; NaN sums are passed over
  // in any order.
  struct sum_box_t {
    std::array<double, d> lo, hi;

    sum_box_t()
    {
      lo.fill(DBL_MAX);
      hi.fill(-DBL_MAX);
    }

    void extend(const entry_t& e)
    {
      for (int i = 0; i < d; ++i) {
        lo[i] = std::min(lo[i], e.key[i]);
        hi[i] = std::max(hi[i], e.key[i]);
      }
    }

    // extend() for an entry without NaN: the same bounds, each kept in place
    // (one instruction per bound where extend() needs copies to pass NaN over).
    void extend_by_number(const entry_t& e)
    {
      for (int i = 0; i < d; ++i) {
        lo[i] = lo[i] < e.key[i] ? lo[i] : e.key[i];
        hi[i] = hi[i] > e.key[i] ? hi[i] : e.key[i];
      }
    }

    // Joins the bounds of `other`, gathered by extend_by_number().
    void join_numbers(const sum_box_t& other)
    {
      for (int i = 0; i < d; ++i) {
        lo[i] = lo[i] < other.lo[i] ? lo[i] : other.lo[i];
        hi[i] = hi[i] > other.hi[i] ? hi[i] : other.hi[i];
      }
    }

    box_t<d> halved() const
    {
      box_t<d> box;
      for (int i = 0; i < d; ++i) {
        box.min[i] = lo[i] / 2.0;
        box.max[i] = hi[i] / 2.0;
      }
      return box;
    }
  };

  // Fills the entries in element order, in blocks on several threads.
  void make_entries()
  {
    const std::size_t n = n_;
    entries_ = std::make_unique_for_overwrite<entry_t[]>(n);
    advise_huge_pages(entries_.get(), n * sizeof(entry_t));
    constexpr std::size_t block = 1 << 14;
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<char> nan(blocks, 0);
    parallel_for(blocks, [&](std::size_t b) {
      for (std::size_t i = b * block; i < std::min(n, (b + 1) * block); ++i) {
        const box_t<d> box = element_box(element_(i));
        entry_t& e = entries_[i];
        for (int j = 0; j < d; ++j) {
          e.key[j] = box.min[j] + box.max[j];
          nan[b] = nan[b] || std::isnan(e.key[j]);
        }
        e.index = static_cast<int>(i);
      }
    });
    has_nan_ = std::find(nan.begin(), nan.end(), 1) != nan.end();
  }

  struct split_t {
    int axis;
    double threshold;  // the centres' midpoint on axis, doubled like the entries' keys
  };

  // The axis of the largest absolute extent of the leaf-box centres in
  // [a, b) (ties go to the lower axis) and their midpoint on it. One
  // function, so the centres' box stays in registers.
  split_t choose_split(int a, int b) const
  {
    sum_box_t sums;
    const entry_t* entries = entries_.get();
    if (has_nan_) {
      for (int i = a; i < b; ++i)
        sums.extend(entries[i]);
    } else {
      // Even and odd entries apart, so neither waits on the other's bounds.
      sum_box_t odd;
      int i = a;
      for (; i + 1 < b; i += 2) {
        sums.extend_by_number(entries[i]);
        odd.extend_by_number(entries[i + 1]);
      }
      if (i < b)
        sums.extend_by_number(entries[i]);
      sums.join_numbers(odd);
    }
    const box_t<d> centres = sums.halved();
    const vec_t<d> extent = centres.dims();
    int axis = 0;
    for (int i = 1; i < d; ++i)
      if (std::abs(extent[i]) > std::abs(extent[axis]))
        axis = i;
    return {axis, centres.min[axis] + centres.max[axis]};
  }

  // Two-ended, unstable partition: entries whose centre sum on `axis` is below
  // the threshold first. Returns the first entry of the second group.
  int partition_at_midpoint(int a, int b, int axis, double threshold)
  {
    entry_t* entries = entries_.get();
    const auto below = [&](int i) { return entries[i].key[axis] < threshold; };
    int front = a, back = b - 1;
    for (;;) {
      while (front <= back && below(front))
        ++front;
      while (front <= back && !below(back))
        --back;
      if (front >= back)
        break;
      std::swap(entries[front], entries[back]);
    }
    return front;
  }

  int partition_at_median(int a, int b, int axis)
  {
    const int m = (a + b) / 2;
    entry_t* entries = entries_.get();
    std::nth_element(entries + a, entries + m, entries + b,
                     [axis](const entry_t& x, const entry_t& y) { return x.key[axis] < y.key[axis]; });
    return m;
  }

  node_t* place_leaf(int position)
  {
    const int index = entries_[position].index;
    const element_t element = element_(static_cast<std::size_t>(index));
    return ::new (leaves_ + position) leaf_t{{index, element_box(element)}, element};
  }

  // The box goes in as its two corners, which the parent's add_inner reads
  // back the same way (a store the later load spans lets the load wait).
  node_t* add_inner(node_t* left, node_t* right, std::size_t slot)
  {
    box_t<d> box;
    box.extend(left->box).extend(right->box);
    nonleaf_t* inner = ::new (nonleaves_ + slot) nonleaf_t;
    inner->box.min = box.min;
    inner->box.max = box.max;
    inner->left = left;
    inner->right = right;
    return inner;
  }

  // The split of positions [a, b), two or more, partitioning the entries:
  // the first position of the right side.
  int split(int a, int b, int depth)
  {
    KERFWORK_ASSERT(depth < max_depth);
    const split_t split = choose_split(a, b);
    int m;
    if (depth < midpoint_levels) {
      m = partition_at_midpoint(a, b, split.axis, split.threshold);
      if (m == a || m == b)
        m = (a + b) / 2;
    } else {
      m = partition_at_median(a, b, split.axis);
    }
    return m;
  }

  // The subtree over positions [a, b), two or more, its inner nodes in the
  // slots from `base` on. Right subtree first, so inner nodes land in
  // post-order with the right side before the left, and leaves are placed
  // from the last position down. A one-position side becomes its leaf
  // without another call.
  node_t* build_inner(int a, int b, int depth, std::size_t base)
  {
    const int m = split(a, b, depth);
    node_t* right = b == m + 1 ? place_leaf(m) : build_inner(m, b, depth + 1, base);
    const std::size_t left_base = base + static_cast<std::size_t>(b - m - 1);
    node_t* left = m == a + 1 ? place_leaf(a) : build_inner(a, m, depth + 1, left_base);
    return add_inner(left, right, left_base + static_cast<std::size_t>(m - a - 1));
  }

  // The parallel build: the first splits on this thread, down to subtrees of
  // about `small` positions, which are then built at once; last the inner
  // nodes above them, children before parents.
  struct subtree_t {
    int a, b, depth;
    std::size_t base;
    node_t* root = nullptr;
  };
  // A side of a split made on this thread: a node already made (a leaf),
  // a subtree to build, or one of the splits above the subtrees.
  struct side_t {
    node_t* node = nullptr;
    int subtree = -1;
    int top = -1;
  };
  struct top_t {
    side_t left, right;
    std::size_t slot;
  };

  // The splits of every range above the subtrees (more than `small`
  // positions), level by level from the root: the ranges of a level are
  // disjoint and a split reads and reorders only its own, so a level's
  // splits run at once and leave what one thread leaves.
  void split_tops(int n, int small)
  {
    struct range_t {
      int a, b, depth;
    };
    std::vector<range_t> level{{0, n, 0}};
    while (!level.empty()) {
      std::vector<int> m(level.size());
      parallel_for(level.size(), [&](std::size_t i) { m[i] = split(level[i].a, level[i].b, level[i].depth); });
      std::vector<range_t> below;
      for (std::size_t i = 0; i < level.size(); ++i) {
        const range_t& r = level[i];
        top_splits_[{r.a, r.b}] = m[i];
        for (const range_t side : {range_t{r.a, m[i], r.depth + 1}, range_t{m[i], r.b, r.depth + 1}})
          if (side.b - side.a > small)
            below.push_back(side);
      }
      level = std::move(below);
    }
  }

  side_t plan(int a, int b, int depth, std::size_t base, int small)
  {
    if (b == a + 1)
      return {place_leaf(a), -1, -1};
    if (b - a <= small) {
      subtrees_.push_back({a, b, depth, base});
      return {nullptr, static_cast<int>(subtrees_.size()) - 1, -1};
    }
    const int m = top_splits_.at({a, b});
    const side_t right = plan(m, b, depth + 1, base, small);
    const std::size_t left_base = base + static_cast<std::size_t>(b - m - 1);
    const side_t left = plan(a, m, depth + 1, left_base, small);
    tops_.push_back({left, right, left_base + static_cast<std::size_t>(m - a - 1)});
    return {nullptr, -1, static_cast<int>(tops_.size()) - 1};
  }

  node_t* node_of(const side_t& side, const std::vector<node_t*>& made) const
  {
    if (side.node)
      return side.node;
    return side.subtree >= 0 ? subtrees_[side.subtree].root : made[side.top];
  }

  node_t* build_in_parallel(int n)
  {
    const int small = std::max(parallel_size / 4, n / (subtrees_per_thread * max_threads()));
    split_tops(n, small);
    const side_t root = plan(0, n, 0, 0, small);
    parallel_for(subtrees_.size(), [&](std::size_t i) {
      subtree_t& t = subtrees_[i];
      t.root = build_inner(t.a, t.b, t.depth, t.base);
    });
    std::vector<node_t*> made(tops_.size());
    for (std::size_t i = 0; i < tops_.size(); ++i)
      made[i] = add_inner(node_of(tops_[i].left, made), node_of(tops_[i].right, made), tops_[i].slot);
    return node_of(root, made);
  }

  const std::size_t n_;
  const source_t& element_;
  nonleaf_t* nonleaves_;
  leaf_t* leaves_;
  std::unique_ptr<entry_t[]> entries_;
  bool has_nan_ = false;  // some centre sum is NaN
  std::vector<subtree_t> subtrees_;
  std::vector<top_t> tops_;  // in the order made: children before parents
  std::map<std::pair<int, int>, int> top_splits_;  // range [a, b) above the subtrees: its split
};

bool leaf_hit(const abb_leaf_t<2, 1>& leaf, const vec_t<2>& s, const vec_t<2>& e, abb_hit_t<2, 1>& hit)
{
  vec_t<2> x;
  const int r = segment_intersection(s, e, leaf.element.p0, leaf.element.p1, x);
  if (r == 0)
    return false;
  if (r == 1) {
    hit.t = length(x - s) / length(e - s);
    hit.point = x;
  } else {
    // Collinear overlap: report where the overlap starts along s-e.
    double t = INFINITY;
    const double own = segment_parameter(leaf.element, s);
    if (0 <= own && own <= 1)
      t = 0;
    for (const vec_t<2>& q : {leaf.element.p0, leaf.element.p1}) {
      const double tq = segment_parameter(segment_t{s, e}, q);
      if (0 <= tq && tq <= 1)
        t = std::min(t, tq);
    }
    if (t == INFINITY)
      return false;
    hit.t = t;
    hit.point = s + t * (e - s);
  }
  hit.leaf = &leaf;
  return true;
}

bool leaf_hit(const abb_leaf_t<3, 2>& leaf, const segment_line_t& line, abb_hit_t<3, 2>& hit)
{
  line_triangle_crossing_t c;
  if (!line_triangle_intersection(line.s, line.dir, leaf.element, c))
    return false;
  const double t = dot(c.point - line.s, line.span) / line.span2;
  if (!(0 <= t && t <= 1))
    return false;
  hit.t = t;
  hit.point = c.point;
  hit.bary = c.bary;
  hit.grazing = std::abs(dot(triangle_normal(leaf.element), line.span)) / std::sqrt(line.span2) < 1e-8;
  hit.front = !(c.den < 0);
  hit.leaf = &leaf;
  return true;
}

// How a probe of the inside test meets one element.
enum class crossing_t { miss, hit, unclear };

// Within this (relative) margin a probe counts as through an edge or corner.
constexpr double probe_margin = 1e-9;

crossing_t classify(const segment_t& seg, const vec_t<2>& s, const vec_t<2>& e)
{
  const double len = length(e - s);
  double ta, tb;
  const vec_t<2> a = e - s, b = seg.p1 - seg.p0;
  if (!line_crossing_parameters(s, e, seg.p0, seg.p1, ta, tb) ||
      std::abs(cross(a, b)) < 1e-8 * len * length(b))
    return line_distance(segment_t{s, e}, seg.p0) <= probe_margin * len ? crossing_t::unclear : crossing_t::miss;
  if (ta < -probe_margin || ta > 1 + probe_margin || tb < -probe_margin || tb > 1 + probe_margin)
    return crossing_t::miss;
  if (tb <= probe_margin || tb >= 1 - probe_margin)
    return crossing_t::unclear;
  return 0 <= ta && ta <= 1 ? crossing_t::hit : crossing_t::miss;
}

crossing_t classify(const triangle_t& tri, const vec_t<3>& s, const vec_t<3>& e)
{
  const segment_line_t line(s, e);
  const double len = std::sqrt(line.span2);
  line_triangle_crossing_t c;
  if (!line_triangle_crossing(line.s, line.dir, tri, c)) {
    if (triangle_area(tri) == 0)
      return crossing_t::miss;
    return plane_distance(s, {tri[0], triangle_normal(tri)}) <= probe_margin * len ? crossing_t::unclear
                                                                                   : crossing_t::miss;
  }
  const double t = c.lambda / len;
  if (t < -probe_margin || t > 1 + probe_margin)
    return crossing_t::miss;
  const double lowest = std::min({c.bary[0], c.bary[1], c.bary[2]});
  if (lowest < -probe_margin)
    return crossing_t::miss;
  if (lowest <= probe_margin || std::abs(c.den) < 1e-8)
    return crossing_t::unclear;
  return 0 <= t && t <= 1 ? crossing_t::hit : crossing_t::miss;
}

// The i-th re-cast direction: well spread, with no component a simple ratio
// of another, so probes avoid the edges and corners of axis-aligned models.
vec_t<2> probe_direction(int i, const vec_t<2>&)
{
  const double a = i * std::numbers::pi * (3 - std::sqrt(5.0)) + 0.1;
  return {std::cos(a), std::sin(a)};
}

vec_t<3> probe_direction(int i, const vec_t<3>&)
{
  constexpr int spread = 17;
  const double z = 1 - (2 * (i % spread) + 1.0) / spread;
  const double r = std::sqrt(1 - z * z);
  const double a = i * std::numbers::pi * (3 - std::sqrt(5.0)) + 0.1;
  return {r * std::cos(a), r * std::sin(a), z};
}

constexpr int probe_attempts = inside_probe_count;
constexpr int plane_shifts = 32;

}  // namespace

template <int d, int k>
abb_tree_t<d, k>::abb_tree_t(abb_tree_t&& other) noexcept
  : root(std::exchange(other.root, nullptr)),
    nonleaves(std::exchange(other.nonleaves, {})),
    leaves(std::exchange(other.leaves, {})),
    storage_(std::move(other.storage_)),
    storage_bytes_(std::exchange(other.storage_bytes_, 0))
{
}

template <int d, int k>
abb_tree_t<d, k>& abb_tree_t<d, k>::operator=(const abb_tree_t& other)
{
  if (this != &other)
    init(other.elements());
  return *this;
}

template <int d, int k>
abb_tree_t<d, k>& abb_tree_t<d, k>::operator=(abb_tree_t&& other) noexcept
{
  if (this != &other) {
    std::swap(root, other.root);
    std::swap(nonleaves, other.nonleaves);
    std::swap(leaves, other.leaves);
    std::swap(storage_, other.storage_);
    std::swap(storage_bytes_, other.storage_bytes_);
  }
  return *this;
}

template <int d, int k>
void abb_tree_t<d, k>::init(const std::vector<element_t>& list)
{
  init(list.size(), [&list](std::size_t i) { return list[i]; });
}

template <int d, int k>
void abb_tree_t<d, k>::init(std::size_t n, const element_source_t& element)
{
  root = nullptr;
  nonleaves = {};
  leaves = {};
  if (n == 0)
    return;
  // Nodes are never destroyed one by one, and the block's alignment suits both kinds.
  static_assert(std::is_trivially_destructible_v<leaf_t> && std::is_trivially_destructible_v<nonleaf_t>);
  static_assert(alignof(nonleaf_t) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && sizeof(nonleaf_t) % alignof(leaf_t) == 0);
  const std::size_t inner_bytes = (n - 1) * sizeof(nonleaf_t);
  const std::size_t bytes = inner_bytes + n * sizeof(leaf_t);
  if (bytes > storage_bytes_) {
    storage_.reset();
    storage_bytes_ = 0;
    storage_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
    storage_bytes_ = bytes;
    advise_huge_pages(storage_.get(), bytes);
  }
  auto* inner = reinterpret_cast<nonleaf_t*>(storage_.get());
  auto* outer = reinterpret_cast<leaf_t*>(storage_.get() + inner_bytes);
  tree_builder_t<d, k> builder(n, element, inner, outer);
  node_t* top = builder.run();
  nonleaves = {inner, n - 1};
  leaves = {outer, n};
  KERFWORK_ASSERT(nonleaves.size() == leaves.size()-1);
  root = top;
}

template <int d, int k>
std::vector<typename abb_tree_t<d, k>::element_t> abb_tree_t<d, k>::elements() const
{
  // Where each element's leaf is, then each element copied once, in order.
  const std::size_t n = leaves.size();
  const auto position = std::make_unique_for_overwrite<int[]>(n);
  for (std::size_t p = 0; p < n; ++p)
    position[leaves[p].index] = static_cast<int>(p);
  std::vector<element_t> list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    list.push_back(leaves[position[i]].element);
  return list;
}

template <int d, int k>
const box_t<d>& abb_tree_t<d, k>::bounding_box() const
{
  static const box_t<d> empty_box;
  return root ? root->box : empty_box;
}

template <int d, int k>
const typename abb_tree_t<d, k>::leaf_t* abb_tree_t<d, k>::closest_within(const vec_t<d>& p,
                                                                          double max_distance) const
{
  if (!root || root->box.euclidean_distance(p) > max_distance)
    return nullptr;
  double best = max_distance;
  const leaf_t* found = nullptr;
  struct entry_t {
    const node_t* node;
    double distance;
  };
  walk_stack_t<entry_t> stack;
  stack.push({root, 0.0});
  while (!stack.empty()) {
    const entry_t top = stack.pop();
    if (top.distance > best)
      continue;
    if (top.node->index >= 0) {
      const leaf_t* leaf = static_cast<const leaf_t*>(top.node);
      const double dist = element_distance(leaf->element, p);
      if (dist < best) {
        best = dist;
        found = leaf;
      }
      continue;
    }
    const auto* inner = static_cast<const nonleaf_t*>(top.node);
    const double dl = inner->left->box.euclidean_distance(p);
    const double dr = inner->right->box.euclidean_distance(p);
    // The nearer child goes on top, so it is searched first; right wins ties.
    if (dr > dl) {
      stack.push({inner->right, dr});
      stack.push({inner->left, dl});
    } else {
      stack.push({inner->left, dl});
      stack.push({inner->right, dr});
    }
  }
  return found;
}

template <int d, int k>
void abb_tree_t<d, k>::query_box(const box_t<d>& q, std::vector<const leaf_t*>& out) const
{
  walk<d, leaf_t>(
    root, [&](const box_t<d>& b) { return b.intersects(q); }, [&](const leaf_t& leaf) { out.push_back(&leaf); });
}

template <int d, int k>
void abb_tree_t<d, k>::update_leaf(int i, const element_t& old, const element_t& now)
{
  const box_t<d> old_box = element_box(old);
  std::vector<node_t*> path;
  // Depth-first search through the boxes that contain the old box.
  const auto find = [&](auto&& self, node_t* node) -> bool {
    if (!node->box.contains(old_box))
      return false;
    path.push_back(node);
    if (node->index >= 0) {
      if (node->index == i)
        return true;
    } else {
      auto* inner = static_cast<nonleaf_t*>(node);
      if (self(self, inner->left) || self(self, inner->right))
        return true;
    }
    path.pop_back();
    return false;
  };
  const bool found = root && find(find, root);
  KERFWORK_ASSERT(found);
  const box_t<d> new_box = element_box(now);
  for (node_t* node : path)
    node->box.extend(new_box);
  static_cast<leaf_t*>(path.back())->element = now;
}

// The unconstrained members are complete here; the constrained ones below are
// instantiated one by one, so no compiler meets a body its tree cannot have.
template class abb_tree_t<2, 0>;
template class abb_tree_t<2, 1>;
template class abb_tree_t<3, 0>;
template class abb_tree_t<3, 1>;
template class abb_tree_t<3, 2>;

template <int d, int k>
bool abb_tree_t<d, k>::check_leaf_distance(const node_t* node, const vec_t<3>& p) const
  requires(d == 3 && k == 2)
{
  if (node->index < 0)
    return true;
  const triangle_t& tri = static_cast<const leaf_t*>(node)->element;
  const double bd = node->box.euclidean_distance(p);
  const double td = triangle_distance(p, tri);
  if (!(td < bd))
    return true;
  log_err() << "inconsistent distances for leaf node \n"
            << "  triangle " << tri << ", area " << triangle_area(tri) << "\n"
            << "  bbox: " << node->box << "\n"
            << "  recomputed: " << kerfwork::bounding_box(tri) << "\n"
            << "  triangle distance to " << p << ": " << td << "\n"
            << "  box distance to " << p << ": " << bd << "\n"
            << "  difference: " << td - bd << "\n";
  return false;
}

template <int d, int k>
void abb_tree_t<d, k>::intersect_segment(const vec_t<d>& s, const vec_t<d>& e, std::vector<hit_t>& out) const
  requires(abb_has_hits<d, k>)
{
  const segment_slab_t<d> slab(s, e);
  const auto enter = [&](const box_t<d>& b) { return slab.meets(b); };
  if constexpr (k == 1) {
    walk<d, leaf_t>(root, enter, [&](const leaf_t& leaf) {
      hit_t hit;
      if (leaf_hit(leaf, s, e, hit))
        out.push_back(hit);
    });
  } else {
    const segment_line_t line(s, e);
    walk<d, leaf_t>(root, enter, [&](const leaf_t& leaf) {
      hit_t hit;
      if (leaf_hit(leaf, line, hit))
        out.push_back(hit);
    });
  }
}

template <int d, int k>
void abb_tree_t<d, k>::intersect_segment(const vec_t<3>& s, const vec_t<3>& e, std::vector<hit_t>& out,
                                         const std::function<bool(int)>& touches) const
  requires(d == 3 && k == 2)
{
  const segment_slab_t<d> slab(s, e);
  const segment_line_t line(s, e);
  walk<d, leaf_t>(
    root, [&](const box_t<d>& b) { return slab.meets(b); },
    [&](const leaf_t& leaf) {
      const triangle_t& t = leaf.element;
      const bool at_end = t[0] == s || t[1] == s || t[2] == s || t[0] == e || t[1] == e || t[2] == e;
      if (at_end && touches(leaf.index))
        return;
      hit_t hit;
      if (leaf_hit(leaf, line, hit))
        out.push_back(hit);
    });
}

bool abb_segment_probe_t::hit(const abb_leaf_t<3, 2>& leaf, abb_hit_t<3, 2>& hit) const
{
  return slab_.meets(leaf.box) && leaf_hit(leaf, line_, hit);
}

template <int d, int k>
bool abb_tree_t<d, k>::segment_meets_triangle_border(const vec_t<3>& s, const vec_t<3>& e) const
  requires(d == 3 && k == 2)
{
  const segment_line_t line(s, e);
  if (!root || line.span2 == 0)
    return false;
  const segment_slab_t<d> slab(s, e);
  bool near = false;
  walk<d, leaf_t>(
    root, [&](const box_t<d>& b) { return !near && slab.meets(b); },
    [&](const leaf_t& leaf) {
      line_triangle_crossing_t c;
      if (near || !line_triangle_crossing(line.s, line.dir, leaf.element, c))
        return;
      const double t = dot(c.point - line.s, line.span) / line.span2;
      near = 0 <= t && t <= 1 && std::abs(std::min({c.bary[0], c.bary[1], c.bary[2]})) <= probe_margin;
    });
  return near;
}

template <int d, int k>
void abb_tree_t<d, k>::first_intersection(const vec_t<d>& s, const vec_t<d>& e, hit_t& best) const
  requires(abb_has_hits<d, k>)
{
  const segment_slab_t<d> slab(s, e);
  const auto enter = [&](const box_t<d>& b) { return slab.meets(b); };
  const auto keep = [&](const hit_t& hit) {
    if (hit.t < best.t)
      best = hit;
  };
  if constexpr (k == 1) {
    walk<d, leaf_t>(root, enter, [&](const leaf_t& leaf) {
      hit_t hit;
      if (leaf_hit(leaf, s, e, hit))
        keep(hit);
    });
  } else {
    const segment_line_t line(s, e);
    walk<d, leaf_t>(root, enter, [&](const leaf_t& leaf) {
      hit_t hit;
      if (leaf_hit(leaf, line, hit))
        keep(hit);
    });
  }
}

vec_t<2> inside_probe_end(const vec_t<2>& p, const box_t<2>& box, int attempt)
{
  vec_t<2> end;
  if (attempt == 0) {
    for (int i = 0; i < 2; ++i)
      end[i] = box.max[i] + 1;
    return end;
  }
  // Long enough from p to leave the box in any direction.
  vec_t<2> reach;
  for (int i = 0; i < 2; ++i)
    reach[i] = std::max(std::abs(p[i] - box.min[i]), std::abs(p[i] - box.max[i]));
  const double far = length(reach) + 1;
  return p + far * probe_direction(attempt, p);
}

bool count_probe_crossings(const abb_tree_t<2, 1>& tree, const vec_t<2>& p, const vec_t<2>& end, int& crossings,
                           const std::function<bool(int)>& keep)
{
  if (!tree.root)
    return true;
  const segment_slab_t<2> slab(p, end);
  bool unclear = false;
  walk<2, abb_leaf_t<2, 1>>(
    tree.root, [&](const box_t<2>& b) { return !unclear && slab.meets(b); },
    [&](const abb_leaf_t<2, 1>& leaf) {
      // Siblings stacked before the probe turned unclear are not counted.
      if (unclear || (keep && !keep(leaf.index)))
        return;
      const crossing_t c = classify(leaf.element, p, end);
      crossings += c == crossing_t::hit;
      unclear = unclear || c == crossing_t::unclear;
    });
  return !unclear;
}

template <int d, int k>
bool abb_tree_t<d, k>::contains(const vec_t<d>& p) const
  requires(abb_has_hits<d, k>)
{
  if (!root)
    return false;
  const box_t<d>& box = bounding_box();
  // Long enough from p to leave the box in any direction.
  vec_t<d> reach;
  for (int i = 0; i < d; ++i)
    reach[i] = std::max(std::abs(p[i] - box.min[i]), std::abs(p[i] - box.max[i]));
  const double far = length(reach) + 1;

  bool inside = false;
  for (int attempt = 0; attempt < probe_attempts; ++attempt) {
    vec_t<d> end;
    if (attempt == 0) {
      for (int i = 0; i < d; ++i)
        end[i] = box.max[i] + 1;
    } else {
      end = p + far * probe_direction(attempt, p);
    }
    const segment_slab_t<d> slab(p, end);
    int crossings = 0;
    bool unclear = false;
    walk<d, leaf_t>(
      root, [&](const box_t<d>& b) { return !unclear && slab.meets(b); },
      [&](const leaf_t& leaf) {
        // Siblings stacked before the probe turned unclear are not counted.
        if (unclear)
          return;
        const crossing_t c = classify(leaf.element, p, end);
        crossings += c == crossing_t::hit;
        unclear = unclear || c == crossing_t::unclear;
      });
    inside = crossings % 2 == 1;
    if (!unclear)
      break;
  }
  return inside;
}

template <int d, int k>
void abb_tree_t<d, k>::intersect_plane(const vec_t<3>& o, const vec_t<3>& n, std::vector<segment3_t>& result,
                                       bool by_faces) const
  requires(d == 3 && k == 2)
{
  KERFWORK_ASSERT(!result.size());
  if (!root)
    return;
  const vec_t<3> extent = root->box.dims();
  const double shift = 1e-8 * std::max({extent[0], extent[1], extent[2]});
  plane_t plane{o, n};
  for (int attempt = 0;; ++attempt) {
    result.clear();
    const double offset = dot(n, plane.o);
    try {
      walk<d, leaf_t>(
        root,
        [&](const box_t<3>& b) {
          double lo = 0, hi = 0;
          for (int i = 0; i < 3; ++i) {
            lo += n[i] * (n[i] < 0 ? b.max[i] : b.min[i]);
            hi += n[i] * (n[i] < 0 ? b.min[i] : b.max[i]);
          }
          return !(lo > offset || hi < offset);
        },
        [&](const leaf_t& leaf) {
          segment3_t cut;
          if (!is_intersect_triangle_plane(leaf.element, plane, cut))
            return;
          if (by_faces) {
            const triangle_t& t = leaf.element;
            const vec_t<3> along = cross(n, cross(t[1] - t[0], t[2] - t[0]));
            if (dot(cut.p1 - cut.p0, along) < 0)
              std::swap(cut.p0, cut.p1);
          }
          result.push_back(cut);
        });
      return;
    } catch (const degeneracy_error& e) {
      // A corner on the plane: move the plane a little and cut again, unless
      // moving cannot help or the degeneracy keeps coming back.
      const vec_t<3> moved = plane.o + shift * n;
      if (moved == plane.o || attempt + 1 >= plane_shifts) {
        result.clear();
        throw degeneracy_error(std::string("intersect_plane: the cut stays degenerate after shifting the plane: ") +
                               e.what());
      }
      plane.o = moved;
    }
  }
}

// The constrained members, each for the trees that have it.
template bool abb_tree_t<3, 2>::check_leaf_distance(const node_t*, const vec_t<3>&) const;
template void abb_tree_t<2, 1>::intersect_segment(const vec_t<2>&, const vec_t<2>&, std::vector<hit_t>&) const;
template void abb_tree_t<3, 2>::intersect_segment(const vec_t<3>&, const vec_t<3>&, std::vector<hit_t>&) const;
template void abb_tree_t<3, 2>::intersect_segment(const vec_t<3>&, const vec_t<3>&, std::vector<hit_t>&,
                                                  const std::function<bool(int)>&) const;
template bool abb_tree_t<3, 2>::segment_meets_triangle_border(const vec_t<3>&, const vec_t<3>&) const;
template void abb_tree_t<2, 1>::first_intersection(const vec_t<2>&, const vec_t<2>&, hit_t&) const;
template void abb_tree_t<3, 2>::first_intersection(const vec_t<3>&, const vec_t<3>&, hit_t&) const;
template bool abb_tree_t<2, 1>::contains(const vec_t<2>&) const;
template bool abb_tree_t<3, 2>::contains(const vec_t<3>&) const;
template void abb_tree_t<3, 2>::intersect_plane(const vec_t<3>&, const vec_t<3>&, std::vector<segment3_t>&,
                                                bool) const;

}  // namespace kerfwork
