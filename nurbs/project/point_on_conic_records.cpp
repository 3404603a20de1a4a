#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/project/point_on_curves.h"

#include <algorithm>
#include <cmath>

namespace {

// Barycentric-like coordinates that rounding pushed just below 0.
double snapSmallNegative(double b) { return b < 0 && b > -1e-7 ? 0.0 : b; }

// One de Casteljau evaluation of the quadratic with coefficients (a, b, c).
double nu_quad_dc(double a, double b, double c, double s)
{
  const double ab = a + s * (b - a), bc = b + s * (c - b);
  return ab + s * (bc - ab);
}

enum EndFit { fitted = 0, atEnd = 1, nearMiddle = 2, degenerate = 3 };

// The end-local solution near end A of the leg e = A - R1 (B the far end,
// weights wa at A, wb at R1, wc at B), d = P - R1. Returns an EndFit code;
// for `fitted`, *sl is the rational parameter along the leg and *H the
// share of the far end in the local solution.
int nu_con_end_fit(const double* e, const double* A, const double* B, double wa, double wb,
                   double wc, const double* d, double* w, double* sl, double* H)
{
  const double ee = nu_v_dot(e, e, 3);
  if (ee < NU_tol_dist2) return degenerate;
  *w = 1 - nu_v_dot(d, e, 3) / ee;
  if (*w < NU_tol_knot) return atEnd;
  if (*w > 1 - NU_tol_knot) return nearMiddle;
  *sl = *w * wa / (*w * wa + (1 - *w) * wb);
  double BA[3];
  nu_V_AmB(B, A, BA, 3);
  const double g = -nu_v_dot(BA, e, 3) / ee;
  const double G = 2 * wb * wb * (1 - *w) + g * *w * wa * wc;
  if (std::fabs(G) < NU_tol_mach10) return degenerate;
  *H = std::clamp((wb * wb * (1 - *w * *w) + *w * *w * wa * wc) / G, 0.0, 1.0);
  return fitted;
}

// The span fraction s of P near one end (fromEnd: the end at R2), or -1
// when the general formula must decide.
double endLocalFraction(const nu_sp_pro& r, const double* d, bool fromEnd)
{
  const double* e = fromEnd ? r.leg2 : r.leg0;
  const double* A = fromEnd ? r.cp[2] : r.cp[0];
  const double* B = fromEnd ? r.cp[0] : r.cp[2];
  const double wa = fromEnd ? r.w2 : r.w0, wc = fromEnd ? r.w0 : r.w2;
  double w = 0, sl = 0, H = 0;
  const int code = nu_con_end_fit(e, A, B, wa, r.w1, wc, d, &w, &sl, &H);
  if (code == atEnd) return fromEnd ? 1.0 : 0.0;
  if (code != fitted || w >= 0.25) return -1;
  const double q = nu_quad_dc(wa, r.w1, wc, sl);
  const double local = std::sqrt(H * wa) * sl / (std::sqrt((1 - H) * q) + std::sqrt(H * wa));
  return fromEnd ? 1 - local : local;
}

int nu_pt_on_con1(const nu_sp_pro& r, const double* P, double* t, double tol)
{
  const double l = r.cross2;
  if (l == 0) return 0;
  double d[3] = {0, 0, 0};
  nu_V_AmB(P, r.cp[1], d, r.dim);
  if (r.dim == 3 && std::fabs(nu_v_dot(d, r.nrm, 3)) > tol) return 0;
  const double dA = nu_v_dot(d, r.leg0, 3), dB = nu_v_dot(d, r.leg2, 3);
  const double b0 = snapSmallNegative((r.dot_bb * dA - r.dot_ab * dB) / l);
  const double b2 = snapSmallNegative((r.dot_aa * dB - r.dot_ab * dA) / l);
  const double b1 = snapSmallNegative(1 - b0 - b2);
  if (b0 < 0 || b1 < 0 || b2 < 0) return 0;
  if (std::fabs(b0 * b2 - r.shape * b1 * b1) > tol) return 0;
  if (b0 + b2 < NU_tol_mach10) return 0;
  const double ratio = b2 / (b0 + b2);
  double s = -1;
  if (ratio < 0.01) s = endLocalFraction(r, d, false);
  else if (ratio > 0.99) s = endLocalFraction(r, d, true);
  if (s < 0) {
    const double c0 = r.w2, c2 = r.w0;
    if (b0 >= 0.5)
      s = b2 == 0 ? 0.0 : std::sqrt(b2 * c2) / (std::sqrt(b0 * c0) + std::sqrt(b2 * c2));
    else
      s = b0 == 0 ? 1.0 : 1 - std::sqrt(b0 * c0) / (std::sqrt(b2 * c2) + std::sqrt(b0 * c0));
  }
  double u = r.t0 + s * (r.t1 - r.t0);
  if (std::fabs(u - r.t0) <= NU_tol_knot) u = r.t0;
  if (std::fabs(u - r.t1) <= NU_tol_knot) u = r.t1;
  *t = u;
  return 1;
}

}  // namespace

int nu_pt_on_bs_con(const nu_sp_pro* records, int count, const double* P, double* t, double tol)
{
  for (int i = 0; i < count; ++i)
    if (nu_pt_on_con1(records[i], P, t, tol)) return 1;
  return 0;
}
