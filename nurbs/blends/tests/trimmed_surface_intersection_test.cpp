// Trimmed faces intersected through their surfaces: which face takes a
// piece by type, pieces along a face's boundary, coplanar faces through
// their edges, and a curve triple along a face's boundary.

#include "nurbs/blends/trimmed_surface_intersection.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class TrimmedSurfaceIntersectionTest : public KernelTest {};

// A face on the plane origin + u a + v b bounded by the rectangle
// [0, w] x [0, h] of its parameters.
nu_face* rectangleFace(Vec3 origin, Vec3 a, Vec3 b, double w, double h)
{
  nu_surface* srf = planeSurface(origin, a, b, 0, w, 0, h);
  nu_boundary* bnd = polygonBoundary(srf, {{0, 0}, {w, 0}, {w, h}, {0, h}}, 0);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, bnd);
}

// The 3-D ends of every piece of the ring (in the pedge's direction),
// each checked to lie on the face's surface at its pedge.
std::vector<std::array<Vec3, 2>> pieceEnds(nu_tedl* ring, nu_face* face)
{
  std::vector<std::array<Vec3, 2>> out;
  for (nu_tedl* r : nu_ring::members(ring)) {
    nu_tedge* te = r->tedge;
    double d[2];
    EXPECT_EQ(nu_domain(te->pedge, d), 0);
    std::array<Vec3, 2> ends;
    for (int e = 0; e < 2; ++e) {
      double uv[4] = {}, E[4] = {};
      nu_eval1_0(d[e], te->pedge, uv);
      nu_eval1_0(d[e], te->edge, E);
      ends[std::size_t(e)] = pointOn(face->srf, uv[0], uv[1]);
      EXPECT_LT(pointDistance(ends[std::size_t(e)].data(), E, 3), 1e-3);
    }
    out.push_back(ends);
  }
  return out;
}

// The segment from p to q, either way round, is one of the pieces.
bool hasPiece(const std::vector<std::array<Vec3, 2>>& pieces, Vec3 p, Vec3 q)
{
  for (const auto& s : pieces) {
    const bool fwd = pointDistance(s[0].data(), p.data(), 3) < 1e-4 && pointDistance(s[1].data(), q.data(), 3) < 1e-4;
    const bool bwd = pointDistance(s[0].data(), q.data(), 3) < 1e-4 && pointDistance(s[1].data(), p.data(), 3) < 1e-4;
    if (fwd || bwd) return true;
  }
  return false;
}

TEST_F(TrimmedSurfaceIntersectionTest, APieceInsideBothFacesGoesToBothForEveryType)
{
  // A: the square [0, 4]^2 of z = 0; B: the plane x = 2 over y in [-1, 2]
  // (or [0, 2], its boundary crossing the curve where A's does), z in
  // [-1, 1]. They meet along x = 2, z = 0 for y in [0, 2].
  for (int type : {0, 1, 2})
    for (double y0 : {-1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", B from y " << y0);
      nu_face* A = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
      nu_face* B = rectangleFace({2, y0, -1}, {0, 1, 0}, {0, 0, 1}, 2 - y0, 2);
      nu_tedl* ringA = nullptr;
      nu_tedl* ringB = nullptr;
      EXPECT_EQ(nu_ff_intersect(A, B, 1e-4, type, &ringA, &ringB), 0);
      const auto onA = pieceEnds(ringA, A), onB = pieceEnds(ringB, B);
      ASSERT_EQ(onA.size(), 1u);
      ASSERT_EQ(onB.size(), 1u);
      EXPECT_TRUE(hasPiece(onA, {2, 0, 0}, {2, 2, 0}));
      EXPECT_TRUE(hasPiece(onB, {2, 0, 0}, {2, 2, 0}));
      nu_db_tedl(&ringA);
      nu_db_tedl(&ringB);
      dropObject(A);
      dropObject(B);
    }
}

TEST_F(TrimmedSurfaceIntersectionTest, APieceAlongOneFacesBoundaryGoesByType)
{
  // B stands on A: the plane x = 2 over y in [-1, 2], z in [0, 1]; its
  // bottom edge lies on A's plane, inside A for y in [0, 2].
  struct Row {
    int type;
    std::size_t onA, onB;
  };
  for (const Row row : {Row{0, 1, 0}, Row{1, 1, 1}, Row{2, 0, 0}}) {
    SCOPED_TRACE(row.type);
    nu_face* A = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    nu_face* B = rectangleFace({2, -1, 0}, {0, 1, 0}, {0, 0, 1}, 3, 1);
    nu_tedl* ringA = nullptr;
    nu_tedl* ringB = nullptr;
    EXPECT_EQ(nu_ff_intersect(A, B, 1e-4, row.type, &ringA, &ringB), 0);
    const auto onA = pieceEnds(ringA, A), onB = pieceEnds(ringB, B);
    EXPECT_EQ(onA.size(), row.onA);
    EXPECT_EQ(onB.size(), row.onB);
    for (const auto* pieces : {&onA, &onB}) {
      if (!pieces->empty()) {
        EXPECT_TRUE(hasPiece(*pieces, {2, 0, 0}, {2, 2, 0}));
      }
    }
    nu_db_tedl(&ringA);
    nu_db_tedl(&ringB);
    dropObject(A);
    dropObject(B);
  }
}

TEST_F(TrimmedSurfaceIntersectionTest, CoplanarFacesMeetThroughTheEdgesOnTheOtherFace)
{
  // A: [0, 4]^2; B: [2, 6] x [1, 3], both on z = 0 with their own
  // parametrisations.
  for (int type : {0, 2}) {
    SCOPED_TRACE(type);
    nu_face* A = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    nu_face* B = rectangleFace({2, 1, 0}, {1, 0, 0}, {0, 1, 0}, 4, 2);
    nu_tedl* ringA = nullptr;
    nu_tedl* ringB = nullptr;
    EXPECT_EQ(nu_ff_intersect(A, B, 1e-4, type, &ringA, &ringB), 0);
    const auto onA = pieceEnds(ringA, A), onB = pieceEnds(ringB, B);
    if (type == 2) {
      // Only pieces strictly inside both faces, and no edge search.
      EXPECT_TRUE(onA.empty());
      EXPECT_TRUE(onB.empty());
    } else {
      // B's edges inside A become pieces on A, A's edge inside B one on B.
      EXPECT_EQ(onA.size(), 3u);
      EXPECT_TRUE(hasPiece(onA, {2, 1, 0}, {4, 1, 0}));
      EXPECT_TRUE(hasPiece(onA, {2, 3, 0}, {4, 3, 0}));
      EXPECT_TRUE(hasPiece(onA, {2, 1, 0}, {2, 3, 0}));
      ASSERT_EQ(onB.size(), 1u);
      EXPECT_TRUE(hasPiece(onB, {4, 1, 0}, {4, 3, 0}));
    }
    nu_db_tedl(&ringA);
    nu_db_tedl(&ringB);
    dropObject(A);
    dropObject(B);
  }
}

TEST_F(TrimmedSurfaceIntersectionTest, ATripleAlongTheFacesBoundaryInsideTheOtherGoesToTheBoundaryRing)
{
  nu_face* P = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_face* Q = rectangleFace({0, 0, -1}, {1, 0, 0}, {0, 0, 1}, 4, 2);  // the plane y = 0
  const double a[3] = {1, 0, 0}, b[3] = {3, 0, 0}, pa[2] = {1, 0}, pb[2] = {3, 0}, qa[2] = {1, 1}, qb[2] = {3, 1};
  nu_curve* crv = nu_crv_line_t2pt(0, 1, a, b, 3);
  nu_curve* pP = nu_crv_line_t2pt(0, 1, pa, pb, 2);
  nu_curve* pQ = nu_crv_line_t2pt(0, 1, qa, qb, 2);
  nu_tedl* inside = nullptr;
  nu_tedl* alongOut = nullptr;
  int status = -1;
  nu_tedl* along = nu_3cvs_to_fa_tedls(P, Q, crv, pP, pQ, 1e-4, &inside, &alongOut, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(alongOut, along);
  EXPECT_EQ(inside, nullptr);
  const auto pieces = pieceEnds(along, P);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(hasPiece(pieces, {1, 0, 0}, {3, 0, 0}));
  // The given curves are copied, not consumed.
  double E[4] = {};
  EXPECT_GE(nu_eval1_0(0.5, O(crv), E), 0);
  nu_db_tedl(&along);
  nu_db_crv(&crv);
  nu_db_crv(&pP);
  nu_db_crv(&pQ);
  dropObject(P);
  dropObject(Q);
}

TEST_F(TrimmedSurfaceIntersectionTest, NullFacesLeaveTheRingsAlone)
{
  nu_tedl* sentinel = nu_bld_tedl();
  nu_tedl* ringA = sentinel;
  nu_tedl* ringB = sentinel;
  EXPECT_EQ(nu_ff_intersect(nullptr, nullptr, 1e-4, 0, &ringA, &ringB), 0);
  EXPECT_EQ(ringA, sentinel);
  EXPECT_EQ(ringB, sentinel);
  nu_db_tedl(&sentinel);
}

}  // namespace
