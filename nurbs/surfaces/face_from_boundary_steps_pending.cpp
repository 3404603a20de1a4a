// Set-up steps of the face-from-boundary fit not built yet: each fails
// cleanly with a non-zero status.

#include "nurbs/surfaces/face_from_boundary.h"

// Reads none of its arguments and writes nothing, so the nu_ffb record stays as the caller left
// it.
int nu_ffb_bndry_init(nu_ffb*, int, const int*, nu_ob***, const int*, const double*, const double*,
                      const double*, const double*)
{
  return 1;
}

int nu_ffb_shape_sets_init(nu_ffb*, int, const int*, double***, double***, double***, const double*,
                           const double*, const double*, const double*)
{
  return 1;
}

int nu_ffb_bnd_sample(nu_ffb*) { return 1; }
// Answers NU_FFB_NO_SURFACE instead of 1, and the int pointer is not written.
int nu_ffb_psrf_srf_init(nu_ffb*, nu_surface*, nu_surface*, int*) { return NU_FFB_NO_SURFACE; }
int nu_ffb_project_for_uv(nu_ffb*) { return NU_FFB_NO_SURFACE; }
int nu_ffb_log_hard_data(nu_ffb*) { return 1; }

int nu_ffb_proj_pt(nu_surface*, nu_surface*, const double*, double*, double*, double*, int) { return 1; }
// This call and the two below answer 0, not 1, and neither the point nor the normal is stored.
int nu_ffb_add_hard_pt(nu_ffb*, const double*, const double*) { return 0; }
int nu_ffb_add_hard_nrm(nu_ffb*, const double*, const double*) { return 0; }
int nu_ffb_q_hard_ok(nu_ffb*, int, const double*) { return 0; }
