#include "nurbs/blends/point_set_classification.h"

#include "nurbs/blends/reference_plane.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length_positions.h"
#include "nurbs/project/brep_navigation.h"

#include <cmath>

namespace {

// Arc lengths are measured to this relative accuracy.
constexpr double kArcTol = 0.01;

bool hasValue(double c, int sign) { return sign < 0 ? c <= -NU_tol_dist : c >= NU_tol_dist; }

// The answer turned for a negative sign.
int signed01(bool answer, int sign) { return (sign > 0) == answer ? 1 : 0; }

// Inside test of a face at uv: 1 inside (on a pedge counts as inside), 0
// outside, -1 when the face's pedges cannot be prepared.
int insideFace(nu_face* face, const double* uv)
{
  int status = 0, on = 0;
  nu_set_face_mono(face, &status);
  if (status) return -1;
  return nu_q_f_uv_act(face, uv[0], uv[1], &on) != 0 ? 1 : 0;
}

void pointAndTangent(nu_curve* crv, double t, double* P, double* T)
{
  auto* ob = O(crv);
  if (nu_eval1_0(t, ob, P) < 0) nu_V_zero(P, 3);
  if (nu_eval1_t(t, ob, T) < 0) nu_V_zero(T, 3);
}

}  // namespace

int pset_pt_in_regions(const double* x, int kind_a, const pset_region* a, int kind_b, const pset_region* b,
                       int combination, int* err)
{
  *err = 0;
  if (kind_a == 0 && kind_b == 0) return 1;
  const bool useA = kind_a != 0 && a, useB = kind_b != 0 && b;
  if (!useA && !useB) {
    *err = 1;
    return 0;
  }
  int inA = 0, inB = 0;
  if ((useA && pset_pt_in_region_test(&inA, x, kind_a, a, true)) ||
      (useB && pset_pt_in_region_test(&inB, x, kind_b, b, true))) {
    *err = 1;
    return 0;
  }
  if (!useB) return inA;
  if (!useA) return inB;
  switch (combination) {
    case 2: return inA && !inB;
    case 3: return inB && !inA;
    case 4: return inA && inB;
    default: return inA || inB;
  }
}

int pset_pt_on_planes(const double* x, int kind, int count, const double* pts, const double* nmls, double spacing,
                      double tol, int* on)
{
  const double d = NU_tol_mach + tol;
  bool answer = false;
  if (kind == 21 || kind == -21) {
    const double s = nu_v_difdot(x, pts, nmls, 3);
    if (s > -d) {
      if (spacing < NU_tol_mach) {
        answer = s < d;
      } else {
        const double k = std::floor(s / spacing + 0.5);
        answer = k < count && std::fabs(s - k * spacing) < d;
      }
    }
  } else {
    for (int i = 0; !answer && i < count; ++i) answer = std::fabs(nu_v_difdot(x, pts + 3 * i, nmls + 3 * i, 3)) < d;
  }
  *on = signed01(answer, kind);
  return 0;
}

void pset_te_value_signs(double* const* values, nu_face* face, int* neg, int* pos)
{
  *neg = *pos = 0;
  if (!values || !face || !face->ob) return;
  nu_boundary* b = face->ob;
  int k = 0;
  do {
    nu_tedge* te = b->te0;
    for (int j = 0; values[k] && te; ++j) {
      *neg = *neg || hasValue(values[k][j], -1);
      *pos = *pos || hasValue(values[k][j], 1);
      te = te->next;
      if (te == b->te0) break;
    }
    b = b->next;
    ++k;
  } while (b && b != face->ob);
}

int pset_crv_arc_pts(nu_curve* crv, double t0, double t1, int n, double* P, double* T)
{
  if (!crv || !P || !T) return 1;
  if (n <= 0) return 0;
  const double lo = std::min(t0, t1), hi = std::max(t0, t1);
  int err = 0;
  double s0 = nu_crvd_fs_crv(crv, lo, kArcTol, &err);
  if (err) s0 = 0;
  err = 0;
  double s1 = nu_crvd_fs_crv(crv, hi, kArcTol, &err);
  if (err) s1 = 1;
  const double step = n > 1 ? (s1 - s0) / (n - 1) : 1;
  pointAndTangent(crv, lo, P, T);
  for (int k = 1; k + 1 < n; ++k) {
    double Q[3], t = lo;
    err = 0;
    if (nu_crvp_ad_crv(crv, lo, k * step, kArcTol, Q, &t, &err) < 0 || err) t = lo;
    pointAndTangent(crv, t, P + 3 * k, T + 3 * k);
  }
  if (n > 1) pointAndTangent(crv, hi, P + 3 * (n - 1), T + 3 * (n - 1));
  return 0;
}

int pset_pts_plane(nu_surface** out, const int* counts, int narrays, double*** arrays, const double* dir,
                   double margin)
{
  return plane_from_points(narrays, counts, arrays, nullptr, dir, margin, out);
}

int pset_bndry_plane_dir(int nbnd, const int* counts, nu_ob** const* chains, const double* dir, nu_surface** out)
{
  return pset_bndry_plane_with(counts, nbnd, chains, pset_crv_span_counts, dir, 0.1, out);
}

int pset_pt_in_face_region(const double* x, int sign, const int* flags, nu_surface* psrf, nu_face* face,
                           double* const* values, const pset_loop_start* starts, int nbnd, double* uv, int* found,
                           int* in)
{
  double F[3], N[3];
  *found = pset_pt_uv_on_srf_cls(F, psrf, uv, x, N, *found);
  bool answer = false;
  if (*found) {
    const int inside = insideFace(face, uv);
    if (inside < 0) return 1;
    int near = 0;
    if (inside) {
      if (flags[0] && pset_pt_near_te(&near, starts, nbnd, F, -1, values)) return 2;
      answer = !near;
    } else {
      if (flags[1] && pset_pt_near_te(&near, starts, nbnd, F, 1, values)) return 3;
      answer = near != 0;
    }
  }
  *in = signed01(answer, sign);
  return 0;
}

int pset_pt_in_srf_band(const double* x, int sign, nu_ob* band, const double* range, double* uv, int* found,
                        int* in)
{
  nu_face* face = band && band->id == NU_FACE_ID ? reinterpret_cast<nu_face*>(band) : nullptr;
  nu_surface* srf = face ? face->srf : reinterpret_cast<nu_surface*>(band);
  bool answer = false;
  if (srf) {
    double F[3], N[3];
    *found = pset_pt_uv_on_srf_cls(F, srf, uv, x, N, *found);
    if (*found) {
      const int inside = face ? insideFace(face, uv) : 1;
      if (inside < 0) return 1;
      const double s = nu_v_difdot(x, F, N, 3);
      answer = inside && range[0] <= s && s <= range[1];
    }
  }
  *in = signed01(answer, sign);
  return 0;
}
