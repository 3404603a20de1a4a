// Tedge/face intersection data: insertion order and merging, look-ups,
// vertex ids, the consistency of two sets, and tedge chain lists. Every
// test leaves nothing allocated (the kernel test fixture checks it).

#include "nurbs/brep/tedge_chain_lists.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/core/startup.h"
#include "nurbs/ssi/singular_points.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;
using TedgeFaceDataTest = KernelTest;

// A point at t (P = (t, 0, 0)) carrying one record for face, on the
// boundary tedge bte at bt (null bte: on no boundary).
nu_tefxdp* pointAt(double t, nu_face* face = nullptr, nu_tedge* bte = nullptr, double bt = 1e11,
                   nu_tefxdp* before = nullptr)
{
  const double P[3] = {t, 0, 0};
  const double uv[2] = {t, 0};
  nu_tefxd* r = nu_bld_tefxd(nullptr, face, uv, 0, 0, 1, -1, bte, bt);
  // The record r passes to the point here, so freeing the point, alone or through its ring or set,
  // releases the record as well. Callers never free r themselves.
  return nu_bld_tefxdp(before, 0, P, nullptr, t, t, -t, nullptr, r);
}

// A ring of points at the given t in the given order.
nu_tefxdp* ringAt(const std::vector<double>& ts)
{
  // Each new point is built before the ring's first one, which in a closed ring is the place after
  // the last. The order of ts is therefore kept, unsorted input included: {0.7, 0.2} gives
  // first->t = 0.7 and first->next->t = 0.2. An empty ts gives a null ring.
  nu_tefxdp* first = nullptr;
  for (double t : ts) {
    nu_tefxdp* p = pointAt(t, nullptr, nullptr, 1e11, first);
    if (!first) first = p;
  }
  return first;
}

// Values are copied out in ring order without rounding or sorting, so the tests can compare them
// exactly and see any reordering.
std::vector<double> tsOf(const nu_tefxde* e)
{
  std::vector<double> out;
  for (nu_tefxdp* p : nu_ring::members(e->pts)) out.push_back(p->t);
  return out;
}

// Merging two points joins their record rings, so this count shows whether a merge kept the
// records of both: two points with one record each become one point with 2.
int recordCount(const nu_tefxdp* p) { return static_cast<int>(nu_ring::members(p->fxl).size()); }

// A free tedge holding the 3-D line from (0,0,0) to (1,0,0) on [0, 1].
nu_tedge* freeTedge()
{
  // The 3-D edge and the parameter curve follow the same line with the same parameter, so t on the
  // tedge equals x, and also the length from the start. Both curves belong to the tedge; nu_db_te
  // on it is the only release the tests make.
  const double p[2] = {0, 0}, q[2] = {1, 0};
  const double P[3] = {0, 0, 0}, Q[3] = {1, 0, 0};
  nu_curve* edge = nu_crv_line_t2pt(0, 1, P, Q, 3);
  nu_curve* pedge = nu_crv_line_t2pt(0, 1, p, q, 2);
  return nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 1, O(pedge), 0.0, nullptr);
}

TEST_F(TedgeFaceDataTest, MergeBandIsAThousandKnotTolerancesWide)
{
  const double base = 0.5;
  struct Case {
    double offset;  // in NU_tol_knot
    // The band is measured in parameter, to both sides of the existing point. A point 999
    // tolerances away joins it, while one 1000 tolerances above or 1001 below must stay a point of
    // its own.
    bool merges;
  } cases[] = {{999, true}, {1000, false}, {-999, true}, {-1001, false}, {0, true}};
  for (const Case& c : cases) {
    nu_tedge* te = freeTedge();
    nu_tefxdh* head = nu_bld_tefxdh(nullptr);
    int status = 0;
    nu_tefxdp* first = ringAt({base});
    // Adding hands the ring over to the set. On success the caller's pointer comes back null, so
    // there is nothing left for the test to free.
    nu_tefxd_add(te, &first, head, &status);
    nu_tefxdp* added = ringAt({base + c.offset * NU_tol_knot});
    nu_tefxd_add(te, &added, head, &status);
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(status, 0);
    const std::vector<double> ts = tsOf(head->first);
    EXPECT_EQ(ts.size(), c.merges ? 1u : 2u) << c.offset;
    if (c.merges) {
      EXPECT_EQ(ts[0], base) << "a plain duplicate keeps the existing geometry";
      EXPECT_EQ(recordCount(head->first->pts), 2) << c.offset;
    } else {
      EXPECT_LT(ts[0], ts[1]) << c.offset;
      // A point that doesn't merge on the low side must also become the entry's new first point.
      // For -1001 the minimum is base - 1001 * NU_tol_knot, the added point; for 1000 it is base,
      // the existing one.
      EXPECT_EQ(head->first->pts->t, std::min(base, base + c.offset * NU_tol_knot));
    }
    nu_db_tefxdh(&head);
    EXPECT_EQ(head, nullptr);
    nu_db_te(&te);
  }
}

TEST_F(TedgeFaceDataTest, PointsGoInPlaceAroundExistingOnes)
{
  struct Case {
    std::vector<double> existing, added, expected;
  } cases[] = {
      {{}, {0.7, 0.2}, {0.7, 0.2}},                       // an empty entry takes the ring unchanged
      {{0.5}, {0.1, 0.2}, {0.1, 0.2, 0.5}},               // before the first point: they lead
      {{0.2, 0.4}, {0.6, 0.8}, {0.2, 0.4, 0.6, 0.8}},     // beyond the last: appended in order
      {{0.2, 0.6}, {0.1, 0.4, 0.9}, {0.1, 0.2, 0.4, 0.6, 0.9}},
      {{0.2, 0.6}, {0.2, 0.6, 0.7}, {0.2, 0.6, 0.7}},     // duplicates merge
  };
  for (const Case& c : cases) {
    nu_tedge* te = freeTedge();
    nu_tefxdh* head = nu_bld_tefxdh(nullptr);
    int status = 0;
    // With nothing existing, the set has no entry for te yet, and the add below has to create it.
    // That is the case in which {0.7, 0.2} stays unsorted.
    if (!c.existing.empty()) {
      nu_tefxdp* ring = ringAt(c.existing);
      nu_tefxd_add(te, &ring, head, &status);
    }
    nu_tefxdp* ring = ringAt(c.added);
    nu_tefxd_add(te, &ring, head, &status);
    // The comparison is exact: neither insertion nor merging may change a parameter. In the fourth
    // case 0.1 goes before 0.2, 0.4 between 0.2 and 0.6, and 0.9 at the end, so one added ring is
    // split over three places.
    EXPECT_EQ(tsOf(head->first), c.expected);
    // Inserting before the first point moves the entry's start, and this checks that the ring is
    // still closed at that start.
    EXPECT_EQ(head->first->pts->prev->next, head->first->pts);
    nu_db_tefxdh(&head);
    nu_db_te(&te);
  }
}

TEST_F(TedgeFaceDataTest, EntriesFollowTheCreationOrderOfTheirTedges)
{
  std::vector<nu_tedge*> tes;
  for (int k = 0; k < 4; ++k) tes.push_back(freeTedge());
  nu_tefxdh* head = nu_bld_tefxdh(nullptr);
  int status = 0;
  // The tedges arrive out of creation order: 0 must go before 2, 3 after it, and 1 between 0 and
  // 2. The final 2 meets its own entry again, and its point at the same t merges there instead of
  // opening a second entry.
  for (int k : {2, 0, 3, 1, 2}) {
    nu_tefxdp* ring = ringAt({0.1 * (k + 1)});
    nu_tefxd_add(tes[k], &ring, head, &status);
  }
  std::vector<nu_tedge*> order;
  for (nu_tefxde* e : nu_ring::members(head->first)) order.push_back(e->te);
  EXPECT_EQ(order, tes) << "one entry per tedge, ordered by creation";
  for (nu_tedge* te : tes) {
    nu_tefxde* e = nu_tefxde_find(te, head);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->te, te);
  }
  // This tedge is created last and never added, so by creation order it would come after every
  // entry. The look-up has to report null rather than the nearest entry.
  nu_tedge* absent = freeTedge();
  EXPECT_EQ(nu_tefxde_find(absent, head), nullptr);
  nu_db_te(&absent);
  nu_db_tefxdh(&head);
  for (nu_tedge* te : tes) nu_db_te(&te);
}

TEST_F(TedgeFaceDataTest, MissingHeadReportsAndLeavesThePointsWithTheCaller)
{
  nu_tedge* te = freeTedge();
  nu_tefxdp* ring = ringAt({0.1, 0.2});
  int status = 0;
  // Without a head there is nowhere to store the points, so the call raises one error, sets the
  // status and leaves ring as it was. Ownership doesn't move, which is why the test frees the ring
  // itself below.
  nu_tefxd_add(te, &ring, nullptr, &status);
  EXPECT_NE(ring, nullptr);
  EXPECT_EQ(status, 6896);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].routine, 6896);
  EXPECT_EQ(errors()[0].subcode, 1);
  EXPECT_EQ(errors()[0].category, 904);
  EXPECT_EQ(errors()[0].severity, 2);
  nu_db_tefxdpl(&ring);
  EXPECT_EQ(ring, nullptr);
  nu_db_te(&te);
}

TEST_F(TedgeFaceDataTest, DuplicateOnAVertexOfTheOtherShellTakesItsGeometry)
{
  nu_tedge* te = freeTedge();
  nu_tedge* boundary = freeTedge();  // edge domain [0, 1]
  struct Case {
    double bt;       // the new point's parameter on its boundary tedge
    bool onVertex;
  } cases[] = {{1.0 - 0.5 * NU_tol_knot, true}, {0.5 * NU_tol_knot, true}, {0.5, false}};
  // The new point lies 10 knot tolerances from the existing one, far inside the merge band of
  // 1000, so every case merges. What varies is whose geometry survives: that of the new point if
  // its bt is within tolerance of an end of the boundary tedge, otherwise that of the existing
  // one.
  for (const Case& c : cases) {
    nu_tefxdh* head = nu_bld_tefxdh(nullptr);
    int status = 0;
    nu_tefxdp* existing = pointAt(0.5, nullptr, boundary, 0.3);
    nu_tefxd_add(te, &existing, head, &status);
    nu_tefxdp* added = pointAt(0.5 + 10 * NU_tol_knot, nullptr, boundary, c.bt);
    nu_tefxd_add(te, &added, head, &status);
    const nu_tefxdp* p = head->first->pts;
    // A ring of one point links to itself; this confirms the merge before the records are
    // examined.
    ASSERT_EQ(p->next, p);
    ASSERT_EQ(recordCount(p), 2);
    if (c.onVertex) {
      EXPECT_EQ(p->t, 0.5 + 10 * NU_tol_knot);
      EXPECT_EQ(p->P[0], 0.5 + 10 * NU_tol_knot);
      EXPECT_EQ(p->fxl->bt, 0.0) << "0.3 snaps to the nearer end";
      EXPECT_EQ(p->fxl->next->bt, c.bt) << "the new records come after, unchanged";
    } else {
      EXPECT_EQ(p->t, 0.5);
      EXPECT_EQ(p->fxl->bt, 0.3);
    }
    // Records refer to their boundary tedge without owning it. The same boundary serves all cases
    // and is freed once, after the last set is gone.
    nu_db_tefxdh(&head);
  }
  nu_db_te(&te);
  nu_db_te(&boundary);
}

TEST_F(TedgeFaceDataTest, PointsOwnTheirRecordsAndBranchRecords)
{
  nu_tedge* te = freeTedge();
  nu_tefxdh* head = nu_bld_tefxdh(nullptr);
  int status = 0;
  nu_tefxdp* ring = ringAt({0.25, 0.75});
  ring->sing = nu_bld_xss_sing_pt(nullptr, nullptr);
  // A null uv is stored as 1e20 in the record, meaning not set. The undetermined marker takes the
  // place of a boundary tedge and must not be freed with the record.
  nu_bld_tefxd(ring->fxl, nullptr, nullptr, 0, 0, 0, 0, nu_bte_undetermined(), 1e11);
  EXPECT_EQ(ring->fxl->next->uv[0], 1e20);
  nu_tefxd_add(te, &ring, head, &status);
  nu_tefxdp* dup = ringAt({0.25});
  dup->sing = nu_bld_xss_sing_pt(nullptr, nullptr);  // freed with the merged point
  nu_tefxd_add(te, &dup, head, &status);
  // The first point already carries two records, the one from pointAt and the one added above, and
  // the merged duplicate brings a third.
  EXPECT_EQ(recordCount(head->first->pts), 3);
  const double P[3] = {1, 2, 3};
  // A point that never enters a set is freed on its own. Its null parameter arrays read back as
  // 1e20, as they do for records.
  nu_tefxdp* unset = nu_bld_tefxdp(nullptr, 0, P, nullptr, 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(unset->uv[1], 1e20);
  EXPECT_EQ(unset->uv_tw[0], 1e20);
  EXPECT_EQ(nu_db_tefxdp(&unset), nullptr);
  EXPECT_EQ(unset, nullptr);
  nu_db_tefxdh(&head);
  nu_tefxdh* none = nullptr;
  // Freeing a null head, or passing no holder at all, does nothing and returns 0.
  EXPECT_EQ(nu_db_tefxdh(&none), 0);
  EXPECT_EQ(nu_db_tefxdh(nullptr), 0);
  nu_db_te(&te);
}

// The last and first points of a tedge in its face's orientation.
TEST_F(TedgeFaceDataTest, EndPointsFollowTheTedgeThroughItsFace)
{
  nu_shell* shell = twoFaceShell();
  nu_tedge* te = nullptr;
  for (nu_tedge* t : tedgesOf(shell))
    if (t->edge && t->twin && !te) te = t;
  ASSERT_NE(te, nullptr);
  nu_face* face = nu_face_of_te(te);
  nu_tefxdh* head = nu_bld_tefxdh(nullptr);
  int status = 0;
  nu_tefxdp* ring = ringAt({0.2, 0.5, 0.8});
  nu_tefxd_add(te, &ring, head, &status);
  // End 0 asks for the last point and any other value for the first, as 7 shows, both along the
  // tedge's direction in its face. That direction follows the edge when flipnorm equals revedge.
  // For {1, 0, 0} they differ, so the tedge runs towards falling t and its last point is the one
  // at 0.2.
  struct Case {
    int flipnorm, revedge, end;
    double t;
  } cases[] = {{0, 0, 0, 0.8}, {0, 0, 1, 0.2}, {1, 0, 0, 0.2}, {1, 0, 1, 0.8},
               {1, 1, 0, 0.8}, {0, 1, 0, 0.2}, {0, 1, 1, 0.8}, {0, 0, 7, 0.2}};
  for (const Case& c : cases) {
    face->flipnorm = c.flipnorm;
    te->revedge = c.revedge;
    const nu_tefxdp* p = nu_tefxdp_find_end(c.end, te, head);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->t, c.t) << c.flipnorm << c.revedge << c.end;
  }
  face->flipnorm = 0;
  te->revedge = 0;
  // A missing set, or a tedge without an entry, gives null rather than an error.
  EXPECT_EQ(nu_tefxdp_find_end(0, te, nullptr), nullptr);
  EXPECT_EQ(nu_tefxdp_find_end(0, te->next, head), nullptr);
  EXPECT_EQ(nu_tefxde_find(te->twin, head), head->first) << "a twin finds the edge holder";
  nu_db_tefxdh(&head);
  dropObject(shell);
}

TEST_F(TedgeFaceDataTest, FaceRecordsOfASeamAreToldApartByUv)
{
  nu_face* cyl = cylinderFace();
  nu_shell* flat = twoFaceShell();
  nu_face* plane = flat->face;
  const nu_surface* srf = nu_srf_of_face(cyl);
  // The first three cases depend on a surface that is closed in at least one direction, where one
  // 3-D point can have two parameter positions.
  ASSERT_TRUE(srf->formu != 0 || srf->formv != 0);
  struct Case {
    nu_face* face;
    double uv0[2], uv1[2], query[2];
    int expected;  // index of the record found, -1 none
  } cases[] = {
      {cyl, {0, 0.5}, {4, 0.5}, {4, 0.5}, 1},
      {cyl, {0, 0.5}, {4, 0.5}, {0, 0.5}, 0},
      {cyl, {0, 0.5}, {4, 0.5}, {2, 0.5}, -1},
      {plane, {0, 0.5}, {1, 0.5}, {1, 0.5}, 0},  // open: the face alone decides
  };
  for (const Case& c : cases) {
    nu_tefxd* r0 = nu_bld_tefxd(nullptr, c.face, c.uv0, 0, 0, 0, 0, nullptr, 1e11);
    nu_tefxd* r1 = nu_bld_tefxd(r0, c.face, c.uv1, 0, 0, 0, 0, nullptr, 1e11);
    nu_tefxdp* p = nu_bld_tefxdp(nullptr, 0, nullptr, nullptr, 0, 0, 0, nullptr, r0);
    nu_tefxd* expected = c.expected < 0 ? nullptr : c.expected == 0 ? r0 : r1;
    EXPECT_EQ(nu_tefxd_find(c.face, c.query, p), expected);
    EXPECT_EQ(nu_tefxd_find(c.face == cyl ? plane : cyl, c.query, p), nullptr);
    // Both records hang in the point's ring, so this frees r0 and r1 too; expected must not be
    // used afterwards.
    nu_db_tefxdp(&p);
  }
  dropObject(cyl);
  dropObject(flat);
}

TEST_F(TedgeFaceDataTest, ReciprocalPointIsFoundOnTheBoundaryTedge)
{
  nu_tedge* a = freeTedge();  // of shell A, meets face g of B on g's boundary tedge b
  nu_tedge* b = freeTedge();
  nu_tedge* other = freeTedge();
  // The search goes from q, at 0.6 on a with its record at 0.3 on b, to b's entry in set B. Two
  // tolerances apply: t on b must match 0.3 within about one knot tolerance, so 0.5 passes and 2
  // fails, while bt on a may differ from 0.6 by nearly a thousand, so 999 passes and 1001 fails.
  struct Case {
    double tOnB;     // the point of set B on b
    double btOnA;    // its first record's bt on a
    bool found;
  } cases[] = {{0.3, 0.6, true},
               {0.3 + 0.5 * NU_tol_knot, 0.6 + 999 * NU_tol_knot, true},
               {0.3 + 2 * NU_tol_knot, 0.6, false},
               {0.3, 0.6 + 1001 * NU_tol_knot, false}};
  for (const Case& c : cases) {
    nu_tefxdh* setA = nu_bld_tefxdh(nullptr);
    nu_tefxdh* setB = nu_bld_tefxdh(nullptr);
    int status = 0;
    nu_tefxdp* pa = pointAt(0.6, nullptr, b, 0.3);
    nu_tefxd_add(a, &pa, setA, &status);
    nu_tefxdp* pb = pointAt(c.tOnB, nullptr, a, c.btOnA);
    nu_tefxd* first = pb->fxl;
    nu_tefxd* mine = nu_bld_tefxd(first, nullptr, nullptr, 0, 0, 0, 0, other, c.btOnA);
    pb->fxl = mine;  // the record on a is not the first one
    first->bt = c.btOnA;
    nu_tefxd_add(b, &pb, setB, &status);
    nu_tefxdp* q = setA->first->pts;
    // A successful search changes set B: the point's fxl is moved to the matching record, so a
    // caller can read it directly. Code that holds the old first record must not expect it to stay
    // first.
    nu_tefxdp* found = nu_tefxdp_find(a, q, setB);
    if (c.found) {
      ASSERT_EQ(found, setB->first->pts);
      EXPECT_EQ(found->fxl->bte, a) << "the ring is rotated to the record on a";
    } else {
      EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(nu_tefxdp_find(b, q, setB), nullptr) << "no record of that point lies on b";
    nu_db_tefxdh(&setA);
    nu_db_tefxdh(&setB);
  }
  for (nu_tedge* te : {a, b, other}) nu_db_te(&te);
}

// Around the corner (0, 0, 0) of the unit box the three faces meet; the
// tedges ending and starting there are found by their 3-D end points.
TEST_F(TedgeFaceDataTest, VertexIdsComeFromThePointsOrFromAroundTheVertex)
{
  nu_shell* box = unitBoxShell();
  std::vector<nu_tedge*> all = tedgesOf(box);
  auto same = [](const Vec3& x, const Vec3& y) {
    return std::fabs(x[0] - y[0]) + std::fabs(x[1] - y[1]) + std::fabs(x[2] - y[2]) < 1e-12;
  };
  auto endPoint = [](nu_tedge* te, int atEnd) {
    double d[2], P[3];
    nu_ob* edge = nu_edge_of_te(te);
    nu_domain(edge, d);
    // The tedge runs along its edge when revedge equals the face's flipnorm. Its end then lies at
    // d[1]; when they differ, the end lies at d[0]. The same rule picks the parameter of the
    // corner points further down.
    const bool forward = te->revedge == nu_face_of_te(te)->flipnorm;
    nu_eval1_0(d[(atEnd != 0) == forward ? 1 : 0], edge, P);
    return Vec3{P[0], P[1], P[2]};
  };
  const Vec3 corner{0, 0, 0};
  nu_tedge* A = nullptr;
  for (nu_tedge* te : all)
    if (!A && same(endPoint(te, 1), corner)) A = te;
  ASSERT_NE(A, nullptr);
  nu_tedge* B = A->next;
  ASSERT_TRUE(same(endPoint(B, 0), corner));

  nu_tefxdh* head = nu_bld_tefxdh(nullptr);
  // Every other tedge around the corner gets a point at the corner with vid 7.
  for (nu_tedge* te : all) {
    // A, B and their twins are left out, so id 7 can only be found by walking on around the vertex
    // to the remaining edge of the corner.
    if (te == A || te == B || te == A->twin || te == B->twin ||
        !(same(endPoint(te, 0), corner) || same(endPoint(te, 1), corner)))
      continue;
    nu_tedge* holder = te->edge ? te : te->twin;
    // Both twins of an edge are visited, but the points are kept under the one holding the edge.
    // The second visit finds that entry and adds nothing.
    if (nu_tefxde_find(holder, head)) continue;
    double d[2];
    nu_domain(holder->edge, d);
    const bool startHere = same(endPoint(holder, 0), corner);
    const bool forward = holder->revedge == nu_face_of_te(holder)->flipnorm;
    nu_tefxdp* p = pointAt(startHere == forward ? d[0] : d[1]);
    p->vid = 7;
    int status = 0;
    nu_tefxd_add(holder, &p, head, &status);
  }
  nu_tefxdp* pA = pointAt(0.5);
  nu_tefxdp* pB = pointAt(0.5);
  struct Case {
    // The order of preference is A's own id, then B's, then one found around the vertex; 0 means
    // no id. So {3, 4} gives 3, {0, 4} gives 4, and {0, 0} goes on to the 7 stored at the corner.
    int vidA, vidB, expected;
  } cases[] = {{3, 4, 3}, {0, 4, 4}, {0, 0, 7}};
  for (const Case& c : cases) {
    pA->vid = c.vidA;
    pB->vid = c.vidB;
    EXPECT_EQ(nu_find_V_id(A, pA, B, pB, head), c.expected) << c.vidA << c.vidB;
  }
  // With both ids at 0 a proper pair would give 7, so the zeros below come from the arguments: the
  // same tedge twice, the same point twice, or no set to search.
  pA->vid = pB->vid = 0;
  EXPECT_EQ(nu_find_V_id(A, pA, A, pB, head), 0) << "one tedge";
  EXPECT_EQ(nu_find_V_id(A, pA, B, pA, head), 0) << "one point";
  EXPECT_EQ(nu_find_V_id(A, pA, B, pB, nullptr), 0);
  // These two points never entered the set, so freeing the head would not release them.
  nu_db_tefxdp(&pA);
  nu_db_tefxdp(&pB);
  nu_db_tefxdh(&head);
  dropObject(box);
}

TEST_F(TedgeFaceDataTest, SetsAgreeAtSharedVertices)
{
  nu_shell* shellA = twoFaceShell();
  nu_tedge* a = nullptr;
  for (nu_tedge* t : tedgesOf(shellA))
    if (t->edge && !a) a = t;
  nu_face* faceOfA = nu_face_of_te(a);
  nu_tedge* bOther = freeTedge();  // a boundary tedge of shell B
  nu_tedge* b = freeTedge();       // a tedge of shell B meeting a's face
  // The free tedges are unit lines with parameter equal to length, so off is at once a parameter
  // step and a distance of half the tolerance.
  const double off = 0.5 * NU_tol_dist;
  struct Case {
    double btOnB;    // the record of a's end point on B's boundary tedge
    bool snaps;
  } cases[] = {{1.0 - off, true}, {off, true}, {0.5, false}};
  for (const Case& c : cases) {
    nu_tefxdh* setA = nu_bld_tefxdh(nullptr);
    nu_tefxdh* setB = nu_bld_tefxdh(nullptr);
    int status = 0;
    nu_tefxdp* pa = pointAt(1.0, nullptr, bOther, c.btOnB);  // a's end, P = (1, 0, 0)
    nu_tefxd_add(a, &pa, setA, &status);
    nu_tefxdp* pb = pointAt(1.0 - off, faceOfA, a, 1.0 - 20 * NU_tol_knot);
    nu_bld_tefxd(pb->fxl, nullptr, nullptr, 0, 0, 0, 0, a, 0.4);  // another face: untouched
    nu_tefxd_add(b, &pb, setB, &status);
    // Set A says that a's end lies on a vertex of B when bt is within off of either end of bOther.
    // The matching point of set B is then moved to the exact ends, its t from 1 - off to 1 and its
    // bt on a from 1 - 20 * NU_tol_knot to 1. With bt = 0.5 there is no shared vertex and both
    // values stay.
    nu_tefxhs_consistent(setA, setB);
    const nu_tefxdp* q = setB->first->pts;
    EXPECT_EQ(q->t, c.snaps ? 1.0 : 1.0 - off);
    EXPECT_EQ(q->fxl->bt, c.snaps ? 1.0 : 1.0 - 20 * NU_tol_knot);
    EXPECT_EQ(q->fxl->next->bt, 0.4);
    nu_db_tefxdh(&setA);
    nu_db_tefxdh(&setB);
  }
  nu_tefxdh* empty = nu_bld_tefxdh(nullptr);
  // An empty first set with no second one must be accepted and do nothing.
  nu_tefxhs_consistent(empty, nullptr);
  nu_db_tefxdh(&empty);
  nu_db_te(&bOther);
  nu_db_te(&b);
  dropObject(shellA);
}

// A chain of n free tedges linked through next (null-ended).
std::vector<nu_tedge*> chain(int n)
{
  std::vector<nu_tedge*> out;
  for (int k = 0; k < n; ++k) {
    out.push_back(freeTedge());
    out.back()->next = out.back()->prev = nullptr;
  }
  // Both directions are set for each pair, because the chain check below compares next with prev.
  // For n of 0 or 1 the loop doesn't run.
  for (int k = 0; k + 1 < n; ++k) {
    out[k]->next = out[k + 1];
    out[k + 1]->prev = out[k];
  }
  return out;
}

std::vector<nu_tedge*> listTedges(nu_tel* list)
{
  std::vector<nu_tedge*> out;
  for (nu_tel* n : nu_ring::members(list)) out.push_back(n->te);
  return out;
}

TEST_F(TedgeFaceDataTest, ChainListsAddDeleteAndClean)
{
  std::vector<nu_tedge*> c = chain(4);
  nu_tel* list = nullptr;
  EXPECT_EQ(nu_tel_add(c[0], &list), list);
  nu_tel_add(c[3], &list);
  nu_tel_add(c[2], &list);
  EXPECT_EQ(listTedges(list), (std::vector<nu_tedge*>{c[0], c[2], c[3]})) << "each new node right after the head";
  nu_tes_clean(&list);
  EXPECT_EQ(listTedges(list), (std::vector<nu_tedge*>{c[0]})) << "c2 and c3 lie on c0's chain";
  // Adding doesn't test for shared chains: c1 lies on c0's chain and is still listed. Only
  // nu_tes_clean drops such entries.
  nu_tel_add(c[1], &list);
  // Deleting removes the list node only; c0 itself lives on and is listed again further down.
  nu_tel_delete(c[0], &list);
  EXPECT_EQ(listTedges(list), (std::vector<nu_tedge*>{c[1]})) << "deleting the head moves it on";
  // A tedge that isn't listed leaves the list unchanged.
  nu_tel_delete(c[3], &list);
  EXPECT_EQ(listTedges(list), (std::vector<nu_tedge*>{c[1]}));
  nu_tel_delete(c[1], &list);
  EXPECT_EQ(list, nullptr);
  nu_tel_add(c[0], &list);
  nu_tel_add(c[2], &list);  // shares c2 and c3 with c0's chain: freed once
  // This frees the listed tedges and all that follow them through next, along with the list nodes.
  // Starting from c0 it reaches all four, so no nu_db_te is needed.
  nu_tedl_del(&list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(TedgeFaceDataTest, ChainCheckFindsNewStartsAndBrokenLinks)
{
  std::vector<nu_tedge*> c = chain(3);
  std::vector<nu_tedge*> d = chain(2);
  nu_tel* one = nullptr;
  nu_tel* two = nullptr;
  nu_tel_add(c[0], &one);
  // The start value -1 is none of the codes, so a 0 read afterwards was written by the call.
  int result = -1;
  EXPECT_EQ(nu_check_delete_start(&one, &two, &result), 0);
  EXPECT_EQ(result, 0) << "an empty list";
  nu_tel_add(d[0], &two);
  EXPECT_EQ(nu_check_delete_start(&one, &two, &result), 0);
  // c2 is reachable from c0, the start in the first list, which gives code 1. It stands behind d0
  // in the second list, so the check has to look past the head.
  nu_tel_add(c[2], &two);
  EXPECT_EQ(nu_check_delete_start(&one, &two, &result), 1);
  EXPECT_EQ(result, 1);
  // c2 leaves the second list first, so that the code 2 below comes from the broken link and not
  // from the shared tedge.
  nu_tel_delete(c[2], &two);
  c[2]->prev = nullptr;  // c1 -> c2 no longer comes back
  EXPECT_EQ(nu_check_delete_start(&one, &two, &result), 2);
  // The link is made whole again before the chains are freed.
  c[2]->prev = c[1];
  nu_tedl_del(&one);
  nu_tedl_del(&two);
}

}  // namespace
