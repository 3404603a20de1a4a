// Crossing records of curves on faces: merging single crossings and
// overlap pairs, tolerances, classification of the pieces and snapping
// onto tedge vertices.

#include "nurbs/brep/crossing_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class CrossingRecordsTest : public KernelTest {};

// In the rows below, from and to describe the two sides of a record along the curve: 0 is the side
// towards an overlap, 5 a curve start or end that merging must keep, -1 neither. In the
// classification test -1 is outside, 1 inside, and -3 and 3 mark the two ends of the curve.
struct Rec {
  double t;
  double dist2;
  int from, to;
};

// A record at pcrv_t t appended to *list (which it starts when empty).
nu_2cvxbnd* add(nu_2cvxbnd** list, const Rec& r)
{
  nu_2cvxbnd* c = nu_bld_2cvxbnd(list, nullptr, nullptr, r.t, nullptr, r.t, nullptr, 0, nullptr, 0, nullptr,
                                 NU_CVX_NONE, nullptr, 0, r.dist2, r.from, r.to, 1);
  // The builder links the new record to the ring but the head stays with the caller, so it is set
  // once and the first record remains the head.
  if (!*list) *list = c;
  return c;
}

// Records are linked in the order given and are not sorted, so the rows list them by rising t. An
// empty vector gives null, the empty list.
nu_2cvxbnd* ring(const std::vector<Rec>& recs)
{
  nu_2cvxbnd* list = nullptr;
  for (const Rec& r : recs) add(&list, r);
  return list;
}

// Returns values and not pointers, so the result can be compared with another ring.
std::vector<Rec> contents(nu_2cvxbnd* list)
{
  std::vector<Rec> out;
  for (nu_2cvxbnd* r : nu_ring::members(list)) out.push_back({r->pcrv_t, r->dist2, r->from, r->to});
  return out;
}

void expectList(nu_2cvxbnd* list, const std::vector<Rec>& want)
{
  const std::vector<Rec> got = contents(list);
  // A failure here leaves only this helper; the calling test goes on and still frees its list.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].t, want[k].t, 1e-12) << k;
    // The distance is compared exactly because merging carries it over and does not compute it
    // anew.
    EXPECT_EQ(got[k].dist2, want[k].dist2) << k;
    EXPECT_EQ(got[k].from, want[k].from) << k;
    EXPECT_EQ(got[k].to, want[k].to) << k;
  }
  // Ring links agree both ways.
  for (nu_2cvxbnd* r : nu_ring::members(list)) EXPECT_EQ(r->next->prev, r);
}

TEST_F(CrossingRecordsTest, CrossingMergeKeepsTheNearerRecordAndEveryCurveEnd)
{
  // Records closer than this in t count as one crossing: 0.5 and 0.5004 differ by 0.0004 and are
  // merged, 0.5 and 0.8 are not.
  const double e = 1e-3;
  struct Row {
    const char* name;
    std::vector<Rec> list;
    Rec added;
    std::vector<Rec> want;
  };
  // When two records are merged, the position comes from the one with the smaller dist2, but a 5
  // or an overlap side survives from either. So 0.5 with from 5 and distance 0.1, met by 0.5004 at
  // distance 0.01, becomes 0.5004 with from 5. In the last row 0.45 lies within the overlap 0.3 to
  // 0.6 and is dropped although its distance is 0.
  const Row rows[] = {
      {"before the head", {{0.5, 0.1, -1, -1}}, {0.2, 0.1, -1, -1}, {{0.2, 0.1, -1, -1}, {0.5, 0.1, -1, -1}}},
      {"after the last", {{0.5, 0.1, -1, -1}}, {0.8, 0.1, -1, -1}, {{0.5, 0.1, -1, -1}, {0.8, 0.1, -1, -1}}},
      {"between", {{0.2, 0.1, -1, -1}, {0.8, 0.1, -1, -1}}, {0.5, 0.1, -1, -1},
       {{0.2, 0.1, -1, -1}, {0.5, 0.1, -1, -1}, {0.8, 0.1, -1, -1}}},
      {"nearer replaces the head", {{0.5, 0.1, -1, -1}, {0.8, 0.1, -1, -1}}, {0.5004, 0.01, -1, -1},
       {{0.5004, 0.01, -1, -1}, {0.8, 0.1, -1, -1}}},
      {"nearer replacing the head keeps its curve start", {{0.5, 0.1, 5, -1}}, {0.5004, 0.01, -1, -1},
       {{0.5004, 0.01, 5, -1}}},
      {"nearer replacing the head keeps its overlap", {{0.5, 0.1, -1, 0}, {0.7, 0.1, 0, -1}},
       {0.5004, 0.01, -1, -1}, {{0.5004, 0.01, -1, 0}, {0.7, 0.1, 0, -1}}},
      {"farther at the head gives its curve start", {{0.5, 0.01, -1, -1}}, {0.5004, 0.1, 5, -1},
       {{0.5, 0.01, 5, -1}}},
      {"nearer replaces an inner record", {{0.2, 0.1, -1, -1}, {0.5, 0.1, -1, -1}}, {0.4996, 0.01, -1, -1},
       {{0.2, 0.1, -1, -1}, {0.4996, 0.01, -1, -1}}},
      {"nearer inner keeps the curve end", {{0.2, 0.1, -1, -1}, {0.5, 0.1, -1, 5}}, {0.4996, 0.01, -1, -1},
       {{0.2, 0.1, -1, -1}, {0.4996, 0.01, -1, 5}}},
      {"farther inner gives its curve end", {{0.2, 0.1, -1, -1}, {0.5, 0.01, -1, -1}}, {0.4996, 0.1, -1, 5},
       {{0.2, 0.1, -1, -1}, {0.5, 0.01, -1, 5}}},
      {"inside an overlap dropped", {{0.3, 0.1, -1, 0}, {0.6, 0.1, 0, -1}}, {0.45, 0.0, -1, -1},
       {{0.3, 0.1, -1, 0}, {0.6, 0.1, 0, -1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nu_2cvxbnd* list = ring(row.list);
    nu_2cvxbnd* s = ring({row.added});
    nu_2cvxbnd_mrg_cross(&s, &list, e);
    // The merge takes over the added record whether it is linked in or dropped, so the test must
    // not free it.
    EXPECT_EQ(s, nullptr);
    expectList(list, row.want);
    nu_db_2cvxbnd(&list);
    EXPECT_EQ(list, nullptr);
  }
}

TEST_F(CrossingRecordsTest, OverlapMergeCoversCrossingsAndJoinsTouchingOverlaps)
{
  const double e = 1e-3;
  struct Row {
    const char* name;
    std::vector<Rec> list;
    Rec s, t;
    std::vector<Rec> want;
  };
  // An overlap is a pair of records, the first with to 0 and the second with from 0. The pair 0.3
  // to 0.6 removes the crossings at 0.4 and 0.5 but leaves 0.1 and 0.9. Joined to an overlap 0.1
  // to 0.3, it loses the two records at 0.3, and one pair 0.1 to 0.6 remains.
  const Row rows[] = {
      {"into an empty list", {}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1}, {{0.3, 0, -1, 0}, {0.6, 0, 0, -1}}},
      {"covers two crossings", {{0.1, 0, -1, -1}, {0.4, 0, -1, -1}, {0.5, 0, -1, -1}, {0.9, 0, -1, -1}},
       {0.3, 0, -1, 0}, {0.6, 0, 0, -1},
       {{0.1, 0, -1, -1}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1}, {0.9, 0, -1, -1}}},
      {"covers everything", {{0.4, 0, -1, -1}, {0.5, 0, -1, -1}}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1},
       {{0.3, 0, -1, 0}, {0.6, 0, 0, -1}}},
      {"joins an overlap before", {{0.1, 0, -1, 0}, {0.3, 0, 0, -1}}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1},
       {{0.1, 0, -1, 0}, {0.6, 0, 0, -1}}},
      {"joins an overlap after", {{0.6, 0, -1, 0}, {0.9, 0, 0, -1}}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1},
       {{0.3, 0, -1, 0}, {0.9, 0, 0, -1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nu_2cvxbnd* list = ring(row.list);
    nu_2cvxbnd* pair = ring({row.s, row.t});
    nu_2cvxbnd_mrg_ovlp(&pair, &list, e, e);
    EXPECT_EQ(pair, nullptr);
    expectList(list, row.want);
    nu_db_2cvxbnd(&list);
  }
  // A ring of one is no pair: nothing moves.
  nu_2cvxbnd* list = ring({{0.5, 0, -1, -1}});
  nu_2cvxbnd* lone = ring({{0.2, 0, -1, 0}});
  nu_2cvxbnd_mrg_ovlp(&lone, &list, e, e);
  // The refused ring still belongs to the caller, so two separate rings have to be freed below.
  ASSERT_NE(lone, nullptr);
  expectList(list, {{0.5, 0, -1, -1}});
  nu_db_2cvxbnd(&lone);
  nu_db_2cvxbnd(&list);
}

// The plane z = 0 over [0, 4]^2 as the pcurve's surface: its image has the
// pcurve's own speed, so 3-D tolerances are parameter tolerances per unit
// of pcurve speed.
TEST_F(CrossingRecordsTest, ListMergeFoldsCrossingsAndPairsAndDropsALoneOverlapStart)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  const double p[2] = {0, 2}, q[2] = {4, 2};
  nu_curve* pcrv = nu_crv_line_t2pt(0, 1, p, q, 2);  // speed 4
  nu_2cvxbnd* list = ring({{0.1, 0.2, -1, -1}, {0.5, 0.2, -1, -1}});
  // Expected from these: 0.1001 replaces 0.1, being within 0.001 and nearer; the pair 0.3 to 0.6
  // covers the crossing at 0.5; the start at 0.8 has no end after it and vanishes.
  nu_2cvxbnd* added = ring({{0.1001, 0.1, -1, -1}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1}, {0.8, 0, -1, 0}});
  nu_mrg_2cvxbnd(&added, &list, O(pcrv), srf, 0.004);  // 0.001 in the parameter
  EXPECT_EQ(added, nullptr);
  expectList(list, {{0.1001, 0.1, -1, -1}, {0.3, 0, -1, 0}, {0.6, 0, 0, -1}});
  // An empty target takes the new list as it is.
  nu_2cvxbnd* empty = nullptr;
  nu_mrg_2cvxbnd(&list, &empty, O(pcrv), srf, 0.004);
  // The records have moved to the other list, so only that one is freed.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(contents(empty).size(), 3u);
  nu_db_2cvxbnd(&empty);
  nu_db_crv(&pcrv);
  dropObject(srf);
}

TEST_F(CrossingRecordsTest, ParameterTolerancesFollowTheImageSpeed)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {2, 0, 0}, {0, 1, 0});
  const double p[2] = {0, 0.5}, q[2] = {1, 0.5};
  nu_curve* pcrv = nu_crv_line_t2pt(0, 2, p, q, 2);  // u' = 1/2, image speed 1
  EXPECT_NEAR(nu_3d_tol_to_pcrv_tol(1.0, 0.01, O(pcrv), srf), 0.01, 1e-12);
  int status = -1;
  // The surface derivatives have lengths 2 and 1, and sqrt(2^2 + 1^2) is the divisor, which gives
  // about 0.00447.
  EXPECT_NEAR(nu_2cvxbnd_set_2d_tol(O(pcrv), srf, 0.01, &status), 0.01 / std::sqrt(5.0), 1e-12);
  EXPECT_EQ(status, 0);
  // Without a curve the 3-D tolerance comes back unchanged and the status says so.
  EXPECT_EQ(nu_2cvxbnd_set_2d_tol(nullptr, srf, 0.01, &status), 0.01);
  EXPECT_EQ(status, 1);
  // A degenerate surface that does not move along u: the pcurve's image
  // stands still.
  nu_surface* flat = planeSurface({0, 0, 0}, {0, 0, 0}, {0, 1, 0});
  // With an image speed of 0 there is nothing to divide by; the answer must still be finite, here
  // 100.
  EXPECT_EQ(nu_3d_tol_to_pcrv_tol(1.0, 0.01, O(pcrv), flat), 100.0);
  nu_surface* point = planeSurface({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  // Both derivatives vanish on a surface that is a single point. The tiny 1e-12 is then not passed
  // through: the result is NU_tol_machsqrt, with status 1.
  EXPECT_EQ(nu_2cvxbnd_set_2d_tol(O(pcrv), point, 1e-12, &status), NU_tol_machsqrt);
  EXPECT_EQ(status, 1);
  nu_db_crv(&pcrv);
  dropObject(srf);
  dropObject(flat);
  dropObject(point);
}

TEST_F(CrossingRecordsTest, PiecesAreClassifiedBySideOfTheFace)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const double p[2] = {-1, 2}, q[2] = {2, 2};
  // Along this line u = t - 1 and v = 2, so it enters the square at t = 1 and ends inside at u =
  // 2.
  nu_curve* pcrv = nu_crv_line_t2pt(0, 3, p, q, 2);
  // Start outside, cross u = 0 at t = 1, end inside.
  nu_2cvxbnd* list = ring({{0, NU_CVX_NONE, -3, 1}, {1, 0, -1, -1}, {3, NU_CVX_NONE, 1, 3}});
  EXPECT_EQ(nu_2cvxbnd_set_to_from(list, O(pcrv), face), 0);
  // Neighbouring records share a piece, so the to of one equals the from of the next. The outer
  // codes -3 and 3 belong to the ends of the curve and stay.
  expectList(list, {{0, NU_CVX_NONE, -3, -1}, {1, 0, -1, 1}, {3, NU_CVX_NONE, 1, 3}});
  nu_db_2cvxbnd(&list);
  // A ring of one: nothing to classify.
  list = ring({{1, 0, -1, -1}});
  EXPECT_EQ(nu_2cvxbnd_set_to_from(list, O(pcrv), face), -1);
  expectList(list, {{1, 0, -1, -1}});
  nu_db_2cvxbnd(&list);
  // A piece along the boundary cannot be decided: marked outside.
  const double a[2] = {0, 1}, b[2] = {0, 3};
  // Runs along u = 0, an edge of the square, from v = 1 to 3.
  nu_curve* along = nu_crv_line_t2pt(0, 1, a, b, 2);
  list = ring({{0, 1, -3, 1}, {1, 1, 1, 3}});
  EXPECT_EQ(nu_2cvxbnd_set_to_from(list, O(along), face), -2);
  expectList(list, {{0, 1, -3, -1}, {1, 1, -1, 3}});
  nu_db_2cvxbnd(&list);
  nu_db_crv(&along);
  nu_db_crv(&pcrv);
  dropObject(face);
}

// Places a record just short of the end of a tedge and expects its parameters, its 3-D point and
// the twin's data to move together onto the vertex.
TEST_F(CrossingRecordsTest, RecordsNearATedgeEndSnapOntoTheVertexAndTheTwin)
{
  nu_shell* shell = twoFaceShell();
  nu_tedge* te = nullptr;
  // The tedge needs an edge of its own, which is evaluated here, and a twin, whose data the snap
  // also sets. The last one that has both is used.
  for (nu_tedge* t : tedgesOf(shell))
    if (t->twin && t->edge) te = t;
  ASSERT_NE(te, nullptr);
  nu_face* face = nu_face_of_te(te);
  double E[4] = {};
  nu_eval1_0(0.9999, te->edge, E);
  double uv[2] = {};
  nu_2cvxbnd* r = nu_bld_2cvxbnd(nullptr, face, te, 0, E, 0, uv, 0.9999, E, 0.9999, uv, 0, uv, 0, 0, -1, -1, 0);
  nu_2cvxbnd_snap_to_vertex(r, 1e-3);
  // Exact comparison, because snapping puts the end parameter itself in place of 0.9999.
  EXPECT_EQ(r->edge_t, 1.0);
  EXPECT_EQ(r->pedge_t, 1.0);
  double end[4] = {};
  nu_eval1_0(1.0, te->edge, end);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r->edge_P[k], end[k], 1e-12);
  // The pedge and the twin's pedge name the same 3-D vertex.
  const Vec3 own = pointOn(face->srf, r->pedge_uv[0], r->pedge_uv[1]);
  const Vec3 twin = pointOn(nu_face_of_te(te->twin)->srf, r->twin_uv[0], r->twin_uv[1]);
  // The twin runs the opposite way with negated parameters, so the vertex at 1 on this tedge is at
  // -1 on the twin.
  EXPECT_EQ(r->twin_t, -1.0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(own[k], end[k], 1e-12);
    EXPECT_NEAR(twin[k], end[k], 1e-12);
  }
  // Far from both ends nothing moves.
  r->edge_t = r->pedge_t = 0.5;
  nu_eval1_0(0.5, te->edge, r->edge_P);
  nu_2cvxbnd_snap_to_vertex(r, 1e-3);
  EXPECT_EQ(r->edge_t, 0.5);
  nu_db_2cvxbnd(&r);
  dropObject(shell);
}

TEST_F(CrossingRecordsTest, BoundaryBreakRecordsLinkAndFreeTheirBoundaries)
{
  nu_cvxbnd* first = nu_bld_cvxbnd(nullptr, nullptr, 0.0, 0.0, nullptr, 0.0, 2);
  // With one record in the ring, that record is both neighbours of the new one, so it is passed
  // twice.
  nu_cvxbnd* second = nu_bld_cvxbnd(first, first, 0.5, 0.25, nullptr, 0.0, 0);
  nu_face* face = polygonFace({{0, 0}, {1, 0}, {1, 1}});
  // Moves the boundary from the face to the record. The face's pointer and the boundary's owner
  // must both be cleared: the ring frees the boundary, and the face, dropped last, would otherwise
  // still refer to it.
  second->bnd = face->ob;
  face->ob = nullptr;
  second->bnd->owner = nullptr;
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(first->prev, second);
  EXPECT_EQ(second->next, first);
  // Frees the whole ring, so second must not be used after this call.
  nu_dbl_cvxbnd(&first);
  EXPECT_EQ(first, nullptr);
  dropObject(face);
}

// The copy must consist of records of its own, as both lists are freed separately at the end. Null
// input gives null, for a whole list and for a single record.
TEST_F(CrossingRecordsTest, CopiesKeepTheOrderAndTheFields)
{
  nu_2cvxbnd* list = ring({{0.1, 0.2, 5, -1}, {0.3, 0, -1, 0}, {0.6, 0, 0, 5}});
  nu_2cvxbnd* copy = nu_2cvxbnd_list_copy(list);
  ASSERT_NE(copy, list);
  expectList(copy, contents(list));
  EXPECT_EQ(nu_2cvxbnd_list_copy(nullptr), nullptr);
  EXPECT_EQ(nu_2cvxbnd_copy(nullptr, list), nullptr);
  nu_db_2cvxbnd(&copy);
  nu_db_2cvxbnd(&list);
}

}  // namespace
