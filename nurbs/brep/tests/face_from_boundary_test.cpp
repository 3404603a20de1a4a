// The set-up steps of the face-from-boundary fit: boundary chains and their
// corners, samples, point sets, the initial surfaces, parameters, hard data
// and the per-bispan bookkeeping.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/brep/face_from_boundary_internal.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/point_objects.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using nurbs_test::Vec3;

// Holds one fit record at a time plus the kernel objects a test builds. A test that needs a second
// record cleans up the first itself, since record() overwrites the pointer.
class FaceFromBoundaryTest : public nurbs_test::KernelTest {
protected:
  void TearDown() override
  {
    // The record goes first, while the objects it was built from still exist, and the base
    // fixture's tear-down runs last. A test may already have cleaned up, in which case the pointer
    // passed here is null.
    nu_ffb_cleanup(&ffb_);
    // The loop passes the address of its own copy, so the entries in the vector keep their old
    // values; clearing the vector afterwards drops those stale pointers.
    for (nu_ob* ob : owned_) nu_delete(&ob);
    owned_.clear();
    nurbs_test::KernelTest::TearDown();
  }

  // Starts a fresh record and stores it in ffb_ without releasing the one before. nhmax is the
  // starting capacity of the hard-data arrays, which the growth test sets to 2 to force them to
  // enlarge.
  nu_ffb* record(int nhmax = 1000)
  {
    ffb_ = nu_ffb_create();
    nu_ffb_init(ffb_, 0.0, nhmax, 1200, 1200, 0, 0);
    return ffb_;
  }

  // Hands the object to the fixture, which deletes it in TearDown, so the test must not delete it
  // as well. Returning the pointer lets the call sit inside an initialiser list.
  nu_ob* keep(nu_ob* ob)
  {
    owned_.push_back(ob);
    return ob;
  }
  // The line runs from a to b over the parameters 0 to 1, which is why a reversed copy of it later
  // shows parameters from -1 to 0.
  nu_ob* line(Vec3 a, Vec3 b) { return keep(O(nu_crv_line_t2pt(0, 1, a.data(), b.data(), 3))); }

  // One boundary of the given objects.
  int boundary(std::vector<nu_ob*>& objs, int trim = 1, double dens = 10)
  {
    objs_ = &objs;
    int n = static_cast<int>(objs.size());
    nu_ob** arrays[1] = {objs.data()};
    // Returns the status of the set-up: 0 for success, 1 for an object that is neither a curve nor
    // a tedge, 2 for pieces that do not meet. The null slots leave the weight and the two
    // tolerances at their defaults.
    return nu_ffb_bndry_init(ffb_, 1, &n, arrays, &trim, nullptr, &dens, nullptr, nullptr);
  }

  nu_ffb* ffb_ = nullptr;
  std::vector<nu_ob*> owned_;
  std::vector<nu_ob*>* objs_ = nullptr;
};

double dist(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::array<double, 3> evalAt(nu_ob* ob, double t)
{
  double P[4] = {};
  nu_eval1_0(t, ob, P);
  return {P[0], P[1], P[2]};
}

// ---- Boundary chains ---------------------------------------------------

TEST_F(FaceFromBoundaryTest, ChainsOrientPiecesAndCountCorners)
{
  // rev tells whether a piece had to be turned round. bkind describes the corner at the end of a
  // piece: 0 for a true corner, 1 for a smooth one, -99 where no corner was analysed, as at the
  // end of an open chain.
  struct Case {
    const char* name;
    std::vector<std::array<Vec3, 2>> legs;
    std::vector<int> rev;
    std::vector<int> bkind;
  };
  // The direction of the first piece is settled by the second. In "first piece backwards" both
  // legs start at the origin, so the first is turned to run from (1, 0, 0) to (0, 0, 0) and the
  // second then continues from there, giving rev {1, 0}. A chain of one piece has no neighbour to
  // decide this and stays as given.
  const std::vector<Case> cases = {
      {"single object never reversed", {{Vec3{1, 0, 0}, Vec3{0, 0, 0}}}, {0}, {-99}},
      {"open chain, second given backwards",
       {{Vec3{0, 0, 0}, Vec3{1, 0, 0}}, {Vec3{1, 1, 0}, Vec3{1, 0, 0}}, {Vec3{1, 1, 0}, Vec3{0, 1, 0}}},
       {0, 1, 0},
       {0, 0, -99}},
      {"first piece backwards",
       {{Vec3{0, 0, 0}, Vec3{1, 0, 0}}, {Vec3{0, 0, 0}, Vec3{0, 1, 0}}},
       {1, 0},
       {0, -99}},
      {"closed square has as many corners as pieces",
       {{Vec3{0, 0, 0}, Vec3{1, 0, 0}},
        {Vec3{1, 0, 0}, Vec3{1, 1, 0}},
        {Vec3{1, 1, 0}, Vec3{0, 1, 0}},
        {Vec3{0, 1, 0}, Vec3{0, 0, 0}}},
       {0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"collinear legs meet at a smooth corner",
       {{Vec3{0, 0, 0}, Vec3{1, 0, 0}}, {Vec3{1, 0, 0}, Vec3{3, 0, 0}}},
       {0, 0},
       {1, -99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record();
    std::vector<nu_ob*> objs;
    for (const auto& l : c.legs) objs.push_back(line(l[0], l[1]));
    ASSERT_EQ(boundary(objs), 0);
    const nu_ffb_bnd& b = ffb_->bnd[0];
    // -1 means that the corner analysis ran through without meeting normals that disagree; an
    // index of 0 or more names the corner where it stopped.
    EXPECT_EQ(b.cstop, -1);
    // Carries the end point of the previous piece into the next pass, so that the head-to-tail
    // check starts with the second piece.
    double end[3] = {};
    for (int i = 0; i < b.nobj; ++i) {
      const nu_ffb_piece& pc = b.pcs[i];
      EXPECT_EQ(pc.rev, c.rev[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(pc.bkind, c.bkind[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(pc.cls, NU_CURVE_ID);
      // The oriented copies run head to tail, and their end data match them.
      auto s = evalAt(O(pc.crv), pc.t0), e = evalAt(O(pc.crv), pc.t1);
      if (i > 0) {
        EXPECT_LT(dist(s.data(), end), 1e-12) << i;
      }
      EXPECT_LT(dist(s.data(), pc.P0), 1e-12);
      EXPECT_LT(dist(e.data(), pc.P1), 1e-12);
      // The legs are straight, so the unit chord from start to end equals the tangent at the
      // start. It is taken from the oriented copy, so a reversed piece must have its tangent
      // reversed too.
      double T[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
      double len = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(pc.T0[k], T[k] / len, 1e-12);
      for (int k = 0; k < 3; ++k) end[k] = e[k];
      if (pc.bkind == 0) {
        // B is the unit normal of the plane of the two tangents, here along z. The chains turn
        // both ways: the square turns left, while "first piece backwards" goes along (-1, 0, 0)
        // and then (0, 1, 0), a right turn, so the sign is left open.
        EXPECT_NEAR(std::fabs(pc.B[2]), 1.0, 1e-12);
      }
      if (pc.bkind == 1) {
        // Parallel tangents span no plane, so a smooth corner must carry an exactly zero vector
        // instead of a normalised rounding error.
        EXPECT_EQ(pc.B[0] * pc.B[0] + pc.B[1] * pc.B[1] + pc.B[2] * pc.B[2], 0.0);
      }
    }
    nu_ffb_cleanup(&ffb_);
  }
}

// A refused boundary may leave a partly filled record behind, so after each refusal the cleanup is
// run on it as well.
TEST_F(FaceFromBoundaryTest, BadBoundariesAreRefusedAndReleased)
{
  // Not a curve or tedge.
  record();
  nu_ob* pt = keep(O(nu_bld_pt(3, nullptr)));
  std::vector<nu_ob*> objs = {line({0, 0, 0}, {1, 0, 0}), pt};
  EXPECT_EQ(boundary(objs), 1);
  nu_ffb_cleanup(&ffb_);
  // Cleanup also resets the caller's pointer, which keeps TearDown from releasing the same record
  // twice.
  EXPECT_EQ(ffb_, nullptr);
  // Pieces that do not meet.
  record();
  objs = {line({0, 0, 0}, {1, 0, 0}), line({2, 0, 0}, {3, 0, 0})};
  EXPECT_EQ(boundary(objs), 2);
  nu_ffb_cleanup(&ffb_);
  // Later pieces that do not meet the running end.
  record();
  // The first two legs do meet, at (1, 0, 0), so the refusal has to come from the third: neither
  // of its ends, (5, 5, 0) and (6, 5, 0), touches the running end (1, 1, 0), and turning it round
  // does not help.
  objs = {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0}), line({5, 5, 0}, {6, 5, 0})};
  EXPECT_EQ(boundary(objs), 2);
  nu_ffb_cleanup(&ffb_);
  // No boundaries at all.
  record();
  // A count of zero is valid input, and none of the arrays is needed then.
  EXPECT_EQ(nu_ffb_bndry_init(ffb_, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ffb_->nbnd, 0);
}

TEST_F(FaceFromBoundaryTest, BoundaryDefaultsFollowTheTolerance)
{
  record();
  std::vector<nu_ob*> objs = {line({0, 0, 0}, {1, 0, 0})};
  int n = 1;
  nu_ob** arrays[1] = {objs.data()};
  // Zero is not taken literally for a boundary's density and tolerances: the set-up replaces it by
  // the default. Point sets differ, since there a distance tolerance of 0 asks for exact
  // interpolation.
  const double tiny[1] = {0.0};
  ASSERT_EQ(nu_ffb_bndry_init(ffb_, 1, &n, arrays, nullptr, nullptr, tiny, tiny, tiny), 0);
  const nu_ffb_bnd& b = ffb_->bnd[0];
  EXPECT_EQ(b.trim, 1);
  EXPECT_EQ(b.w, 1.0);
  EXPECT_DOUBLE_EQ(b.dtol, 1000 * NU_tol_dist);
  EXPECT_DOUBLE_EQ(b.atol, 0.001745);
  EXPECT_NEAR(b.dens, 15.811, 1e-3);
}

// Tedges are evaluated over their face: the point is the surface's, the
// normal the surface's, and a corner whose normals disagree ends the
// corner analysis.
TEST_F(FaceFromBoundaryTest, TedgePiecesCarryNormalsAndStopCornersAtAMismatch)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  keep(O(face));
  std::vector<nu_tedge*> tes = nurbs_test::tedgesOf(face);
  // Stops the test before tes[0] is read if the face did not yield its four edges.
  ASSERT_EQ(tes.size(), 4u);
  record();
  // Along the bottom edge, then straight up out of the plane, then along y.
  std::vector<nu_ob*> objs = {O(tes[0]), line({4, 0, 0}, {4, 0, 1}), line({4, 0, 1}, {4, 1, 1})};
  // The first corner is at (4, 0, 0), between the tangents (1, 0, 0) and (0, 0, 1). Their cross
  // product lies along y, at right angles to the face normal (0, 0, 1) carried by the tedge, and
  // this is the mismatch that ends the analysis.
  ASSERT_EQ(boundary(objs, 1, 2), 0);
  const nu_ffb_bnd& b = ffb_->bnd[0];
  EXPECT_EQ(b.pcs[0].cls, NU_TEDGE_ID);
  EXPECT_NEAR(b.pcs[0].N0[2], 1.0, 1e-12);
  EXPECT_NEAR(b.pcs[0].T1[0], 1.0, 1e-12);
  EXPECT_EQ(b.pcs[0].bkind, 0) << "the mismatching corner itself is analysed";
  EXPECT_EQ(b.pcs[1].bkind, -99) << "corners after a normal mismatch stay unanalysed";
  // The value is the index of the piece whose end corner disagreed, so 0 is a real stop here and
  // must not be read as "none", which is -1.
  EXPECT_EQ(b.cstop, 0) << "the skipped corners are reported";

  ASSERT_EQ(nu_ffb_bnd_sample(ffb_), 0);
  const nu_ffb_smp& s = b.pcs[0].smp;
  // Normals and their weights exist only where a face supplies them, so code that walks the
  // samples must test these pointers first.
  ASSERT_NE(s.nrm, nullptr);
  ASSERT_NE(s.wn, nullptr);
  for (int j = 0; j < s.n; ++j) {
    EXPECT_NEAR(s.nrm[j][2], 1.0, 1e-12);
    EXPECT_NEAR(s.pts[j][1], 0.0, 1e-12);
    // The bottom edge is 4 long over parameters 0 to 1, so the sample at t = 0.25 has to lie at x
    // = 1.
    EXPECT_NEAR(s.pts[j][0], 4.0 * s.t[j], 1e-12) << "points over the pcurve at the sample parameters";
  }
  EXPECT_EQ(b.pcs[1].smp.nrm, nullptr) << "curve pieces have no normals";
}

// ---- Samples -------------------------------------------------------------

TEST_F(FaceFromBoundaryTest, SamplesFollowArcLengthAndDensity)
{
  // A straight cubic of length 2 on one span, and a line of length 0.05.
  nurbs_test::SplineFixture cubic{"cubic", 3, 3, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 2.0 / 3, 0, 0, 4.0 / 3, 0, 0, 2, 0, 0}};
  // Evenly spaced control points give the cubic constant speed, x = 2t. Equal steps in arc length
  // are then equal steps in the parameter, and the expected values can be written down directly.
  nu_ob* cubicCurve = keep(O(nu_crv_bs(nurbs_test::buildSpline(cubic))));
  struct Case {
    const char* name;
    nu_ob* crv;
    double dens;
    int k;
  };
  // The count is length times density, but not below max(degree, 2). The cubic gives 2 * 10 = 20;
  // the line gives 0.05 * 10 = 0.5, raised to 2; the cubic at density 0.5 gives 1, raised to its
  // degree 3.
  const std::vector<Case> cases = {
      {"cubic span of length 2 at density 10", cubicCurve, 10, 20},
      {"short span keeps max(degree, 2)", line({0, 0, 0}, {0.05, 0, 0}), 10, 2},
      {"short cubic keeps its degree", cubicCurve, 0.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int k = 0;
    ASSERT_EQ(nu_ffb_span_counts(reinterpret_cast<nu_curve*>(c.crv), c.dens, 1, &k, nullptr, nullptr), 1);
    EXPECT_EQ(k, c.k);
  }

  record();
  std::vector<nu_ob*> objs = {cubicCurve, line({2, 0, 0}, {2, 0.05, 0})};
  ASSERT_EQ(boundary(objs, 1, 10), 0);
  // Set after the boundary is built but before sampling, because the samples take their weights
  // from the boundary when they are made.
  ffb_->bnd[0].w = 2.5;
  ASSERT_EQ(nu_ffb_bnd_sample(ffb_), 0);
  const nu_ffb_smp& s = ffb_->bnd[0].pcs[0].smp;
  // Twenty intervals need 21 samples, as both ends of the span are included.
  ASSERT_EQ(s.n, 21);
  for (int j = 0; j < s.n; ++j) {
    EXPECT_NEAR(s.t[j], j / 20.0, 1e-12);
    auto P = evalAt(cubicCurve, s.t[j]);
    EXPECT_LT(dist(P.data(), s.pts[j]), 1e-12);
    EXPECT_EQ(s.w[j], 2.5);
    // -99 marks a deviation that has not been measured yet.
    EXPECT_EQ(s.dev[j], -99.0);
  }
  // Compared exactly: the last parameter has to be the knot itself, not a sum of steps that may
  // miss it by rounding.
  EXPECT_EQ(s.t[s.n - 1], 1.0) << "the span's last sample is its end knot";
  EXPECT_EQ(s.frac, 1.0);
  // The short line gets its minimum of 2 intervals, hence 3 samples. Its first sample repeats the
  // corner (2, 0, 0) that already closes the cubic, so neighbouring pieces both hold their common
  // point.
  EXPECT_EQ(ffb_->bnd[0].pcs[1].smp.n, 3);
  // s refers to the samples inside the piece, so the checks after this second call see whatever
  // the call left there, including the weight 2.5.
  ASSERT_EQ(nu_ffb_bnd_sample(ffb_), 0) << "sampling again keeps the samples";
  EXPECT_EQ(s.n, 21);
  EXPECT_EQ(s.w[0], 2.5);
}

TEST_F(FaceFromBoundaryTest, ReversedPiecesAreSampledOnTheReversedCopy)
{
  record();
  std::vector<nu_ob*> objs = {line({0, 0, 0}, {1, 0, 0}), line({1, 1, 0}, {1, 0, 0})};
  ASSERT_EQ(boundary(objs, 1, 4), 0);
  ASSERT_EQ(nu_ffb_bnd_sample(ffb_), 0);
  const nu_ffb_smp& s = ffb_->bnd[0].pcs[1].smp;
  ASSERT_EQ(s.n, 5);
  // Reversal maps t to -t, so the copy runs over [-1, 0] with y = 1 + t. The first sample, at -1,
  // is the original end (1, 0, 0), where the chain's first piece stops.
  EXPECT_EQ(s.t[0], -1.0);
  EXPECT_EQ(s.t[4], 0.0);
  for (int j = 0; j < s.n; ++j) {
    EXPECT_NEAR(s.pts[j][0], 1.0, 1e-12);
    EXPECT_NEAR(s.pts[j][1], j / 4.0, 1e-12) << "samples run from the chain's corner onwards";
  }
}

// ---- Point sets and the walker --------------------------------------------

TEST_F(FaceFromBoundaryTest, PointSetsTakeDefaultsAndCopyParameters)
{
  record();
  double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  double uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  double* pts[3] = {p[0], p[1], p[2]};
  double* uvs[3] = {uv[0], uv[1], uv[2]};
  double** ptsets[2] = {pts, pts};
  double** uvsets[2] = {uvs, nullptr};
  const int n[2] = {3, 2};
  const double w[2] = {2.0, 3.0};
  // Two sets are announced without an array of counts, which is refused with 1. Nothing may be
  // added by then, since the valid call that follows has to end with exactly two sets.
  EXPECT_EQ(nu_ffb_shape_sets_init(ffb_, 2, nullptr, ptsets, nullptr, uvsets, w, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 2, n, ptsets, nullptr, uvsets, w, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ffb_->nset, 2);
  nu_pnt_set* a = ffb_->sets;
  nu_pnt_set* b = a->next;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->next, nullptr);
  // The record stores the caller's pointer array itself, so the points have to stay alive and in
  // place for as long as the record uses them.
  EXPECT_EQ(a->pts, pts) << "the caller's points are kept";
  ASSERT_NE(a->uv, nullptr);
  EXPECT_NE(a->uv[1], uv[1]) << "parameters are copied";
  EXPECT_EQ(a->uv[1][0], 1.0);
  EXPECT_EQ(b->uv, nullptr);
  EXPECT_EQ(a->w[2], 2.0);
  EXPECT_EQ(b->w[1], 3.0);
  EXPECT_EQ(a->dev[0], -99.0);
  EXPECT_DOUBLE_EQ(a->dtol, 1000 * NU_tol_dist);
  EXPECT_DOUBLE_EQ(a->atol, 0.001745);
  EXPECT_EQ(a->frac, 1.0);
  // One set without parameters is enough for the answer 0; here the second set has none.
  EXPECT_EQ(nu_ffb_q_all_uv(ffb_), 0);
  EXPECT_EQ(nu_ffb_shape_sets_init(ffb_, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(FaceFromBoundaryTest, WalkerYieldsPiecesThenSetsBySelection)
{
  record();
  std::vector<nu_ob*> shape = {line({0, 0, 0}, {1, 0, 0})};
  std::vector<nu_ob*> trim = {line({0, 1, 0}, {1, 1, 0}), line({1, 1, 0}, {1, 2, 0})};
  int n[2] = {1, 2};
  nu_ob** arrays[2] = {shape.data(), trim.data()};
  // The flag decides the kind the walker reports: a piece of an untrimmed shape boundary gives 1,
  // a piece of a trim boundary 2, and a point set 3.
  int flags[2] = {0, 1};
  ASSERT_EQ(nu_ffb_bndry_init(ffb_, 2, n, arrays, flags, nullptr, nullptr, nullptr, nullptr), 0);
  double p[3] = {0, 0, 1};
  double* pts[1] = {p};
  double** sets[1] = {pts};
  int cnt[1] = {1};
  ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 1, cnt, sets, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // The three switches select shape pieces, trim pieces and point sets; kinds is the expected
  // sequence of return values without the closing 0.
  struct Case {
    int shape, trim, sets;
    std::vector<int> kinds;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 1, {1, 2, 2, 3}}, {0, 1, 0, {2, 2}}, {1, 0, 1, {1, 3}}, {0, 0, 0, {}}}) {
    nu_ffb_iter it;
    nu_ffb_iter_init(&it, ffb_, c.shape, c.trim, c.sets);
    std::vector<int> kinds;
    nu_pnt_set* s = nullptr;
    nu_ffb_piece* pc = nullptr;
    for (int k; (k = nu_ffb_iter_next(&it, &s, &pc, nullptr)) != 0;) {
      kinds.push_back(k);
      // pc is null exactly when the step yields a point set. The walker therefore has to clear it
      // after the last piece rather than leave the old value.
      EXPECT_EQ(pc == nullptr, k == 3);
    }
    EXPECT_EQ(kinds, c.kinds);
  }
}

// ---- Initial surfaces and parameters ------------------------------------

// Samples over [-1, 1]^2 of a tilted plane, or of it bent by
// bend * (x^2 - y^2), as one point set without parameters.
struct Cloud {
  std::vector<std::array<double, 3>> p;
  // Points into p, so a Cloud is used where it was built: a copy's pointers would still refer to
  // the points of the first one.
  std::vector<double*> ptr;
  explicit Cloud(double bend)
  {
    // Nine steps of 0.25 each way make 81 samples. With bend 0.05 the one at x = 1, y = 0 has z =
    // 0.05 + 0.2 = 0.25.
    for (int j = 0; j <= 8; ++j)
      for (int i = 0; i <= 8; ++i) {
        double x = -1 + i / 4.0, y = -1 + j / 4.0;
        p.push_back({x, y, bend * (x * x - y * y) + 0.2 * x + 0.1 * y});
      }
    // The addresses are collected after p is complete, because a push_back that reallocates would
    // invalidate those taken earlier.
    for (auto& q : p) ptr.push_back(q.data());
  }
  int n() const { return static_cast<int>(p.size()); }
};

TEST_F(FaceFromBoundaryTest, ReferenceSurfaceFitsTheSamplesAndGivesThemParameters)
{
  struct Case {
    const char* name;
    double bend;
    double fit;  // largest distance of a sample from the reference surface
  };
  // On the square, x^2 - y^2 stays within -1 and 1, so the bend moves a sample by at most 0.05
  // from the tilted plane. The bound 0.06 is thus met by a reference surface that merely stays
  // near that plane.
  for (const Case& c : std::vector<Case>{{"planar samples are reproduced", 0.0, 1e-9},
                                         {"curved samples are approximated", 0.05, 0.06}}) {
    SCOPED_TRACE(c.name);
    Cloud cloud(c.bend);
    record();
    int n = cloud.n();
    double** sets[1] = {cloud.ptr.data()};
    ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 1, &n, sets, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // With no reference, no working surface and no fixed rows given, the call fits a plane to the
    // samples first and has to supply both surfaces itself.
    ASSERT_EQ(nu_ffb_psrf_srf_init(ffb_, nullptr, nullptr, nullptr), 0);
    ASSERT_NE(ffb_->plane, nullptr);
    ASSERT_NE(ffb_->psrf, nullptr);
    ASSERT_NE(ffb_->srf, nullptr);
    EXPECT_EQ(ffb_->psrf->mu, 3);
    EXPECT_EQ(ffb_->psrf->mv, 3);
    EXPECT_EQ(ffb_->srf->mu, 3);
    EXPECT_EQ(ffb_->srf->stype, 0);
    EXPECT_EQ(ffb_->plane->stype, 1);
    EXPECT_EQ(ffb_->nu, 1);
    EXPECT_EQ(ffb_->nv, 1);
    // Arc-length parameters from 0, with a margin around every sample.
    EXPECT_EQ(*ffb_->plane->node0->u, 0.0);
    EXPECT_EQ(*ffb_->plane->node0->v, 0.0);
    EXPECT_GT(*ffb_->plane->noden->u, 2.0);
    EXPECT_GT(*ffb_->plane->noden->v, 2.0);

    ASSERT_EQ(nu_ffb_project_for_uv(ffb_), 0);
    const nu_pnt_set& s = *ffb_->sets;
    ASSERT_NE(s.uv, nullptr);
    double worst = 0;
    for (int j = 0; j < s.n; ++j) {
      // Weight 0 is the mark of a sample without a foot on the reference surface, so a positive
      // weight shows that the projection succeeded.
      EXPECT_GT(s.w[j], 0.0) << j;
      // Each sample lies on the surface normal at its parameters.
      double S[3], N[3];
      EXPECT_EQ(nu_eval2_0normal(s.uv[j][0], s.uv[j][1], O(ffb_->psrf), 1, S, N), 0);
      double d[3] = {s.pts[j][0] - S[0], s.pts[j][1] - S[1], s.pts[j][2] - S[2]};
      double along = d[0] * N[0] + d[1] * N[1] + d[2] * N[2];
      // The component along the unit normal equals the full distance only if the offset has no
      // part along the surface, which is what makes S the foot of the sample.
      EXPECT_NEAR(std::fabs(along), dist(S, s.pts[j]), 1e-5) << j;
      worst = std::max(worst, dist(S, s.pts[j]));
    }
    EXPECT_LT(worst, c.fit);
    ASSERT_EQ(nu_ffb_refine_point_sample(ffb_), 0);
    // The surface has one span each way, so its single bispan must count all the samples.
    EXPECT_EQ(ffb_->nsmp[0], n);
    nu_ffb_cleanup(&ffb_);
  }
}

TEST_F(FaceFromBoundaryTest, GivenSurfacesAreCopiedAndParametersFoundOnThem)
{
  auto f = nurbs_test::gridSurface("bicubic", 3, 3, nurbs_test::clamped(3, {0.5}, 0, 1),
                                   nurbs_test::clamped(3, {}, 0, 1), [](int i, int j) {
                                     // The sine makes the surface properly curved, so the
                                     // projection has to iterate to the right foot and cannot
                                     // succeed by treating it as flat.
                                     return std::array<double, 3>{i / 4.0, j / 3.0, 0.1 * std::sin(i + 2.0 * j)};
                                   });
  nu_surface* R = nurbs_test::buildSurface(f);
  keep(O(R));
  std::vector<std::array<double, 3>> p;
  std::vector<std::array<double, 2>> uvTrue;
  // The samples sit at sixths strictly inside the domain, 25 in all. They lie on the surface, so
  // the parameters they were evaluated at are the answers to expect.
  for (int j = 1; j < 6; ++j)
    for (int i = 1; i < 6; ++i) {
      double u = i / 6.0, v = j / 6.0, P[3];
      nu_eval2_0(u, v, O(R), P);
      p.push_back({P[0], P[1], P[2]});
      uvTrue.push_back({u, v});
    }
  std::vector<double*> ptr;
  for (auto& q : p) ptr.push_back(q.data());
  record();
  int n = static_cast<int>(p.size());
  double** sets[1] = {ptr.data()};
  ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 1, &n, sets, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  int rows[4] = {0, 0, 0, 0};
  // The same surface serves as reference and as working surface. The record takes a copy for each
  // role, so R stays the fixture's to delete.
  ASSERT_EQ(nu_ffb_psrf_srf_init(ffb_, R, R, rows), 0);
  EXPECT_NE(ffb_->psrf, R);
  EXPECT_NE(ffb_->srf, R);
  EXPECT_EQ(ffb_->plane, nullptr) << "nothing is fitted with both surfaces given";
  // Unlike the surfaces, the row counts are not copied: the record keeps the pointer, and the
  // array must last as long as the record reads it.
  EXPECT_EQ(ffb_->rows, rows);
  EXPECT_EQ(ffb_->nu, 2);
  ASSERT_EQ(nu_ffb_project_for_uv(ffb_), 0);
  const nu_pnt_set& s = *ffb_->sets;
  for (int j = 0; j < s.n; ++j) {
    EXPECT_NEAR(s.uv[j][0], uvTrue[static_cast<std::size_t>(j)][0], 1e-6) << j;
    EXPECT_NEAR(s.uv[j][1], uvTrue[static_cast<std::size_t>(j)][1], 1e-6) << j;
  }
  ASSERT_EQ(nu_ffb_refine_point_sample(ffb_), 0);
  // The interior knot 0.5 splits u into two spans, and together they must account for all 25
  // samples. The column at u = 3/6 belongs to the second span, leaving 2 * 5 = 10 in the first.
  EXPECT_EQ(ffb_->nsmp[0] + ffb_->nsmp[1], n);
  EXPECT_EQ(ffb_->nsmp[0], 10) << "u below the interior knot 0.5: the first two columns of five";
}

// A point beyond the reference surface's edge has no foot there: it gets
// weight 0 and gives no hard datum; the points after it still project.
TEST_F(FaceFromBoundaryTest, UnprojectablePointsLoseTheirWeight)
{
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 2);
  keep(O(plane));
  record();
  // The second point, at x = 5, lies outside the plane's range [0, 2]. The others sit at or near
  // the plane with feet well inside it, and the two after the bad point show that the search
  // recovers.
  double p[4][3] = {{0.5, 0.5, 0.1}, {5, 1, 0.3}, {1.5, 1.0, -0.2}, {1.6, 1.1, 0}};
  double* pts[4] = {p[0], p[1], p[2], p[3]};
  double** sets[1] = {pts};
  int n = 4;
  // A distance tolerance of 0 makes the set exact, and the points of an exact set are what the
  // hard-data step logs.
  const double exact[1] = {0.0};
  ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 1, &n, sets, nullptr, nullptr, nullptr, exact, nullptr, nullptr), 0);
  ASSERT_EQ(nu_ffb_psrf_srf_init(ffb_, plane, nullptr, nullptr), 0);
  EXPECT_EQ(ffb_->srf->mu, 3) << "a linear reference is raised for the working surface";
  ASSERT_EQ(nu_ffb_project_for_uv(ffb_), 0);
  const nu_pnt_set& s = *ffb_->sets;
  EXPECT_EQ(s.w[1], 0.0);
  for (int j : {0, 2, 3}) {
    EXPECT_GT(s.w[j], 0.0) << j;
    // The plane is measured by arc length along x and y from the origin, so the parameters of a
    // foot are simply the point's own x and y.
    EXPECT_NEAR(s.uv[j][0], p[j][0], 1e-9) << j;
    EXPECT_NEAR(s.uv[j][1], p[j][1], 1e-9) << j;
  }
  ASSERT_EQ(nu_ffb_log_hard_data(ffb_), 0);
  // Four points less the one of weight 0. The last two are 0.2 apart in summed parameter distance,
  // too far to be merged as one datum.
  EXPECT_EQ(ffb_->nhpt, 3);
}

TEST_F(FaceFromBoundaryTest, SamplesThatSpanNoPlaneStopTheSetUp)
{
  record();
  double p[3] = {1, 2, 3};
  // The same point three times has no extent in any direction, so no plane can be fitted. The
  // set-up must say so with its own status rather than return a degenerate surface.
  double* pts[3] = {p, p, p};
  double** sets[1] = {pts};
  int n = 3;
  ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 1, &n, sets, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(nu_ffb_psrf_srf_init(ffb_, nullptr, nullptr, nullptr), NU_FFB_NO_SURFACE);
  nu_ffb_cleanup(&ffb_);
  record();
  EXPECT_EQ(nu_ffb_psrf_srf_init(ffb_, nullptr, nullptr, nullptr), NU_FFB_NO_SURFACE) << "no samples at all";
}

// ---- Spans -----------------------------------------------------------------

TEST_F(FaceFromBoundaryTest, SpanArraysHoldDistinctKnotsAndLookUpWithTheCache)
{
  auto f = nurbs_test::makeSurface("multi", 3, 2, 3, 0, nurbs_test::clamped(3, {1, 1, 2}, 0, 3),
                                   nurbs_test::clamped(2, {}, 0, 1));
  record();
  // The span arrays depend on the working surface alone, so it is set directly and no samples or
  // reference surface are needed.
  ffb_->srf = nurbs_test::buildSurface(f);
  ASSERT_EQ(nu_ffb_spans_init(ffb_), 0);
  ASSERT_EQ(ffb_->nu, 3);
  ASSERT_EQ(ffb_->nv, 1);
  // The knot 1 is doubled but counts once: 0, 1, 2, 3 give three spans, none of them empty.
  EXPECT_EQ(std::vector<double>(ffb_->ku, ffb_->ku + 4), (std::vector<double>{0, 1, 2, 3}));
  // dir 1 looks up in u and dir 2 in v; any other value gives -1.
  struct Case {
    int dir;
    double x;
    int span;
  };
  // The order matters because a lookup may start from the previous answer: 0.2 comes after 9, so a
  // cached span 2 has to give way to 0. A value on an interior knot belongs to the span on its
  // right, the domain end stays in the last span, and values outside are clamped, as -5 to 0 and 9
  // to 2.
  for (const Case& c : std::vector<Case>{{1, -5, 0}, {1, 0.5, 0}, {1, 1, 1}, {1, 2.5, 2}, {1, 3, 2}, {1, 9, 2},
                                         {1, 0.2, 0}, {2, 0.5, 0}, {3, 0.5, -1}, {0, 0.5, -1}})
    EXPECT_EQ(nu_ffb_span(ffb_, c.dir, c.x), c.span) << c.dir << " " << c.x;
  nu_ffb_spans_free(ffb_);
  EXPECT_EQ(ffb_->nu, 0);
  EXPECT_EQ(ffb_->nbad, nullptr);
  // A lookup after the arrays are freed returns -1 and must not answer from the cache.
  EXPECT_EQ(nu_ffb_span(ffb_, 1, 0.5), -1);
}

// ---- Hard data -------------------------------------------------------------

// A square boundary over the plane z = 0 on [0, 2]^2, as the plane's own
// reference and working surface, each sample with its parameters.
struct SquareSetUp {
  // The order is fixed: samples are taken from the boundary, and projection needs both the samples
  // and the reference surface. A failed ASSERT returns from this function only, so the calling
  // test goes on to its own checks.
  static void run(nu_ffb* ffb, std::vector<nu_ob*>& objs, int trim, nu_surface* plane)
  {
    int n = static_cast<int>(objs.size());
    nu_ob** arrays[1] = {objs.data()};
    double dens = 2;
    ASSERT_EQ(nu_ffb_bndry_init(ffb, 1, &n, arrays, &trim, nullptr, &dens, nullptr, nullptr), 0);
    ASSERT_EQ(nu_ffb_bnd_sample(ffb), 0);
    ASSERT_EQ(nu_ffb_psrf_srf_init(ffb, plane, plane, nullptr), 0);
    ASSERT_EQ(nu_ffb_project_for_uv(ffb), 0);
  }
};

TEST_F(FaceFromBoundaryTest, HardDataComeFromTrimCornersCornerNormalsAndExactSets)
{
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 2);
  keep(O(plane));
  // Corner points become hard data only for a trim boundary, while the corner normals are logged
  // for both kinds; hence 4 points or none, but 4 normals each time.
  for (int trim : {1, 0}) {
    SCOPED_TRACE(trim);
    record();
    std::vector<nu_ob*> objs = {line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {2, 2, 0}), line({2, 2, 0}, {0, 2, 0}),
                                line({0, 2, 0}, {0, 0, 0})};
    SquareSetUp::run(ffb_, objs, trim, plane);
    ASSERT_EQ(nu_ffb_log_hard_data(ffb_), 0);
    // The closing sample repeats the first corner and is dropped.
    EXPECT_EQ(ffb_->nhpt, trim ? 4 : 0);
    ASSERT_EQ(ffb_->nhnrm, 4) << "one normal per true corner";
    for (int i = 0; i < ffb_->nhnrm; ++i) {
      // An entry takes five doubles: u, v and then the three components of the point or normal.
      // e[4] is therefore the z component.
      const double* e = ffb_->hnrm + 5 * i;
      EXPECT_NEAR(e[4], 1.0, 1e-12);
      // Both parameters must be 0 or 2, which places the normal at a corner of the square rather
      // than somewhere along a side.
      EXPECT_TRUE(std::fabs(e[0]) < 1e-9 || std::fabs(e[0] - 2) < 1e-9);
      EXPECT_TRUE(std::fabs(e[1]) < 1e-9 || std::fabs(e[1] - 2) < 1e-9);
    }
    for (int i = 0; i < ffb_->nhpt; ++i) {
      const double* e = ffb_->hpt + 5 * i;
      EXPECT_NEAR(e[0], e[2], 1e-9) << "parameters match the point on the plane";
      EXPECT_NEAR(e[1], e[3], 1e-9);
    }
    nu_ffb_cleanup(&ffb_);
  }
}

TEST_F(FaceFromBoundaryTest, TedgeCornersGiveOneHardNormalEach)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  keep(O(face));
  std::vector<nu_tedge*> tes = nurbs_test::tedgesOf(face);
  record();
  std::vector<nu_ob*> objs;
  for (nu_tedge* te : tes) objs.push_back(O(te));
  SquareSetUp::run(ffb_, objs, 1, face->srf);
  EXPECT_EQ(ffb_->bnd[0].cstop, -1);
  ASSERT_EQ(nu_ffb_log_hard_data(ffb_), 0);
  // The four edges supply eight end points, two at each corner, and near duplicates are refused,
  // so four remain.
  EXPECT_EQ(ffb_->nhpt, 4);
  // Each corner offers the normals of both tedges and its corner normal:
  // one is kept.
  ASSERT_EQ(ffb_->nhnrm, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ffb_->hnrm[5 * i + 4], 1.0, 1e-12);
}

// Regression: with full hard-data arrays further data used to be refused
// without a word; the arrays now grow and keep every admitted datum.
TEST_F(FaceFromBoundaryTest, FullHardDataArraysGrowInsteadOfDroppingData)
{
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 2);
  keep(O(plane));
  // Room for two entries, while seven points and seven normals follow, so both arrays have to grow
  // while data are being added.
  record(2);
  std::vector<std::array<double, 3>> p;
  std::vector<std::array<double, 3>> nrm;
  for (int i = 0; i < 7; ++i) {
    // Neighbours are 0.25 + 0.1 = 0.35 apart in the parameters, far beyond the distance at which a
    // datum counts as a repeat, so all seven must be admitted.
    p.push_back({0.25 * i, 0.1 * i, 0});
    nrm.push_back({0, 0, 1});
  }
  std::vector<double*> pts, nrms;
  for (auto& q : p) pts.push_back(q.data());
  for (auto& q : nrm) nrms.push_back(q.data());
  double** sets[1] = {pts.data()};
  double** nsets[1] = {nrms.data()};
  int n = 7;
  const double exact[1] = {0.0};
  // The zero angle tolerance does for the normals what the zero distance tolerance does for the
  // points: both become hard data.
  ASSERT_EQ(nu_ffb_shape_sets_init(ffb_, 1, &n, sets, nsets, nullptr, nullptr, exact, exact, nullptr), 0);
  ASSERT_EQ(nu_ffb_psrf_srf_init(ffb_, plane, plane, nullptr), 0);
  ASSERT_EQ(nu_ffb_project_for_uv(ffb_), 0);
  ASSERT_EQ(nu_ffb_log_hard_data(ffb_), 0);
  ASSERT_EQ(ffb_->nhpt, 7);
  ASSERT_EQ(ffb_->nhnrm, 7);
  EXPECT_GE(ffb_->nhmax, 7);
  for (int i = 0; i < 7; ++i) {
    // Slot 0 is u and slot 3 is y. Checking every entry shows that growing kept the earlier data
    // and their order.
    EXPECT_NEAR(ffb_->hpt[5 * i + 0], 0.25 * i, 1e-9);
    EXPECT_NEAR(ffb_->hpt[5 * i + 3], 0.1 * i, 1e-12);
    EXPECT_NEAR(ffb_->hnrm[5 * i + 4], 1.0, 1e-12);
  }
}

TEST_F(FaceFromBoundaryTest, HardDataAdmissionRefusesNearSeamAndFixedRows)
{
  record();
  // Cubic in u over 0..3 (three spans), quadratic in v over 0..1.
  auto f = nurbs_test::makeSurface("rows", 3, 2, 3, 0, nurbs_test::clamped(3, {1, 2}, 0, 3),
                                   nurbs_test::clamped(2, {}, 0, 1));
  ffb_->srf = nurbs_test::buildSurface(f);
  const double P[3] = {0, 0, 0};
  // rows gives the count of control rows or columns held fixed at edges 0 to 3, which are v-min,
  // u-max, v-max and u-min; ok is whether a datum at uv is admitted.
  struct Case {
    const char* name;
    std::array<int, 4> rows;
    std::array<double, 2> uv;
    int ok;
  };
  // Four fixed columns of a cubic determine its whole first span, so at edge 3 the limit lies just
  // past knot 1: 1.0005 is refused and 1.002 admitted. Two columns fix no complete span, so just
  // the neighbourhood of the edge itself is barred, as at u = 0.0005.
  const std::vector<Case> cases = {
      {"free", {0, 0, 0, 0}, {1.5, 0.5}, 1},
      {"edge 3 keeps 4 columns: the knot one node in", {0, 0, 0, 4}, {1.0005, 0.5}, 0},
      {"edge 3 keeps 4 columns, beyond it", {0, 0, 0, 4}, {1.002, 0.5}, 1},
      {"edge 3 keeps fewer columns than the degree", {0, 0, 0, 2}, {0.0005, 0.5}, 0},
      {"edge 1 keeps 6 columns", {0, 6, 0, 0}, {1.9995, 0.5}, 0},
      {"edge 1 keeps 6 columns, before it", {0, 6, 0, 0}, {1.998, 0.5}, 1},
      {"edge 0 keeps 2 rows", {2, 0, 0, 0}, {1.5, 0.0005}, 0},
      {"edge 2 keeps 2 rows", {0, 0, 2, 0}, {1.5, 0.9995}, 0},
      {"negative counts fix nothing", {-1, -1, -1, -1}, {0.0, 0.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int, 4> rows = c.rows;
    ffb_->rows = rows.data();
    // This only asks and stores nothing, so the cases do not affect one another. The second
    // argument is 1 for points and 2 for normals.
    EXPECT_EQ(nu_ffb_q_hard_ok(ffb_, 1, c.uv.data()), c.ok);
  }
  // The pointer last referred to an array local to the loop body, which no longer exists.
  ffb_->rows = nullptr;
  // Near an earlier datum (L1 0.001).
  const double a[2] = {1.5, 0.5}, b[2] = {1.5004, 0.5005}, c[2] = {1.5006, 0.5005};
  EXPECT_EQ(nu_ffb_add_hard_pt(ffb_, a, P), 1);
  // From a to b the distance is 0.0004 + 0.0005 = 0.0009, under 0.001, so b is refused. From a to
  // c it is 0.0006 + 0.0005 = 0.0011, so c is admitted; being close to b does not matter, as b was
  // never stored.
  EXPECT_EQ(nu_ffb_add_hard_pt(ffb_, b, P), 0);
  EXPECT_EQ(nu_ffb_add_hard_pt(ffb_, c, P), 1);
  EXPECT_EQ(nu_ffb_add_hard_nrm(ffb_, b, P), 1) << "points and normals are separate arrays";
  EXPECT_EQ(ffb_->nhpt, 2);

  // A u-closed working surface: a datum at umax is refused once one lies at
  // umin, whatever its v; normals only on a periodic one.
  ffb_->srf->formu = 1;
  // The v values 0.2 and 0.8 are far apart, so an ordinary nearness test would let both in. Only
  // the seam rule can refuse the second.
  const double lo[2] = {0.0, 0.2}, hi[2] = {3.0, 0.8};
  EXPECT_EQ(nu_ffb_add_hard_pt(ffb_, lo, P), 1);
  EXPECT_EQ(nu_ffb_add_hard_pt(ffb_, hi, P), 0);
  EXPECT_EQ(nu_ffb_add_hard_nrm(ffb_, lo, P), 1);
  // A surface that is merely closed may have a crease along its seam, so the two sides can need
  // different normals. A periodic one is smooth there, and the same query is refused once formu is
  // 2.
  EXPECT_EQ(nu_ffb_q_hard_ok(ffb_, 2, hi), 1);
  ffb_->srf->formu = 2;
  EXPECT_EQ(nu_ffb_q_hard_ok(ffb_, 2, hi), 0);
  ffb_->srf->formu = 0;
  ffb_->srf->formv = 1;
  // With the seam rule for u switched off, hi is 3 + 0.6 away from lo, and v = 0.8 is not on the v
  // seam, so nothing bars it.
  EXPECT_EQ(nu_ffb_q_hard_ok(ffb_, 1, hi), 1) << "closed in v only: v is compared";
}

}  // namespace
