// Face/face intersection data: face-pair rings, point operations and
// listings, tedge lists and spline triples. Every test leaves nothing
// allocated (the kernel test fixture checks it).

#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/spline_triples.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace nurbs_test;
using FaceFaceDataTest = KernelTest;

// Faces without boundaries on planes, in creation order.
std::vector<nu_face*> faces(int n)
{
  std::vector<nu_face*> out;
  // Face k lies in the plane z = k. The vector order is the creation order, which the pair test
  // below uses as the expected sorting order.
  for (int k = 0; k < n; ++k)
    out.push_back(nu_bld_face(nullptr, nullptr, nullptr, planeSurface({0, 0, double(k)}, {1, 0, 0}, {0, 1, 0}), 0,
                              0, nullptr));
  return out;
}

// Takes the vector by reference and empties it, so no pointer to a dropped face stays behind in
// the caller.
void dropFaces(std::vector<nu_face*>& fs)
{
  for (nu_face* f : fs) dropObject(f);
  fs.clear();
}

// Builds a ring of one record with direction +x and kind 2. The value-initialised fields leave
// ids, tedges, parameters and on flags at zero or null, so a test sets only what it needs. The
// caller owns the record until nu_ffxd_add puts it in a pair; from then on it is released with
// that pair.
nu_ffxd* pointRecord(double x, double y = 0, double z = 0)
{
  nu_ffxd fields{};
  fields.P[0] = x;
  fields.P[1] = y;
  fields.P[2] = z;
  fields.dir[0] = 1;
  fields.kind = 2;
  return nu_bld_ffxd(nullptr, fields);
}

// The first sequence covers insertion at every place: (0,2) goes before the head (1,1), (2,0) to
// the end, (1,0) between (0,2) and (1,1), (0,1) becomes the head again, (2,2) goes to the end and
// (1,2) between (1,1) and (2,0).
TEST_F(FaceFaceDataTest, FacePairsStaySortedAndUnique)
{
  std::vector<nu_face*> f = faces(3);
  const std::vector<std::pair<int, int>> sequences[] = {
      {{1, 1}, {0, 2}, {2, 0}, {1, 0}, {0, 1}, {2, 2}, {1, 2}},
      {{2, 2}, {2, 1}, {2, 0}, {1, 2}, {0, 0}},
      {{0, 0}, {0, 2}, {0, 1}, {1, 0}},
  };
  for (const auto& seq : sequences) {
    nu_fAfBxd* head = nullptr;
    for (auto [a, b] : seq) {
      // The head goes in by address because a pair smaller than the present head takes its place,
      // as (0,2) does after (1,1).
      nu_fAfBxd* p = nu_fAfBxd_get(f[a], f[b], &head);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->faceA, f[a]);
      EXPECT_EQ(p->faceB, f[b]);
    }
    // std::pair compares its first member and then its second, which is the order wanted of the
    // ring: face A, then face B.
    std::vector<std::pair<int, int>> expected = seq;
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<int, int>> got;
    // Turns a face pointer back into its creation index, so that the ring can be compared with
    // plain number pairs.
    auto index = [&](nu_face* x) { return int(std::find(f.begin(), f.end(), x) - f.begin()); };
    for (nu_fAfBxd* p : nu_ring::members(head)) got.push_back({index(p->faceA), index(p->faceB)});
    EXPECT_EQ(got, expected) << "ascending by face A, then face B; the head the smallest";
    // A second pass over the same pairs must only look them up; the ring size is compared
    // afterwards.
    for (auto [a, b] : seq) {
      nu_fAfBxd* again = nu_fAfBxd_get(f[a], f[b], &head);
      EXPECT_EQ(again->faceA, f[a]);
    }
    EXPECT_EQ(nu_ring::members(head).size(), expected.size()) << "finding never adds a pair";
    // Releases the pairs but not their faces, which the next sequence uses again.
    nu_db_fAfBxdl(&head);
  }
  dropFaces(f);
}

// Follows the ownership of records: those added to a pair go with the header, while a refused one
// stays with the caller.
TEST_F(FaceFaceDataTest, PointsAreAddedToTheirOwnPair)
{
  std::vector<nu_face*> f = faces(2);
  nu_ffxdh* h = nu_bld_ffxdh(nullptr);
  nu_ffxd* p1 = pointRecord(1);
  nu_ffxd* p2 = pointRecord(2);
  nu_ffxd* p3 = pointRecord(3);
  // The return type is void* because the answer is one of two things: the pair if the call had to
  // create it, the record if the pair was already there.
  void* first = nu_ffxd_add(f[0], f[1], p1, &h->first);
  EXPECT_EQ(first, h->first) << "a new pair answers the pair";
  EXPECT_EQ(nu_ffxd_add(f[0], f[1], p2, &h->first), p2) << "an existing one answers the record";
  nu_ffxd_add(f[1], f[0], p3, &h->first);
  ASSERT_EQ(nu_ring::members(h->first).size(), 2u) << "(A, B) and (B, A) are two pairs";
  EXPECT_EQ(h->first->points, p1);
  EXPECT_EQ(p1->next, p2);
  EXPECT_EQ(p2->next, p1);
  // (f[1], f[0]) sorts after (f[0], f[1]), so p3 is found in the second pair although both pairs
  // hold the same two faces.
  EXPECT_EQ(h->first->next->points, p3);
  nu_ffxd* stray = pointRecord(9);
  // A null face makes the call answer null without taking the record, so the stray is released
  // separately here.
  EXPECT_EQ(nu_ffxd_add(nullptr, f[1], stray, &h->first), nullptr);
  nu_db_ffxdl(&stray);
  EXPECT_EQ(nu_db_ffxdh(&h), 0);
  dropFaces(f);
}

// Compares for exact equality, without a tolerance, since swapping and negating lose no digits; a
// zero that became -0 still compares equal. The link next is not compared, as it belongs to the
// ring and not to the point.
bool sameFields(const nu_ffxd& x, const nu_ffxd& y)
{
  auto eq = [](const double* a, const double* b, int n) { return std::equal(a, a + n, b); };
  return x.vid_a == y.vid_a && x.vid_b == y.vid_b && eq(x.P, y.P, 3) && eq(x.dir, y.dir, 3) && x.kind == y.kind &&
         x.ptype == y.ptype && eq(x.uv_a, y.uv_a, 2) && eq(x.uv_b, y.uv_b, 2) && eq(x.duv_a, y.duv_a, 2) &&
         eq(x.duv_b, y.duv_b, 2) && x.rev_a == y.rev_a && x.rev_b == y.rev_b && x.te_a == y.te_a &&
         x.te_b == y.te_b && x.t_a == y.t_a && x.t_b == y.t_b && x.on_a == y.on_a && x.on_b == y.on_b;
}

TEST_F(FaceFaceDataTest, ExchangingFacesTwiceRestoresThePoint)
{
  nu_shell* shell = twoFaceShell();
  std::vector<nu_tedge*> tes = tedgesOf(shell);
  for (int negate : {0, 1}) {
    nu_ffxd p{};
    p.vid_a = 1;
    p.vid_b = 2;
    p.P[0] = 5;
    p.dir[1] = 1;
    p.kind = -2;
    p.ptype = 1;
    p.uv_a[0] = 0.1;
    p.uv_b[1] = 0.2;
    p.duv_a[0] = 0.3;
    p.duv_b[1] = -0.4;
    p.rev_a = 1;
    p.te_a = tes[0];
    p.te_b = tes[1];
    p.t_a = 0.25;
    p.t_b = 0.75;
    p.on_a = -1;
    const nu_ffxd original = p;
    nu_xff_rev_ffxd(&p, negate);
    EXPECT_EQ(p.vid_a, 2);
    EXPECT_EQ(p.kind, 2);
    EXPECT_EQ(p.te_a, tes[1]);
    EXPECT_EQ(p.on_b, -1);
    EXPECT_EQ(p.uv_a[1], 0.2);
    EXPECT_EQ(p.duv_a[1], negate ? 0.4 : -0.4);
    EXPECT_EQ(p.dir[1], negate ? -1.0 : 1.0);
    EXPECT_EQ(p.P[0], 5.0);
    nu_xff_rev_ffxd(&p, negate);
    EXPECT_TRUE(sameFields(p, original)) << negate;
  }
  EXPECT_EQ(nu_xff_rev_ffxd(nullptr, 1), 0);
  dropObject(shell);
}

// A record matches when its vid_a is the id asked for, its kind has the sign asked for and the dot
// product of the directions exceeds 1 - tol.
TEST_F(FaceFaceDataTest, PointsAreFoundByIdSignAndDirection)
{
  nu_ffxd* ring = pointRecord(0);
  ring->vid_a = 4;
  ring->kind = -2;
  ring->dir[0] = 0.5;
  // Makes the direction a unit vector whose dot product with the query is 0.5, so a tolerance of
  // 0.5 lies exactly on the limit.
  ring->dir[1] = std::sqrt(0.75);
  // Copies id and direction from the first record and joins its ring, so only the sign of kind
  // tells the two apart. Releasing the ring at the end frees both.
  nu_ffxd* other = nu_bld_ffxd(ring, *ring);
  other->kind = 3;
  const double query[3] = {1, 0, 0};
  struct Case {
    int vid, sign;
    double tol;
    nu_ffxd* expected;
  } cases[] = {
      {4, -1, 0.5, nullptr},          // dot exactly 1 - tol does not match
      {4, -1, 0.5000001, ring},
      {4, 1, 0.5000001, other},       // the sign selects the record
      {4, 0, 2.0, nullptr},           // sign 0 never matches
      {5, -1, 2.0, nullptr},
  };
  // With tol 2.0 the limit is -1, which the dot product 0.5 easily passes; the null answers in
  // those cases therefore come from the sign or the id alone.
  for (const Case& c : cases) EXPECT_EQ(nu_ffxd_find_dV(c.vid, c.sign, query, ring, c.tol), c.expected) << c.vid << c.sign << c.tol;
  ring->kind = 0;
  EXPECT_EQ(nu_ffxd_find_dV(4, -1, query, ring, 2.0), nullptr) << "kind 0 never matches";
  EXPECT_EQ(nu_ffxd_find_dV(4, -1, query, nullptr, 2.0), nullptr);
  nu_db_ffxdl(&ring);
}

// Starts from NU_tol_dist and raises it by the tedges the point lies on. One tedge has its e_tol
// enlarged and the other its pe_tol, so both fields are seen to count: 1e-4 with the first tedge,
// 1e-3 once the second is added.
TEST_F(FaceFaceDataTest, DistanceToleranceIsTheLargestOfTheBoundaryTedges)
{
  nu_shell* shell = twoFaceShell();
  std::vector<nu_tedge*> tes = tedgesOf(shell);
  tes[0]->e_tol = 1e-4;
  tes[1]->pe_tol = 1e-3;
  nu_ffxd p{};
  EXPECT_EQ(nu_ffxd_dtol(&p), NU_tol_dist);
  p.te_a = tes[0];
  EXPECT_EQ(nu_ffxd_dtol(&p), 1e-4);
  p.te_b = tes[1];
  EXPECT_EQ(nu_ffxd_dtol(&p), 1e-3);
  EXPECT_EQ(nu_ffxd_dtol(nullptr), NU_tol_dist);
  dropObject(shell);
}

// A point goes when on_a or on_b is nonzero, with either sign, unless its kind marks it as
// singular: on_a = 1 with kind -3 stays, on_a = 1 with kind 2 goes. A pair left without points
// goes as well.
TEST_F(FaceFaceDataTest, BoundaryPointsAreDroppedUnlessSingular)
{
  std::vector<nu_face*> f = faces(3);
  struct Pt {
    int on_a, on_b, kind;
  };
  struct Case {
    std::vector<Pt> first, second;  // points of the pairs (f0, f1) and (f1, f2)
    std::vector<int> keptFirst, keptSecond;  // indices kept; empty: the pair goes
  } cases[] = {
      {{{1, 0, -3}, {0, 0, 2}, {0, 1, 2}}, {{0, 0, -2}}, {0, 1}, {0}},
      {{{1, 0, 2}, {0, -1, -2}}, {{0, 0, 2}}, {}, {0}},  // the head pair goes: the head moves
      {{{1, 1, 2}}, {{0, 1, -2}}, {}, {}},
  };
  for (const Case& c : cases) {
    nu_ffxdh* h = nu_bld_ffxdh(nullptr);
    std::vector<nu_ffxd*> firstPts, secondPts;
    for (const Pt& p : c.first) {
      // P[0] holds the index of the point within its pair, so the survivors can be named after the
      // removal. The vector of pointers serves only to count.
      nu_ffxd* r = pointRecord(double(firstPts.size()));
      r->on_a = p.on_a, r->on_b = p.on_b, r->kind = p.kind;
      nu_ffxd_add(f[0], f[1], r, &h->first);
      firstPts.push_back(r);
    }
    for (const Pt& p : c.second) {
      nu_ffxd* r = pointRecord(double(secondPts.size()));
      r->on_a = p.on_a, r->on_b = p.on_b, r->kind = p.kind;
      nu_ffxd_add(f[1], f[2], r, &h->first);
      secondPts.push_back(r);
    }
    nu_ffxh_rem_eof(h);
    std::vector<std::vector<int>> expected;
    // A pair that loses all its points must be missing from the ring, not present and empty, so it
    // gets no entry here. In the last case both go and the ring itself is empty.
    if (!c.keptFirst.empty()) expected.push_back(c.keptFirst);
    if (!c.keptSecond.empty()) expected.push_back(c.keptSecond);
    std::vector<std::vector<int>> got;
    for (nu_fAfBxd* pair : nu_ring::members(h->first)) {
      got.emplace_back();
      for (nu_ffxd* p : nu_ring::members(pair->points)) got.back().push_back(int(p->P[0]));
    }
    EXPECT_EQ(got, expected);
    nu_db_ffxdh(&h);
  }
  dropFaces(f);
}

// Points 1e-7 apart count as one, points 1e-5 apart as two.
TEST_F(FaceFaceDataTest, DistinctPointsOfAPairNeedNoRoomFromTheCaller)
{
  std::vector<nu_face*> f = faces(2);
  struct Case {
    double gap;
    int distinct;
  } cases[] = {{1e-7, 1}, {1e-5, 2}};
  for (const Case& c : cases) {
    nu_fAfBxd* head = nullptr;
    // The two positions alternate, so a repeat is not next to its first occurrence and must be
    // looked for among the points already listed.
    for (double x : {0.0, c.gap, 0.0, c.gap}) nu_ffxd_add(f[0], f[1], pointRecord(x), &head);
    nu_xyz_list points;  // no room reserved: the pair's own count sizes it
    int count = 0;
    nu_pts_fAfBxd(head, points, &count);
    EXPECT_EQ(count, c.distinct) << c.gap;
    // The room follows the four records of the pair, not the number of distinct points.
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points[0][0], 0.0);
    // The count is read as well as written: it says how many entries are already listed, and new
    // points are compared with those.
    int more = count;
    nu_pts_fAfBxd(head, points, &more);
    EXPECT_EQ(more, count) << "entries already listed are not counted again";
    nu_db_fAfBxdl(&head);
  }
  dropFaces(f);
}

TEST_F(FaceFaceDataTest, ListedPointsKeepTheirFirstDirectionAndId)
{
  std::vector<nu_face*> f = faces(2);
  for (int flip : {0, 1}) {
    f[1]->flipnorm = flip;
    nu_fAfBxd* head = nullptr;
    // The third record repeats the position of the first with another id and another direction, 3
    // and (3, 0, 0). It must neither add an entry nor overwrite id 1 and direction (1, 0, 0).
    const double xs[] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) {
      nu_ffxd* r = pointRecord(xs[k]);
      r->vid_a = k + 1;
      r->dir[0] = 1 + k;
      nu_ffxd_add(f[0], f[1], r, &head);
    }
    nu_xyz_list points, dirs;
    std::vector<int> vids;
    // The starting value is deliberately wrong: unlike nu_pts_fAfBxd, this call does not continue
    // from the count it is given.
    int count = 99;
    nu_list_PTVid(head, points, dirs, vids, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(vids[0], 1);
    EXPECT_EQ(vids[1], 2);
    EXPECT_EQ(dirs[0][0], flip ? -1.0 : 1.0) << "negated when the flipnorm flags differ";
    EXPECT_EQ(points[1][0], 1.0);
    nu_db_fAfBxdl(&head);
  }
  f[1]->flipnorm = 0;
  dropFaces(f);
}

// The segment from (0, 0, 0) to (2, 0, 0) over [0, 2].
int lineEval(double t, void*, double* P, double* T)
{
  P[0] = t;
  P[1] = P[2] = 0;
  T[0] = 1;
  T[1] = T[2] = 0;
  return 0;
}

// Each end takes the id of a listed point at its position, or the next value of counter if there
// is none. From counter 10 the piece 0 to 1 gets 11 and 12; the piece 1 to 2 finds 12 and adds 13;
// the piece 2 to 0 finds 13 and 11 and adds nothing. The call answers the end id and writes the
// start id to s.
TEST_F(FaceFaceDataTest, VertexIdsOfPieceEndsAreSharedByPosition)
{
  nu_xyz_list points, dirs;
  std::vector<int> vids;
  int count = 0, counter = 10, s = 0, e = 0;
  EXPECT_EQ(nu_xff_Vid_calc(0, 1, lineEval, nullptr, points, dirs, vids, &count, &counter, &s, &e), 12);
  EXPECT_EQ(s, 11);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(counter, 12);
  // The next piece starts where the first ended and runs against its
  // parameter: its ends are still the points (1, 0, 0) and (2, 0, 0).
  EXPECT_EQ(nu_xff_Vid_calc(1, 2, lineEval, nullptr, points, dirs, vids, &count, &counter, &s, &e), 13);
  EXPECT_EQ(s, 12);
  EXPECT_EQ(nu_xff_Vid_calc(2, 0, lineEval, nullptr, points, dirs, vids, &count, &counter, &s, &e), 11);
  EXPECT_EQ(s, 13) << "a reversed piece keeps its end positions";
  EXPECT_EQ(counter, 13);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(dirs[3][0], -1.0) << "its tangent is reversed";
}

// Sort key: the x coordinate times the factor behind context, so a factor of -1 turns the order
// round.
double alongX(void* context, const double* P) { return *static_cast<double*>(context) * P[0]; }

TEST_F(FaceFaceDataTest, SortsAndRemovesNearDuplicates)
{
  std::vector<nu_ffxd*> records;
  for (double x : {3.0, -1.0, 2.0, 0.5}) records.push_back(pointRecord(x));
  // The keys become -3, 1, -2 and -0.5; ascending keys then give x = 3, 2, 0.5, -1.
  double sign = -1;
  nu_xff_sort_pts(records.data(), alongX, &sign, 4);
  std::vector<double> xs;
  for (nu_ffxd* r : records) xs.push_back(r->P[0]);
  EXPECT_EQ(xs, (std::vector<double>{3.0, 2.0, 0.5, -1.0}));
  // The records were never linked, so each is a ring of its own and needs its own release.
  for (nu_ffxd* r : records) nu_db_ffxdl(&r);

  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{0, 5e-8, 2e-7}, {0, 2e-7}},
      {{}, {}},
      {{4}, {4}},
      {{0, 0.6e-7, 1.2e-7, 1.9e-7}, {0, 1.2e-7}},  // against the last value kept
      {{1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.in;
    // n is the length going in and the number kept coming out. The vector keeps its size, so only
    // the first n values are compared. In the fourth case 1.2e-7 stays, being more than 1e-7 from
    // 0, though only 0.6e-7 from the dropped value before it.
    int n = int(v.size());
    nu_rem_dup_reals(v.data(), &n);
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + n), c.out);
  }
}

// A tedge holding the 3-D segment P -> Q and the 2-D segment p -> q, both
// over [0, 1].
nu_tedge* segmentTedge(const double* P, const double* Q, const double* p, const double* q)
{
  // A null P gives a tedge without a 3-D edge, as the face B side of a piece has; the pcurve is
  // built in either case.
  nu_curve* edge = P ? nu_crv_line_t2pt(0, 1, P, Q, 3) : nullptr;
  return nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0, 0, -1, 0, O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0, nullptr);
}

// Evaluates at the lower end of the domain, so after a reversal that keeps the domain it shows the
// former end point.
std::array<double, 2> pcurveStart(const nu_tedl* r)
{
  double d[2], P[2];
  nu_domain(r->tedge->pedge, d);
  nu_eval1_0(d[0], r->tedge->pedge, P);
  return {P[0], P[1]};
}

// The first argument is the neighbour that follows the new record, the second the one that
// precedes it. Passing ring as the follower puts fourth between third and ring, which is the end
// of the ring.
TEST_F(FaceFaceDataTest, TedgeListRecordsLinkAndReverse)
{
  const double P[3] = {0, 0, 0}, Q[3] = {1, 0, 0}, p[2] = {0, 0}, q[2] = {1, 0};
  nu_tedl* ring = nu_bld_tedl_data(nullptr, nullptr, 1, 2, segmentTedge(P, Q, p, q), 0, 1, 1, -1);
  nu_tedl* second = nu_bld_tedl_data(nullptr, ring, 3, 4, segmentTedge(P, Q, p, q), 0, 0, 1, -1);
  nu_tedl* third = nu_bld_tedl_data(nullptr, second, 5, 6, segmentTedge(P, Q, p, q), 0, 0, 1, -1);
  nu_tedl* fourth = nu_bld_tedl_data(ring, nullptr, 7, 8, segmentTedge(P, Q, p, q), 0, 0, 1, -1);
  EXPECT_EQ(nu_ring::members(ring), (std::vector<nu_tedl*>{ring, second, third, fourth}))
      << "a lone neighbour keeps the rest of its ring";
  EXPECT_EQ(ring->prev, fourth);

  ring->te_start = reinterpret_cast<nu_tedge*>(ring);  // any marker
  ring->t_start = 0.25;
  ring->on_end = 1;
  // Any nonzero revedge counts as set, so 5 becomes 0 like 1 does. Each pass also swaps the ends,
  // and an odd number of passes leaves them exchanged.
  for (int revedge : {0, 1, 5}) {
    ring->tedge->revedge = revedge;
    nu_tedl_rev_pe(ring);
    EXPECT_EQ(ring->tedge->revedge, revedge == 0 ? 1 : 0);
  }
  // Three reversals: the start and end data and the pcurve are exchanged.
  EXPECT_EQ(ring->vid_start, 2);
  EXPECT_EQ(ring->kind_start, 1);
  EXPECT_EQ(ring->te_end, reinterpret_cast<nu_tedge*>(ring));
  EXPECT_EQ(ring->t_end, 0.25);
  EXPECT_EQ(ring->on_start, 1);
  EXPECT_NEAR(pcurveStart(ring)[0], 1.0, 1e-12);
  // The marker is no tedge, so it is taken out before the ring is released.
  ring->te_end = nullptr;
  nu_tedl_rev_pe(nullptr);

  nu_tedl* fresh = nu_bld_tedl();
  EXPECT_EQ(fresh->next, fresh);
  EXPECT_EQ(fresh->tedge, nullptr);
  nu_db_tedl(&fresh);
  nu_db_tedl(&ring);
  EXPECT_EQ(ring, nullptr);
  nu_db_tedl(nullptr);
}

// Here the 3-D edge turns round together with the pcurve, the ids and the kinds. B has no edge, so
// the reversal must also cope with a record that has only a pcurve.
TEST_F(FaceFaceDataTest, ReversingAPairOfRingsTwiceRestoresIt)
{
  const double P[3] = {0, 0, 0}, Q[3] = {2, 0, 0}, a0[2] = {0, 0}, a1[2] = {1, 0}, b0[2] = {0, 1}, b1[2] = {0, 0};
  nu_tedl* A = nu_bld_tedl_data(nullptr, nullptr, 1, 2, segmentTedge(P, Q, a0, a1), -1, 2, 1, -1);
  nu_tedl* B = nu_bld_tedl_data(nullptr, nullptr, 1, 2, segmentTedge(nullptr, nullptr, b0, b1), -1, 2, -1, 1);
  nu_xff_tedl_rev(A, B);
  EXPECT_EQ(A->vid_start, 2);
  EXPECT_EQ(B->vid_start, 2);
  EXPECT_EQ(B->kind_end, -1);
  double d[2], S[3];
  nu_domain(A->tedge->edge, d);
  EXPECT_EQ(d[0], 0.0) << "the domain stays";
  nu_eval1_0(d[0], A->tedge->edge, S);
  EXPECT_NEAR(S[0], 2.0, 1e-12) << "the edge now starts at the old end";
  EXPECT_NEAR(pcurveStart(B)[1], 0.0, 1e-12);
  nu_xff_tedl_rev(A, B);
  EXPECT_EQ(A->vid_start, 1);
  EXPECT_EQ(B->kind_start, -1);
  // The domain read before the second reversal is still valid, because reversing leaves it as it
  // was.
  nu_eval1_0(d[0], A->tedge->edge, S);
  EXPECT_NEAR(S[0], 0.0, 1e-12);
  EXPECT_NEAR(pcurveStart(A)[0], 0.0, 1e-12);
  EXPECT_NEAR(pcurveStart(B)[1], 1.0, 1e-12);
  nu_db_tedl(&A);
  nu_db_tedl(&B);
}

// The piece runs along +x from id 1 to id 2. Its start is sought among points of negative kind,
// its end among those of positive kind, and a direction of -1 in x spoils the match. The revedge
// flags come from the start point if found, else from the end point, else from the flipnorm flags
// of the faces.
TEST_F(FaceFaceDataTest, PieceEndsAndPcurvesFollowTheIntersectionPoints)
{
  std::vector<nu_face*> f = faces(2);
  nu_shell* shell = twoFaceShell();
  std::vector<nu_tedge*> tes = tedgesOf(shell);
  struct Case {
    double startDir, endDir;  // x of the points' directions: -1 does not match
    int rev_a, rev_b;
    int flipA, flipB;
    bool startFound, endFound;
    int revedgeA, revedgeB;
  } cases[] = {
      {1, 1, 1, 0, 0, 0, true, true, 1, 0},
      {1, 1, 0, 1, 1, 1, true, true, 0, 1},
      {-1, 1, 1, 1, 1, 0, false, true, 0, 0},    // the end point decides: no flags
      {-1, -1, 1, 1, 1, 0, false, false, 1, 1},  // no point: the faces' flipnorm decides
      {-1, -1, 1, 1, 0, 1, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    f[0]->flipnorm = c.flipA;
    f[1]->flipnorm = c.flipB;
    const double P[3] = {0, 0, 0}, Q[3] = {1, 0, 0}, p[2] = {0, 0}, q[2] = {1, 0};
    nu_tedl* A = nu_bld_tedl_data(nullptr, nullptr, 1, 2, segmentTedge(P, Q, p, q), -1, 2, 1, -1);
    nu_tedl* B = nu_bld_tedl_data(nullptr, nullptr, 1, 2, segmentTedge(nullptr, nullptr, p, q), -1, 2, -1, 1);
    nu_fAfBxd* head = nullptr;
    nu_ffxd* start = pointRecord(0);
    start->vid_a = 1;
    start->kind = -2;
    start->dir[0] = c.startDir;
    start->te_a = tes[0];
    start->t_a = 0.3;
    start->on_a = 1;
    start->te_b = tes[1];
    start->t_b = 0.7;
    start->on_b = -1;
    start->rev_a = c.rev_a;
    start->rev_b = c.rev_b;
    nu_ffxd_add(f[0], f[1], start, &head);
    nu_ffxd* end = pointRecord(1);
    end->vid_a = 2;
    end->kind = 2;
    end->te_a = tes[2];
    // Only the face A side of the end point has a tedge, so te_end of B is null even when the
    // point is found.
    end->dir[0] = c.endDir;
    end->t_a = 0.9;
    nu_ffxd_add(f[0], f[1], end, &head);
    nu_xff_tedls_ote(head, &A, &B);
    // An end without a matching point keeps its null tedge and zero parameter.
    EXPECT_EQ(A->te_start, c.startFound ? tes[0] : nullptr);
    EXPECT_EQ(A->t_start, c.startFound ? 0.3 : 0.0);
    EXPECT_EQ(B->te_start, c.startFound ? tes[1] : nullptr);
    EXPECT_EQ(B->on_start, c.startFound ? -1 : 0);
    EXPECT_EQ(A->te_end, c.endFound ? tes[2] : nullptr);
    EXPECT_EQ(A->t_end, c.endFound ? 0.9 : 0.0);
    EXPECT_EQ(B->te_end, nullptr);
    nu_xff_tedls_pe(head, &A, &B);
    EXPECT_EQ(A->tedge->revedge, c.revedgeA);
    EXPECT_EQ(B->tedge->revedge, c.revedgeB);
    nu_db_fAfBxdl(&head);
    nu_db_tedl(&A);
    nu_db_tedl(&B);
  }
  dropFaces(f);
  // The points and list records only refer to tedges of the shell, so it is dropped after them.
  dropObject(shell);
}

// A triple of segments: 3-D (x0, 0, 0) -> (x1, 0, 0), on face A (x0, 0) ->
// (x1, 0), on face B (0, x0) -> (0, x1).
void pushTriple(nu_ffxdl** list, double x0, double x1, int vs, int ve, int ks, int ke)
{
  // The curves run over [x0, x1] itself, so pieces that meet in space also meet in parameter. Face
  // A sees the piece along its first parameter, face B along its second.
  const double P[3] = {x0, 0, 0}, Q[3] = {x1, 0, 0}, a0[2] = {x0, 0}, a1[2] = {x1, 0}, b0[2] = {0, x0},
               b1[2] = {0, x1};
  nu_ffxdl_add_bs(nu_bs_line_t2pt(x0, x1, P, Q, 3), nu_bs_line_t2pt(x0, x1, a0, a1, 2),
                  nu_bs_line_t2pt(x0, x1, b0, b1, 2), vs, ve, ks, ke, 1, -1, 1, 1e-4, 1e-5, 2e-5, list);
}

// The part of a record that shows whether pieces merged: the outer ids and the kind at the far
// end. The defaulted comparison lets whole vectors be compared.
struct PieceEnds {
  int vid_start, vid_end, kind_end;
  bool operator==(const PieceEnds&) const = default;
};

// Two pieces merge when the end id of one is the start id of the other and the kind there is 0. In
// the last case 3-4 and 1-2 do not touch until 2-3 bridges them, and the result is a single piece
// 1-4.
TEST_F(FaceFaceDataTest, SplineTriplesMergeWhereOnePieceContinuesAnother)
{
  struct Case {
    const char* what;
    std::vector<std::array<double, 6>> triples;  // x0, x1, vs, ve, ks, ke in push order
    std::vector<PieceEnds> pieces;               // face A ring from its head
  } cases[] = {
      {"a junction of kind 0 merges; the end keeps the later piece's contact",
       {{0, 1, 1, 2, 0, 0}, {1, 2, 2, 3, 0, 2}}, {{1, 3, 2}}},
      {"pushed the other way round", {{1, 2, 2, 3, 0, 2}, {0, 1, 1, 2, 0, 0}}, {{1, 3, 2}}},
      {"a nonzero kind at the junction keeps them apart", {{0, 1, 1, 2, 0, 1}, {1, 2, 2, 3, 0, 0}},
       {{2, 3, 0}, {1, 2, 1}}},
      {"unrelated pieces: the list comes out reversed, the rings reverse it",
       {{0, 1, 1, 2, 0, 0}, {5, 6, 5, 6, 0, 0}, {8, 9, 8, 9, 0, 0}}, {{8, 9, 0}, {5, 6, 0}, {1, 2, 0}}},
      {"three in a row", {{2, 3, 3, 4, 0, 0}, {0, 1, 1, 2, 0, 0}, {1, 2, 2, 3, 0, 0}}, {{1, 4, 0}}},
  };
  for (const Case& c : cases) {
    nu_ffxdl* list = nullptr;
    for (const auto& t : c.triples) pushTriple(&list, t[0], t[1], int(t[2]), int(t[3]), int(t[4]), int(t[5]));
    // Merging and reordering can change the first element, so the returned head replaces the old
    // one.
    list = nu_ffxdl_reorder(list);
    nu_tedl* A = nullptr;
    nu_tedl* B = nullptr;
    // The list is not released afterwards: what it held passes to the two rings, which are
    // released at the end of the loop.
    nu_ffxdl_to_tedl(list, &A, &B);
    std::vector<PieceEnds> got;
    for (nu_tedl* r : nu_ring::members(A)) got.push_back({r->vid_start, r->vid_end, r->kind_end});
    EXPECT_EQ(got, c.pieces) << c.what;
    std::vector<nu_tedl*> as = nu_ring::members(A), bs = nu_ring::members(B);
    // Must hold before the loop below, which walks both rings by the same index.
    ASSERT_EQ(as.size(), bs.size());
    for (std::size_t k = 0; k < as.size(); ++k) {
      nu_tedge* a = as[k]->tedge;
      nu_tedge* b = bs[k]->tedge;
      // Record k of one ring belongs to record k of the other: their tedges are twins, and only
      // the face A one holds the 3-D edge.
      EXPECT_EQ(a->twin, b);
      EXPECT_EQ(b->twin, a);
      EXPECT_NE(a->edge, nullptr);
      EXPECT_EQ(b->edge, nullptr);
      EXPECT_EQ(a->revedge + b->revedge + a->mono + b->mono, 0);
      EXPECT_EQ(a->gcon, 1);
      EXPECT_EQ(a->e_tol, 1e-4);
      EXPECT_EQ(b->pe_tol, 2e-5);
      EXPECT_EQ(as[k]->side, 1);
      EXPECT_EQ(bs[k]->side, -1);
      EXPECT_EQ(bs[k]->side2, 1);
      EXPECT_EQ(bs[k]->vid_end, as[k]->vid_end);
      // The merged curves run over the whole piece.
      double d[2], S[3], E[3];
      nu_domain(a->edge, d);
      nu_eval1_0(d[0], a->edge, S);
      nu_eval1_0(d[1], a->edge, E);
      // Works because in every case the ids grow by one per unit of x: ids 1 to 3 cover x from 0
      // to 2, a length of 2. A new case has to keep to this.
      EXPECT_NEAR(E[0] - S[0], double(as[k]->vid_end - as[k]->vid_start), 1e-12) << c.what;
    }
    nu_db_tedl(&A);
    nu_db_tedl(&B);
  }
  EXPECT_EQ(nu_ffxdl_reorder(nullptr), nullptr);
}

}  // namespace
