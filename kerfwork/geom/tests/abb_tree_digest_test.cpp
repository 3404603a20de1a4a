// The bounding-box tree's layout and answers, pinned: a build on each input
// below is reduced to two 64-bit digests, one of the node arrays (leaf order,
// indices, boxes, elements, child links, root) and one of the answers to a
// fixed set of queries (closest, box, segment, first hit, inside, plane cut).
// The recorded values come from the tree as it stood before its build was
// tuned for speed; a change of the build that moves a single node or answer
// changes a digest. Digests take bit patterns of doubles, so they hold for
// any build of the engine with IEEE double arithmetic without contraction.

#include "kerfwork/geom/abb_tree.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/triangle.h"
#include "testing/fnv_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

// 64-bit FNV-1a over the values fed in; doubles go in by their bit pattern.
class digest_t : public quillon::test::Fnv1aDigest {
public:
  using Fnv1aDigest::add;
  template <int d>
  void add(const vec_t<d>& p)
  {
    for (int i = 0; i < d; ++i)
      add(p[i]);
  }
  template <int d>
  void add(const box_t<d>& b)
  {
    add(b.min);
    add(b.max);
  }
  template <int d>
  void add(const seg_t<d>& s)
  {
    add(s.p0);
    add(s.p1);
  }
  void add(const triangle_t& t)
  {
    for (const vec_t<3>& p : t)
      add(p);
  }
};

std::string hex(std::uint64_t v)
{
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Leaves as their position, inner nodes as -1 - their position.
template <int d, int k>
int node_code(const abb_tree_t<d, k>& tree, const abb_node_t<d>* node)
{
  if (node->index >= 0)
    return int(static_cast<const abb_leaf_t<d, k>*>(node) - tree.leaves.data());
  return -1 - int(static_cast<const abb_nonleaf_t<d>*>(node) - tree.nonleaves.data());
}

template <int d, int k>
std::uint64_t layout_digest(const abb_tree_t<d, k>& tree)
{
  digest_t h;
  h.add(tree.leaves.size());
  for (const auto& leaf : tree.leaves) {
    h.add(leaf.index);
    h.add(leaf.box);
    h.add(leaf.element);
  }
  h.add(tree.nonleaves.size());
  for (const auto& inner : tree.nonleaves) {
    h.add(inner.index);
    h.add(inner.box);
    h.add(node_code(tree, inner.left));
    h.add(node_code(tree, inner.right));
  }
  if (tree.root)
    h.add(node_code(tree, tree.root));
  return h.value();
}

template <int d>
vec_t<d> filled(double v)
{
  vec_t<d> p;
  for (int i = 0; i < d; ++i)
    p[i] = v;
  return p;
}

template <int d>
vec_t<d> random_point(std::mt19937& rng, const box_t<d>& box)
{
  vec_t<d> p;
  for (int i = 0; i < d; ++i) {
    const double pad = 0.2 * (box.max[i] - box.min[i]) + 0.1;
    p[i] = std::uniform_real_distribution<double>(box.min[i] - pad, box.max[i] + pad)(rng);
  }
  return p;
}

template <int d, int k>
std::uint64_t answers_digest(const abb_tree_t<d, k>& tree)
{
  using leaf_t = typename abb_tree_t<d, k>::leaf_t;
  digest_t h;
  // Queries around the elements; around the scattered ones when some are infinite.
  box_t<d> box = tree.bounding_box();
  for (int i = 0; i < d; ++i)
    if (!std::isfinite(box.min[i]) || !std::isfinite(box.max[i]))
      box = box_t<d>(filled<d>(0), filled<d>(10));
  const double size = length(box.max - box.min);
  std::mt19937 rng(5489);
  for (int q = 0; q < 100; ++q) {
    const vec_t<d> p = random_point<d>(rng, box);
    for (double limit : {double(INFINITY), 0.05 * size}) {
      const leaf_t* leaf = tree.closest_within(p, limit);
      h.add(leaf ? node_code(tree, leaf) : -1);
    }
    std::vector<const leaf_t*> found;
    tree.query_box(box_t<d>(p, p + 0.1 * (box.max - box.min)), found);
    h.add(found.size());
    for (const leaf_t* leaf : found)
      h.add(node_code(tree, leaf));
    if constexpr (abb_tree_t<d, k>::has_hits) {
      const vec_t<d> e = random_point<d>(rng, box);
      std::vector<typename abb_tree_t<d, k>::hit_t> hits;
      tree.intersect_segment(p, e, hits);
      h.add(hits.size());
      for (const auto& hit : hits) {
        h.add(node_code(tree, hit.leaf));
        h.add(hit.t);
        h.add(hit.point);
      }
      typename abb_tree_t<d, k>::hit_t first;
      tree.first_intersection(p, e, first);
      h.add(first.leaf ? node_code(tree, first.leaf) : -1);
      h.add(tree.contains(p));
    }
  }
  if constexpr (d == 3 && k == 2) {
    for (int q = 0; q < 8; ++q) {
      const vec_t<3> o = random_point<3>(rng, box);
      const vec_t<3> n = normalized(random_point<3>(rng, box_t<3>({-1, -1, -1}, {1, 1, 1})));
      std::vector<segment3_t> cut;
      try {
        tree.intersect_plane(o, n, cut);
      } catch (const degeneracy_error&) {
        h.add(-1);
      }
      h.add(cut.size());
      for (const segment3_t& s : cut)
        h.add(s);
    }
  }
  return h.value();
}

// A torus of radii 3 and 1 with a bumpy tube, so no two sections are alike.
std::vector<triangle_t> bumpy_torus(int nu, int nv)
{
  const auto at = [=](int i, int j) {
    const double u = 2 * std::numbers::pi * (i % nu) / nu, v = 2 * std::numbers::pi * (j % nv) / nv;
    const double r = 1 + 0.3 * std::sin(7 * u) * std::sin(5 * v);
    return vec_t<3>((3 + r * std::cos(v)) * std::cos(u), (3 + r * std::cos(v)) * std::sin(u), r * std::sin(v));
  };
  std::vector<triangle_t> t;
  const auto quad = [&](const vec_t<3>& p, const vec_t<3>& q, const vec_t<3>& r, const vec_t<3>& s) {
    t.push_back({p, q, r});
    t.push_back({p, r, s});
  };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j)
      quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  return t;
}

// Scattered elements near the origin with a tenth of them repeated, so that
// some splits fall back to the middle of the range.
template <int d, int k>
std::vector<typename abb_tree_t<d, k>::element_t> scattered(int n, std::uint32_t seed)
{
  std::mt19937 rng(seed);
  const box_t<d> unit(filled<d>(0), filled<d>(10));
  std::vector<typename abb_tree_t<d, k>::element_t> list;
  for (int i = 0; i < n; ++i) {
    const vec_t<d> p = random_point<d>(rng, unit);
    if constexpr (k == 0)
      list.push_back(p);
    else if constexpr (k == 1)
      list.push_back({p, p + random_point<d>(rng, box_t<d>(filled<d>(-1), filled<d>(1)))});
    else
      list.push_back({p, p + random_point<3>(rng, box_t<3>({-1, -1, -1}, {1, 1, 1})),
                      p + random_point<3>(rng, box_t<3>({-1, -1, -1}, {1, 1, 1}))});
  }
  for (int i = 0; i < n / 10; ++i)
    list.push_back(list[rng() % n]);
  std::shuffle(list.begin(), list.end(), rng);
  return list;
}

// Elements crowded towards the origin at halving distances: midpoint splits
// peel off one at a time until the build turns to median splits.
template <int d, int k>
std::vector<typename abb_tree_t<d, k>::element_t> skewed(int n)
{
  std::vector<typename abb_tree_t<d, k>::element_t> list;
  for (int i = 0; i < n; ++i) {
    vec_t<d> p;
    p[0] = std::ldexp(1.0 + (i / 200) * 1e-3, -(i % 200));
    p[d - 1] += (i % 7) * 1e-3;
    const vec_t<d> q = p + filled<d>(1e-6);
    if constexpr (k == 0)
      list.push_back(p);
    else if constexpr (k == 1)
      list.push_back({p, q});
    else
      list.push_back({p, q, vec_t<3>(p[0], q[1], p[2])});
  }
  return list;
}

// Scattered elements with a NaN coordinate in some and an infinite one in a
// few others: NaN centres are passed over when centre boxes are gathered and
// fall above every split threshold.
template <int d, int k>
std::vector<typename abb_tree_t<d, k>::element_t> with_bad_numbers(int n, std::uint32_t seed)
{
  auto list = scattered<d, k>(n, seed);
  const auto coordinate = [](auto& element, int i) -> double& {
    if constexpr (k == 0)
      return element[i % d];
    else if constexpr (k == 1)
      return (i % 2 ? element.p0 : element.p1)[i % d];
    else
      return element[i % 3][i % d];
  };
  for (std::size_t i = 0; i < list.size(); i += 37)
    coordinate(list[i], int(i)) = std::nan("");
  for (std::size_t i = 20; i < list.size(); i += 301)
    coordinate(list[i], int(i)) = INFINITY;
  return list;
}

struct expected_t {
  std::uint64_t layout, answers;
};

template <int d, int k>
void expect_digests(const std::vector<typename abb_tree_t<d, k>::element_t>& list, const expected_t& want,
                    const char* name)
{
  SCOPED_TRACE(name);
  abb_tree_t<d, k> tree(list);
  const std::uint64_t layout = layout_digest(tree), answers = answers_digest(tree);
  EXPECT_EQ(hex(layout), hex(want.layout));
  EXPECT_EQ(hex(answers), hex(want.answers));
  // A rebuild of a used tree, and a copy, come out the same.
  tree.init(list);
  EXPECT_EQ(hex(layout_digest(tree)), hex(want.layout));
  const abb_tree_t<d, k> copy(tree);
  EXPECT_EQ(hex(layout_digest(copy)), hex(want.layout));
}

TEST(AbbTreeDigest, TriangleTreesBuildAndAnswerAsRecorded)
{
  expect_digests<3, 2>(bumpy_torus(60, 40), {0xa36b4b35742c3d42, 0x896f1eb329e523fd}, "bumpy torus");
  expect_digests<3, 2>(bumpy_torus(7, 3), {0x409f5062807d5f9b, 0xbd4c3a5530fd1b4d}, "coarse torus");
  expect_digests<3, 2>(scattered<3, 2>(3000, 7), {0xc55524eaa7993b1e, 0x1224fc0c3778e33f}, "scattered triangles");
  expect_digests<3, 2>(skewed<3, 2>(3000), {0x19888515e411f9ab, 0x9e330afecaa59f28}, "skewed triangles");
  expect_digests<3, 2>(with_bad_numbers<3, 2>(2000, 11), {0x1cec4247237dabf0, 0x6f52dca64e94e421}, "triangles with NaN and infinite corners");
}

TEST(AbbTreeDigest, PointAndSegmentTreesBuildAndAnswerAsRecorded)
{
  expect_digests<2, 0>(scattered<2, 0>(2000, 1), {0xac780ce9991f6311, 0x418574f8f4139fd3}, "scattered 2-D points");
  expect_digests<2, 1>(scattered<2, 1>(2000, 2), {0x27efba93b2706b75, 0x84c1dd8ee56d4a61}, "scattered 2-D segments");
  expect_digests<3, 0>(scattered<3, 0>(2000, 3), {0xc867afc8ef05896f, 0x5ef5bce1b7db1c8d}, "scattered 3-D points");
  expect_digests<3, 1>(scattered<3, 1>(2000, 4), {0x1970c620c2a30b72, 0x55c97e8c1364f5b3}, "scattered 3-D segments");
  expect_digests<2, 0>(skewed<2, 0>(3000), {0x08d20efe29e52c76, 0x3fa9dbcc2f20469c}, "skewed 2-D points");
  expect_digests<2, 1>(skewed<2, 1>(3000), {0xd221db09dae48dd1, 0xaa8dc7c7df41e4d0}, "skewed 2-D segments");
  expect_digests<3, 0>(skewed<3, 0>(3000), {0x784f7669b02366b6, 0xdeb5a3d86b08d032}, "skewed 3-D points");
  expect_digests<3, 1>(skewed<3, 1>(3000), {0xa1b7d78f3fc0b219, 0xe4fb3231d668b7b7}, "skewed 3-D segments");
  expect_digests<2, 0>(with_bad_numbers<2, 0>(2000, 12), {0xfa99aaad994b1b77, 0x291aa39cb49a5bd0}, "2-D points with NaN and infinite coordinates");
  expect_digests<3, 1>(with_bad_numbers<3, 1>(2000, 13), {0xf19a6cf575eb9569, 0x60d152788b389fc3}, "3-D segments with NaN and infinite coordinates");
}

// Trees large enough to be built on several threads: the same nodes and
// answers on one thread and on four, from a list or from a source.
template <int d, int k>
void expect_same_on_threads(const std::vector<typename abb_tree_t<d, k>::element_t>& list, const char* name)
{
  SCOPED_TRACE(name);
  ASSERT_GE(list.size(), 40000u);
  std::uint64_t layout = 0, answers = 0;
  {
    const thread_limit_t one(1);
    const abb_tree_t<d, k> tree(list);
    layout = layout_digest(tree);
    answers = answers_digest(tree);
  }
  const thread_limit_t four(4);
  const abb_tree_t<d, k> tree(list);
  EXPECT_EQ(hex(layout_digest(tree)), hex(layout));
  EXPECT_EQ(hex(answers_digest(tree)), hex(answers));
  abb_tree_t<d, k> sourced;
  sourced.init(list.size(), [&list](std::size_t i) { return list[i]; });
  EXPECT_EQ(hex(layout_digest(sourced)), hex(layout));
}

TEST(AbbTreeDigest, LargeTreesBuildTheSameOnOneThreadAndMany)
{
  expect_same_on_threads<3, 2>(bumpy_torus(240, 120), "bumpy torus");
  expect_same_on_threads<3, 2>(skewed<3, 2>(60000), "skewed triangles");
  expect_same_on_threads<3, 2>(with_bad_numbers<3, 2>(50000, 21), "triangles with NaN and infinite corners");
  expect_same_on_threads<2, 1>(scattered<2, 1>(70000, 22), "scattered 2-D segments");
}

}  // namespace
}  // namespace kerfwork
