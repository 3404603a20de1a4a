/*
 * Exercises the routines that find seam edges, remove edges common to two lists, reverse a
 * boundary and extract boundary curves as 2-D splines. Results arrive in kernel lists, which are
 * copied to vectors so that they can be compared by pointer and by end points. A list does not own
 * what it links to, so every test releases the list and the objects behind it separately.
 * Boundaries are read as rings starting at te0, which makes the position of an edge meaningful.
 */
#include "nurbs/api/boundary_edges.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using BoundaryEdgesTest = nurbs_test::KernelTest;
using UV = std::array<double, 2>;

nu_list* newList() { return reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID)); }

// Deletes the list but not the objects linked in it. The caller's own pointer is not cleared and
// must not be used afterwards.
void dropList(nu_list* list)
{
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

// The walk is bounded by the list's length, not by a null link, so an empty list never has its
// first link read. The copied pointers outlast the list.
std::vector<nu_ob*> objectsOf(nu_list* list)
{
  std::vector<nu_ob*> out;
  nu_link* l = list->link0;
  for (int k = 0; k < list->length; ++k, l = l->next) out.push_back(l->object);
  return out;
}

// Start and end of a one-parameter object.
std::array<double, 4> endsOf(nu_ob* crv)
{
  // Evaluation gets room for three coordinates, but only the first two are returned, as start x,
  // start y, end x, end y.
  double dom[2] = {0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  nu_domain(crv, dom);
  nu_eval1_0(dom[0], crv, a);
  nu_eval1_0(dom[1], crv, b);
  return {a[0], a[1], b[0], b[1]};
}

TEST_F(BoundaryEdgesTest, EdgesAlongTheSeamOfACylinder)
{
  nu_face* face = nurbs_test::cylinderFace();
  nu_list* list = newList();
  EXPECT_EQ(NUI_findEdgeAlongSeam(face, list), 2);
  const double u0 = *face->srf->node0->u, u1 = *face->srf->noden->u;
  std::vector<double> seams;
  for (nu_ob* ob : objectsOf(list)) {
    auto* te = reinterpret_cast<nu_tedge*>(ob);
    const auto e = endsOf(te->pedge);
    // Equal first coordinates at both ends mean the edge runs at constant u.
    EXPECT_NEAR(e[0], e[2], 1e-12);
    seams.push_back(e[0]);
  }
  ASSERT_EQ(seams.size(), 2u);
  // The two edges lie on opposite sides of the u domain, one full width apart; the absolute value
  // accepts them in either order.
  EXPECT_NEAR(std::fabs(seams[0] - seams[1]), u1 - u0, 1e-12);
  dropList(list);  // the links own nothing
  nurbs_test::dropObject(face);

  // A plane is closed in neither direction.
  face = nurbs_test::faceWithHole();
  list = newList();
  EXPECT_EQ(NUI_findEdgeAlongSeam(face, list), 0);
  dropList(list);
  nurbs_test::dropObject(face);
}

TEST_F(BoundaryEdgesTest, CommonEdgesOfTwoLists)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  // Edge 1 of the left square goes from (1, 0) to (1, 1), and edge 3 of the right one from (1, 1)
  // back to (1, 0). These are the pair to be matched.
  nu_boundary* left = nurbs_test::polygonBoundary(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
  nu_boundary* right = nurbs_test::polygonBoundary(srf, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 0);
  nu_list* a = newList();
  nu_list* b = newList();
  for (nu_tedge* te : nu_ring::members(left->te0)) nu_add_link(a, O(te), 0);
  for (nu_tedge* te : nu_ring::members(right->te0)) nu_add_link(b, O(te), 0);
  // The edge x = 1 runs up in one list and down in the other.
  EXPECT_EQ(NUI_findCommonEdges(srf, a, b), 1);
  EXPECT_EQ(a->length, 3);
  EXPECT_EQ(b->length, 3);
  // The matched edge must have left each list, not just any edge; the boundaries still hold both,
  // so their rings can be indexed.
  for (nu_ob* ob : objectsOf(a)) EXPECT_NE(ob, nu_ring::indexRing(left->te0, 1));
  for (nu_ob* ob : objectsOf(b)) EXPECT_NE(ob, nu_ring::indexRing(right->te0, 3));
  // The first call already took the shared pair out, so a repeat finds nothing.
  EXPECT_EQ(NUI_findCommonEdges(srf, a, b), 0);
  dropList(a);
  dropList(b);
  nurbs_test::dropObject(left);
  nurbs_test::dropObject(right);
  nurbs_test::drop(srf);
}

// What reversing a boundary touches: the ring's order, the pedges' ends and
// domains, the flags.
struct BoundaryState {
  int btype;
  std::vector<nu_tedge*> order;
  std::vector<std::array<double, 4>> ends;
  std::vector<std::array<double, 2>> domains;
  std::vector<int> revedge;
};

// The edge pointers are recorded with the geometry, so a later comparison can tell a reordered
// ring from changed curves.
BoundaryState stateOf(nu_boundary* b)
{
  BoundaryState s{b->btype, {}, {}, {}, {}};
  for (nu_tedge* te : nu_ring::members(b->te0)) {
    s.order.push_back(te);
    s.ends.push_back(endsOf(te->pedge));
    std::array<double, 2> dom{};
    nu_domain(te->pedge, dom.data());
    s.domains.push_back(dom);
    s.revedge.push_back(te->revedge);
  }
  return s;
}

TEST_F(BoundaryEdgesTest, ReversingTwiceRestoresTheBoundary)
{
  nu_face* face = nurbs_test::faceWithHole();
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    const BoundaryState before = stateOf(b);
    EXPECT_EQ(NUI_reverseBoundary(b), 0);
    const BoundaryState once = stateOf(b);
    EXPECT_EQ(once.btype, 1 - before.btype);
    const std::size_t count = before.order.size();
    // Stops here on a size mismatch, since the loops below index both states with the same count.
    ASSERT_EQ(once.order.size(), count);
    for (std::size_t k = 0; k < count; ++k) {
      // The ring runs the other way and each pedge from its old end.
      EXPECT_EQ(once.order[k], before.order[(count - k) % count]);
      const auto& was = before.ends[(count - k) % count];
      for (int i = 0; i < 2; ++i) {
        // The new start is the old end, held at positions 2 and 3, and the new end is the old
        // start.
        EXPECT_NEAR(once.ends[k][i], was[2 + i], 1e-12);
        EXPECT_NEAR(once.ends[k][2 + i], was[i], 1e-12);
      }
      EXPECT_EQ(once.revedge[k], 1 - before.revedge[(count - k) % count]);
    }
    EXPECT_EQ(NUI_reverseBoundary(b), 0);
    const BoundaryState twice = stateOf(b);
    EXPECT_EQ(twice.btype, before.btype);
    EXPECT_EQ(twice.order, before.order);
    EXPECT_EQ(twice.revedge, before.revedge);
    for (std::size_t k = 0; k < count; ++k)
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(twice.ends[k][static_cast<std::size_t>(i)], before.ends[k][static_cast<std::size_t>(i)], 1e-12);
    // Matching end points alone would not reveal a shifted or rescaled parameter interval.
    for (std::size_t k = 0; k < count; ++k) {
      EXPECT_NEAR(twice.domains[k][0], before.domains[k][0], 1e-12);
      EXPECT_NEAR(twice.domains[k][1], before.domains[k][1], 1e-12);
    }
  }
  // A null boundary counts as success here, whereas the extraction below answers a null face with
  // -1.
  EXPECT_EQ(NUI_reverseBoundary(nullptr), 0);
  nurbs_test::dropObject(face);
}

TEST_F(BoundaryEdgesTest, TwoDimensionalBoundariesOffTheDomainSides)
{
  // The outer loop runs along the domain's sides; only the hole's four
  // edges come out.
  nu_face* face = nurbs_test::faceWithHole();
  nu_list* list = newList();
  EXPECT_EQ(NUI_extract2dBoundaries(face, list), 0);
  // Copied before the list goes, because the splines are deleted through this vector afterwards.
  const std::vector<nu_ob*> splines = objectsOf(list);
  EXPECT_EQ(splines.size(), 4u);
  for (nu_ob* ob : splines) {
    ASSERT_EQ(ob->id, NU_SPLINE_ID);
    // The hole's sides lie at 1 and 2 in both directions, so every end coordinate must be one of
    // these.
    for (double c : endsOf(ob)) EXPECT_TRUE(std::fabs(c - 1) < 1e-12 || std::fabs(c - 2) < 1e-12) << c;
  }
  dropList(list);
  // Extraction hands over new splines that the caller must delete, unlike the seam search, whose
  // edges still belong to the face.
  for (nu_ob* ob : splines) nu_delete(&ob);
  nu_list* other = newList();
  EXPECT_EQ(NUI_extract2dBoundaries(nullptr, other), -1);
  dropList(other);
  nurbs_test::dropObject(face);
}

}  // namespace
