// A 3-D curve broken at a face's boundary edges: crossings, a stretch
// along an edge (two tedges meeting at its start vertex), a curve ending
// on an edge, the pieces across a hole, and pieces wholly inside or
// outside. Every break is checked on both the curve and the tedge's edge.

#include "nurbs/brep/curve_boundary_breaks.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

class CurveBoundaryBreaksTest : public KernelTest {};

nu_face* unitSquareFace()
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  return faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

Vec3 at(nu_ob* c, double t)
{
  double P[4] = {};
  nu_eval1_0(t, c, P);
  return {P[0], P[1], P[2]};
}

TEST_F(CurveBoundaryBreaksTest, PiecesBetweenBreaksAreClassified)
{
  struct Row {
    const char* name;
    bool withHole;  // the square [0, 4]^2 with the hole [1, 2]^2, else [0, 1]^2
    Vec3 from, to;
    std::vector<double> breaks;  // inner break parameters of the line on [0, 1]
    std::vector<int> pieces;
    bool endOnEdge;
  };
  const std::vector<Row> rows = {
      {"across", false, {-0.5, 0.5, 0}, {1.5, 0.5, 0}, {0.25, 0.75}, {2, 0, 2}, false},
      {"inside", false, {0.2, 0.5, 0}, {0.8, 0.5, 0}, {}, {0}, false},
      {"outside", false, {2, 2, 0}, {3, 2, 0}, {}, {2}, false},
      {"along an edge", false, {-0.5, 0, 0}, {1.5, 0, 0}, {0.25, 0.75}, {2, 1, 2}, false},
      {"ending on an edge", false, {0.5, 0.5, 0}, {1, 0.5, 0}, {}, {0}, true},
      {"across the hole", true, {-1, 1.5, 0}, {5, 1.5, 0}, {1 / 6.0, 2 / 6.0, 3 / 6.0, 5 / 6.0}, {2, 0, 2, 0, 2}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nu_face* face = row.withHole ? faceWithHole() : unitSquareFace();
    nu_curve* line = polylineCurve({row.from, row.to}, 3, false);
    int status = -1;
    nu_cvxbnd* list = nu_crv_x_bnds(face, O(line), 1e-6, &status);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, 0);
    const std::vector<nu_cvxbnd*> recs = nu_ring::members(list);
    ASSERT_EQ(recs.size(), row.breaks.size() + 2);
    EXPECT_NEAR(recs.front()->t, 0, 1e-9);
    EXPECT_NEAR(recs.back()->t, 1, 1e-6);
    EXPECT_EQ(recs.back()->te != nullptr, row.endOnEdge);
    for (std::size_t k = 0; k < row.breaks.size(); ++k) EXPECT_NEAR(recs[k + 1]->t, row.breaks[k], 1e-7);
    for (std::size_t k = 0; k + 1 < recs.size(); ++k) EXPECT_EQ(recs[k]->piece, row.pieces[k]) << "piece " << k;
    for (nu_cvxbnd* r : recs) {
      if (!r->te) continue;
      const Vec3 C = at(O(line), r->t), E = at(nu_edge_of_te(r->te), r->edge_t);
      EXPECT_LT(pointDistance(C.data(), E.data(), 3), 1e-6);
      EXPECT_NEAR(r->dist, pointDistance(C.data(), E.data(), 3), 1e-9);
    }
    nu_dbl_cvxbnd(&list);
    EXPECT_EQ(list, nullptr);
    nu_db_crv(&line);
    nu_db_face(&face);
  }
}

TEST_F(CurveBoundaryBreaksTest, AStretchAlongAnEdgeStartsAtOneRecordForItsVertex)
{
  // The line runs along the bottom edge; at (0, 0) it crosses the left
  // edge too, and the record kept is the one that starts the overlap.
  nu_face* face = unitSquareFace();
  nu_curve* line = polylineCurve({Vec3{-0.5, 0, 0}, Vec3{1.5, 0, 0}}, 3, false);
  int status = -1;
  nu_cvxbnd* list = nu_crv_x_bnds(face, O(line), 1e-6, &status);
  ASSERT_NE(list, nullptr);
  const std::vector<nu_cvxbnd*> recs = nu_ring::members(list);
  ASSERT_EQ(recs.size(), 4u);
  nu_tedge* bottom = face->ob->te0;
  EXPECT_EQ(recs[1]->te, bottom);
  EXPECT_NEAR(recs[1]->edge_t, 0, 1e-9);
  EXPECT_EQ(recs[1]->piece, 1);
  nu_dbl_cvxbnd(&list);
  nu_db_crv(&line);
  nu_db_face(&face);
}

TEST_F(CurveBoundaryBreaksTest, MissingInputIsRefused)
{
  nu_face* face = unitSquareFace();
  nu_curve* line = polylineCurve({Vec3{0, 0, 0}, Vec3{1, 1, 0}}, 3, false);
  int status = 0;
  EXPECT_EQ(nu_crv_x_bnds(nullptr, O(line), 1e-6, &status), nullptr);
  EXPECT_EQ(status, 1);
  status = 0;
  EXPECT_EQ(nu_crv_x_bnds(face, nullptr, 1e-6, &status), nullptr);
  EXPECT_EQ(status, 1);
  nu_db_crv(&line);
  nu_db_face(&face);
}

}  // namespace
