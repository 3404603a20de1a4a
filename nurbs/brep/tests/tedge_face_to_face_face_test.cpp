#include "nurbs/brep/tedge_face_to_face_face.h"

#include "nurbs/brep/surface_boundary.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/brep/tedge_face_sweep.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/face_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/solid_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using nurbs_test::dropObject;
using nurbs_test::Vec3;

using TedgeFaceToFaceFaceTest = nurbs_test::KernelTest;

struct Record {
  nu_face* A;
  nu_face* B;
  nu_ffxd* f;
};

// The tedge/face data of two shells (each one's tedges against the other's
// faces, made consistent) and their face/face points.
struct Conversion {
  nu_tefxdh* HA = nu_bld_tefxdh(nullptr);
  nu_tefxdh* HB = nu_bld_tefxdh(nullptr);
  nu_ffxdh* FF = nu_bld_ffxdh(nullptr);
  int counter = 0;
  int result = 0;

  Conversion(nu_ob* A, nu_ob* B)
  {
    int status = 0;
    nu_x_te_faces_eps(A, B, 1e-6, 0, HA, &status);
    nu_x_te_faces_eps(B, A, 1e-6, 0, HB, &status);
    EXPECT_EQ(status, 0);
    nu_tefxhs_consistent(HA, HB);
  }
  ~Conversion()
  {
    nu_db_ffxdh(&FF);
    nu_db_tefxdh(&HA);
    nu_db_tefxdh(&HB);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  void convert(int both, int start = 0)
  {
    counter = start;
    result = nu_tef_to_ff(HA, HB, &counter, FF, both);
  }
  std::vector<Record> records() const
  {
    std::vector<Record> out;
    for (nu_fAfBxd* pair : nu_ring::members(FF->first))
      for (nu_ffxd* f : nu_ring::members(pair->points)) out.push_back({pair->faceA, pair->faceB, f});
    return out;
  }
};

// Whether Q lies on the quadrilateral face (a parallelogram over [0, 1]^2
// with orthogonal sides) strictly inside it.
bool insideQuad(nu_face* face, const double* Q)
{
  const Vec3 o = nurbs_test::pointOn(face->srf, 0, 0);
  const Vec3 pa = nurbs_test::pointOn(face->srf, 1, 0), pb = nurbs_test::pointOn(face->srf, 0, 1);
  double a[3], b[3], q[3], n[3];
  nu_V_AmB(pa.data(), o.data(), a, 3);
  nu_V_AmB(pb.data(), o.data(), b, 3);
  nu_V_AmB(Q, o.data(), q, 3);
  nu_V_AxB(a, b, n);
  const double u = nu_v_dot(q, a, 3) / nu_v_dot(a, a, 3), v = nu_v_dot(q, b, 3) / nu_v_dot(b, b, 3);
  return std::fabs(nu_v_dot(q, n, 3)) < 1e-9 * nu_v_len(n, 3) && u > 0 && u < 1 && v > 0 && v < 1;
}

// Every record checked on both faces: its point at its (u, v) on each, its
// direction unit(n_B x n_A) and its (u, v) images, and its kind: the
// segment along dir ends at the point (2: just behind it lies in both
// faces) or starts there (-2: just ahead).
void checkRecords(const std::vector<Record>& records)
{
  for (const Record& r : records) {
    const nu_ffxd* f = r.f;
    double PA[3], SuA[3], SvA[3], nA[3], PB[3], SuB[3], SvB[3], nB[3], d[3];
    ASSERT_GE(nu_eval_face_1_n(f->uv_a[0], f->uv_a[1], r.A, PA, SuA, SvA, nA), 0);
    ASSERT_GE(nu_eval_face_1_n(f->uv_b[0], f->uv_b[1], r.B, PB, SuB, SvB, nB), 0);
    EXPECT_LT(nu_v_dist(PA, f->P, 3), 1e-7);
    EXPECT_LT(nu_v_dist(PB, f->P, 3), 1e-7);
    nu_V_AxB(nB, nA, d);
    nu_V_norm(d, 3);
    EXPECT_EQ(f->ptype, 0);
    EXPECT_LT(nu_v_dist(d, f->dir, 3), 1e-9);
    for (const auto& [Su, Sv, duv] : {std::tuple{SuA, SvA, f->duv_a}, std::tuple{SuB, SvB, f->duv_b}}) {
      double img[3], x[3];
      nu_V_aApbB(duv[0], Su, duv[1], Sv, img, 3);
      nu_V_AxB(img, f->dir, x);
      EXPECT_LT(nu_v_len(x, 3), 1e-9 * nu_v_len(img, 3));
      EXPECT_GT(nu_v_dot(img, f->dir, 3), 0);
    }
    ASSERT_EQ(std::abs(f->kind), 2);
    double Q[3];
    nu_V_aApbB(1, f->P, f->kind > 0 ? -1e-3 : 1e-3, f->dir, Q, 3);
    EXPECT_TRUE(insideQuad(r.A, Q) && insideQuad(r.B, Q)) << "kind " << f->kind << " at vid " << f->vid_a;
    EXPECT_EQ(f->vid_a, f->vid_b);
  }
}

// Each face pair holds one segment: its start (kind -2) runs along dir to
// its end (kind 2).
void checkSegments(const std::vector<Record>& records)
{
  std::map<std::pair<nu_face*, nu_face*>, std::vector<nu_ffxd*>> pairs;
  for (const Record& r : records) pairs[{r.A, r.B}].push_back(r.f);
  for (auto& [faces, fs] : pairs) {
    ASSERT_EQ(fs.size(), 2u);
    std::sort(fs.begin(), fs.end(), [](nu_ffxd* x, nu_ffxd* y) { return x->kind < y->kind; });
    ASSERT_EQ(fs[0]->kind, -2);
    ASSERT_EQ(fs[1]->kind, 2);
    double run[3];
    nu_V_AmB(fs[1]->P, fs[0]->P, run, 3);
    EXPECT_GT(nu_v_dot(run, fs[0]->dir, 3), 0.1);
    EXPECT_GT(nu_v_dot(run, fs[1]->dir, 3), 0.1);
  }
}

// The vertex ids run from start + 1 to the counter; every id ends one
// segment and starts the next at one 3-D point.
void checkVids(const std::vector<Record>& records, int start, int counter)
{
  std::map<int, std::vector<nu_ffxd*>> byVid;
  for (const Record& r : records) byVid[r.f->vid_a].push_back(r.f);
  ASSERT_FALSE(byVid.empty());
  EXPECT_EQ(byVid.begin()->first, start + 1);
  EXPECT_EQ(byVid.rbegin()->first, counter);
  EXPECT_EQ(static_cast<int>(byVid.size()), counter - start);
  for (const auto& [vid, fs] : byVid) {
    ASSERT_EQ(fs.size(), 2u) << "vid " << vid;
    EXPECT_EQ(fs[0]->kind + fs[1]->kind, 0);
    EXPECT_EQ(nu_v_dist(fs[0]->P, fs[1]->P, 3), 0.0);
  }
}

TEST_F(TedgeFaceToFaceFaceTest, OffsetCubesGiveOneClosedRunOfSegments)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = nurbs_test::shiftedBoxShell({0.5, 0.25, 0.25});
  for (int start : {0, 10}) {
    Conversion c(O(A), O(B));
    c.convert(1, start);
    EXPECT_EQ(c.result, 0);
    const std::vector<Record> records = c.records();
    // Three edges of each cube pierce three faces of the other: six points,
    // six segments, one per meeting face pair.
    EXPECT_EQ(records.size(), 12u);
    EXPECT_EQ(c.counter, start + 6);
    checkRecords(records);
    checkSegments(records);
    checkVids(records, start, c.counter);
    // Every point record that made a record carries its id.
    for (nu_tefxdh* H : {c.HA, c.HB})
      for (nu_tefxde* e : nu_ring::members(H->first))
        for (nu_tefxdp* p : nu_ring::members(e->pts)) EXPECT_GT(p->vid, start);
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
  dropObject(A);
  dropObject(B);
}

// A large square of the plane x + y + z = 1 (normal (1, 1, 1)) through
// three corners of the unit box; its own edges stay outside the box.
nu_shell* cornerPlane()
{
  const double c = 1.0 / 3;
  const Vec3 a{2, -2, 0}, b{2, 2, -4};
  const Vec3 o{c - 0.5 * (a[0] + b[0]), c - 0.5 * (a[1] + b[1]), c - 0.5 * (a[2] + b[2])};
  return nurbs_test::quadShell({{o, a, b}}, 0);
}

TEST_F(TedgeFaceToFaceFaceTest, VerticesOnAFaceExamineTheTedgeThatEndsThere)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = cornerPlane();
  std::set<std::tuple<nu_face*, int, int>> all;
  {
    Conversion c(O(A), O(B));
    c.convert(1);
    EXPECT_EQ(c.result, 0);
    const std::vector<Record> records = c.records();
    // The triangle through the three corners: a segment on each of three
    // box faces, its ends at the corners.
    EXPECT_EQ(records.size(), 6u);
    checkRecords(records);
    checkSegments(records);
    checkVids(records, 0, c.counter);
    for (const Record& r : records) all.insert({r.A, r.f->vid_a, r.f->kind});
  }
  {
    // Without both sides only tedges holding their edge are examined, each
    // only where it ends in its own face.
    Conversion c(O(A), O(B));
    c.convert(0);
    const std::vector<Record> records = c.records();
    EXPECT_GT(records.size(), 0u);
    EXPECT_LT(records.size(), 6u);
    checkRecords(records);
    for (const Record& r : records) {
      ASSERT_NE(r.f->te_a, nullptr);
      EXPECT_NE(r.f->te_a->edge, nullptr);
      EXPECT_TRUE(all.count({r.A, r.f->vid_a, r.f->kind}) || all.size() != 6u);
    }
  }
  dropObject(A);
  dropObject(B);
}

TEST_F(TedgeFaceToFaceFaceTest, RecordsOfOneVertexShareTheirMeanPoint)
{
  // Ids above a counter that starts high are averaged too: a corner point
  // of one edge moved a little gives its records and the others at the
  // corner one common point.
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = cornerPlane();
  Conversion c(O(A), O(B));
  int moved = 0;
  for (nu_tefxde* e : nu_ring::members(c.HA->first))
    for (nu_tefxdp* p : nu_ring::members(e->pts))
      if (moved < 2 && std::fabs(p->P[0] - 1) < 1e-9) {
        p->P[2] += moved == 0 ? 1e-8 : -3e-8;
        ++moved;
      }
  ASSERT_EQ(moved, 2);
  c.convert(1, 20);
  const std::vector<Record> records = c.records();
  ASSERT_EQ(records.size(), 6u);
  checkVids(records, 20, c.counter);
  dropObject(A);
  dropObject(B);
}

// Two single squares whose boundary edges cross inside each other: face A
// on z = 0 (normal +z), face B on x = 0.5 over y in [0, 1], z in
// [-0.5, 0.5]; their common line y -> (0.5, y, 0) runs from a crossing of
// the edges at y = 0 to one at y = 1.
struct CrossingSquares {
  nu_shell* A = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  nu_shell* B = nurbs_test::quadShell({{{0.5, 0, -0.5}, {0, 0, 1}, {0, 1, 0}}}, 0);
  ~CrossingSquares()
  {
    dropObject(A);
    dropObject(B);
  }
};

TEST_F(TedgeFaceToFaceFaceTest, EdgeCrossingsGiveOneRecordWithBothBoundaryTedges)
{
  for (int both : {0, 1}) {
    CrossingSquares s;
    Conversion c(O(s.A), O(s.B));
    c.convert(both);
    EXPECT_EQ(c.result, 0);
    const std::vector<Record> records = c.records();
    // Handled once, from shell A: one record per crossing.
    ASSERT_EQ(records.size(), 2u);
    checkRecords(records);
    checkSegments(records);
    for (const Record& r : records) {
      ASSERT_NE(r.f->te_a, nullptr);
      ASSERT_NE(r.f->te_b, nullptr);
      EXPECT_EQ(nu_face_of_te(r.f->te_a), r.A);
      EXPECT_EQ(nu_face_of_te(r.f->te_b), r.B);
      // The parameters give the point on both boundary edges.
      double PA[4], PB[4];
      nu_eval1_0(r.f->t_a, nu_edge_of_te(r.f->te_a), PA);
      nu_eval1_0(r.f->t_b, nu_edge_of_te(r.f->te_b), PB);
      EXPECT_LT(nu_v_dist(PA, r.f->P, 3), 1e-7);
      EXPECT_LT(nu_v_dist(PB, r.f->P, 3), 1e-7);
    }
    EXPECT_NE(records[0].f->vid_a, records[1].f->vid_a);
  }
}

// Face A the unit square of z = 0; face B an upright square with a corner
// at `corner`, its diagonal from there along z = 0 in direction w crossing
// A: one segment from the corner, which lies on A's boundary, into A.
nu_shell* cornerSquare(Vec3 corner, Vec3 w)
{
  const Vec3 up{0, 0, 0.6};
  const Vec3 a{0.6 * w[0] + up[0], 0.6 * w[1] + up[1], up[2]}, b{0.6 * w[0], 0.6 * w[1], -up[2]};
  return nurbs_test::quadShell({{corner, a, b}}, 0);
}

TEST_F(TedgeFaceToFaceFaceTest, BoundaryPointsAtVerticesOfTheOtherShell)
{
  struct Row {
    const char* name;
    Vec3 corner, w;  // the upright square's corner inside an edge of the flat one, or at its corner (1, 0, 0)
    bool upright;    // the upright square is shell A
  };
  const double h = 1 / std::sqrt(2.0);
  for (const Row& r : {Row{"edge inside at a vertex", {0.5, 0, 0}, {0, 1, 0}, false},
                       Row{"vertex inside an edge", {0.5, 0, 0}, {0, 1, 0}, true},
                       Row{"vertex on vertex", {1, 0, 0}, {-h, h, 0}, false},
                       Row{"vertex on vertex, turned round", {1, 0, 0}, {-h, h, 0}, true}}) {
    SCOPED_TRACE(r.name);
    nu_shell* A = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
    nu_shell* B = cornerSquare(r.corner, r.w);
    if (r.upright) std::swap(A, B);
    Conversion c(O(A), O(B));
    c.convert(1);
    EXPECT_EQ(c.result, 0);
    const std::vector<Record> records = c.records();
    ASSERT_EQ(records.size(), 2u);
    checkRecords(records);
    checkSegments(records);
    int atCorner = 0;
    for (const Record& r2 : records)
      if (nu_v_dist(r2.f->P, r.corner.data(), 3) < 1e-7) {
        ++atCorner;
        ASSERT_NE(r2.f->te_a, nullptr);
        ASSERT_NE(r2.f->te_b, nullptr);
        EXPECT_EQ(nu_face_of_te(r2.f->te_b), r2.B);
        EXPECT_EQ(r2.f->vid_a, r2.f->vid_b);
      }
    EXPECT_EQ(atCorner, 1);
    dropObject(A);
    dropObject(B);
  }
}

TEST_F(TedgeFaceToFaceFaceTest, AVertexPointWithItsOwnIdKeepsIt)
{
  nu_shell* A = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  nu_shell* B = cornerSquare({0.5, 0, 0}, {0, 1, 0});
  Conversion c(O(A), O(B));
  int set = 0;
  for (nu_tefxde* e : nu_ring::members(c.HB->first))
    for (nu_tefxdp* p : nu_ring::members(e->pts)) {
      p->vid = 99;
      ++set;
    }
  ASSERT_GT(set, 0);
  c.convert(1);
  int kept = 0;
  for (const Record& r : c.records())
    if (r.f->te_b) {
      EXPECT_EQ(r.f->vid_b, 99);
      EXPECT_EQ(r.f->vid_a, 1);
      ++kept;
    }
  EXPECT_EQ(kept, 1);
  dropObject(A);
  dropObject(B);
}

TEST_F(TedgeFaceToFaceFaceTest, EdgePiecesLyingInTheOtherFaceAndOverlapEnds)
{
  // A's boundary runs inside B's face from (0.5, 0) round A's corners to
  // (0.5, 1): three pieces, each from a start to an end along its edge.
  nu_shell* A = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  nu_shell* B = nurbs_test::quadShell({{{0.5, -1, 0}, {1.5, 0, 0}, {0, 3, 0}}}, 0);
  using Key = std::tuple<int, nu_tedge*, long, long, long, long, long>;
  auto key = [](const Record& r) {
    auto q = [](double x) { return std::lround(x * 1e6); };
    return Key{r.f->kind, r.f->te_a, q(r.f->P[0]), q(r.f->P[1]), q(r.f->P[2]), q(r.f->dir[0]), q(r.f->dir[1])};
  };
  std::set<Key> pieces;
  for (int swap : {0, 1}) {
    Conversion c(O(A), O(B));
    int status = 0;
    EXPECT_EQ(nu_tef_to_ff_eof(c.HA, c.HB, &c.counter, c.FF, swap, &status), c.HA->first);
    EXPECT_EQ(status, 0);
    const std::vector<Record> records = c.records();
    ASSERT_EQ(records.size(), 6u);
    std::map<nu_tedge*, std::vector<nu_ffxd*>> byTedge;
    for (const Record& r : records) {
      EXPECT_EQ(r.A, swap ? B->face : A->face);
      nu_tedge* te = swap ? r.f->te_b : r.f->te_a;
      EXPECT_EQ(swap ? r.f->on_b : r.f->on_a, 1);
      ASSERT_NE(te, nullptr);
      byTedge[te].push_back(r.f);
      const Vec3 PA = nurbs_test::pointOn(r.A->srf, r.f->uv_a[0], r.f->uv_a[1]);
      const Vec3 PB = nurbs_test::pointOn(r.B->srf, r.f->uv_b[0], r.f->uv_b[1]);
      EXPECT_LT(nu_v_dist(PA.data(), r.f->P, 3), 1e-7);
      EXPECT_LT(nu_v_dist(PB.data(), r.f->P, 3), 1e-7);
    }
    ASSERT_EQ(byTedge.size(), 3u);
    for (auto& [te, fs] : byTedge) {
      ASSERT_EQ(fs.size(), 2u);
      std::sort(fs.begin(), fs.end(), [](nu_ffxd* x, nu_ffxd* y) { return x->kind < y->kind; });
      ASSERT_EQ(fs[0]->kind, -2);
      ASSERT_EQ(fs[1]->kind, 2);
      double run[3];
      nu_V_AmB(fs[1]->P, fs[0]->P, run, 3);
      EXPECT_NEAR(nu_v_dot(run, fs[0]->dir, 3), nu_v_len(run, 3), 1e-9);
    }
    // The two inner corners join consecutive pieces.
    EXPECT_EQ(c.counter, 4);
    if (!swap)
      for (const Record& r : records) pieces.insert(key(r));
  }
  {
    // The overlap decisions at A's corners and at the crossings with B's
    // boundary give the same ends along A's boundary.
    Conversion c(O(A), O(B));
    c.convert(1);
    EXPECT_EQ(c.result, 0);
    std::set<Key> overlap;
    for (const Record& r : c.records()) {
      EXPECT_EQ(r.f->ptype, 2);
      EXPECT_EQ(r.f->on_a, 1);
      overlap.insert(key(r));
    }
    EXPECT_EQ(overlap, pieces);
  }
  dropObject(A);
  dropObject(B);
}

TEST_F(TedgeFaceToFaceFaceTest, BranchesLeavingAConeApex)
{
  // The cone z = r (apex at the origin, its apex side a singular tedge)
  // against the plane x = 0: two generators from the apex to the rim, each
  // one segment whose apex end comes from the branch record.
  for (int flip : {0, 1}) {
    SCOPED_TRACE(flip);
    nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cone());
    nu_face* cone = nu_bld_face(nullptr, nullptr, nullptr, srf, flip, 0, nu_bld_srf_bnd(srf, 1));
    nu_shell* A = nu_bld_sh(nullptr, nullptr, nullptr, 0, cone);
    nu_shell* B = nurbs_test::quadShell({{{0, -2, -1}, {0, 4, 0}, {0, 0, 3}}}, 0);
    Conversion c(O(A), O(B));
    c.convert(1);
    EXPECT_EQ(c.result, 0);
    std::vector<nu_ffxd*> apex, rim;
    for (const Record& r : c.records()) (nu_v_len(r.f->P, 3) < 1e-9 ? apex : rim).push_back(r.f);
    ASSERT_EQ(apex.size(), 2u);
    ASSERT_EQ(rim.size(), 2u);
    EXPECT_EQ(apex[0]->vid_a, apex[1]->vid_a);
    for (nu_ffxd* e : rim) {
      double g[3];
      nu_V_copy(e->P, g, 3);
      nu_V_norm(g, 3);
      nu_ffxd* a = std::fabs(nu_v_dot(apex[0]->dir, g, 3)) > 1 - 1e-9 ? apex[0] : apex[1];
      ASSERT_GT(std::fabs(nu_v_dot(a->dir, g, 3)), 1 - 1e-9);
      EXPECT_EQ(std::abs(a->kind), 3);
      EXPECT_EQ(std::abs(e->kind), 2);
      ASSERT_EQ(a->kind > 0, e->kind < 0);
      EXPECT_EQ(nu_face_of_te(a->te_a), cone);
      nu_ffxd* start = a->kind < 0 ? a : e;
      nu_ffxd* end = a->kind < 0 ? e : a;
      double run[3];
      nu_V_AmB(end->P, start->P, run, 3);
      EXPECT_GT(nu_v_dot(run, start->dir, 3), 1);
      EXPECT_GT(nu_v_dot(run, end->dir, 3), 1);
    }
    dropObject(A);
    dropObject(B);
  }
}

// The unit box turned about (1, 1, -1) by 1 radian, placed so that the
// middle of its edge along its own x axis lies on the edge (x, 1, 1) of the
// unit box at x = 0.5, running into that box. The two boxes meet in a small
// triangle whose three corners are crossings of edge interiors.
nu_shell* tiltedBoxThroughAnEdge()
{
  const double n[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), -1 / std::sqrt(3.0)}, c = std::cos(1.0),
               s = std::sin(1.0);
  auto turn = [&](const Vec3& v) {
    double nxv[3];
    nu_V_AxB(n, v.data(), nxv);
    const double nv = nu_v_dot(n, v.data(), 3);
    return Vec3{v[0] * c + nxv[0] * s + n[0] * nv * (1 - c), v[1] * c + nxv[1] * s + n[1] * nv * (1 - c),
                v[2] * c + nxv[2] * s + n[2] * nv * (1 - c)};
  };
  const Vec3 d = turn({1, 0, 0});
  const Vec3 corner{0.5 - 0.5 * d[0], 1 - 0.5 * d[1], 1 - 0.5 * d[2]};
  const Vec3 ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1}, o{0, 0, 0};
  std::vector<nurbs_test::Quad> quads;
  for (const auto& [origin, a, b] : {std::tuple{o, ey, ex}, std::tuple{ez, ex, ey}, std::tuple{o, ex, ez},
                                     std::tuple{ey, ez, ex}, std::tuple{o, ez, ey}, std::tuple{ex, ey, ez}}) {
    const Vec3 p = turn(origin);
    quads.push_back({{corner[0] + p[0], corner[1] + p[1], corner[2] + p[2]}, turn(a), turn(b)});
  }
  return nurbs_test::quadShell(quads, 1);
}

TEST_F(TedgeFaceToFaceFaceTest, EdgeCrossingsOfClosedShellsExamineTheFacesAlongBothEdges)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = tiltedBoxThroughAnEdge();
  using Key = std::tuple<nu_face*, nu_face*, int, long, long, long>;
  auto key = [](const Record& r) {
    return Key{r.A, r.B, r.f->kind, std::lround(r.f->P[0] * 1e6), std::lround(r.f->P[1] * 1e6),
               std::lround(r.f->P[2] * 1e6)};
  };
  std::set<Key> all;
  {
    // Each crossing is passed once: in along one face pair, out along
    // another, both boundary tedges in every record.
    Conversion c(O(A), O(B));
    c.convert(1);
    EXPECT_EQ(c.result, 0);
    const std::vector<Record> records = c.records();
    EXPECT_EQ(records.size(), 6u);
    checkRecords(records);
    checkSegments(records);
    checkVids(records, 0, c.counter);
    for (const Record& r : records) {
      EXPECT_NE(r.f->te_a, nullptr);
      EXPECT_NE(r.f->te_b, nullptr);
      all.insert(key(r));
    }
  }
  {
    // Without both sides only the pair of the two holders' own faces is
    // examined at a crossing.
    Conversion c(O(A), O(B));
    c.convert(0);
    const std::vector<Record> records = c.records();
    EXPECT_GT(records.size(), 0u);
    EXPECT_LT(records.size(), 6u);
    checkRecords(records);
    for (const Record& r : records) {
      ASSERT_NE(r.f->te_a, nullptr);
      ASSERT_NE(r.f->te_b, nullptr);
      EXPECT_NE(r.f->te_a->edge, nullptr);
      EXPECT_NE(r.f->te_b->edge, nullptr);
      EXPECT_TRUE(all.count(key(r)));
    }
  }
  dropObject(A);
  dropObject(B);
}

TEST_F(TedgeFaceToFaceFaceTest, BranchesThroughATangentPointOfAnEdge)
{
  // The saddle z = x^2 - y^2 over [0, 1] x [-1, 1] touches the plane z = 0
  // at the middle of its edge x = 0; the branches y = x and y = -x run from
  // there to the saddle's far corners.
  nurbs_test::SurfaceFixture f{"half saddle", 2, 2, 3, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 1}, {}};
  const double bx[3] = {0, 0, 1}, by[3] = {1, -1, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) f.points.insert(f.points.end(), {0.5 * i, -1.0 + j, bx[i] - by[j]});
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_shell* A =
      nu_bld_sh(nullptr, nullptr, nullptr, 0, nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1)));
  nu_shell* B = nurbs_test::quadShell({{{-2, -2, 0}, {4, 0, 0}, {0, 4, 0}}}, 0);
  Conversion c(O(A), O(B));
  c.convert(1);
  EXPECT_EQ(c.result, 0);
  std::vector<nu_ffxd*> touch, corners;
  for (const Record& r : c.records()) {
    const Vec3 PA = nurbs_test::pointOn(r.A->srf, r.f->uv_a[0], r.f->uv_a[1]);
    const Vec3 PB = nurbs_test::pointOn(r.B->srf, r.f->uv_b[0], r.f->uv_b[1]);
    EXPECT_LT(nu_v_dist(PA.data(), r.f->P, 3), 1e-7);
    EXPECT_LT(nu_v_dist(PB.data(), r.f->P, 3), 1e-7);
    (nu_v_len(r.f->P, 3) < 1e-9 ? touch : corners).push_back(r.f);
  }
  ASSERT_EQ(touch.size(), 2u);
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_EQ(touch[0]->vid_a, touch[1]->vid_a);
  EXPECT_EQ(touch[0]->kind + touch[1]->kind, 0);
  for (nu_ffxd* t : touch) {
    EXPECT_EQ(std::abs(t->ptype), 1);
    // The other end lies along the branch: ahead of a start, behind an end.
    const double sense = t->kind < 0 ? 1 : -1;
    nu_ffxd* e = nullptr;
    for (nu_ffxd* x : corners) {
      double g[3];
      nu_V_copy(x->P, g, 3);
      nu_V_norm(g, 3);
      if (nu_v_dot(g, t->dir, 3) * sense > 1 - 1e-9) e = x;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, -t->kind);
    EXPECT_LT(nu_v_dist(e->dir, t->dir, 3), 1e-9);
  }
  dropObject(A);
  dropObject(B);
}

TEST_F(TedgeFaceToFaceFaceTest, FailedPointsAreReportedAndFlagged)
{
  // A tedge without 3-D edge whose point carries no branch record: the
  // point fails, the walk goes on and the failure is reported as a warning.
  nu_face* F = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_face* G = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tedge* te = F->ob->te0;
  nu_delete(&te->edge);
  nu_tefxdh* HA = nu_bld_tefxdh(nullptr);
  nu_tefxdh* HB = nu_bld_tefxdh(nullptr);
  const double P[3] = {1, 0, 0}, uv4[4] = {1, 0, 1e11, 1e11};
  nu_tefxd* hit = nu_bld_tefxd(nullptr, G, uv4, 0, 0, 1, -1, nullptr, 1e11);
  HA->first = nu_bld_tefxde(nullptr, te, nu_bld_tefxdp(nullptr, 0, P, uv4, 1, 1, 1e11, nullptr, hit));
  nu_ffxdh* FF = nu_bld_ffxdh(nullptr);
  int counter = 0;
  EXPECT_EQ(nu_tef_to_ff(HA, HB, &counter, FF, 1), 7);
  EXPECT_EQ(FF->first, nullptr);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  const nurbs_test::ErrorRecord e = nurbs_test::errors()[0];
  EXPECT_EQ(std::make_tuple(e.routine, e.subcode, e.category, e.severity), std::make_tuple(6872, 7, 904, 1));
  nu_db_ffxdh(&FF);
  nu_db_tefxdh(&HA);
  nu_db_tefxdh(&HB);
  dropObject(F);
  dropObject(G);
}

}  // namespace

namespace {

// Overlaps with coinciding edges: the cube stacked on the unit cube (its
// bottom edges on the top edges of the other) and one stacked half beside
// it, [0, 1] x [0.5, 1.5] x [1, 2] (its bottom edges along x = 0 and x = 1
// half on the other's). Every record of the overlap procedure (ptype 2)
// lies on both shells' boundaries: on_a and on_b are 1, its point on the
// top plane z = 1 and on the line of a top edge of the unit cube, its
// direction along an edge.
TEST_F(TedgeFaceToFaceFaceTest, OverlapsAlongCoincidingEdgesLieOnBothBoundaries)
{
  for (const Vec3 at : {Vec3{0, 0, 1}, Vec3{0, 0.5, 1}}) {
    SCOPED_TRACE(at[1]);
    nu_shell* A = nurbs_test::unitBoxShell();
    nu_shell* B = nurbs_test::shiftedBoxShell(at);
    int overlaps = 0;
    {
      Conversion c(O(A), O(B));
      c.convert(1);
      for (const Record& r : c.records()) {
        if (r.f->ptype != 2) continue;
        ++overlaps;
        EXPECT_EQ(r.f->on_a, 1);
        EXPECT_EQ(r.f->on_b, 1);
        EXPECT_NEAR(r.f->P[2], 1, 1e-9);
        const bool alongX = std::fabs(r.f->P[1]) < 1e-9 || std::fabs(r.f->P[1] - 1) < 1e-9;
        const bool alongY = std::fabs(r.f->P[0]) < 1e-9 || std::fabs(r.f->P[0] - 1) < 1e-9;
        EXPECT_TRUE(alongX || alongY) << r.f->P[0] << " " << r.f->P[1];
        EXPECT_NEAR(std::max(std::fabs(r.f->dir[0]), std::fabs(r.f->dir[1])), 1, 1e-9);
        EXPECT_NEAR(r.f->dir[2], 0, 1e-9);
      }
    }
    EXPECT_GT(overlaps, 0);
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
}

}  // namespace

namespace {

// The two-sided tangent decision with one contact direction: the box
// [1, 2] x [-0.5, 0.5] x [2, 3] beside the top of the cylinder of radius 1
// about the z axis (z from -2 to 2), its bottom edge x = 1, z = 2 touching
// the rim circle at (1, 0, 2), where the box's face x = 1 is tangent to the
// cylinder's side. The tangent decision places no end there (both solids
// stay on their own side of the tangent contact); the only records at the
// point are the one transversal pair (kind 2 and -2, ptype 0) of faces
// that cross there, on both boundaries, for either order of the shells.
TEST_F(TedgeFaceToFaceFaceTest, ATangentTouchAtBothBoundariesPlacesNoEnd)
{
  for (int swap : {0, 1}) {
    SCOPED_TRACE(swap);
    nu_ob* cylinder = nurbs_test::cylinderSolid({0, 0, -2}, {0, 0, 2}, 1);
    nu_shell* box = nurbs_test::boxShell({1, -0.5, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    {
      Conversion c(swap ? O(box) : cylinder, swap ? cylinder : O(box));
      c.convert(1);
      EXPECT_EQ(c.result, 0);
      const std::vector<Record> records = c.records();
      ASSERT_EQ(records.size(), 2u);
      std::set<int> kinds;
      for (const Record& r : records) {
        kinds.insert(r.f->kind);
        EXPECT_EQ(r.f->ptype, 0);
        EXPECT_EQ(r.f->on_a, 1);
        EXPECT_EQ(r.f->on_b, 1);
        const double at[3] = {1, 0, 2};
        EXPECT_LT(nu_v_dist(r.f->P, at, 3), 1e-9);
      }
      EXPECT_EQ(kinds, (std::set<int>{-2, 2}));
    }
    nurbs_test::dropObject(box);
    nu_delete(&cylinder);
  }
}

}  // namespace
