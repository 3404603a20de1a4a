/*
 * Tests coincidence from the most specific answer to the most general: closed form, then a shared
 * plane, then a second-order comparison at the given parameters.
 */
#include "nurbs/ssi/point_overlap.h"

#include "nurbs/core/surface.h"
#include "nurbs/ssi/analytic_coincidence.h"
#include "nurbs/ssi/tangential_branches.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

int nu_xss_n_ov_pt(const double* uvA, nu_surface* A, const double* uvB, nu_surface* B, int* err)
{
  *err = 0;
  nu_spts2 tableA, tableB;
  nu_snode* TA = nu_init_spts2(&tableA);
  nu_snode* TB = nu_init_spts2(&tableB);
  if (nu_eval_srf(uvA[0], uvA[1], 2, 2, A, TA) < 0 || nu_eval_srf(uvB[0], uvB[1], 2, 2, B, TB) < 0) {
    *err = 1;
    // A negative count also stands for full agreement, so callers must test *err before the value.
    return -1;
  }
  double d1[3], d2[3];
  const int n = nu_dir_xsrf_tan(TA, TB, d1, d2, err);
  return *err ? -1 : n;
}

int nu_xss_q_ov_pt(const double* uvA, nu_surface* A, const double* uvB, nu_surface* B, double eps, int* err)
{
  double dev = 0;
  const int special = nu_xss_q_spec_ov(A, B, eps, &dev, err);
  if (*err) return 0;
  // Here -1 means the closed-form test does not apply; 0 is a real answer and ends the search.
  if (special != -1) return special;
  double P[3], N[3];
  if (nu_q_srf_plnr(A, eps, P, N) && nu_q_srf_on_pln(B, eps, P, N)) return 1;
  const int n = nu_xss_n_ov_pt(uvA, A, uvB, B, err);
  if (*err) return 0;
  return n < 0 ? n : 0;
}
