// Point sets of the face-from-boundary fit: one point-set record per set,
// chained in order on the work record.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/core/startup.h"

int nu_ffb_shape_sets_init(nu_ffb* ffb, int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                           const double* w, const double* dtol, const double* atol, const double* frac)
{
  if (!ffb) return 1;
  if (nset <= 0) return 0;
  if (!n) return 1;
  for (int i = 0; i < nset; ++i) {
    nu_pnt_set* s = nu_bld_pnt_set(n[i], pts ? pts[i] : nullptr, nrm ? nrm[i] : nullptr, uv ? uv[i] : nullptr,
                                   w ? w[i] : 1.0, dtol ? dtol[i] : 1000.0 * NU_tol_dist,
                                   atol ? atol[i] : 0.001745, frac ? frac[i] : 1.0);
    if (!s) return 1;
    nu_add_pnt_set(s, &ffb->sets);
    ++ffb->nset;
  }
  return 0;
}
