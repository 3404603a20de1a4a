/*
 * Finds where a surface curve crosses a plane by a guarded Newton iteration on the signed distance
 * to the plane. Both entry points wrap their curve in a Carrier and share planeNewton, differing
 * in what a step past the range's end does. The final parameter is then evaluated afresh to fill
 * the outputs.
 */
#include "nurbs/project/plane_iterations.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// The curve in parameter space: a curve of several splines or one spline.
struct Carrier {
  nu_curve* crv;
  nu_spline* bs;
  int eval(double t, double* c, double* dc) const
  {
    return crv ? nu_eval_crv_1(t, crv, c, dc) : nu_eval_bs_1(t, bs, c, dc);
  }
};

struct Problem {
  nu_surface* srf;
  Carrier carrier;
  const double* P;
  const double* N;
};

void evalSurface(nu_surface* srf, const double* uv, double* S, double* Su, double* Sv)
{
  // Power-basis surfaces are evaluated into a small node table, with the u derivative in the next
  // node along u and the v derivative in the next along v.
  if (srf->stype == NU_POWER || srf->stype == NU_POWER01) {
    nu_spts1 table;
    nu_snode* node = nu_init_spts1(&table);
    nu_eval_bipow(uv[0], uv[1], 1, 1, srf, node);
    nu_V_copy(table.P[0], S, 3);
    nu_V_copy(node->unext->Pw, Su, 3);
    nu_V_copy(node->vnext->Pw, Sv, 3);
  } else {
    nu_eval_srf_1(uv[0], uv[1], srf, S, Su, Sv);
  }
}

// f(t) = (P - S(c(t))).N and g = (u' Su + v' Sv).N.
double planeFunction(const Problem& p, double t, double* g)
{
  double c[2] = {0, 0}, dc[2] = {0, 0}, S[3] = {0, 0, 0}, Su[3] = {0, 0, 0}, Sv[3] = {0, 0, 0};
  p.carrier.eval(t, c, dc);
  evalSurface(p.srf, c, S, Su, Sv);
  if (g) *g = dc[0] * nu_v_dot(Su, p.N, 3) + dc[1] * nu_v_dot(Sv, p.N, 3);
  return nu_v_difdot(p.P, S, p.N, 3);
}

double planeValue(double t, void* data) { return planeFunction(*static_cast<Problem*>(data), t, nullptr); }

void writeResult(const Problem& p, double t, double* uv, nu_srfdat* record)
{
  // The loop may have moved t after its last evaluation, so the curve and surface are evaluated
  // again here.
  double dc[2];
  p.carrier.eval(t, uv, dc);
  if (!record) return;
  double S[3], Su[3], Sv[3];
  evalSurface(p.srf, uv, S, Su, Sv);
  if (record->P) nu_V_copy(S, record->P, 3);
  if (record->Pu) nu_V_copy(Su, record->Pu, 3);
  if (record->Pv) nu_V_copy(Sv, record->Pv, 3);
  if (record->uv) record->uv[0] = uv[0], record->uv[1] = uv[1];
  // Where Su and Sv are parallel or vanish there is no normal, and the record's N keeps its
  // earlier value.
  if (record->N) {
    double n[3];
    nu_V_AxB(Su, Sv, n);
    if (nu_V_unit_eps(n, n, 3, NU_tol_mach10)) nu_V_copy(n, record->N, 3);
  }
}

// Bounce has no limit of its own; the step limit in planeNewton ends a search that keeps jumping
// between the ends.
enum class Ends { WrapOnceIfClosed, Bounce };

// The shared Newton loop; returns the step count (0 failed) and leaves the
// final parameter in *t. *abrupt is set when the loop failed without a
// final parameter worth writing.
int planeNewton(Problem& p, double ta, double tb, double* t, double tol, Ends ends, bool closed, bool* abrupt)
{
  int counter = 0;
  bool wrapped = false, converged = false, havePrevious = false;
  double previousF = 0, previousT = 0;
  double x = *t;
  *abrupt = false;
  while (true) {
    if (counter == 14) x = tb;
    if (counter == 15) x = ta;
    double g = 0;
    const double f = planeFunction(p, x, &g);
    // The curve runs along the plane here, or its image stands still, so the Newton division below
    // has no usable step.
    if (std::fabs(g) < NU_tol_machsqrt) {
      *abrupt = true;
      counter = 0;
      break;
    }
    // The derivative of f is -g, so the Newton step adds f / g: with f = 3 - 2t and x = 1, f = 1
    // and g = 2 give 1.5, the root.
    const double tn = x + f / g;
    ++counter;
    const double evaluatedAt = x;
    if (std::fabs(f) < tol) {
      // The point has already met the tolerance; the step just computed is still taken, but kept
      // inside the range.
      x = std::clamp(tn, ta, tb);
      converged = true;
      break;
    }
    if (tn < ta || tn > tb) {
      const bool low = tn < ta;
      const bool atEnd = low ? x <= ta : x >= tb;
      if (!atEnd) {
        x = low ? ta : tb;
      } else if (ends == Ends::Bounce) {
        x = low ? tb : ta;
      } else if (closed && !wrapped) {
        wrapped = true;
        x = low ? tb : ta;
      } else {
        counter = 0;
        break;
      }
    } else {
      x = tn;
    }
    // Opposite signs at the last two evaluated parameters enclose a root. x has already moved on,
    // so the bracket uses evaluatedAt, the parameter that belongs to f.
    if (counter > 5 && havePrevious && ((previousF < 0 && f > 0) || (previousF > 0 && f < 0))) {
      x = nu_zeroin2(previousT, evaluatedAt, previousF, f, tol, planeValue, &p);
      converged = true;
      break;
    }
    previousF = f;
    previousT = evaluatedAt;
    havePrevious = true;
    if (counter > 16) {
      *abrupt = true;
      break;
    }
  }
  if (!converged) counter = 0;
  *t = x;
  return counter;
}

}  // namespace

int nu_x_pecrv_pln_it(nu_surface* srf, nu_curve* crv, double* t, const double* P, const double* N, double* uv,
                      nu_srfdat* record, double tol)
{
  if (!srf || !crv || !crv->bs0 || !t) return 0;
  Problem p{srf, Carrier{crv, nullptr}, P, N};
  // The spline before the first one is taken as the last, as in a ring; without a prev the curve
  // has a single spline.
  nu_spline* last = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
  const double ta = *crv->bs0->node0->t, tb = *last->noden->t;
  bool abrupt = false;
  double x = *t;
  const int counter = planeNewton(p, ta, tb, &x, tol, Ends::WrapOnceIfClosed, nu_get_form_crv(crv) != 0, &abrupt);
  x = std::clamp(x, ta, tb);
  *t = x;
  writeResult(p, x, uv, record);
  return counter;
}

int nu_x_pebs_pln_it(nu_surface* srf, nu_spline* bs, double* t, const double* P, const double* N, double* uv,
                     nu_srfdat* record, double tol)
{
  if (!srf || !bs || !t) return 0;
  Problem p{srf, Carrier{nullptr, bs}, P, N};
  const double ta = *bs->node0->t, tb = *bs->noden->t;
  bool abrupt = false;
  double x = *t;
  const int counter = planeNewton(p, ta, tb, &x, tol, Ends::Bounce, false, &abrupt);
  if (counter == 0) return 0;
  *t = x;
  writeResult(p, x, uv, record);
  return counter;
}
