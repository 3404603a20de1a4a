/*
 * Builds small rings of planar faces and checks what the face-ring calls leave behind: the number
 * of faces, the surface a face holds and the sides left in its loops. Faces are cut from a plane
 * by corner points in its (u, v) and linked by ringOf; where a merge needs neighbours, makeTwins
 * first pairs the sides they have in common. Ownership of the surfaces is part of what is tested,
 * so a ring whose faces hold one surface is freed by dropSharedRing, and a face left alone by
 * nu_db_face.
 */
#include "nurbs/api/face_rings.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using FaceRingsTest = nurbs_test::KernelTest;
using nurbs_test::planeSurface;
using nurbs_test::dropSharedRing;
using nurbs_test::faceOn;
using nurbs_test::polygonBoundary;
using nurbs_test::ringOf;
using UV = std::array<double, 2>;

// Makes a and b the two sides of one edge. The order of the arguments matters: a keeps its edge
// record and b's is deleted, so the pair is left with one.
void makeTwins(nu_tedge* a, nu_tedge* b, int gcon)
{
  a->twin = b;
  b->twin = a;
  a->gcon = b->gcon = gcon;
  nu_delete(&b->edge);
}

// Sides count from 0 at te0, side k running from corner k to the next: in a square given from (0,
// 0) counterclockwise, side 1 is the right one and side 3 the left one.
nu_tedge* tedgeAt(nu_boundary* b, int k) { return reinterpret_cast<nu_tedge*>(nu_ring::indexRing(b->te0, k)); }

TEST_F(FaceRingsTest, CountingTheRing)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 3, 0, 1);
  nu_face* single = faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(NUI_getNumberFacesinList(single), 1);
  // single goes into the new ring and is freed with it.
  nu_face* ring = ringOf({single, faceOn(srf, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}), faceOn(srf, {{2, 0}, {3, 0}, {3, 1}, {2, 1}})});
  EXPECT_EQ(NUI_getNumberFacesinList(ring), 3);
  EXPECT_EQ(NUI_getNumberFacesinList(nullptr), 0);
  dropSharedRing(ring);
}

TEST_F(FaceRingsTest, SharingCopyingAndReplacingTheSurface)
{
  nu_surface* a = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  // Equal to a in geometry but a separate object, so the pointer check below can tell which of the
  // two was kept.
  nu_surface* b = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  nu_face* ring = ringOf({faceOn(a, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), faceOn(b, {{1, 0}, {2, 0}, {2, 1}, {1, 1}})});
  // b is deleted (the counting allocator would see it left otherwise).
  EXPECT_EQ(NUI_shareSameSurface(ring), 0);
  EXPECT_EQ(ring->next->srf, a);

  EXPECT_EQ(NUI_copyEachSurface(&ring), 0);
  nu_surface* copy = ring->next->srf;
  EXPECT_NE(copy, a);
  // A different pointer with equal contents: a true copy, not a itself.
  EXPECT_EQ(nu_compare(O(copy), O(a)), 0);
  EXPECT_EQ(NUI_copyEachSurface(nullptr), -1);

  // The copy is dropped by the replacement (only the first face's old
  // surface is handed back), so it is deleted here.
  nu_surface* replacement = planeSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  // From here to the replacement ring->next->srf points to freed memory, so nothing may read
  // through it.
  nurbs_test::drop(copy);
  EXPECT_EQ(NUI_replaceSurface(ring, replacement, 0), a);
  EXPECT_EQ(ring->srf, replacement);
  EXPECT_EQ(ring->next->srf, replacement);
  // With flag 0 the old surface of the first face comes back to the caller, who has to delete it.
  nurbs_test::drop(a);

  nu_surface* another = planeSurface({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  EXPECT_EQ(NUI_replaceSurface(ring, another, 1), nullptr);  // replacement deleted
  EXPECT_EQ(ring->next->srf, another);
  // Without a ring the flag must not cost the surface: another is still held by the faces and is
  // freed with them below.
  EXPECT_EQ(NUI_replaceSurface(nullptr, another, 1), nullptr);
  dropSharedRing(ring);
}

TEST_F(FaceRingsTest, FacesOnOneSurfaceMergeAcrossTheirCommonEdge)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  nu_face* left = faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  nu_face* right = faceOn(srf, {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
  // Side 1 of left runs up from (1, 0) to (1, 1), side 3 of right runs down the same line.
  makeTwins(tedgeAt(left->ob, 1), tedgeAt(right->ob, 3), 1);
  nu_face* ring = ringOf({left, right});
  EXPECT_EQ(NUI_mergeFacesOnSurface(ring), 0);
  EXPECT_EQ(NUI_getNumberFacesinList(ring), 1);
  EXPECT_EQ(ring->srf, srf);
  EXPECT_EQ(ring->ob->next, ring->ob);
  // Two loops of four sides lose the common pair: 4 + 4 - 2 = 6. The collinear sides along v = 0
  // and v = 1 are not joined into one.
  EXPECT_EQ(static_cast<int>(nu_ring::members(ring->ob->te0).size()), 6);
  EXPECT_EQ(nu_q_bnd_type(ring->ob), 0);
  for (nu_tedge* te : nu_ring::members(ring->ob->te0)) EXPECT_EQ(te->twin, nullptr);
  EXPECT_EQ(NUI_mergeFacesOnSurface(nullptr), -1);
  nu_db_face(&ring);
}

// The first face's side of the common edge is not smooth while the other
// side says it is: merging from the other side would delete the ring's
// first face, which the caller still holds. It is never deleted.
TEST_F(FaceRingsTest, MergingNeverDeletesTheFirstFaceOfTheRing)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  nu_face* left = faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  nu_face* right = faceOn(srf, {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
  makeTwins(tedgeAt(left->ob, 1), tedgeAt(right->ob, 3), 1);
  // makeTwins gave both sides 1; taking back only the left one makes the pair disagree.
  tedgeAt(left->ob, 1)->gcon = 0;
  nu_face* ring = ringOf({left, right});
  EXPECT_EQ(NUI_mergeFacesOnSurface(ring), 0);
  EXPECT_EQ(NUI_getNumberFacesinList(ring), 2);
  EXPECT_EQ(ring->srf, srf);
  EXPECT_EQ(ring->next->srf, srf);
  EXPECT_EQ(static_cast<int>(nu_ring::members(ring->ob->te0).size()), 4);
  dropSharedRing(ring);
}

TEST_F(FaceRingsTest, SlitsAreRemoved)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  // The outer loop runs up a slit to (2, 2) and back; a hole is only a slit.
  nu_face* face = faceOn(srf, {{0, 0}, {4, 0}, {2, 2}, {4, 0}, {4, 4}, {0, 4}});
  // Sides 1 and 2 run from (4, 0) to (2, 2) and back, so here the twins belong to the same loop.
  makeTwins(tedgeAt(face->ob, 1), tedgeAt(face->ob, 2), -2);
  // Two corners close into a loop of two sides, up from (1, 1) to (1, 3) and down again, which
  // encloses no area.
  nu_boundary* hole = polygonBoundary(srf, {{1, 1}, {1, 3}}, 1);
  makeTwins(hole->te0, hole->te0->next, -2);
  nu_ring::appendToRing(face->ob, hole);
  hole->owner = face;
  EXPECT_EQ(NUI_mergeFacesOnSurface(face), 0);
  EXPECT_EQ(face->ob->next, face->ob);
  // Six sides less the two of the slit leave the square. The hole had nothing but its slit, so its
  // boundary goes altogether and ob is alone in its ring.
  EXPECT_EQ(static_cast<int>(nu_ring::members(face->ob->te0).size()), 4);
  EXPECT_EQ(nu_q_bnd_type(face->ob), 0);
  nu_db_face(&face);
}

TEST_F(FaceRingsTest, ShrinkingTheSurfaceToTheFaces)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  // Together the faces span u from 1 to 3 and v from 1 to 2; the second reaches only v = 1.5, so
  // the upper limit comes from the first.
  nu_face* ring = ringOf({faceOn(srf, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}), faceOn(srf, {{2, 1}, {3, 1}, {3, 1.5}, {2, 1.5}})});
  EXPECT_EQ(NUI_shrinkFaces(ring), 0);
  EXPECT_NEAR(*srf->node0->u, 1, 1e-12);
  EXPECT_NEAR(*srf->noden->u, 3, 1e-12);
  EXPECT_NEAR(*srf->node0->v, 1, 1e-12);
  EXPECT_NEAR(*srf->noden->v, 2, 1e-12);
  // The same plane, in the same parameters.
  const nurbs_test::Vec3 P = nurbs_test::pointOn(srf, 2.5, 1.25);
  EXPECT_NEAR(P[0], 2.5, 1e-12);
  EXPECT_NEAR(P[1], 1.25, 1e-12);
  EXPECT_NEAR(P[2], 0, 1e-12);
  // An empty ring counts as success here, unlike in the merge, which returns -1.
  EXPECT_EQ(NUI_shrinkFaces(nullptr), 0);
  dropSharedRing(ring);
}

}  // namespace
