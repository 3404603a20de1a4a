/*
 * Answers questions about loops, faces and shells without changing their topology, though a
 * missing box may be built on the way. Orientation is found by sending lines across the loop's box
 * with the lowest-crossing routines and reading the pedge's direction where the first clean
 * crossing lies. The test of a loop against the surface's own rim matches tedge ends with the four
 * domain corners. Face and shell queries walk their rings and pass each member to the query one
 * level down.
 */
#include "nurbs/brep/brep_queries.h"

#include "nurbs/brep/boundary_rays.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kRoutineLoopType = 7760;
constexpr double kProbe = 0.65717610598;
constexpr int kLoopTries = 20;

// Returns 1, the same value as a clockwise loop, so a caller can tell the two apart only by the
// status.
int loopTypeFailure(int subcode, int* status)
{
  int local = 0;
  nu_error(kRoutineLoopType, subcode, 904, 2, status ? status : &local);
  return 1;
}

// The orientation read from the pedge's direction at a clean crossing:
// along a line of constant u (axis 0) the lowest crossing of a
// counter-clockwise loop runs towards larger u, along a line of constant v
// the leftmost one towards smaller v.
int orientationAtCrossing(int axis, nu_tedge* te, double t)
{
  double c[2] = {}, d[2] = {};
  if (nu_eval1_1(t, te->pedge, c, d) < 0) return -1;
  // On a unit square run counter-clockwise the bottom side has direction (1, 0) and gives 0; run
  // the other way it has (-1, 0) and gives 1.
  return axis == 0 ? (d[0] > 0 ? 0 : 1) : (d[1] < 0 ? 0 : 1);
}

bool domainOf(nu_ob* ob, double* lo, double* hi)
{
  double d[2] = {};
  if (!ob || nu_domain(ob, d) != 0) return false;
  *lo = d[0];
  *hi = d[1];
  return true;
}

// The one spline of a one-spline curve, or the spline itself.
nu_spline* singleSpline(nu_ob* ob)
{
  if (!ob) return nullptr;
  if (ob->id == NU_SPLINE_ID) return reinterpret_cast<nu_spline*>(ob);
  if (ob->id != NU_CURVE_ID) return nullptr;
  nu_curve* c = reinterpret_cast<nu_curve*>(ob);
  return c->nbs == 1 ? c->bs0 : nullptr;
}

bool straightSpan(nu_ob* pedge)
{
  nu_spline* bs = singleSpline(pedge);
  return bs && bs->m == 1 && bs->n == 1;
}

// The corner (3, 2, 1, 0 examined in turn) within tol of X, or -1.
int cornerOf(const double* X, const double corners[4][3], int dim, double tol)
{
  // When corners coincide, as at a pole, the highest index wins.
  for (int k = 3; k >= 0; --k)
    if (nu_v_dist1(X, corners[k], dim) <= tol) return k;
  return -1;
}

// The corners of the tedge's curve ends: a 3-D edge against the surface's
// corner points, a pedge without edge against the domain's corners.
bool endCorners(nu_tedge* te, const double pts[4][3], const double uvs[4][3], int dim, int* a, int* b)
{
  nu_ob* curve = te->edge ? te->edge : te->pedge;
  double lo = 0, hi = 0, S[3] = {}, E[3] = {};
  if (te->edge) {
    nu_spline* bs = singleSpline(te->edge);
    // The distances below use dim coordinates, so an edge of another dimension cannot be compared.
    if (!bs || bs->dim != dim) return false;
  }
  if (!domainOf(curve, &lo, &hi) || nu_eval1_0(lo, curve, S) < 0 || nu_eval1_0(hi, curve, E) < 0) return false;
  if (te->edge) {
    *a = cornerOf(S, pts, dim, NU_tol_dist);
    *b = cornerOf(E, pts, dim, NU_tol_dist);
  } else {
    *a = cornerOf(S, uvs, 2, NU_tol_knot);
    *b = cornerOf(E, uvs, 2, NU_tol_knot);
  }
  return *a >= 0 && *b >= 0;
}

}  // namespace

int nu_q_bnd_type_x(nu_boundary* bnd, int* status)
{
  if (!bnd) return -2;
  nu_mmbox* box = bnd->te0 ? nu_box(O(bnd)) : nullptr;
  if (!nu_q_box_valid(box)) return loopTypeFailure(1, status);
  const double umin = box->min[0], vmin = box->min[1], umax = box->max[0], vmax = box->max[1];
  double wu = umax - umin, wv = vmax - vmin;
  const double tol = 10 * NU_tol_knot;
  for (int attempt = 0; attempt < kLoopTries; ++attempt) {
    if (wu < tol && wv < tol) return loopTypeFailure(2, status);
    // The line crosses the longer remaining side. For a box 10 by 8 from the origin the first
    // probe is u = 6.57; the width left is then 6.57, below 8, so the second is v = 5.26.
    const int axis = wv < wu ? 0 : 1;
    const double probe = axis == 0 ? umin + kProbe * wu : vmin + kProbe * wv;
    // Starts above the whole box so that the first crossing found is taken.
    double lowest = axis == 0 ? vmax + 1 : umax + 1, t = 0;
    nu_tedge* te = nullptr;
    int kind = 0, flag = 0;
    const int r = axis == 0 ? nu_x_bnd_rayu_vmin(probe, bnd, 0, &lowest, &te, &t, &kind, &flag)
                            : nu_x_bnd_rayv_umin(probe, bnd, 0, &lowest, &te, &t, &kind, &flag);
    if (flag) return -1;
    // Only kind 0 has a dependable direction; at a knot, a vertex or a piece along the line the
    // loop may turn.
    if (r == 1 && kind == 0 && te) return orientationAtCrossing(axis, te, t);
    // No crossing, or one at a vertex or a tangency: look further in.
    if (axis == 0)
      wu = probe - umin;
    else
      wv = probe - vmin;
  }
  return loopTypeFailure(3, status);
}

int nu_q_bnd_type(nu_boundary* bnd)
{
  int status = 0;
  return nu_q_bnd_type_x(bnd, &status);
}

int nu_q_bnd_has_neigh(nu_boundary* bnd, int* other)
{
  if (other) *other = 0;
  if (!bnd) return 0;
  int count = 0;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    // Both sides of a slot count, yet they leave *other at 0 because their twins lie in this same
    // boundary.
    if (!te->twin || te->twin == te) continue;
    ++count;
    if (other && te->twin->owner != bnd) *other = 1;
  }
  return count;
}

int nu_n_sh_null_twin(nu_shell* shell, int stop)
{
  if (!shell) return 0;
  int sum = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    sum += nu_n_face_null_twin(f, stop);
    // With stop above 0 the answer is a yes or no, not a count, and the remaining faces are not
    // visited.
    if (stop > 0 && sum > 0) return 1;
  }
  return sum;
}

int nu_at_true_end(double t, nu_tedge* te)
{
  nu_face* face = nu_face_of_te(te);
  if (!face) return 0;
  nu_ob* curve = nu_edge_of_te(te);
  if (!curve) curve = te->pedge;
  double lo = 0, hi = 0;
  if (!domainOf(curve, &lo, &hi)) return 0;
  const bool nearerEnd = std::fabs(hi - t) < std::fabs(t - lo);
  // With revedge equal to flipnorm the true end is the upper end of the domain: on [0, 1], t = 0.9
  // gives 1. When they differ, 0.9 gives 0 and 0.1 gives 1. The exact middle counts as the lower
  // end.
  return (te->revedge == face->flipnorm) == nearerEnd ? 1 : 0;
}

int nu_q_pt_on_e_of_b(const double* P, nu_boundary* bnd, nu_tedge** te, double* t, int* status)
{
  if ((status && *status) || !P || !bnd) return 0;
  for (nu_tedge* e : nu_ring::members(bnd->te0)) {
    nu_ob* edge = nu_edge_of_te(e);
    double s = 0, lo = 0, hi = 0;
    // Tedges without an edge are passed over, and the first hit in ring order wins, so a vertex
    // shared by two edges is reported on the earlier one.
    if (!edge || !nu__pt_on_edge_eps(edge, P, NU_tol_dist, &s)) continue;
    int answer = 1;
    if (domainOf(edge, &lo, &hi)) {
      if (std::fabs(s - lo) <= NU_tol_knot) {
        // Snapped to the exact domain end; 2 tells the caller that the point is at an end of the
        // edge, 1 that it is inside.
        s = lo;
        answer = 2;
      } else if (std::fabs(s - hi) <= NU_tol_knot) {
        s = hi;
        answer = 2;
      }
    }
    if (te) *te = e;
    if (t) *t = s;
    return answer;
  }
  return 0;
}

int nu_q_pt_on_e_of_f(const double* P, nu_face* face, nu_tedge** te, double* t, int* status)
{
  if ((status && *status) || !face) return 0;
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    const int r = nu_q_pt_on_e_of_b(P, b, te, t, status);
    if (r) return r;
  }
  return 0;
}

int nu_q_bnd_eq_srf(nu_boundary* bnd, nu_surface* srf)
{
  // The bound on dim keeps the corner points within their three-value arrays.
  if (!bnd || !srf || !bnd->te0 || srf->dim < 1 || srf->dim > 3) return 0;
  double dom[4] = {};
  if (nu_domain(O(srf), dom) != 0) return 0;
  const double uvs[4][3] = {{dom[0], dom[1], 0}, {dom[2], dom[1], 0}, {dom[2], dom[3], 0}, {dom[0], dom[3], 0}};
  double pts[4][3] = {};
  for (int k = 0; k < 4; ++k)
    if (nu_eval2_0(uvs[k][0], uvs[k][1], O(srf), pts[k]) < 0) return 0;
  const bool plain = srf->formu <= 0 && srf->formv <= 0 && srf->poleu <= 0 && srf->polev <= 0;
  nu_tedge* te = bnd->te0;
  for (int k = 0; k < 4; ++k) {
    if (!te || !straightSpan(te->pedge)) return 0;
    int a = -1, b = -1;
    if (!endCorners(te, pts, uvs, srf->dim, &a, &b)) return 0;
    // Neighbouring corners have an odd index sum (3 and 0 give 3); a diagonal (0 and 2) or a
    // closed side (1 and 1) has an even one. Coinciding corners break this: if 2 and 3 are one
    // point, the side from 1 to 2 reads as 1 and 3, sum 4, so the check is limited to plain
    // surfaces.
    if (plain && (a + b) % 2 == 0) return 0;
    te = te->next;
    // Success needs the ring to close within four steps; a fifth tedge leads to 0.
    if (te == bnd->te0) return 1;
  }
  return 0;
}

int nu_q_f_bnd_eq_srf(nu_face* face)
{
  // A face with holes fails at once, since its only boundary must be the outer one.
  if (!face || !face->ob || face->ob->next != face->ob || face->ob->btype != 0) return 0;
  return nu_q_bnd_eq_srf(face->ob, face->srf);
}
