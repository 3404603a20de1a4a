#include "nurbs/brep/quad_plane_pcurves.h"

#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// The line's equation cU a + cV b + cW a b = cT over the unit square.
struct LineEquation {
  double cU, cV, cW, cT;
};

bool lineEquation(nu_surface* srf, const double* dom, const double* Ps, const double* Pe, LineEquation* e)
{
  const nu_snode* n00 = srf->node0;
  const nu_snode* n10 = n00 ? n00->unext : nullptr;
  const nu_snode* n01 = n00 ? n00->vnext : nullptr;
  const nu_snode* n11 = n10 ? n10->vnext : nullptr;
  if (!n11 || !n00->Pw || !n10->Pw || !n01->Pw || !n11->Pw) return false;
  double U[3], V[3], W[3], P[3], n[3], d[3], k[3];
  nu_V_AmB(n10->Pw, n00->Pw, U, 3);
  nu_V_AmB(n01->Pw, n00->Pw, V, 3);
  nu_V_AmB(n11->Pw, n10->Pw, W, 3);
  nu_V_meq(1.0, V, W, 3);  // W = P11 - P10 - P01 + P00
  if (nu_eval_srf_0_n((dom[0] + dom[2]) / 2, (dom[1] + dom[3]) / 2, srf, P, n) < 0) return false;
  nu_V_AmB(Ps, Pe, d, 3);
  nu_V_AxB(n, d, k);
  e->cU = nu_v_dot(U, k, 3);
  e->cV = nu_v_dot(V, k, 3);
  e->cW = nu_v_dot(W, k, 3);
  e->cT = nu_v_difdot(Ps, n00->Pw, k, 3);
  return true;
}

// One form: the denominators c + cW x at the start, middle and end of the
// normalised running parameter, made positive at the start.
struct Form {
  double F[3];
  bool usable;
  double quality;
};

Form makeForm(double c, double cW, double xs, double xe)
{
  Form f{{c + cW * xs, c + cW * (xs + xe) / 2, c + cW * xe}, false, 0};
  if (f.F[0] < 0)
    for (double& x : f.F) x = -x;
  f.usable = f.F[0] > 0 && f.F[1] > 0 && f.F[2] > 0;
  f.quality = std::min({f.F[0], f.F[1], f.F[2]});
  return f;
}

// The rational quadratic of one form. run is 0 for the u-form (u runs
// linearly), 1 for the v-form; xs, xe the running coordinate's normalised
// ends; cRun the coefficient of the running coordinate alone, cOther the
// other's.
nu_spline* formConic(const Form& f, int run, double xs, double xe, double cRun, const LineEquation& e,
                     const double* dom, const double* uvs, const double* uve, double t0, double t1)
{
  const double mid = (xs + xe) / 2;
  const double runMid = std::fabs(e.cW * xs * xe + (run == 0 ? e.cV : e.cU) * mid) / f.F[1];
  const double otherMid = std::fabs(e.cT - cRun * mid) / f.F[1];
  double apex[2];
  const int other = 1 - run;
  apex[run] = dom[run] + (dom[run + 2] - dom[run]) * runMid;
  apex[other] = dom[other] + (dom[other + 2] - dom[other]) * otherMid;
  nu_spline* bs = nu_bs_conic_w1(uvs, apex, uve, f.F[1] / f.F[0], &t0, &t1, 2, -1);
  if (!bs) return nullptr;
  // The denominator is linear along the curve: its end value relative to
  // the start is the last control point's weight, whichever way it runs.
  nu_cnode* last = bs->node0->next->next;
  last->Pw[2] = f.F[2] / f.F[0];
  return bs;
}

}  // namespace

nu_curve* nu_pcrv_lin_plnq(nu_surface* srf, const double* Ps, const double* Pe, double t0, double t1,
                           const double* uvs, const double* uve)
{
  if (!srf || srf->stype != NU_PLNQUAD) return nullptr;
  double dom[4];
  if (nu_domain(O(srf), dom) != 0 || !(dom[2] > dom[0]) || !(dom[3] > dom[1])) return nullptr;
  LineEquation e;
  if (!lineEquation(srf, dom, Ps, Pe, &e)) return nullptr;
  const double as = (uvs[0] - dom[0]) / (dom[2] - dom[0]), ae = (uve[0] - dom[0]) / (dom[2] - dom[0]);
  const double bs = (uvs[1] - dom[1]) / (dom[3] - dom[1]), be = (uve[1] - dom[1]) / (dom[3] - dom[1]);
  const Form fu = makeForm(e.cV, e.cW, as, ae);
  const Form fv = makeForm(e.cU, e.cW, bs, be);

  nu_spline* conic = nullptr;
  int run = 0;
  if (fu.usable && !(fv.usable && fv.quality > fu.quality)) {
    conic = formConic(fu, 0, as, ae, e.cU, e, dom, uvs, uve, t0, t1);
  } else if (fv.usable) {
    run = 1;
    conic = formConic(fv, 1, bs, be, e.cV, e, dom, uvs, uve, t0, t1);
  } else {
    if (std::fabs(e.cW * e.cT + e.cV * e.cU) < NU_tol_machsqrt && std::fabs(e.cW) > NU_tol_dist)
      return nu_crv_bs(nu_bs_line_t2pt(t0, t1, uvs, uve, 2));
    return nullptr;
  }
  if (!conic) return nullptr;

  double M[3], u = 0, v = 0;
  nu_V_mid(Ps, Pe, M, 3);
  if (!nu_pnt_on_plq(srf, M, &u, &v, NU_tol_dist)) {
    nu_db_bs(&conic);
    return nullptr;
  }
  const double span = uve[run] - uvs[run];
  if (std::fabs(span) > NU_tol_knot) {
    const double r = ((run == 0 ? u : v) - uvs[run]) / span;
    nu_bs_s_to_t(conic, t0 + r * (t1 - t0), (t0 + t1) / 2);
  }
  return nu_crv_bs(conic);
}
