/*
 * Sorts both surfaces into kinds and sends a pair of equal kind to one comparison. Planes,
 * cylinders and spheres go to pair classifiers, whose verdict is reduced to 1 or 0; cones and tori
 * are measured here by adding axis or centre distance to radius differences. Planes are compared
 * from the surfaces themselves, so they leave before the descriptions are fetched.
 */
#include "nurbs/ssi/analytic_coincidence.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/analytic_pair_types.h"
#include "nurbs/surfaces/analytic_descriptions.h"

#include <algorithm>
#include <cmath>

namespace {

int kindOf(int type)
{
  if (type == NU_PLNQUAD) return NU_PLANE;
  return type >= NU_PLANE && type <= NU_TORUS ? type : 0;
}

// A cone seen from its large end: the radius shrinks along dir.
struct ConeFromLargeEnd {
  double start[3], dir[3];
  double rStart, rEnd, h;

  explicit ConeFromLargeEnd(const nu_pro_cne* c) : rStart(c->r2), rEnd(c->r1), h(c->h)
  {
    nu_V_copy(c->C2, start, 3);
    nu_V_neg(c->axis, dir, 3);
  }
  // Not clamped to the cone's length: with radii 3 and 1 over h = 4, s = 2 gives 2 and s = 5 gives
  // 0.5.
  double radiusAt(double s) const { return rStart + (rEnd - rStart) * s / h; }
};

// Axis distance plus radius difference of B from A at parameter s of A's
// axis.
double coneDeviationAt(const ConeFromLargeEnd& A, const ConeFromLargeEnd& B, double s)
{
  double Q[3], F[3];
  nu_V_ApbB(A.start, s, A.dir, Q, 3);
  const double t = nu_v_difdot(Q, B.start, B.dir, 3);
  nu_V_ApbB(B.start, t, B.dir, F, 3);
  return nu_v_dist(Q, F, 3) + std::fabs(A.radiusAt(s) - B.radiusAt(t));
}

int conesCoincide(const nu_pro_cne* a, const nu_pro_cne* b, double tol, double* dev)
{
  const ConeFromLargeEnd A(a), B(b);
  if (std::fabs(nu_v_dot(A.dir, B.dir, 3)) < 1.0 - NU_tol_machsqrt) return 0;
  double end[3];
  nu_V_ApbB(B.start, B.h, B.dir, end, 3);
  const double p0 = nu_v_difdot(B.start, A.start, A.dir, 3), p1 = nu_v_difdot(end, A.start, A.dir, 3);
  double m = std::min(p0, p1), M = std::max(p0, p1);
  if (M < -tol || m > A.h + tol) return 0;
  // Only the stretch both cones cover counts: for A.h = 4 and B spanning -1 to 2, the ends are 0
  // and 2. Axis distance and radius difference are both convex along the axis, so their sum is
  // largest at an end.
  m = std::max(m, 0.0);
  M = std::min(M, A.h);
  *dev = std::max(coneDeviationAt(A, B, m), coneDeviationAt(A, B, M));
  return tol > *dev ? 1 : 0;
}

int toriCoincide(const nu_pro_tor* A, const nu_pro_tor* B, double tol, double* dev)
{
  // The absolute value lets opposite axes pass, since a torus is the same either way up. A tilt
  // within this limit adds nothing to *dev.
  if (std::fabs(nu_v_dot(A->axis, B->axis, 3)) < 1.0 - NU_tol_machsqrt) return 0;
  *dev = nu_v_dist(A->ctr, B->ctr, 3) + std::fabs(A->r - B->r) + std::fabs(A->R - B->R);
  return *dev < tol ? 1 : 0;
}

}  // namespace

int nu_xss_q_spec_ov(nu_surface* A, nu_surface* B, double tol, double* dev, int* err)
{
  *dev = 0.0;
  *err = 0;
  const int kind = kindOf(nu_get_srf_type(A));
  const int kindB = kindOf(nu_get_srf_type(B));
  // Tested before the kinds are compared, so a plane against a non-analytic surface gives -1, not
  // 0.
  if (!kind || !kindB) return -1;
  if (kind != kindB) return 0;
  double p[3], q[3], s1[3], e1[3], d1[3], s2[3], e2[3], d2[3], radius = 0;
  int codeA = 0, codeB = 0;
  if (kind == NU_PLANE) return nu_xss_plpl_typ(A, B, tol, p, q, dev, err) == NU_PLPL_COINCIDENT ? 1 : 0;
  void* pa = nu_get_srf_pro(A, err);
  void* pb = nu_get_srf_pro(B, err);
  if (!pa || !pb) return -1;
  switch (kind) {
    case NU_CYLINDER:
      return nu_xss_cycy_typ(static_cast<nu_pro_cyl*>(pa), static_cast<nu_pro_cyl*>(pb), tol, s1, e1, d1, s2, e2,
                             d2, p, dev) == NU_CYCY_COINCIDENT
                 ? 1
                 : 0;
    case NU_CONE:
      return conesCoincide(static_cast<nu_pro_cne*>(pa), static_cast<nu_pro_cne*>(pb), tol, dev);
    case NU_SPHERE:
      return nu_xss_spsp_typ(static_cast<nu_pro_sph*>(pa), static_cast<nu_pro_sph*>(pb), tol, dev, p, q, &radius,
                             &codeA, &codeB) == NU_SPSP_COINCIDENT
                 ? 1
                 : 0;
    // Only the torus is left of the kinds kindOf lets through.
    default:
      return toriCoincide(static_cast<nu_pro_tor*>(pa), static_cast<nu_pro_tor*>(pb), tol, dev);
  }
}
