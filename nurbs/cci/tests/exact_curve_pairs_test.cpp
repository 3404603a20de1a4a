/*
 * Compares curve-curve and self-intersection results with an independent count of crossings
 * between fine polylines. Control points become clamped splines wrapped as curves, a header
 * carries the curves into the search, and the ring of entries it returns is checked by evaluating
 * the reported parameters on the curves again. Single Bezier spans are tested separately for loops
 * and for folding back on themselves. The last test cuts a loop away and checks that the crossing
 * is gone while both curve ends stay in place.
 */
#include "nurbs/cci/exact_curve_pairs.h"
#include "nurbs/cci/self_intersection.h"
#include "nurbs/project/polynomial_spans.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ExactPairTest = nurbs_test::KernelTest;

using Pt = nurbs_test::CtrlPt;
using nurbs_test::clampedSpline;

nu_curve* curveOf(nu_spline* bs) { return nu_crv_bs(bs); }

void dropCurve(nu_curve* crv)
{
  // nu_delete needs the address of an object pointer, so a local one is passed. The caller's crv
  // is left unchanged and must not be used afterwards.
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

std::vector<double> pointOf(nu_curve* crv, double t)
{
  std::vector<double> P(3, 0.0);
  nu_eval_crv_0(t, crv, P.data());
  return P;
}

double domainEnd(nu_curve* crv)
{
  // Just the upper bound is returned. bruteCrossings samples from 0 up to it, so the curves given
  // to that function must have domains starting at 0.
  double d[2] = {0, 0};
  nu_domain(O(crv), d);
  return d[1];
}

// Proper crossings of the two curves' fine polylines.
int bruteCrossings(nu_curve* A, nu_curve* B, bool self)
{
  // 1500 chords per curve mean roughly 2.25 million pair tests, using x and y alone, so the curves
  // compared this way have to be planar.
  const int N = 1500;
  std::vector<std::vector<double>> a, b;
  for (int i = 0; i <= N; ++i) a.push_back(pointOf(A, domainEnd(A) * i / N));
  for (int i = 0; i <= N; ++i) b.push_back(pointOf(B, domainEnd(B) * i / N));
  int count = 0;
  for (int i = 0; i < N; ++i)
    for (int j = self ? i + 2 : 0; j < N; ++j) {
      const auto &p = a[i], &q = a[i + 1], &r = b[j], &s = b[j + 1];
      // Cross product of the two chord directions. Zero means parallel or degenerate chords, which
      // are skipped, so overlapping stretches are not counted here.
      const double d = (q[0] - p[0]) * (s[1] - r[1]) - (q[1] - p[1]) * (s[0] - r[0]);
      if (d == 0) continue;
      const double u = ((r[0] - p[0]) * (s[1] - r[1]) - (r[1] - p[1]) * (s[0] - r[0])) / d;
      const double v = ((r[0] - p[0]) * (q[1] - p[1]) - (r[1] - p[1]) * (q[0] - p[0])) / d;
      // The half-open ranges count a crossing at a polyline vertex once. The two lines meet at (1,
      // 1), vertex 750 of both: four chord pairs touch there, but only i = j = 750 has u = v = 0.
      // In self mode j starts at i + 2 to pass over the neighbour sharing a vertex, and a closed
      // curve's seam gives v = 1, which is left out.
      if (u >= 0 && u < 1 && v >= 0 && v < 1) ++count;
    }
  return count;
}

double gap(const std::vector<double>& a, const std::vector<double>& b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::vector<nu_ccxd*> entries(const nu_ccxh* h)
{
  std::vector<nu_ccxd*> v;
  if (!h->data) return v;
  // The entries form a ring, so the walk ends on returning to h->data. The condition already holds
  // at the start, which is why the test comes after the body; an empty header has returned above.
  nu_ccxd* e = h->data;
  do {
    v.push_back(e);
    e = e->next;
  } while (e != h->data);
  return v;
}

struct PairCase {
  std::string name;
  int m;
  // An empty B selects the fixed cubic built in the test, since m is the degree of A and would be
  // wrong for it.
  std::vector<Pt> A, B;
};

TEST_F(ExactPairTest, EveryCrossingIsFoundOnceAndLiesOnBothCurves)
{
  const std::vector<PairCase> cases = {
      {"two lines", 1, {{0, 0, 0}, {2, 2, 0}}, {{0, 2, 0}, {2, 0, 0}}},
      {"line and cubic", 1, {{-1, 0.5, 0}, {5, 0.5, 0}}, {}},
      {"two waves", 3, {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 2, 0}, {4, -2, 0}, {5, 0, 0}},
       {{0, 1, 0}, {1, -1, 0}, {2, 1, 0}, {3, -1, 0}, {4, 1, 0}, {5, -1, 0}}},
      {"quadratics", 2, {{0, 0, 0}, {1, 3, 0}, {2, -1, 0}, {3, 2, 0}}, {{0, 2, 0}, {1, -2, 0}, {3, 3, 0}}},
  };
  for (const PairCase& c : cases) {
    nu_curve* A = curveOf(clampedSpline(c.m, c.A));
    nu_curve* B = c.B.empty() ? curveOf(clampedSpline(3, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 2, 0}, {4, 0, 0}}))
                              : curveOf(clampedSpline(c.B.size() == 3 ? 2 : c.m, c.B));
    nu_ccxh* h = nu_bld_ccxh(O(A), 0, nullptr);
    // The builder takes one curve; the second has to be set before nu_x_crv_crv runs.
    h->curve2 = O(B);
    int status = -1;
    nu_x_crv_crv(h, &status);
    EXPECT_EQ(status, 0) << c.name;
    const auto found = entries(h);
    EXPECT_EQ(static_cast<int>(found.size()), bruteCrossings(A, B, false)) << c.name;
    EXPECT_EQ(h->count, static_cast<int>(found.size())) << c.name;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_LT(gap(pointOf(A, found[i]->s), pointOf(B, found[i]->t)), 10 * NU_tol_dist) << c.name;
      if (i > 0) {
        // Strictly rising s proves both that the ring is sorted along A and that no crossing is
        // reported twice.
        EXPECT_LT(found[i - 1]->s, found[i]->s) << c.name;
      }
    }
    // Freeing the header leaves the curves to the test, which deletes them itself.
    nu_db_ccxh(&h);
    dropCurve(A);
    dropCurve(B);
  }
}

TEST_F(ExactPairTest, CoincidingStretchesGiveAnOverlapInterval)
{
  const std::vector<Pt> P = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 2, 0}, {4, 0, 0}};
  nu_curve* A = curveOf(clampedSpline(3, P));
  // B is a piece of A, so the shared stretch must begin and end at A's parameters 0.4 and 1.6.
  nu_curve* B = nu_crv_trim(A, 0.4, 1.6);
  ASSERT_NE(B, nullptr);
  nu_ccxh* h = nu_bld_ccxh(O(A), 0, nullptr);
  h->curve2 = O(B);
  int status = -1;
  nu_x_crv_crv(h, &status);
  const auto found = entries(h);
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found.front()->flag, 1);
  EXPECT_NEAR(found.front()->s, 0.4, 1e-6);
  EXPECT_NEAR(found.back()->s, 1.6, 1e-6);
  nu_db_ccxh(&h);
  dropCurve(A);
  dropCurve(B);
}

// A Bezier piece over [0, 1] of the given control points.
nu_ply* pieceOf(const std::vector<Pt>& P, int dim)
{
  nu_ply* ply = nu_bld_ply(dim);
  // A degree one below the number of points leaves no interior knots, so the clamped spline is a
  // single Bezier span.
  ply->Bez = clampedSpline(static_cast<int>(P.size()) - 1, P, dim);
  ply->Bez->ctype = NU_BEZIER01;
  return ply;
}

void dropPiece(nu_ply* ply)
{
  nu_spline* bez = ply->Bez;
  nu_ply* p = ply;
  // The spline is detached before the record is freed and then dropped on its own. Bezh may point
  // at the same spline, so it is cleared too; otherwise the record would still refer to it.
  p->Bez = nullptr;
  if (p->Bezh == bez) p->Bezh = nullptr;
  nu_db_ply(&p);
  nurbs_test::drop(bez);
}

std::vector<double> piecePoint(nu_ply* ply, double s)
{
  // Three zeroed entries give gap a defined z even for pieces of dimension 2.
  std::vector<double> P(3, 0.0);
  nu_eval_bs_0(s, nu_Bez_ply(ply), P.data());
  return P;
}

// The control points of the degree-raised Bezier.
std::vector<Pt> raised(const std::vector<Pt>& P)
{
  const int n = static_cast<int>(P.size()) - 1;
  std::vector<Pt> Q;
  for (int i = 0; i <= n + 1; ++i) {
    // Point i becomes a * P[i-1] + (1-a) * P[i]. For the loop below, i = 1 gives a = 1/4 and (3,
    // 2.25). At both ends the clamped index carries weight zero, so the end points are unchanged.
    const double a = static_cast<double>(i) / (n + 1);
    const Pt& lo = P[i > 0 ? i - 1 : 0];
    const Pt& hi = P[i <= n ? i : n];
    Q.push_back({a * lo.x + (1 - a) * hi.x, a * lo.y + (1 - a) * hi.y, a * lo.z + (1 - a) * hi.z});
  }
  return Q;
}

struct SpanCase {
  std::string name;
  std::vector<Pt> P;
  int dim;
  // Expected outcome: 1 for a loop, 0 for no self-contact, -1 for a span that runs back over
  // itself on a line.
  int kind;
};

TEST_F(ExactPairTest, OneSpanAgainstItself)
{
  // Here y = 9t(1-t), so equal heights occur at t and 1-t. Both have x = 1 at t = 0.5 ± 0.387, so
  // the loop closes at (1, 0.9) with parameters near 0.113 and 0.887.
  const std::vector<Pt> loop = {{0, 0, 0}, {4, 3, 0}, {-2, 3, 0}, {2, 0, 0}};
  // The same loop in a tilted plane of space.
  std::vector<Pt> tilted;
  // Since 0.6² + 0.8² = 1, lengths are preserved and the crossing keeps its parameters.
  for (const Pt& p : loop) tilted.push_back({p.x, 0.6 * p.y, 0.8 * p.y + 1});
  const std::vector<SpanCase> cases = {
      {"planar loop in space", tilted, 3, 1},
      {"loop in the plane", loop, 2, 1},
      {"raised loop", raised(loop), 2, 1},
      {"raised twice", raised(raised(loop)), 3, 1},
      {"plain arch", {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}}, 2, 0},
      {"loop out of its plane", {{0, 0, 0}, {4, 3, 0}, {-2, 3, 1}, {2, 0, 0}}, 3, 0},
      {"out and back on a line", {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0.5, 0, 0}}, 2, -1},
      {"quadratic folding back", {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}}, 2, -1},
  };
  for (const SpanCase& c : cases) {
    nu_ply* ply = pieceOf(c.P, c.dim);
    // 7 is none of the expected kinds, so an output left unwritten fails the comparison.
    int kind = 7;
    double out[4] = {-1, -1, -1, -1};
    nu_x_self_Bez(ply, &kind, out);
    EXPECT_EQ(kind, c.kind) << c.name;
    if (kind == 1) {
      // Without this check two equal parameters would pass the distance test trivially.
      EXPECT_GT(out[1] - out[0], 1e-3) << c.name;
      EXPECT_LT(gap(piecePoint(ply, out[0]), piecePoint(ply, out[1])), 10 * NU_tol_dist) << c.name;
    }
    if (kind == -1) {
      EXPECT_GE(out[0], 0) << c.name;
      EXPECT_LE(out[1], 1) << c.name;
      EXPECT_LT(out[0], out[1]) << c.name;
    }
    dropPiece(ply);
  }
}

struct SelfCase {
  std::string name;
  std::vector<Pt> P;
  bool closed;
  int crossings;
};

TEST_F(ExactPairTest, CountingCrossingsOfWholeCurves)
{
  const std::vector<SelfCase> cases = {
      {"smooth wave of many spans", {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 2, 0}, {4, -2, 0}, {5, 0, 0}}, false, 0},
      {"open curve with a loop", {{0, 0, 0}, {3, 0, 0}, {5, 2, 0}, {3, 4, 0}, {1, 2, 0}, {3, 0, 0}, {6, 0, 0}}, false, 1},
      {"closed curve with a crossing",
       {{0, 0, 0}, {4, 0, 0}, {6, 3, 0}, {3, 5, 0}, {2, 2, 0}, {5, -1, 0}, {2, -3, 0}, {0, 0, 0}},
       true, 1},
      {"closed curve without crossing", {{0, 0, 0}, {3, -1, 0}, {4, 2, 0}, {1, 3, 0}, {0, 0, 0}}, true, 0},
  };
  for (const SelfCase& c : cases) {
    nu_curve* crv = curveOf(clampedSpline(3, c.P));
    const int expected = bruteCrossings(crv, crv, true);
    // The reference count is itself checked against the hand-written one before the kernel is
    // judged by it.
    EXPECT_EQ(expected, c.crossings) << c.name;
    nu_ccxh* h = nu_bld_ccxh(O(crv), 0, nullptr);
    int status = -1;
    nu_x_crv_self(h, &status);
    EXPECT_EQ(status, 0) << c.name;
    for (nu_ccxd* e : entries(h)) {
      EXPECT_LT(e->s, e->t) << c.name;
      EXPECT_LT(gap(pointOf(crv, e->s), pointOf(crv, e->t)), 10 * NU_tol_dist) << c.name;
    }
    // A closed curve also meets itself at its seam, so the ring size is compared for open curves
    // alone; the count from nu_q_x_crv_self below is compared for both sorts.
    if (!c.closed) {
      EXPECT_EQ(static_cast<int>(entries(h).size()), expected) << c.name;
    }
    nu_db_ccxh(&h);
    EXPECT_EQ(nu_q_x_crv_self(&crv, 0, &status), expected) << c.name;
    dropCurve(crv);
  }
}

TEST_F(ExactPairTest, CuttingTheLoopsLeavesNoCrossing)
{
  nu_curve* crv = curveOf(clampedSpline(3, {{0, 0, 0}, {3, 0, 0}, {5, 2, 0}, {3, 4, 0}, {1, 2, 0}, {3, 0, 0}, {6, 0, 0}}));
  // Sampled now because the cutting call takes &crv and alters the curve.
  const auto start = pointOf(crv, 0), end = pointOf(crv, domainEnd(crv));
  int status = -1;
  ASSERT_EQ(nu_q_x_crv_self(&crv, 1, &status), 1);
  EXPECT_EQ(nu_q_x_crv_self(&crv, 0, &status), 0);
  // The pieces left keep the curve's two ends.
  std::vector<double> first(3, 0.0), last(3, 0.0);
  // The splines are linked in a ring, so the one before the first is the last.
  nu_spline* lastSpline = crv->bs0->prev;
  nu_eval_bs_0(*crv->bs0->node0->t, crv->bs0, first.data());
  nu_eval_bs_0(*lastSpline->noden->t, lastSpline, last.data());
  EXPECT_LT(gap(first, start), 1e-9);
  EXPECT_LT(gap(last, end), 1e-9);
  dropCurve(crv);
}

}  // namespace
