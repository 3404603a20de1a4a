// Box slots and the moves of NU_SURFACE: mirror, scale, translate and the
// homogeneous transform, applied to every control point.

#include "nurbs/classes/surface_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/surface_box.h"

#include <cmath>
#include <vector>

namespace {

// The (nu + mu) × (nv + mv) control points, rows from node0 upward; empty
// when the grid is short or a point is missing.
std::vector<double*> controlPoints(nu_surface* srf)
{
  // The result holds pointers into the nodes, so a caller that writes through them edits the
  // surface; an empty vector is the failure sign.
  std::vector<double*> points;
  if (srf->dim < 1 || srf->nu + srf->mu < 2 || srf->nv + srf->mv < 2 || srf->nu < 1 || srf->nv < 1)
    return points;
  nu_snode* row = srf->node0;
  for (int j = 0; j < srf->nv + srf->mv; ++j, row = row->vnext) {
    if (!row) return {};
    nu_snode* n = row;
    for (int i = 0; i < srf->nu + srf->mu; ++i, n = n->unext) {
      if (!n || !n->Pw) return {};
      points.push_back(n->Pw);
    }
  }
  return points;
}

}  // namespace

// Makes the box on first use and fills it again whenever it is not valid. The surface keeps the
// box.
nu_mmbox* nu__surface_box(nu_ob* ob)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (srf->dim < 1) return nullptr;
  if (!srf->box) srf->box = nu_bld_mmbox(srf->dim);
  if (!nu_q_box_valid(srf->box)) nu_set_box_srf(srf);
  return nu_q_box_valid(srf->box) ? srf->box : nullptr;
}

// Keeps the storage and turns the first interval inside out (1 above -1), which marks the box
// stale until nu__surface_box refills it.
int nu__surface_boxdel(nu_ob* ob)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (srf->box) {
    srf->box->min[0] = 1.0;
    srf->box->max[0] = -1.0;
  }
  return 0;
}

int nu__surface_box_get(nu_ob* ob, double* min, double* max)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (!srf->box) return -1;
  if (min) nu_V_copy(srf->box->min, min, srf->dim);
  if (max) nu_V_copy(srf->box->max, max, srf->dim);
  return 0;
}

int nu__surface_box_set(nu_ob* ob, const double* min, const double* max)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (!srf->box) srf->box = nu_bld_mmbox(srf->dim);
  if (!srf->box) return -1;
  if (min) nu_V_copy(min, srf->box->min, srf->dim);
  if (max) nu_V_copy(max, srf->box->max, srf->dim);
  return 0;
}

namespace {

// Applies move(x, w, d) to every control point x (w its weight in the
// homogeneous form, else 1); -1 for a broken grid.
template <class Move>
int moveEach(nu_ob* ob, Move move)
{
  nu_surface* srf = as<nu_surface>(ob);
  std::vector<double*> points = controlPoints(srf);
  if (points.empty()) return -1;
  nu_sub_str_clr(&srf->sub);
  const int d = srf->dim;
  const bool homogeneous = nu_srf_homogeneous(srf);
  // In the homogeneous form the coordinates are stored multiplied by the weight, so a move has to
  // scale its constant part by w.
  for (double* x : points) move(x, homogeneous ? x[d] : 1.0, d);
  return 0;
}

}  // namespace

// Adds 2(w p.v - x.v) v to each point, a reflection for a v of length 1. With p and v both (0, 0,
// 1), w 1 and x (2, 3, 5) the factor is -8 and x becomes (2, 3, -3).
int nu__surface_mirror(nu_ob* ob, const double* p, const double* v)
{
  const double pv = nu_v_dot(p, v, as<nu_surface>(ob)->dim);
  if (moveEach(ob, [&](double* x, double w, int d) { nu_V_peq(2.0 * (w * pv - nu_v_dot(x, v, d)), v, x, d); }) != 0)
    return -1;
  return nu__surface_boxdel(ob);
}

int nu__surface_scale(nu_ob* ob, const double* p, double s)
{
  // With centre 1 and factor 2 an x of 3 goes to 2 * (3 - 1) + 1 = 5; stored with weight 2 as 6 it
  // goes to 10, the same place.
  if (moveEach(ob, [&](double* x, double w, int d) {
        for (int i = 0; i < d; ++i) x[i] = s * (x[i] - w * p[i]) + w * p[i];
      }) != 0)
    return -1;
  if (as<nu_surface>(ob)->box) nu_tr_box_scl(as<nu_surface>(ob)->box, p, s, as<nu_surface>(ob)->dim);
  return 0;
}

int nu__surface_translate(nu_ob* ob, const double* t)
{
  if (moveEach(ob, [&](double* x, double w, int d) { nu_V_peq(w, t, x, d); }) != 0) return -1;
  if (as<nu_surface>(ob)->box) nu_tr_box_trn(as<nu_surface>(ob)->box, t, as<nu_surface>(ob)->dim);
  return 0;
}

int nu__surface_transform(nu_ob* ob, double** M)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (controlPoints(srf).empty()) return -1;
  nu_sub_str_clr(&srf->sub);
  const int d = srf->dim;
  // Entries left of the corner in the last row make the new weight depend on the point, which a
  // surface without weights cannot hold, so it is made rational first.
  bool projective = false;
  for (int j = 0; j < d; ++j) projective = projective || std::fabs(M[d][j]) > NU_tol_dist;
  if (!nu_srf_rational(srf) && projective) nu_srf_to_rat(srf);
  if (!nu_srf_rational(srf) && M[d][d] == 0.0) return -1;
  // The matrix acts linearly only on coordinates that are multiplied by their weight, hence the
  // change of form around the loop.
  const bool wasReal = nu_srf_rational(srf) && !nu_srf_homogeneous(srf);
  if (wasReal) nu_srf_to_hom(srf);
  const bool rational = nu_srf_rational(srf);
  bool positive = true;
  std::vector<double> point(static_cast<std::size_t>(d) + 1);
  // Gathered again, because the pointers from before the conversions may no longer be the nodes'
  // own.
  for (double* pw : controlPoints(srf)) {
    // The old point is copied out first, since the result is written over it and the weight row
    // still needs the old values.
    nu_V_copy(pw, point.data(), d);
    point[static_cast<std::size_t>(d)] = rational ? pw[d] : 1.0;
    nu_M_apply(M, point.data(), pw, d + 1, d);
    if (rational) {
      pw[d] = nu_v_dot(M[d], point.data(), d + 1);
      positive = positive && pw[d] > 0.0;
    } else {
      nu_V_aA(1.0 / M[d][d], pw, pw, d);
    }
  }
  // Going back divides by the weights, so it is done only when all of them came out positive;
  // otherwise the surface stays homogeneous.
  if (wasReal && positive) nu_srf_to_real(srf);
  return nu__surface_boxdel(ob);
}
