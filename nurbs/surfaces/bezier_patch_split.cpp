// De Casteljau splitting of bi-Bezier patches, one direction at a time,
// every control line along that direction on its own.

#include "nurbs/surfaces/bezier_patch_split.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/procedural_surfaces.h"

#include <cmath>
#include <utility>

namespace {

// Equal degrees and point width let splitPlain walk both nets in lockstep without running off
// either one.
bool splittable(const nu_surface* srf, const nu_surface* second)
{
  return srf && second && srf->node0 && srf->noden && second->node0 && second->noden && srf->mu == second->mu &&
         srf->mv == second->mv && nu_srf_width(srf) == nu_srf_width(second);
}

// One line of m + 1 points (width w): the lower part into Q, the upper part
// left in P; f the fraction.
void splitLine(double* P, double* Q, int m, int w, double f)
{
  for (int i = m; i >= 0; --i) {
    // At each level P[0] is the next point of the lower part; after the last level it is the split
    // point, which ends Q and starts P. Running j upwards works in place because P[j + 1] still
    // holds the previous level when P[j] is written. With m = 1, f = 0.25 and values 0 and 8, Q
    // becomes 0, 2 and P becomes 2, 8.
    nu_V_copy(P, Q + (m - i) * w, w);
    for (int j = 0; j < i; ++j) nu_V_aApbB(1 - f, P + j * w, f, P + (j + 1) * w, P + j * w, w);
  }
}

int splitPlain(nu_surface* srf, double t, nu_surface* second, bool u)
{
  const double lo = *nu_snode_knot(srf->node0, u), hi = *nu_snode_knot(srf->noden, u);
  double f, c;
  if (srf->stype == NU_BEZIER01) {
    f = t;
    c = lo + f * (hi - lo);
  } else {
    c = t;
    // On the domain [2, 6], t = 3 gives f = 0.25. The length test keeps a collapsed domain from
    // being a divisor.
    f = std::fabs(hi - lo) < NU_tol_knot2 ? 0.0 : (t - lo) / (hi - lo);
  }
  second->ratu = srf->ratu;
  second->ratv = srf->ratv;
  second->dim = srf->dim;
  *nu_snode_knot(second->node0, !u) = *nu_snode_knot(srf->node0, !u);
  *nu_snode_knot(second->noden, !u) = *nu_snode_knot(srf->noden, !u);
  *nu_snode_knot(second->node0, u) = lo;
  *nu_snode_knot(second->noden, u) = c;
  *nu_snode_knot(srf->node0, u) = c;

  const int m = u ? srf->mu : srf->mv, lines = (u ? srf->mv : srf->mu) + 1, w = nu_srf_width(srf), dim = srf->dim;
  // Interpolating (x, w) points directly would give wrong rational points, so x is multiplied by w
  // on the way in and divided by it on the way out.
  const bool real = nu_srf_rational(srf) && !nu_srf_homogeneous(srf);
  nu_scratch_block<> work(static_cast<std::size_t>(2 * (m + 1) * w));
  double* P = work.data();
  double* Q = P + (m + 1) * w;
  nu_snode *a = srf->node0, *b = second->node0;
  for (int l = 0; l < lines && a && b; ++l, a = nu_snode_next(a, !u), b = nu_snode_next(b, !u)) {
    nu_snode* x = a;
    for (int k = 0; k <= m; ++k, x = nu_snode_next(x, u)) {
      nu_V_copy(x->Pw, P + k * w, w);
      if (real) nu_V_aA(P[k * w + dim], P + k * w, P + k * w, dim);
    }
    splitLine(P, Q, m, w, f);
    x = a;
    nu_snode* y = b;
    for (int k = 0; k <= m; ++k, x = nu_snode_next(x, u), y = nu_snode_next(y, u))
      for (auto [from, to] : {std::pair{P + k * w, x->Pw}, std::pair{Q + k * w, y->Pw}}) {
        // A point whose new weight is 0 is stored undivided.
        if (real && from[dim] != 0.0) nu_V_aA(1.0 / from[dim], from, from, dim);
        nu_V_copy(from, to, w);
      }
  }
  nu_boxdel(O(srf));
  nu_boxdel(O(second));
  return 1;
}

int split(nu_surface* srf, double t, nu_surface* second, bool u)
{
  if (!splittable(srf, second)) return 0;
  // The procedural split reports 0 for success, so its result is inverted to match the 1 returned
  // here.
  if (nu_q_srf_prc(srf)) return nu_Bezs_prc_spl(srf, u ? 0 : 1, t, second) == 0 ? 1 : 0;
  return splitPlain(srf, t, second, u);
}

}  // namespace

int nu_Bezs_spl_u(nu_surface* srf, double t, nu_surface* second) { return split(srf, t, second, true); }
int nu_Bezs_spl_v(nu_surface* srf, double t, nu_surface* second) { return split(srf, t, second, false); }

int nu_Bezs_prc_spl(nu_surface* srf, int direction, double t, nu_surface* second)
{
  if (!nu_q_srf_prc(srf) || !splittable(srf, second)) return 1;
  nu_sub_str_clr(&second->sub);
  nu_sub_str* attached = srf->sub;
  // The attached list is off the patch while the plain split runs and must be back before
  // nu_get_srf_prc looks for the record to copy.
  srf->sub = nullptr;
  splitPlain(srf, t, second, direction == 0);
  srf->sub = attached;
  nu__prc_srf_attach_copy(nu_get_srf_prc(srf), second);
  // Recomputing comes last because it needs the new domains and, for the second patch, the copied
  // record.
  nu_srf_prc_bicof(srf);
  nu_srf_prc_bicof(second);
  return 0;
}
