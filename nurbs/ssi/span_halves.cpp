/*
 * Halves the Bezier patch of one surface span at a parameter value and deals a ring of
 * intersection points out to the two sides. A working record is initialised, split and finally
 * freed; each half is a record of the same kind and can be split again. Rational patches are cut
 * through a homogeneous copy held in the record, others directly. The patch split and the point
 * split share no state, only the knot tolerance, so they agree only when given the same value and
 * direction.
 */
#include "nurbs/ssi/span_halves.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/surfaces/bezier_patch_split.h"
#include "nurbs/surfaces/surface_copy.h"

#include <cmath>

namespace {

void reportSplit(int subcode, int* status) { nu_error(5880, subcode, 904, 2, status); }

// The split value must leave both halves a span of their own: it may not
// touch the span's knots nor the ends of the record's patch (a half is
// narrower than its span), nor lie outside the patch.
bool valueSplitsSpan(const nu_xss_spwork* rec, int direction, double x)
{
  const nu_snode* n = rec->snode;
  if (n) {
    const nu_snode* next = direction == 0 ? n->unext : n->vnext;
    const double k0 = direction == 0 ? *n->u : *n->v;
    if (std::fabs(x - k0) <= NU_tol_knot) return false;
    // Without a following node there is no upper knot to compare with; the patch box test below
    // still bounds x.
    if (next) {
      const double k1 = direction == 0 ? *next->u : *next->v;
      if (std::fabs(x - k1) <= NU_tol_knot) return false;
    }
  }
  // The patch may already be a half, so its own box counts too: with span 0 to 1 and patch 0.25 to
  // 0.5, x = 0.6 passes both knot tests but is rejected here.
  const double lo = direction == 0 ? *rec->patch->node0->u : *rec->patch->node0->v;
  const double hi = direction == 0 ? *rec->patch->noden->u : *rec->patch->noden->v;
  return x > lo + NU_tol_knot && x < hi - NU_tol_knot;
}

// Splits upper (a copy of the parent's patch) at x, the lower part going
// into lower.
bool splitPatch(nu_surface* upper, nu_surface* lower, int direction, double x)
{
  return (direction == 0 ? nu_Bezs_spl_u(upper, x, lower) : nu_Bezs_spl_v(upper, x, lower)) == 1;
}

// A real copy of a homogeneous half.
nu_surface* realCopy(nu_surface* hpatch)
{
  nu_surface* p = nu_srf_copy(hpatch, nullptr);
  if (p) nu_srf_to_real(p);
  return p;
}

bool splitRational(nu_xss_spwork* parent, nu_xss_spwork* lower, nu_xss_spwork* upper, int direction, double x)
{
  // Subdivision is linear only in homogeneous coordinates, so the cut is made there. The copy
  // stays with the parent even if a later step fails, and each half keeps its own, which spares
  // the conversion when that half is split again.
  if (!parent->hpatch) {
    parent->hpatch = nu_srf_copy(parent->patch, nullptr);
    if (!parent->hpatch) return false;
    nu_srf_to_hom(parent->hpatch);
  }
  const nu_surface* h = parent->hpatch;
  upper->hpatch = nu_srf_copy(parent->hpatch, nullptr);
  lower->hpatch = nu_get_bi_Bez(h->mu, h->mv, h->ratu, h->ratv, 3);
  if (!upper->hpatch || !lower->hpatch || !splitPatch(upper->hpatch, lower->hpatch, direction, x)) return false;
  upper->patch = realCopy(upper->hpatch);
  lower->patch = realCopy(lower->hpatch);
  return upper->patch && lower->patch;
}

bool splitPolynomial(nu_xss_spwork* parent, nu_xss_spwork* lower, nu_xss_spwork* upper, int direction, double x)
{
  const nu_surface* p = parent->patch;
  upper->patch = nu_srf_copy(parent->patch, nullptr);
  // The lower patch is only storage of matching orders and dimension; the split fills it while
  // cutting the upper copy down.
  lower->patch = nu_get_bi_Bez(p->mu, p->mv, 0, 0, p->dim);
  return upper->patch && lower->patch && splitPatch(upper->patch, lower->patch, direction, x);
}

// The lower half keeps the collapsed minimum edge of the split direction,
// the upper half the maximum one; the other direction's flags stay.
void setPoles(const nu_surface* parent, nu_surface* lower, nu_surface* upper, int direction)
{
  const int p = direction == 0 ? parent->poleu : parent->polev;
  // The flag combines 1 for the minimum edge and 2 for the maximum: 3 gives lower 1 and upper 2,
  // while 2 gives lower 0 and upper 2. The cut itself is never marked as collapsed.
  const int lo = (p == 1 || p == 3) ? 1 : 0, hi = (p == 2 || p == 3) ? 2 : 0;
  lower->poleu = upper->poleu = parent->poleu;
  lower->polev = upper->polev = parent->polev;
  (direction == 0 ? lower->poleu : lower->polev) = lo;
  (direction == 0 ? upper->poleu : upper->polev) = hi;
}

double parameterOf(const nu_xssd* p, int surface, int direction)
{
  return (surface == 0 ? p->pdA : p->pdB).pV[direction];
}

}  // namespace

void nu_xss_spwork_init(nu_xss_spwork* rec, nu_surface* srf, nu_snode* snode)
{
  if (!rec) return;
  rec->split_count = 0;
  rec->split_dir = -1;
  rec->srf = srf;
  rec->snode = snode;
  rec->patch = nullptr;
  rec->hpatch = nullptr;
}

void nu_xss_spwork_free(nu_xss_spwork* rec)
{
  if (!rec) return;
  nu_ret_bi_Bez(&rec->patch);
  nu_ret_bi_Bez(&rec->hpatch);
  rec->patch = rec->hpatch = nullptr;
}

void nu_xss_spwork_split(nu_xss_spwork* parent, nu_xss_spwork* lower, nu_xss_spwork* upper, int direction,
                         double x, int* status)
{
  *status = 0;
  if (!parent || !lower || !upper) {
    reportSplit(2, status);
    return;
  }
  // Initialising before the remaining checks lets a caller free both halves after those errors. It
  // overwrites the patch pointers without returning them to the pool.
  nu_xss_spwork_init(lower, parent->srf, parent->snode);
  nu_xss_spwork_init(upper, parent->srf, parent->snode);
  if (!parent->patch || (direction != 0 && direction != 1)) {
    reportSplit(2, status);
    return;
  }
  if (!valueSplitsSpan(parent, direction, x)) {
    reportSplit(1, status);
    return;
  }
  const bool made = nu_srf_rational(parent->patch) ? splitRational(parent, lower, upper, direction, x)
                                                   : splitPolynomial(parent, lower, upper, direction, x);
  // Either half may hold some patches by now, so both are emptied; the error hook is not called
  // here.
  if (!made) {
    nu_xss_spwork_free(lower);
    nu_xss_spwork_free(upper);
    *status = 1;
    return;
  }
  setPoles(parent->patch, lower->patch, upper->patch, direction);
  lower->split_count = 1;
  lower->split_dir = direction;
}

void nu_xssdl_split(nu_xssd** ring, int surface, int direction, double x, nu_xssd** lower, nu_xssd** upper,
                    int* status)
{
  *status = 0;
  *lower = *upper = nullptr;
  // An empty ring succeeds before surface and direction are checked.
  if (!*ring) return;
  if (surface != 0 && surface != 1) {
    nu_error(5878, 1, 904, 2, status);
    return;
  }
  if (direction != 0 && direction != 1) {
    nu_error(5878, 2, 904, 2, status);
    return;
  }
  // Each pass removes the head, which ends the loop and leaves the ring empty.
  while (*ring) {
    nu_xssd* p = *ring;
    nu_xssd_extract(ring, p, p);
    const double t = parameterOf(p, surface, direction);
    // With x = 0.5, a point at exactly 0.5 lies on the common edge and must appear in both rings:
    // the original goes to the lower, a copy to the upper.
    if (t < x - NU_tol_knot) {
      *lower = nu_xssd_insert(*lower, p);
    } else if (t > x + NU_tol_knot) {
      *upper = nu_xssd_insert(*upper, p);
    } else {
      *lower = nu_xssd_insert(*lower, p);
      *upper = nu_xssd_insert(*upper, nu_xssd_copy(p));
    }
  }
}
