#pragma once
// Contact segments for the fillet tests: two base surfaces, their offsets
// by rA and rB, and the traced segments of the offsets' intersection, all
// freed with the fixture. Also the checks shared by both fitting paths,
// read through the independent reference evaluator.

#include "nurbs/blends/fillet_spans.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/ssi/offset_segments.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "nurbs/surfaces/procedural_offsets.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/tests/surface_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fillet_test {

using namespace analytic_pair_test;

struct Segments {
  nu_xoo_header h{};
  nu_Hspsp H{};
  nu_xss_header hs{};
  int flag = 1, err = -7;
  Segments(const SurfaceFixture& a, const SurfaceFixture& b, double rA, double rB, double ftol)
  {
    h.baseA = nurbs_test::buildSurface(a);
    h.baseB = nurbs_test::buildSurface(b);
    h.srfA = nu_srf_prc_off(h.baseA, rA, 1);
    h.srfB = nu_srf_prc_off(h.baseB, rB, 1);
    h.eps = 1e-7;
    h.ftol = ftol;
    nu_xoo_segs(&h, &flag, &H, &hs, &err);
  }
  ~Segments()
  {
    nu_db_xoo_segl(&h.oseg0);
    nu_db_Hspsp_contents(&H);
    nu_db_Hsegs_contents(&hs);
    for (nu_surface* s : {h.srfA, h.srfB, h.baseA, h.baseB}) nurbs_test::drop(s);
  }
  std::vector<nu_xoo_seg*> all() const
  {
    std::vector<nu_xoo_seg*> out;
    for (nu_xoo_seg* s = h.oseg0; s; s = s->next == h.oseg0 ? nullptr : s->next) out.push_back(s);
    return out;
  }
};

// The plane z = 0 (normal +z) and the plane x = 0 (normal +x), both over
// [0, 4] in y and the other coordinate: the ball sits in the corner.
inline SurfaceFixture floorPlane() { return squareAt({2, 2, 0}, {1, 0, 0}, {0, 1, 0}, 2); }
inline SurfaceFixture wallPlane() { return squareAt({0, 2, 2}, {0, 1, 0}, {0, 0, 1}, 2); }

inline Vec vecOf(const std::vector<double>& p) { return {p[0], p[1], p[2]}; }

// Point and partials of the fitted surface by the reference evaluator.
struct Sample {
  Vec P, Su, Sv;
};
inline Sample sampleAt(const nurbs_test::ReferenceSurface& ref, double u, double v)
{
  const auto D = ref.evaluate(u, v, 1, 1);
  return {vecOf(D[0][0]), vecOf(D[1][0]), vecOf(D[0][1])};
}

inline Vec splinePoint(nu_spline* bs, double t)
{
  double P[3] = {};
  nu_eval_bs_0(t, bs, P);
  return {P[0], P[1], P[2]};
}

inline Vec surfacePoint(nu_surface* s, const Vec& uv)
{
  double P[3] = {};
  nu_eval_srf_0(uv[0], uv[1], s, P);
  return {P[0], P[1], P[2]};
}

inline Vec surfaceNormal(nu_surface* s, const Vec& uv)
{
  double P[3], Su[3], Sv[3];
  nu_eval_srf_1(uv[0], uv[1], s, P, Su, Sv);
  return unit(cross({Su[0], Su[1], Su[2]}, {Sv[0], Sv[1], Sv[2]}));
}

inline double sine(const Vec& a, const Vec& b) { return length(cross(unit(a), unit(b))); }

// Checks what both paths promise of a fitted segment: all six slots
// filled, the surface's v = 0 and v = 1 boundaries are the contact rails,
// the pcurves map onto the rails, the rails lie on their surfaces, the
// fillet's normal along them is the surfaces' within atol, and every
// sampled point lies at distance(P) within ftol of the ideal section.
// Between the stations the fit is held to ftol only by its pieces' shape:
// slack widens the rail and pcurve checks there.
inline void expectFillet(const Segments& run, nu_xoo_seg* seg, double atol,
                         const std::function<double(const Vec&)>& sectionMiss, double slack = 1)
{
  for (int k = 0; k < 5; ++k) ASSERT_NE(seg->rail[k], nullptr) << k;
  ASSERT_NE(seg->srf, nullptr);
  const SurfaceFixture fitted = nurbs_test::readBack(seg->srf);
  const nurbs_test::ReferenceSurface ref(fitted);
  const double u0 = *seg->srf->node0->u, u1 = *seg->srf->noden->u;
  EXPECT_NEAR(*seg->srf->node0->v, 0, 1e-12);
  EXPECT_NEAR(*seg->srf->noden->v, 1, 1e-12);
  const double ftol = run.h.ftol;
  for (int i = 0; i <= 40; ++i) {
    const double u = u0 + (u1 - u0) * i / 40;
    const Vec onA = splinePoint(seg->rail[NU_FIL_RAIL_A], u), onB = splinePoint(seg->rail[NU_FIL_RAIL_B], u);
    const Sample a = sampleAt(ref, u, 0), b = sampleAt(ref, u, 1);
    EXPECT_LT(length(minus(a.P, onA)), 1e-9) << "v = 0 is the rail on A at u " << u;
    EXPECT_LT(length(minus(b.P, onB)), 1e-9) << "v = 1 is the rail on B at u " << u;
    const Vec uvA = splinePoint(seg->rail[NU_FIL_PCRV_A], u), uvB = splinePoint(seg->rail[NU_FIL_PCRV_B], u);
    EXPECT_LT(length(minus(surfacePoint(run.h.baseA, uvA), onA)), slack * ftol) << u;
    EXPECT_LT(length(minus(surfacePoint(run.h.baseB, uvB), onB)), slack * ftol) << u;
    EXPECT_LT(sine(cross(a.Su, a.Sv), surfaceNormal(run.h.baseA, uvA)), atol) << u;
    EXPECT_LT(sine(cross(b.Su, b.Sv), surfaceNormal(run.h.baseB, uvB)), atol) << u;
    for (int j = 0; j <= 10; ++j) EXPECT_LT(sectionMiss(sampleAt(ref, u, j / 10.0).P), ftol) << u << " " << j;
  }
}

}  // namespace fillet_test
