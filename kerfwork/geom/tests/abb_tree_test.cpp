#include "kerfwork/geom/abb_tree.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace kerfwork {
namespace {

// The closed box [lo, hi] as 12 outward-facing triangles.
std::vector<triangle_t> box_mesh(const vec_t<3>& lo, const vec_t<3>& hi)
{
  const auto corner = [&](int i) { return vec_t<3>(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()); };
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<triangle_t> tris;
  for (const auto& q : quads) {
    tris.push_back({corner(q[0]), corner(q[1]), corner(q[2])});
    tris.push_back({corner(q[0]), corner(q[2]), corner(q[3])});
  }
  return tris;
}

// A closed latitude/longitude sphere.
std::vector<triangle_t> sphere_mesh(const vec_t<3>& c, double r, int rings, int segments)
{
  const auto at = [&](int i, int j) {
    const double th = std::numbers::pi * i / rings, ph = 2 * std::numbers::pi * j / segments;
    return c + r * vec_t<3>(std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th));
  };
  std::vector<triangle_t> tris;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      if (i > 0)
        tris.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
      if (i + 1 < rings)
        tris.push_back({at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)});
    }
  return tris;
}

template <int d, int k>
int depth_of(const abb_node_t<d>* node)
{
  if (node->index >= 0)
    return 0;
  const auto* inner = static_cast<const abb_nonleaf_t<d>*>(node);
  return 1 + std::max(depth_of<d, k>(inner->left), depth_of<d, k>(inner->right));
}

TEST(AbbTree, EmptyAndSingleElementTrees)
{
  const abb_tree_t<3, 2> empty(std::vector<triangle_t>{});
  EXPECT_EQ(empty.root, nullptr);
  EXPECT_TRUE(empty.bounding_box().empty());
  EXPECT_EQ(empty.closest_within({0, 0, 0}, INFINITY), nullptr);
  EXPECT_FALSE(empty.contains({0, 0, 0}));
  std::vector<segment3_t> cut;
  empty.intersect_plane({0, 0, 0}, {0, 0, 1}, cut);
  EXPECT_TRUE(cut.empty());

  const abb_tree_t<2, 0> one({{1, 2}});
  ASSERT_EQ(one.root, &one.leaves[0]);
  EXPECT_TRUE(one.nonleaves.empty());
  EXPECT_EQ(one.bounding_box(), box_t<2>({1, 2}, {1, 2}));
}

TEST(AbbTree, SmallExampleStructure)
{
  const abb_tree_t<2, 0> tree({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ASSERT_EQ(tree.nonleaves.size(), 3u);
  // Post-order, right subtree first: right pair, left pair, root.
  const auto& right = tree.nonleaves[0];
  const auto& left = tree.nonleaves[1];
  const auto& root = tree.nonleaves[2];
  EXPECT_EQ(tree.root, &root);
  EXPECT_EQ(root.left, &left);
  EXPECT_EQ(root.right, &right);
  EXPECT_EQ(left.box, box_t<2>({0, 0}, {1, 0}));
  EXPECT_EQ(right.box, box_t<2>({2, 0}, {3, 0}));
  EXPECT_EQ(root.box, box_t<2>({0, 0}, {3, 0}));
  EXPECT_EQ(left.left->index, 0);
  EXPECT_EQ(left.right->index, 1);
  EXPECT_EQ(right.left->index, 2);
  EXPECT_EQ(right.right->index, 3);
}

TEST(AbbTree, IdenticalAndSkewedPointsKeepTheDepthBounded)
{
  const std::vector<vec_t<3>> same(1000, vec_t<3>(1, 2, 3));
  const abb_tree_t<3, 0> tree(same);
  EXPECT_EQ(tree.nonleaves.size(), 999u);
  EXPECT_EQ((depth_of<3, 0>(tree.root)), 10);  // every split falls back to the middle

  // Each midpoint split peels off one point: without a guard the depth is n.
  std::vector<vec_t<2>> skewed;
  for (int i = 0; i < 5000; ++i)
    skewed.push_back({std::ldexp(1.0 + (i / 200) * 1e-3, -(i % 200)), 0});
  const abb_tree_t<2, 0> deep(skewed);
  EXPECT_EQ(deep.nonleaves.size(), 4999u);
  EXPECT_LE((depth_of<2, 0>(deep.root)), 64 + 14);
  for (const vec_t<2>& p : {skewed[3], skewed[4000], skewed[4999]}) {
    const auto* leaf = deep.closest_within(p, INFINITY);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->element, p);
  }
}

TEST(AbbTree, CopiesAndMovesRebuildOrKeepTheNodes)
{
  const std::vector<vec_t<3>> points = {{0, 0, 0}, {5, 1, 0}, {2, 2, 2}, {9, 0, 1}, {3, 3, 3}};
  const abb_tree_t<3, 0> tree(points);
  abb_tree_t<3, 0> copy(tree);
  EXPECT_EQ(copy.elements(), points);
  ASSERT_EQ(copy.leaves.size(), tree.leaves.size());
  for (size_t i = 0; i < tree.leaves.size(); ++i)
    EXPECT_EQ(copy.leaves[i].index, tree.leaves[i].index);
  EXPECT_NE(copy.root, tree.root);

  abb_tree_t<3, 0> moved(std::move(copy));
  EXPECT_EQ(copy.root, nullptr);
  EXPECT_EQ(moved.closest_within({9, 0, 0.9}, 1)->index, 3);

  abb_tree_t<3, 0> assigned;
  assigned = tree;
  assigned = assigned;
  EXPECT_EQ(assigned.elements(), points);
}

// A tree rebuilt by init over lists of other sizes, into storage it keeps or
// must grow, has the nodes of a fresh tree over the same list.
TEST(AbbTree, RebuildsMatchFreshTrees)
{
  const auto points = [](int n) {
    std::vector<vec_t<2>> list;
    for (int i = 0; i < n; ++i)
      list.push_back({std::fmod(i * 0.618034, 1.0), std::fmod(i * 0.414214, 1.0)});
    return list;
  };
  const auto same_nodes = [](const abb_tree_t<2, 0>& a, const abb_tree_t<2, 0>& b) {
    ASSERT_EQ(a.leaves.size(), b.leaves.size());
    ASSERT_EQ(a.nonleaves.size(), b.nonleaves.size());
    for (size_t i = 0; i < a.leaves.size(); ++i) {
      EXPECT_EQ(a.leaves[i].index, b.leaves[i].index);
      EXPECT_EQ(a.leaves[i].box, b.leaves[i].box);
    }
    const auto code = [](const abb_tree_t<2, 0>& t, const abb_node_t<2>* node) -> std::ptrdiff_t {
      if (node->index >= 0)
        return static_cast<const abb_leaf_t<2, 0>*>(node) - t.leaves.data();
      return -1 - (static_cast<const abb_nonleaf_t<2>*>(node) - t.nonleaves.data());
    };
    for (size_t i = 0; i < a.nonleaves.size(); ++i) {
      EXPECT_EQ(a.nonleaves[i].box, b.nonleaves[i].box);
      EXPECT_EQ(code(a, a.nonleaves[i].left), code(b, b.nonleaves[i].left));
      EXPECT_EQ(code(a, a.nonleaves[i].right), code(b, b.nonleaves[i].right));
    }
    EXPECT_EQ(code(a, a.root), code(b, b.root));
  };
  abb_tree_t<2, 0> tree(points(300));
  for (int n : {40, 1, 300, 1000, 2}) {
    SCOPED_TRACE(n);
    tree.init(points(n));
    same_nodes(tree, abb_tree_t<2, 0>(points(n)));
  }
  tree.init({});
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_TRUE(tree.leaves.empty());
  EXPECT_TRUE(tree.nonleaves.empty());
}

// Random elements of every kind and brute-force answers to compare with.
template <int d>
vec_t<d> random_point(std::mt19937& rng, double lo, double hi)
{
  std::uniform_real_distribution<double> u(lo, hi);
  vec_t<d> p;
  for (int i = 0; i < d; ++i)
    p[i] = u(rng);
  return p;
}

template <int d, int k>
typename abb_tree_t<d, k>::element_t random_element(std::mt19937& rng)
{
  const vec_t<d> p = random_point<d>(rng, 0, 10);
  if constexpr (k == 0)
    return p;
  else if constexpr (k == 1)
    return seg_t<d>{p, p + random_point<d>(rng, -1, 1)};
  else
    return triangle_t{p, p + random_point<3>(rng, -1, 1), p + random_point<3>(rng, -1, 1)};
}

template <int d>
double distance_to(const vec_t<d>& e, const vec_t<d>& p) { return length(p - e); }
template <int d>
double distance_to(const seg_t<d>& e, const vec_t<d>& p) { return segment_distance(e, p); }
double distance_to(const triangle_t& e, const vec_t<3>& p) { return triangle_distance(p, e); }

template <int d>
box_t<d> box_of(const vec_t<d>& e) { return box_t<d>(e); }
template <int d>
box_t<d> box_of(const seg_t<d>& e) { return bounding_box(e); }
box_t<3> box_of(const triangle_t& e) { return bounding_box(e); }

template <typename Tree>
class AbbTreeRandom : public ::testing::Test {};

template <int d, int k>
struct kind_t {
  static constexpr int dim = d, kind = k;
};
using Kinds = ::testing::Types<kind_t<2, 0>, kind_t<2, 1>, kind_t<3, 0>, kind_t<3, 1>, kind_t<3, 2>>;
TYPED_TEST_SUITE(AbbTreeRandom, Kinds);

TYPED_TEST(AbbTreeRandom, ClosestAndBoxQueriesMatchBruteForce)
{
  constexpr int d = TypeParam::dim, k = TypeParam::kind;
  std::mt19937 rng(5489);
  std::vector<typename abb_tree_t<d, k>::element_t> elements;
  for (int i = 0; i < 400; ++i)
    elements.push_back(random_element<d, k>(rng));
  const abb_tree_t<d, k> tree(elements);
  ASSERT_EQ(tree.nonleaves.size(), elements.size() - 1);

  for (int q = 0; q < 200; ++q) {
    const vec_t<d> p = random_point<d>(rng, -2, 12);
    const double limit = q % 2 ? INFINITY : 1.0;
    double best = limit;
    for (const auto& e : elements)
      best = std::min(best, distance_to(e, p));
    const auto* leaf = tree.closest_within(p, limit);
    if (best < limit) {
      ASSERT_NE(leaf, nullptr);
      EXPECT_EQ(distance_to(leaf->element, p), best);
      EXPECT_EQ(leaf->element, elements[leaf->index]);
    } else {
      EXPECT_EQ(leaf, nullptr);
    }

    const box_t<d> query(p, p + random_point<d>(rng, 0, 3));
    std::vector<const typename abb_tree_t<d, k>::leaf_t*> found;
    tree.query_box(query, found);
    std::set<int> got, want;
    for (const auto* l : found)
      got.insert(l->index);
    for (size_t i = 0; i < elements.size(); ++i)
      if (box_of(elements[i]).intersects(query))
        want.insert(int(i));
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), found.size());
  }
}

// What the queries and callers rely on after a build: each leaf holds the
// element at its own index, every inner box is exactly the union of its
// children's, inner nodes come in post-order with the right subtree first,
// and a left-first walk meets the leaves in their stored order.
template <int d, int k>
void expect_sound_build(const std::vector<typename abb_tree_t<d, k>::element_t>& list)
{
  const abb_tree_t<d, k> tree(list);
  ASSERT_EQ(tree.leaves.size(), list.size());
  ASSERT_EQ(tree.nonleaves.size(), list.size() - 1);
  ASSERT_EQ(tree.root, &tree.nonleaves.back());
  std::vector<bool> seen(list.size(), false);
  for (const auto& leaf : tree.leaves) {
    ASSERT_TRUE(leaf.index >= 0 && leaf.index < int(list.size()));
    EXPECT_FALSE(seen[leaf.index]);
    seen[leaf.index] = true;
    EXPECT_EQ(leaf.element, list[leaf.index]);
  }

  std::ptrdiff_t next_leaf = 0;
  const auto position = [&](const abb_node_t<d>* node) {
    return static_cast<const abb_nonleaf_t<d>*>(node) - tree.nonleaves.data();
  };
  const auto visit = [&](auto&& self, const abb_node_t<d>* node) -> void {
    if (node->index >= 0) {
      const auto* leaf = static_cast<const abb_leaf_t<d, k>*>(node);
      EXPECT_EQ(leaf - tree.leaves.data(), next_leaf++);
      return;
    }
    const auto* inner = static_cast<const abb_nonleaf_t<d>*>(node);
    box_t<d> both;
    both.extend(inner->left->box).extend(inner->right->box);
    EXPECT_EQ(inner->box, both);
    for (const abb_node_t<d>* child : {inner->left, inner->right}) {
      if (child->index < 0) {
        EXPECT_LT(position(child), position(inner));
      }
    }
    if (inner->left->index < 0 && inner->right->index < 0) {
      EXPECT_LT(position(inner->right), position(inner->left));
    }
    self(self, inner->left);
    self(self, inner->right);
  };
  visit(visit, tree.root);
  EXPECT_EQ(next_leaf, std::ptrdiff_t(list.size()));
}

// Random elements, with repeats so that some splits fall back to the middle.
template <int d, int k>
std::vector<typename abb_tree_t<d, k>::element_t> elements_with_repeats(std::mt19937& rng)
{
  std::vector<typename abb_tree_t<d, k>::element_t> list;
  for (int i = 0; i < 400; ++i)
    list.push_back(random_element<d, k>(rng));
  for (int i = 0; i < 100; ++i)
    list.push_back(list[rng() % list.size()]);
  std::shuffle(list.begin(), list.end(), rng);
  return list;
}

TEST(AbbTree, BuildInvariantsOnAllKinds)
{
  std::mt19937 rng(5489);
  expect_sound_build<2, 0>(elements_with_repeats<2, 0>(rng));
  expect_sound_build<2, 1>(elements_with_repeats<2, 1>(rng));
  expect_sound_build<3, 0>(elements_with_repeats<3, 0>(rng));
  expect_sound_build<3, 1>(elements_with_repeats<3, 1>(rng));
  expect_sound_build<3, 2>(elements_with_repeats<3, 2>(rng));
}

TEST(AbbTree, ClosestWithinIsStrictAtTheLimit)
{
  const abb_tree_t<2, 0> tree({{3, 4}});
  EXPECT_EQ(tree.closest_within({0, 0}, 5.0), nullptr);
  EXPECT_NE(tree.closest_within({0, 0}, std::nextafter(5.0, 6.0)), nullptr);
  const abb_tree_t<3, 2> tris(box_mesh({0, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(tris.closest_within({0.5, 0.5, 3}, 2.0), nullptr);
  EXPECT_EQ(tris.closest_within({0.5, 0.5, 3}, 0.5), nullptr);  // beyond the root box
}

TEST(AbbTree, SegmentQueriesMatchBruteForce)
{
  std::mt19937 rng(5489);
  std::vector<segment_t> segs;
  std::vector<triangle_t> tris;
  for (int i = 0; i < 300; ++i) {
    segs.push_back(random_element<2, 1>(rng));
    tris.push_back(random_element<3, 2>(rng));
  }
  const abb_tree_t<2, 1> seg_tree(segs);
  const abb_tree_t<3, 2> tri_tree(tris);
  for (int q = 0; q < 200; ++q) {
    const vec_t<2> s2 = random_point<2>(rng, -1, 11), e2 = random_point<2>(rng, -1, 11);
    std::vector<abb_hit_t<2, 1>> hits2;
    seg_tree.intersect_segment(s2, e2, hits2);
    std::set<int> got2, want2;
    for (const auto& h : hits2) {
      got2.insert(h.leaf->index);
      EXPECT_NEAR(length(h.point - (s2 + h.t * (e2 - s2))), 0, 1e-9);
    }
    for (size_t i = 0; i < segs.size(); ++i) {
      vec_t<2> x;
      if (segment_intersection(s2, e2, segs[i].p0, segs[i].p1, x))
        want2.insert(int(i));
    }
    EXPECT_EQ(got2, want2);

    const vec_t<3> s3 = random_point<3>(rng, -1, 11), e3 = random_point<3>(rng, -1, 11);
    std::vector<abb_hit_t<3, 2>> hits3;
    tri_tree.intersect_segment(s3, e3, hits3);
    std::set<int> got3, want3;
    double first_t = DBL_MAX;
    for (const auto& h : hits3) {
      got3.insert(h.leaf->index);
      first_t = std::min(first_t, h.t);
      EXPECT_NEAR(h.bary[0] + h.bary[1] + h.bary[2], 1, 1e-12);
    }
    const vec_t<3> u = normalized(e3 - s3);
    for (size_t i = 0; i < tris.size(); ++i) {
      line_triangle_crossing_t c;
      if (line_triangle_intersection(s3, u, tris[i], c)) {
        const double t = dot(c.point - s3, e3 - s3) / length_squared(e3 - s3);
        if (0 <= t && t <= 1)
          want3.insert(int(i));
      }
    }
    EXPECT_EQ(got3, want3);

    abb_hit_t<3, 2> first;
    tri_tree.first_intersection(s3, e3, first);
    if (hits3.empty()) {
      EXPECT_EQ(first.leaf, nullptr);
    } else {
      ASSERT_NE(first.leaf, nullptr);
      EXPECT_EQ(first.t, first_t);
    }
  }
}

// Triangles and query segments between the points of a small pool, so many
// triangles have a corner at an end of a query: the query that passes over
// touching triangles returns the plain query's hits, in its order and with
// its bits, less those at an end for which `touches` holds, asks `touches`
// only about those at an end, and matches an all-pairs search.
TEST(AbbTree, SegmentQueryPassingOverTouchingTrianglesMatchesBruteForce)
{
  std::mt19937 rng(5489);
  std::vector<vec_t<3>> pool;
  for (int i = 0; i < 40; ++i)
    pool.push_back(random_point<3>(rng, 0, 10));
  std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
  std::vector<triangle_t> tris;
  for (int i = 0; i < 400; ++i)
    tris.push_back({pool[pick(rng)], pool[pick(rng)], pool[pick(rng)]});
  const abb_tree_t<3, 2> tree(tris);
  const auto at_end = [&](int i, const vec_t<3>& s, const vec_t<3>& e) {
    return std::count(tris[i].begin(), tris[i].end(), s) + std::count(tris[i].begin(), tris[i].end(), e) > 0;
  };
  int passed_over = 0, hits_kept = 0;
  for (int q = 0; q < 300; ++q) {
    const vec_t<3> s = pool[pick(rng)];
    const vec_t<3> e = q % 3 == 0 ? random_point<3>(rng, 0, 10) : pool[pick(rng)];
    std::vector<abb_hit_t<3, 2>> plain, filtered;
    tree.intersect_segment(s, e, plain);
    std::set<int> asked;
    tree.intersect_segment(s, e, filtered, [&](int i) {
      EXPECT_TRUE(at_end(i, s, e)) << i;
      asked.insert(i);
      return i % 2 == 0;
    });
    const auto skipped = [&](int i) { return at_end(i, s, e) && i % 2 == 0; };
    std::vector<abb_hit_t<3, 2>> want;
    for (const auto& h : plain)
      if (!skipped(h.leaf->index))
        want.push_back(h);
    ASSERT_EQ(filtered.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(filtered[i].leaf, want[i].leaf);
      EXPECT_EQ(filtered[i].t, want[i].t);
      EXPECT_EQ(filtered[i].point, want[i].point);
      EXPECT_EQ(filtered[i].bary, want[i].bary);
      EXPECT_EQ(filtered[i].grazing, want[i].grazing);
      EXPECT_EQ(filtered[i].front, want[i].front);
    }
    // Against all pairs away from the ends (the ends are the next test's).
    std::set<int> got, all_pairs;
    for (const auto& h : filtered)
      if (!at_end(h.leaf->index, s, e))
        got.insert(h.leaf->index);
    // The direction as the tree's probe takes it: e - s over its length.
    const vec_t<3> u = (e - s) / std::sqrt(dot(e - s, e - s));
    for (int i = 0; i < int(tris.size()); ++i) {
      line_triangle_crossing_t c;
      if (s == e || at_end(i, s, e) || !line_triangle_intersection(s, u, tris[i], c))
        continue;
      const double t = dot(c.point - s, e - s) / length_squared(e - s);
      if (0 <= t && t <= 1)
        all_pairs.insert(i);
    }
    EXPECT_EQ(got, all_pairs);
    for (int i = 0; i < int(tris.size()); ++i)
      passed_over += skipped(i) && asked.count(i);
    hits_kept += int(filtered.size());
  }
  // The pool makes both cases common.
  EXPECT_GT(passed_over, 300);
  EXPECT_GT(hits_kept, 300);
}

// Triangles and segments between the points of a small pool, so that many
// triangles touch a segment only at one of its ends: the plain query reports
// every triangle the triangle test crosses at t in [0, 1], ends included (the
// box test must not round a touching triangle out at t = 1), and a probe of
// the segment run over the leaves in their order gives the same hits, bit
// for bit, in the same order.
TEST(AbbTree, SegmentQueryFindsTrianglesTouchingItsEnds)
{
  std::mt19937 rng(5489);
  std::vector<vec_t<3>> pool;
  for (int i = 0; i < 40; ++i)
    pool.push_back(random_point<3>(rng, 0, 10));
  std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
  std::vector<triangle_t> tris;
  for (int i = 0; i < 400; ++i)
    tris.push_back({pool[pick(rng)], pool[pick(rng)], pool[pick(rng)]});
  const abb_tree_t<3, 2> tree(tris);
  int at_far_end = 0;
  for (int q = 0; q < 300; ++q) {
    const vec_t<3> s = pool[pick(rng)], e = pool[pick(rng)];
    if (s == e)
      continue;
    std::vector<abb_hit_t<3, 2>> hits;
    tree.intersect_segment(s, e, hits);
    std::set<int> got, want;
    for (const auto& h : hits)
      got.insert(h.leaf->index);
    const vec_t<3> u = (e - s) / std::sqrt(dot(e - s, e - s));
    for (int i = 0; i < int(tris.size()); ++i) {
      line_triangle_crossing_t c;
      if (!line_triangle_intersection(s, u, tris[i], c))
        continue;
      const double t = dot(c.point - s, e - s) / length_squared(e - s);
      if (0 <= t && t <= 1)
        want.insert(i);
      at_far_end += t == 1;
    }
    EXPECT_EQ(got, want) << "query " << q;
    const abb_segment_probe_t probe(s, e);
    std::vector<abb_hit_t<3, 2>> probed;
    for (const auto& leaf : tree.leaves) {
      abb_hit_t<3, 2> h;
      if (probe.hit(leaf, h))
        probed.push_back(h);
    }
    ASSERT_EQ(probed.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(probed[i].leaf, hits[i].leaf);
      EXPECT_EQ(probed[i].t, hits[i].t);
      EXPECT_EQ(probed[i].point, hits[i].point);
      EXPECT_EQ(probed[i].bary, hits[i].bary);
    }
  }
  EXPECT_GT(at_far_end, 100);
}

TEST(AbbTree, TriangleHitFlags)
{
  const abb_tree_t<3, 2> tree(std::vector<triangle_t>{{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
  std::vector<abb_hit_t<3, 2>> hits;
  tree.intersect_segment({0.25, 0.5, 1}, {0.25, 0.5, -1}, hits);  // against the normal (0, 0, 1)
  tree.intersect_segment({0.25, 0.5, -1}, {0.25, 0.5, 0}, hits);  // along it, ending on the triangle
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_TRUE(hits[0].front);
  EXPECT_FALSE(hits[1].front);
  EXPECT_EQ(hits[0].t, 0.5);
  EXPECT_EQ(hits[1].t, 1.0);
  EXPECT_FALSE(hits[0].grazing);
  EXPECT_NEAR(hits[0].bary[2], 0.5, 1e-12);
  tree.intersect_segment({0.2, 0.2, 0}, {0.2, 0.2, 0}, hits);  // zero length: no hit
  EXPECT_EQ(hits.size(), 2u);
}

TEST(AbbTree, SegmentThroughATriangleBorder)
{
  // Two triangles sharing the edge (0, 0, 0)-(1, 1, 0).
  const abb_tree_t<3, 2> square(std::vector<triangle_t>{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
                                                        {{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}}});
  // A triangle at x = 56.49 whose edge from (y, z) = (8.702, 1) to (10.01, 0)
  // passes a segment along x exactly, with weights that round below zero.
  const abb_tree_t<3, 2> side(std::vector<triangle_t>{{{{56.49, 10.01, 0}, {56.49, 2.5, 0}, {56.49, 8.702, 1}}}});
  const double y = (10.01 + 8.702 + 10.01) / 3;
  struct row {
    const char* name;
    const abb_tree_t<3, 2>& tree;
    vec_t<3> s, e;
    bool meets;
  };
  const row rows[] = {
      {"through the shared edge", square, {0.5, 0.5, 1}, {0.5, 0.5, -1}, true},
      {"through a corner", square, {1, 0, -1}, {1, 0, 1}, true},
      {"a hair beside the edge", square, {0.5, 0.5 + 1e-12, 1}, {0.5, 0.5 + 1e-12, -1}, true},
      {"through the inside", square, {0.25, 0.75, 1}, {0.25, 0.75, -1}, false},
      {"ending before the plane", square, {0.5, 0.5, 1}, {0.5, 0.5, 0.5}, false},
      {"in the plane along the edge", square, {-1, -1, 0}, {2, 2, 0}, false},
      {"of zero length", square, {0.5, 0.5, 0}, {0.5, 0.5, 0}, false},
      {"through an edge, rounded outside", side, {43.51, y, 1.0 / 3}, {143.51, y, 1.0 / 3}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.tree.segment_meets_triangle_border(r.s, r.e), r.meets);
  }
}

TEST(AbbTree, SegmentTreeFindsTouchingAndCollinearEdges)
{
  // Horizontal and vertical query segments through vertex coordinates.
  const abb_tree_t<2, 1> tree({{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{1, 1}, {3, 1}}});
  std::vector<abb_hit_t<2, 1>> hits;
  tree.intersect_segment({-1, 0}, {5, 0}, hits);  // along edge 0, touching edge 1 at its end
  std::set<int> got;
  for (const auto& h : hits)
    got.insert(h.leaf->index);
  EXPECT_EQ(got, (std::set<int>{0, 1}));
  for (const auto& h : hits) {
    if (h.leaf->index == 0) {
      EXPECT_EQ(h.point, vec_t<2>(0, 0));  // the overlap starts at (0, 0)
    }
  }

  abb_hit_t<2, 1> first;
  tree.first_intersection({2, 3}, {2, -3}, first);  // down edge 1: first meets (2, 2)
  ASSERT_NE(first.leaf, nullptr);
  EXPECT_EQ(first.point, vec_t<2>(2, 2));
}

TEST(AbbTree, PlaneCutOfACube)
{
  const abb_tree_t<3, 2> cube(box_mesh({0, 0, 0}, {1, 1, 1}));
  std::vector<segment3_t> cut;
  cube.intersect_plane({0, 0, 0.5}, {0, 0, 1}, cut);
  EXPECT_EQ(cut.size(), 8u);
  for (const segment3_t& s : cut)
    EXPECT_EQ(s.p0.z(), 0.5);

  // Through the bottom face: the corners lie on the plane, so it is moved up.
  std::vector<segment3_t> shifted;
  cube.intersect_plane({0, 0, 0}, {0, 0, 1}, shifted);
  ASSERT_EQ(shifted.size(), 8u);
  for (const segment3_t& s : shifted) {
    EXPECT_GT(s.p0.z(), 0);
    EXPECT_NEAR(s.p0.z(), 1e-8, 1e-15);
  }

  EXPECT_THROW(cube.intersect_plane({0, 0, 0}, {0, 0, 1}, shifted), data_error);  // must be empty
}

TEST(AbbTree, PlaneCutThatShiftingCannotMendThrowsInsteadOfLooping)
{
  // Far from the origin a shift of 1e-8 of the model's size rounds away, so
  // the plane stays on the corners.
  const abb_tree_t<3, 2> far_cube(box_mesh({0, 0, 1e12}, {1, 1, 1e12 + 1}));
  std::vector<segment3_t> cut;
  EXPECT_THROW(far_cube.intersect_plane({0, 0, 1e12}, {0, 0, 1}, cut), degeneracy_error);
  EXPECT_TRUE(cut.empty());
  far_cube.intersect_plane({0, 0, 1e12 + 0.5}, {0, 0, 1}, cut);
  EXPECT_EQ(cut.size(), 8u);
}

TEST(AbbTree, UpdateLeafGrowsThePath)
{
  std::vector<vec_t<3>> points;
  for (int i = 0; i < 64; ++i)
    points.push_back({double(i % 4), double(i / 4 % 4), double(i / 16)});
  abb_tree_t<3, 0> tree(points);
  const vec_t<3> moved(10, -5, 2);
  tree.update_leaf(21, points[21], moved);

  int on_path = 0;
  for (const auto& inner : tree.nonleaves)
    on_path += inner.box.contains(moved);
  EXPECT_GE(on_path, 6);  // 64 leaves: at least six levels above each one
  EXPECT_TRUE(tree.root->box.contains(moved));
  const auto* leaf = tree.closest_within(moved, 0.5);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->index, 21);
  std::vector<const abb_tree_t<3, 0>::leaf_t*> found;
  tree.query_box(box_t<3>(moved), found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->index, 21);
  EXPECT_EQ(tree.elements()[21], moved);

  EXPECT_THROW(tree.update_leaf(21, {20, 20, 20}, moved), data_error);  // not the leaf's geometry
  EXPECT_THROW(tree.update_leaf(64, points[3], moved), data_error);     // no such leaf
}

TEST(AbbTree, ContainsOnClosedMeshes)
{
  const abb_tree_t<3, 2> cube(box_mesh({0, 0, 0}, {1, 1, 1}));
  const abb_tree_t<3, 2> sphere(sphere_mesh({0, 0, 0}, 2, 24, 48));
  struct Case {
    const abb_tree_t<3, 2>* tree;
    vec_t<3> p;
    bool inside;
  };
  const Case cases[] = {
    {&cube, {0.5, 0.5, 0.5}, true},     // first probe heads straight at the corner (2, 2, 2)
    {&cube, {0.25, 0.25, 0.25}, true},  // ... and through the diagonals of three faces
    {&cube, {0.2, 0.7, 0.4}, true},
    {&cube, {0.5, 0.5, 0.0001}, true},
    {&cube, {1.5, 0.5, 0.5}, false},
    {&cube, {-1, -1, -1}, false},       // probe along the main diagonal, through two corners
    {&cube, {0.5, 0.5, -1}, false},
    {&sphere, {0, 0, 0}, true},
    {&sphere, {0.3, -1.1, 1.2}, true},
    {&sphere, {1.9, 0, 0}, true},
    {&sphere, {2.1, 0, 0}, false},
    {&sphere, {1.5, 1.5, 1.5}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.tree->contains(c.p), c.inside) << c.p;

  // First probes aimed exactly through the edge x = 1, z = 1 of the cube.
  for (double y : {0.1, 0.3, 1.0 / 3.0})
    EXPECT_TRUE(cube.contains({0.5, y, 0.5})) << y;
  const abb_tree_t<3, 2> long_box(box_mesh({0, 0, 0}, {1, 1, 3}));
  EXPECT_TRUE(long_box.contains({0.5, 0.5, 1.5}));  // towards (2, 2, 4): through the edge x = y = 1
}

TEST(AbbTree, ContainsInTwoDimensionsThroughVertices)
{
  // A square: from its centre the first probe runs to (3, 3) through the corner (2, 2).
  const std::vector<segment_t> square = {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{2, 2}, {0, 2}}, {{0, 2}, {0, 0}}};
  const abb_tree_t<2, 1> tree(square);
  EXPECT_TRUE(tree.contains({1, 1}));
  EXPECT_TRUE(tree.contains({0.5, 0.5}));
  EXPECT_TRUE(tree.contains({1.5, 1.9}));
  EXPECT_FALSE(tree.contains({-1, -1}));
  EXPECT_FALSE(tree.contains({2.5, 1}));
  const abb_tree_t<2, 1> empty;
  EXPECT_FALSE(empty.contains({0, 0}));
}

TEST(AbbTree, CheckLeafDistance)
{
  const abb_tree_t<3, 2> tree(box_mesh({0, 0, 0}, {1, 1, 1}));
  for (const auto& leaf : tree.leaves)
    EXPECT_TRUE(tree.check_leaf_distance(&leaf, {3, -2, 0.5}));
  EXPECT_TRUE(tree.check_leaf_distance(tree.root, {3, -2, 0.5}));
}

}  // namespace
}  // namespace kerfwork
