/*
 * Reduces the search for a common point to one fixed target M and an iteration that moves uvA and
 * uvB through two evaluation records.
 */
#include "nurbs/ssi/common_point_iteration.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/distance_iterations.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

int nu_uvuv_to_ss_it(nu_surface* A, nu_surface* B, const double* uvA0, const double* uvB0, const double* PA0,
                     const double* PB0, double* uvA, double* uvB, double* PA, double* PB, double* dist)
{
  double M[3];
  nu_V_mid(PA0, PB0, M, 3);
  // M and these copies are taken before any output is written, so an output sharing storage with
  // uvA0, uvB0, PA0 or PB0 cannot spoil them.
  const double startA[2] = {uvA0[0], uvA0[1]}, startB[2] = {uvB0[0], uvB0[1]};
  nu_V_copy(startA, uvA, 2);
  nu_V_copy(startB, uvB, 2);
  double PuA[3], PvA[3], NA[3], PuB[3], PvB[3], NB[3];
  nu_srfdat recA, recB;
  nu_set_srfdat(A, uvA, PA, PuA, PvA, NA, nullptr, nullptr, &recA);
  nu_set_srfdat(B, uvB, PB, PuB, PvB, NB, nullptr, nullptr, &recB);
  double Q[3];
  const int steps = nu_d_pt_ss_it(M, &recA, &recB, Q, 0.01 * NU_tol_dist);
  if (steps <= 0) return 0;
  if (nu_eval_srf_0(uvA[0], uvA[1], A, PA) < 0 || nu_eval_srf_0(uvB[0], uvB[1], B, PB) < 0) return 0;
  *dist = nu_v_dist(PA, M, 3);
  return steps;
}
