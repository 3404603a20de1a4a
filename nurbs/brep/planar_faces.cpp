/*
 * Builds a trimmed plane face from a closed space curve in three nested steps. The face entry
 * turns the curve to run counter-clockwise and asks for a boundary; the boundary entry first makes
 * the curve's image in plane coordinates, then takes both curves apart in step, one tedge per
 * spline. The image is made before the caller's pointer is cleared, so a failure up to there
 * leaves ownership alone. Finally the boundary's box fixes the extent and parameters of the plane
 * patch.
 */
#include "nurbs/brep/planar_faces.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/planar_orientation.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/surfaces/primitive_surfaces.h"

#include <cmath>

namespace {

// The two columns a and b of the inverse of the matrix of rows X, Y, N;
// false when it is singular.
bool frameColumns(const double* X, const double* Y, const double* N, double* a, double* b)
{
  double m[3][3], inv[3][3];
  // With X, Y, N as rows of M, Q - O = (u, v, w) M, so u and v are Q - O dotted with the first two
  // columns of the inverse. For X = (2,0,0), Y = (0,1,0), N = (0,0,1), a is (0.5,0,0), and the
  // offset (4,3,0) gives u = 2, v = 3.
  double* rows[3] = {m[0], m[1], m[2]};
  double* invRows[3] = {inv[0], inv[1], inv[2]};
  nu_V_copy(X, m[0], 3);
  nu_V_copy(Y, m[1], 3);
  nu_V_copy(N, m[2], 3);
  double det = 0;
  if (nu_M_inv(rows, 3, invRows, &det) != 0 || det == 0) return false;
  for (int k = 0; k < 3; ++k) {
    a[k] = inv[k][0];
    b[k] = inv[k][1];
  }
  return true;
}

// The plane-coordinate image of one spline; the weight stays the third
// stored value. A homogeneous point (w x, w) maps to (w u, w v, w).
nu_spline* imageSpline(nu_spline* src, const double* a, const double* b, double uO, double vO)
{
  const int ctype = src->ctype == NU_LINE ? NU_LINE : NU_NOTHING_SPECIAL;
  nu_spline* bs = nu_bld_bskn(src, 2, nullptr, nullptr, ctype, src->rat, src->form, 0.0);
  if (!bs) return nullptr;
  const nu_cnode* s = src->node0;
  nu_cnode* d = bs->node0;
  for (int i = 0; i < src->n + src->m && s && d; ++i, s = s->next, d = d->next) {
    const double w = src->rat ? s->Pw[3] : 1.0;
    // Homogeneous coordinates already carry the weight, so the origin's share must be scaled by it
    // too: x = 5 with w = 2 is stored as 10, and for uO = 1 the result 10 - 2 = 8 is w (5 - 1).
    const double shift = src->rat == -1 ? w : 1.0;
    d->Pw[0] = nu_v_dot(s->Pw, a, 3) - shift * uO;
    d->Pw[1] = nu_v_dot(s->Pw, b, 3) - shift * vO;
    if (src->rat) d->Pw[2] = w;
  }
  return bs;
}

// The last spline of the curve taken out into a curve of its own.
nu_curve* detachLast(nu_curve* crv)
{
  nu_spline* last = crv->bs0->prev;
  nu_ring::leaveRing(last, &crv->bs0);
  last->next = last->prev = last;
  // The current spline may be the one just removed, so it is set back to the first. The curve must
  // hold at least two splines, which the caller's loop condition ensures.
  crv->bs = crv->bs0;
  nu_set_nbs(crv);
  nu_boxdel(O(crv));
  return nu_crv_bs(last);
}

nu_tedge* planarTedge(nu_tedge* before, nu_curve* edge, nu_curve* pedge)
{
  nu_box(O(edge));
  nu_box(O(pedge));
  const int mono = pedge->bs0 && pedge->bs0->ctype == NU_LINE ? 1 : 0;
  return nu_bld_te(before, nullptr, nullptr, O(edge), 0.0, 0, -1, mono, O(pedge), 0.0, nullptr);
}

}  // namespace

nu_curve* nu_crv_proj_pln(nu_curve* curve, const double* origin, const double* N, const double* X,
                          const double* Y)
{
  if (!curve || curve->dim != 3 || !curve->bs0 || !origin || !N || !X || !Y) return nullptr;
  double a[3], b[3];
  if (!frameColumns(X, Y, N, a, b)) return nullptr;
  const double uO = nu_v_dot(origin, a, 3), vO = nu_v_dot(origin, b, 3);
  nu_curve* out = nu_bld_crv(2);
  for (nu_spline* src : nu_ring::members(curve->bs0)) {
    nu_spline* bs = imageSpline(src, a, b, uO, vO);
    if (!bs) {
      nu_db_crv(&out);
      return nullptr;
    }
    nu_ring::appendToRing(out->bs0, bs);
  }
  out->bs = out->bs0;
  nu_set_nbs(out);
  int form = nu_get_form_crv(curve);
  double d[2], s[3] = {}, e[3] = {};
  // An open space curve can still close in the plane, as one full helix turn about N does, so the
  // ends are compared on the image.
  if (form == 0 && nu_domain(O(out), d) == 0 && nu_eval1_0(d[0], O(out), s) >= 0 &&
      nu_evalb1_0(d[1], O(out), e) >= 0 && nu_q_V_equal(s, e, 2))
    form = 1;
  nu_set_form_crv_value(out, form);
  return out;
}

nu_boundary* nu_bnd_planar_crv(nu_curve** curve, const double* origin, const double* N, const double* X,
                               const double* Y)
{
  if (!curve) return nullptr;
  nu_curve* image = nu_crv_proj_pln(*curve, origin, N, X, Y);
  if (!image) return nullptr;
  nu_curve* space = *curve;
  *curve = nullptr;
  if (space->nbs > 1) {
    // A closed curve cut into several splines yields open pieces, so the form is reset before the
    // cutting; a single spline stays whole and keeps its form.
    nu_set_form_crv_value(space, 0);
    nu_set_form_crv_value(image, 0);
  }
  nu_boxdel(O(space));
  nu_boxdel(O(image));
  // From the last spline backwards, each tedge before the previous one, so
  // that the ring follows the splines in order.
  nu_tedge* first = nullptr;
  while (space->nbs > 1) {
    nu_curve* edge = detachLast(space);
    nu_curve* pedge = detachLast(image);
    first = planarTedge(first, edge, pedge);
  }
  // What is left of both curves is the first spline, so these records themselves are handed to the
  // first tedge.
  first = planarTedge(first, space, image);
  nu_boundary* bnd = nu_bld_bnd(nullptr, nullptr, nullptr, 0, first);
  nu_box(O(bnd));
  return bnd;
}

nu_face* nu_face_planar_crv(nu_curve** curve, const double* origin, const double* N, const double* X,
                            const double* Y)
{
  if (!curve || !*curve || !origin || !N || !X || !Y) return nullptr;
  const double lenN = nu_v_len(N, 3);
  if (!(lenN > 0)) return nullptr;
  const double unitN[3] = {N[0] / lenN, N[1] / lenN, N[2] / lenN};
  // The orientation is settled before the image is made, so that edge and pedge run the same way.
  // The reversal acts on the caller's curve in place.
  if (nu_get_3D_planar_crv_dir(*curve, unitN) < 0) nu_crv_rev_dir(*curve);
  nu_boundary* bnd = nu_bnd_planar_crv(curve, origin, N, X, Y);
  if (!bnd) return nullptr;
  const nu_mmbox* box = nu_box(O(bnd));
  const double lenX = nu_v_len(X, 3), lenY = nu_v_len(Y, 3);
  // A loop without area would give a plane patch with coinciding corners.
  if (!box || !(box->max[0] - box->min[0] > NU_tol_knot) || !(box->max[1] - box->min[1] > NU_tol_knot) ||
      !(lenX > 0) || !(lenY > 0)) {
    nu_db_bnd(&bnd);
    return nullptr;
  }
  const double umin = box->min[0], vmin = box->min[1], umax = box->max[0], vmax = box->max[1];
  double P0[3], P1[3], P2[3];
  // With unit axes and a box from (1, 2) to (4, 3), P0 is O + X + 2Y, P1 lies 3X and P2 lies Y
  // beyond it. Writing the box limits into the end knots afterwards makes u run from 1 to 4 and v
  // from 2 to 3, matching the pedges.
  nu_V_aApbBpC(umin / lenX, X, vmin / lenY, Y, origin, P0, 3);
  nu_V_ApbB(P0, (umax - umin) / lenX, X, P1, 3);
  nu_V_ApbB(P0, (vmax - vmin) / lenY, Y, P2, 3);
  nu_surface* srf = nu_srf_pln(P0, P1, P2);
  *srf->node0->u = umin;
  *srf->noden->u = umax;
  *srf->node0->v = vmin;
  *srf->noden->v = vmax;
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 1, bnd);
  int status = 0;
  nu_set_face_mono(face, &status);
  if (status != 0) nu_db_face(&face);
  return face;
}

nu_face* nu_face_planer_crv(nu_curve** curve, const double* origin, const double* N, const double* X,
                            const double* Y)
{
  return nu_face_planar_crv(curve, origin, N, X, Y);
}
