/*
 * Supplies integrands to the trimmed-face integrator, which stores each face's surface in the data
 * record before evaluating them.
 */
#include "nurbs/builtin_tess/mass_properties.h"

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>

int nu_mp_area_fac(nu_face* face, double abstol, double reltol, double* area, double* err)
{
  // The integrand's data record is the surface slot itself.
  nu_surface* srf = nullptr;
  return nu_integ_face(face, nu_area_srf_fn, &srf, &srf, abstol, reltol, 0, area, err);
}

int nu_mp_stdmmt_vol_fn(const double* uv, void* data, double* out)
{
  const auto* record = static_cast<const nu_srf_ref_data*>(data);
  double P[4] = {}, Su[4] = {}, Sv[4] = {};
  // Cleared first, so a null surface or failed evaluation adds nothing, yet still returns 0.
  std::fill(out, out + 10, 0.0);
  if (!record->srf || nu_eval_srf_1(uv[0], uv[1], record->srf, P, Su, Sv) < 0) return 0;
  double d[3];
  nu_V_AmB(P, record->O, d, 3);
  // On a unit cube with O at a corner, the three faces through O give J = 0 and the others
  // integrate to 1 each, hence 3 times the volume.
  const double J = nu_v_trip(d, Su, Sv), x = d[0], y = d[1], z = d[2];
  const double values[10] = {J, J * x, J * y, J * z, J * x * x, J * y * y, J * z * z, J * y * z, J * x * z, J * x * y};
  std::copy(values, values + 10, out);
  return 0;
}
