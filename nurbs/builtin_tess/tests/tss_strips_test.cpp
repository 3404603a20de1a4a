/*
 * Checks how nu_tss_tri_strip_sort reorders a mesh's triangles into strips and how
 * nu_tss_get_next_strip then walks them. Each test builds a small mesh, sorts it and, where strips
 * are expected, reads them back, in the larger cases through walkStrips. The sort has to come
 * first, because walkStrips checks the polygon order and the flags it leaves behind. The sort
 * returns the number of strips, 0 for an empty mesh and -1 when it refuses one.
 */
#include "nurbs/builtin_tess/tss_strips.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using TssStripTest = nurbs_test::KernelTest;
using Strip = std::vector<nu_tss_poly*>;

// The strips as nu_tss_get_next_strip hands them out, checked against the
// strip layout: flags consecutive within a strip with a gap of one between
// strips (the first at 1), each triangle entered through its first loop
// edge, the twin of the previous triangle's leading edge (loop edge 2
// after an even position, 1 after an odd one).
std::vector<Strip> walkStrips(const nu_tss_mesh* m, const std::string& what)
{
  std::vector<Strip> strips;
  nu_tss_poly* first = nullptr;
  nu_tss_poly* last = nullptr;
  // With two strips of six triangles the flags run 1 to 6 and 8 to 13; the skipped 7 marks the
  // break.
  int expectedFlag = 1;
  while (int n = nu_tss_get_next_strip(m, &first, &last)) {
    Strip s;
    for (nu_tss_poly* p = first;; p = p->next) {
      s.push_back(p);
      // The comparison follows the push so that last itself is counted, also in a strip of one
      // triangle, where first equals last.
      if (p == last) break;
    }
    EXPECT_EQ(static_cast<int>(s.size()), n) << what;
    for (std::size_t k = 0; k < s.size(); ++k) {
      EXPECT_EQ(s[k]->flag, expectedFlag++) << what;
      if (k == 0) continue;
      const auto prev = nurbs_test::loopOf(s[k - 1]);
      // Triangle 1 is thus entered across loop edge 1 of triangle 0, and triangle 2 across loop
      // edge 2 of triangle 1.
      nu_tss_edge* leading = prev[k % 2 == 0 ? 2 : 1];  // position k of the previous one, counted from 1
      EXPECT_EQ(s[k]->edge, leading->twin) << what << ": triangle " << k;
    }
    ++expectedFlag;
    strips.push_back(s);
  }
  return strips;
}

std::multiset<nu_tss_edge*> edgesOf(const nu_tss_mesh* m)
{
  // A multiset also counts an edge that turns up in two loops, so comparing the pointers before
  // and after a sort shows lost, new and doubled edges.
  std::multiset<nu_tss_edge*> edges;
  for (nu_tss_poly* p : nurbs_test::polysOf(m))
    for (nu_tss_edge* e : nurbs_test::loopOf(p)) edges.insert(e);
  return edges;
}

TEST_F(TssStripTest, EmptyMeshAndSingleTriangle)
{
  nu_tss_mesh* empty = nu_tss_fetch_mesh(1, 1, 1);
  nu_tss_poly* first = nullptr;
  nu_tss_poly* last = nullptr;
  EXPECT_EQ(nu_tss_get_next_strip(empty, &first, &last), 0);
  EXPECT_EQ(nu_tss_tri_strip_sort(empty, 10), 0);
  nu_tss_return_mesh(&empty);

  auto m = nurbs_test::polygonMesh({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(nu_tss_tri_strip_sort(m.mesh, 10), 1);
  EXPECT_EQ(m.polys[0]->flag, 1);
  EXPECT_EQ(m.mesh->num_poly, 1);
  // Relies on the empty mesh having left first and last null, which starts a new walk; the next
  // call continues from the strip they then mark.
  EXPECT_EQ(nu_tss_get_next_strip(m.mesh, &first, &last), 1);
  EXPECT_EQ(first, m.polys[0]);
  EXPECT_EQ(last, m.polys[0]);
  EXPECT_EQ(nu_tss_get_next_strip(m.mesh, &first, &last), 0) << "after the last strip";
  EXPECT_EQ(first, m.polys[0]);
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssStripTest, GridRowsBecomeZigZagStrips)
{
  auto g = nurbs_test::triangleGrid(3, 2);
  const auto edgesBefore = edgesOf(g.mesh);
  ASSERT_EQ(nu_tss_tri_strip_sort(g.mesh, 100), 2);
  EXPECT_EQ(nu_check(O(g.mesh)), 0);
  EXPECT_EQ(g.mesh->num_poly, 12);
  EXPECT_EQ(edgesOf(g.mesh), edgesBefore) << "the triangles keep their edges";
  const auto strips = walkStrips(g.mesh, "grid");
  ASSERT_EQ(strips.size(), 2u);
  // Row j of cells: upper-left triangle of cell (0, j) first, then along u
  // lower-right and upper-left in turn.
  for (int j = 0; j < 2; ++j) {
    Strip expected;
    for (int i = 0; i < 3; ++i) {
      // Cell (i, j) owns polygon 2 * (3j + i) and the one after it, so row 0 is expected as 1, 0,
      // 3, 2, 5, 4 and row 1 as 7, 6, 9, 8, 11, 10.
      expected.push_back(g.polys[static_cast<std::size_t>(2 * (j * 3 + i) + 1)]);
      expected.push_back(g.polys[static_cast<std::size_t>(2 * (j * 3 + i))]);
    }
    EXPECT_EQ(strips[static_cast<std::size_t>(j)], expected) << "row " << j;
  }
  nu_tss_return_mesh(&g.mesh);
}

TEST_F(TssStripTest, ShortStripsAndJoinedSingles)
{
  for (int maxLen : {1, 2, 3, 5}) {
    const std::string what = "max length " + std::to_string(maxLen);
    auto g = nurbs_test::triangleGrid(3, 2);
    const auto edgesBefore = edgesOf(g.mesh);
    const int count = nu_tss_tri_strip_sort(g.mesh, maxLen);
    EXPECT_EQ(nu_check(O(g.mesh)), 0) << what;
    EXPECT_EQ(edgesOf(g.mesh), edgesBefore) << what;
    const auto strips = walkStrips(g.mesh, what);
    EXPECT_EQ(static_cast<int>(strips.size()), count) << what;
    std::set<nu_tss_poly*> seen;
    double previousV = -1;
    for (const Strip& s : strips) {
      seen.insert(s.begin(), s.end());
      double v = 0;
      nu_tss_poly_get_v_min(s[0], &v);
      EXPECT_GE(v, previousV) << what << ": strips ordered by their first triangle's v";
      previousV = v;
    }
    // Six cells of two triangles make 12; the set holds distinct triangles, so none may be left
    // out of the strips.
    EXPECT_EQ(seen.size(), 12u) << what;
    if (maxLen == 1) {
      EXPECT_TRUE(std::any_of(strips.begin(), strips.end(), [](const Strip& s) { return s.size() > 1; }))
          << "singles join their neighbours";
    }
    nu_tss_return_mesh(&g.mesh);
  }
}

TEST_F(TssStripTest, TwinsAcrossATedgeOrAUvGapAreNotCrossed)
{
  struct Case {
    const char* what;
    void (*cut)(nu_tss_edge* diagonal);
  } const cases[] = {
      {"the diagonal on a tedge", [](nu_tss_edge* d) {
         // Static, because the edge ends keep this pointer after the lambda has returned, and the
         // sort still follows.
         static int tedgeId = NU_TEDGE_ID;
         auto* te = O(&tedgeId);
         d->end[0].ob = d->end[1].ob = d->twin->end[0].ob = d->twin->end[1].ob = te;
       }},
      {"the twin's uv apart", [](nu_tss_edge* d) { d->twin->end[0].uv[0] += 1e-6; }},
  };
  for (const Case& c : cases) {
    auto g = nurbs_test::triangleGrid(1, 1);
    // Loop edge 2 of the first triangle is the diagonal, the one edge the two triangles share.
    c.cut(g.edges[0][2]);
    EXPECT_EQ(nu_tss_tri_strip_sort(g.mesh, 10), 2) << c.what;
    const auto strips = walkStrips(g.mesh, c.what);
    EXPECT_EQ(strips.size(), 2u) << c.what;
    nu_tss_return_mesh(&g.mesh);
  }
}

TEST_F(TssStripTest, PolygonsOtherThanTrianglesAreRefused)
{
  auto m = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
  // A flag set beforehand shows that a refused mesh keeps its flags as well as its polygon order.
  m.polys[0]->flag = 7;
  EXPECT_EQ(nu_tss_tri_strip_sort(m.mesh, 10), -1);
  EXPECT_EQ(nurbs_test::polysOf(m.mesh), m.polys);
  EXPECT_EQ(m.polys[0]->flag, 7);
  nu_tss_return_mesh(&m.mesh);
}

}  // namespace
