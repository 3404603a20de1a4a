/*
 * Intersects pairs of single polynomial spans and checks the resulting ring of entries, then tests
 * the ring operations and the classification helpers on their own. spanCases describes pairs with
 * known answers; intersect runs one pair, copies the entries out and frees the ring, so tests work
 * on plain values. The same table serves a second test with the spans swapped, which must give the
 * same places with the parameters exchanged. Spans are built anew for each case and must outlive
 * the checks that evaluate them.
 */
#include "nurbs/cci/polynomial_span_pairs.h"

#include "nurbs/cci/entry_rings.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using CurveSpanPairTest = nurbs_test::KernelTest;
using Pt = nurbs_test::CtrlPt;
using nurbs_test::clampedSpline;

// A span record holding a pooled copy of a one-span spline (freed with it).
nu_ply* spanOf(nu_spline* bs)
{
  nu_ply* ply = nu_bld_ply(bs->dim);
  ply->Bez = nu_Bez_copy(bs, nullptr);
  // The spline is deleted here once its Bezier copy exists, so the caller hands it over and must
  // not use it again.
  nu_ob* o = O(bs);
  nu_delete(&o);
  return ply;
}

nu_ply* span(int m, const std::vector<Pt>& P, int dim = 2) { return spanOf(clampedSpline(m, P, dim)); }

double gap(nu_ply* ply, double x, const double* Q)
{
  double P[3];
  // Evaluation goes through the span's power form, so a small gap shows that the point stored in
  // an entry is the span's own point at that parameter.
  nu_ply_eval2(nu_pow_ply(ply), x, P, nullptr, nullptr);
  return std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) + (P[2] - Q[2]) * (P[2] - Q[2]));
}

// The entries are copies taken before the ring is freed. Their link pointers lead nowhere valid
// and must not be followed; the values are fine to read.
struct PairRun {
  int settled = 0, err = 0;
  std::vector<nu_ccxd_eps> found;
};

PairRun intersect(nu_ply* A, nu_ply* B, double eps)
{
  nu_plyd pair{eps, A, B, nullptr, 0};
  PairRun r;
  r.settled = nu_x_ply_ply_eps(&pair, &r.err);
  for (nu_ccxd_eps* e : nu_ccxd_ring_to_vector(pair.head)) r.found.push_back(*e);
  nu_db_ccxdl_eps(&pair.head);
  return r;
}

// The spans come from functions, not pointers, so each test can build and free its own pair from
// the same table.
struct SpanCase {
  std::string name;
  std::function<nu_ply*()> a, b;
  int settled;               // the shared-end or same-span test decided
  std::vector<double> s, t;  // the expected places, ascending in s
  bool overlap;              // one coincident run
};

const std::vector<Pt> kArch = {{0, 0}, {1, 2}, {2, 2}, {3, 0}};

std::vector<SpanCase> spanCases()
{
  // The arch is y = 6u(1 - u) over x = 3u: it meets y = 0.75 where
  // u(1 - u) = 1/8.
  const double u1 = (1 - std::sqrt(0.5)) / 2, u2 = 1 - u1;
  // The numbers follow from the arch, whose apex is (1.5, 1.5) at u = 0.5. The line x = 1.5 climbs
  // from -1 to 3, so -1 + 4s = 1.5 gives s = 0.625. A level line at 1.5 touches, while one 2e-6
  // higher is outside an eps of 1e-6. For the boxes, the highest control point of the arch is at y
  // = 2 and the other span starts 1.5e-6 above it.
  return {
      {"ends shared, leaving to opposite sides", [] { return span(3, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}); },
       [] { return span(3, {{0, 0}, {-1, -1}, {-2, -1}, {-3, 0}}); }, 1, {0}, {0}, false},
      {"identical spans", [] { return span(3, kArch); }, [] { return span(3, kArch); }, 1, {0, 1}, {0, 1}, true},
      {"reversed identical spans", [] { return span(3, kArch); },
       [] { return span(3, {{3, 0}, {2, 2}, {1, 2}, {0, 0}}); }, 1, {0, 1}, {1, 0}, true},
      {"collinear overlapping lines", [] { return span(1, {{0, 0}, {2, 0}}); },
       [] { return span(1, {{1, 0}, {3, 0}}); }, 0, {0.5, 1}, {0, 0.5}, true},
      {"cubics crossing twice", [] { return span(3, kArch); },
       [] { return span(3, {{0, 0.75}, {1, 0.75}, {2, 0.75}, {3, 0.75}}); }, 0, {u1, u2}, {u1, u2}, false},
      {"interior tangential touch", [] { return span(3, kArch); },
       [] { return span(3, {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}}); }, 0, {0.5}, {0.5}, false},
      {"line across a cubic", [] { return span(1, {{1.5, -1}, {1.5, 3}}); }, [] { return span(3, kArch); }, 0,
       {0.625}, {0.5}, false},
      {"end of one on the other's interior", [] { return span(3, {{1.5, 1.5}, {2, 3}, {3, 3}, {4, 4}}); },
       [] { return span(3, kArch); }, 0, {0}, {0.5}, false},
      {"passing just beyond eps", [] { return span(3, kArch); },
       [] { return span(3, {{0, 1.5 + 2e-6}, {1, 1.5 + 2e-6}, {2, 1.5 + 2e-6}, {3, 1.5 + 2e-6}}); }, 0, {}, {},
       false},
      {"control boxes apart", [] { return span(3, kArch); },
       [] { return span(3, {{0, 2 + 1.5e-6}, {1, 2 + 1.5e-6}, {2, 3}, {3, 3}}); }, 0, {}, {}, false},
  };
}

TEST_F(CurveSpanPairTest, SpanPairsGiveThePlacesOnBothSpans)
{
  const double eps = 1e-6;
  for (const SpanCase& c : spanCases()) {
    SCOPED_TRACE(c.name);
    nu_ply* A = c.a();
    nu_ply* B = c.b();
    const PairRun r = intersect(A, B, eps);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.settled, c.settled);
    // The size must match before the loop indexes the expected values, hence an assertion that
    // ends the test.
    ASSERT_EQ(r.found.size(), c.s.size());
    for (std::size_t i = 0; i < r.found.size(); ++i) {
      const nu_ccxd_eps& e = r.found[i];
      EXPECT_NEAR(e.s, c.s[i], 1e-6) << i;
      EXPECT_NEAR(e.t, c.t[i], 1e-6) << i;
      EXPECT_LE(e.dist, eps);
      EXPECT_LT(gap(A, e.s, e.A), 1e-12);
      EXPECT_LT(gap(B, e.t, e.B), 1e-12);
    }
    // Zero means that the coincidence goes on to that side. A run is thus open towards its inside
    // and closed at its two outer ends, while an isolated place is nonzero on both sides.
    if (c.overlap) {
      EXPECT_NE(r.found.front().from, 0);
      EXPECT_EQ(r.found.front().to, 0);
      EXPECT_EQ(r.found.back().from, 0);
      EXPECT_NE(r.found.back().to, 0);
    } else {
      for (const nu_ccxd_eps& e : r.found) EXPECT_TRUE(e.from != 0 && e.to != 0);
    }
    nu_db_ply(&A);
    nu_db_ply(&B);
  }
}

TEST_F(CurveSpanPairTest, SwappingTheSpansExchangesTheParameters)
{
  for (const SpanCase& c : spanCases()) {
    SCOPED_TRACE(c.name);
    nu_ply* A = c.a();
    nu_ply* B = c.b();
    const PairRun ab = intersect(A, B, 1e-6);
    const PairRun ba = intersect(B, A, 1e-6);
    ASSERT_EQ(ab.found.size(), ba.found.size());
    for (const nu_ccxd_eps& e : ab.found) {
      bool seen = false;
      // A search is needed because the order may differ between the runs. For reversed identical
      // spans the first entry of one run, (0, 1), matches the last of the other, (1, 0).
      for (const nu_ccxd_eps& f : ba.found) seen = seen || (std::fabs(e.s - f.t) < 1e-6 && std::fabs(e.t - f.s) < 1e-6);
      EXPECT_TRUE(seen) << e.s << " " << e.t;
    }
    nu_db_ply(&A);
    nu_db_ply(&B);
  }
}

TEST_F(CurveSpanPairTest, SharedEndFlagsPointOutwards)
{
  // A leaves the shared point at its end, B at its start, to opposite sides.
  nu_ply* A = span(3, {{-3, 0}, {-2, -1}, {-1, -1}, {0, 0}});
  nu_ply* B = span(3, {{0, 0}, {1, -0.5}, {2, -0.5}, {3, 0}});
  const PairRun r = intersect(A, B, 1e-6);
  EXPECT_EQ(r.settled, 1);
  ASSERT_EQ(r.found.size(), 1u);
  // Exact comparison is possible here because the shared-end test settles the pair, so the
  // parameters are the span ends themselves.
  EXPECT_EQ(r.found[0].s, 1.0);
  EXPECT_EQ(r.found[0].t, 0.0);
  EXPECT_EQ(r.found[0].from, 1);
  EXPECT_EQ(r.found[0].to, -1);
  nu_db_ply(&A);
  nu_db_ply(&B);
}

// A ring entry at (s, t) with the given flags.
nu_ccxd_eps* entryAt(double s, double t, int from = 0, int to = 0, int knot = 0)
{
  // Both points of an entry are the same and built from its parameters, so different parameters
  // also mean different places.
  const double P[3] = {s, t, 0};
  nu_ccxd_eps* e = nu_bld_ccxd_eps(nullptr, nullptr, s, t, P, P, 0.0, 0, 3);
  e->from = from;
  e->to = to;
  e->at_s_knot = knot;
  return e;
}

std::vector<std::pair<double, double>> places(const nu_plyd& pair)
{
  std::vector<std::pair<double, double>> v;
  for (nu_ccxd_eps* e : nu_ccxd_ring_to_vector(pair.head)) v.push_back({e->s, e->t});
  return v;
}

TEST_F(CurveSpanPairTest, RingKeepsOrderMergesAndHandsFlagsOn)
{
  // The ring is tested without any spans; only the entries and the tolerances given with each
  // insertion matter.
  nu_plyd pair{1e-6, nullptr, nullptr, nullptr, 0};
  for (auto st : std::vector<std::pair<double, double>>{{0.5, 0.2}, {0.1, 0.9}, {0.5, 0.1}, {0.9, 0.0}, {0.5, 0.2 + 1e-9}}) {
    nu_ccxd_eps* e = entryAt(st.first, st.second);
    // A result of 0 means that the ring did not take the entry, so the caller still owns it and
    // has to free it. With tolerances of 1e-12 none of these five merge, not even the pair 1e-9
    // apart in t.
    if (!nu_plyd_ins(e, &pair, 1e-12, 1e-12)) nu_db_ccxd_eps(&e);
  }
  using V = std::vector<std::pair<double, double>>;
  EXPECT_EQ(places(pair), (V{{0.1, 0.9}, {0.5, 0.1}, {0.5, 0.2}, {0.5, 0.2 + 1e-9}, {0.9, 0.0}}));

  // A merge ors the knot flag in, takes from/to unless they are -1.
  nu_ccxd_eps* m = entryAt(0.5 + 1e-11, 0.1, -1, 1, 1);
  // An offset of 1e-11 is inside the wider tolerance of 1e-10, so the entry merges into (0.5,
  // 0.1). Its from of -1 leaves the stored 0 alone, its to of 1 replaces the 0, and the knot flag
  // becomes 0 | 1 = 1.
  EXPECT_EQ(nu_plyd_ins(m, &pair, 1e-10, 1e-10), 0);
  nu_db_ccxd_eps(&m);
  nu_ccxd_eps* merged = pair.head->next;
  EXPECT_EQ(merged->at_s_knot, 1);
  EXPECT_EQ(merged->from, 0);
  EXPECT_EQ(merged->to, 1);

  // Removing it hands to = 1 back; removing the head moves it on.
  nu_plyd_del(&pair, merged);
  // The entry in front of the removed one takes over its to flag; here that is the head, which had
  // 0. The drain loop at the end of the test relies on head becoming null with the last removal.
  EXPECT_EQ(pair.head->to, 1);
  nu_plyd_del(&pair, pair.head);
  EXPECT_EQ(places(pair), (V{{0.5, 0.2}, {0.5, 0.2 + 1e-9}, {0.9, 0.0}}));
  while (pair.head) nu_plyd_del(&pair, pair.head);
}

TEST_F(CurveSpanPairTest, SampleClassesAndSpecialSpans)
{
  nu_ply* arch = span(3, kArch);
  nu_ply* flat = span(3, {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}});
  nu_ply* cross = span(1, {{1.5, -1}, {1.5, 3}});
  // The classes follow distance and tangents at the two samples. The arch apex is (1.5, 1.5): flat
  // at 0.5 is the same point with the same direction, cross at 0.625 the same point crossed at a
  // right angle, and flat at 0.1 lies 1.2 to the side, along the tangent.
  struct Row {
    nu_ply* b;
    double s, t;
    int cls;
  } rows[] = {
      {flat, 0.5, 0.5, 0},   // touching with parallel tangents
      {cross, 0.5, 0.625, 1},  // on the line, crossing it
      {flat, 0.5, 0.1, 2},   // level with the apex, beside it
      {cross, 0.2, 0.1, 3},  // steep part of the arch against the line
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cls);
    EXPECT_EQ(nu_ply_pair_cls(nu_pow_ply(arch), nu_pow_ply(r.b), r.s, r.t, 1e-6, 2), r.cls);
  }
  int ta = -1, tb = -1;
  EXPECT_EQ(nu_q_Bez_Bez_spec(nu_Bez_ply(arch), nu_Bez_ply(cross), &ta, &tb), 1);
  EXPECT_EQ(ta, 0);
  EXPECT_EQ(tb, 1);
  EXPECT_EQ(nu_q_Bez_Bez_spec(nu_Bez_ply(arch), nu_Bez_ply(flat), &ta, &tb), 0);
  // The span keeps its straight shape and only its tag changes, so the answer of 3 comes from the
  // tag and not from geometry. This has to follow the rows above, which use the span as an
  // ordinary cubic.
  nu_Bez_ply(flat)->ctype = NU_CIRCLE;
  EXPECT_EQ(nu_q_Bez_Bez_spec(nu_Bez_ply(arch), nu_Bez_ply(flat), &ta, &tb), 1);
  EXPECT_EQ(tb, 3);
  nu_db_ply(&arch);
  nu_db_ply(&flat);
  nu_db_ply(&cross);
}

}  // namespace
