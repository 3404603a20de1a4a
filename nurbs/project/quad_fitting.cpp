// Rational cubic spans between intersection points: quad data helpers, the
// mid point on both surfaces, and recursive halving.

#include "nurbs/project/quad_fitting.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/curves/line_distances.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/curves/spline_planes.h"
#include "nurbs/project/two_surface_plane_point.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

constexpr int kRoutine = 5289;

int fail(int subcode, int* status)
{
  *status = subcode;
  nu_error(kRoutine, subcode, 904, 2, status);
  return 0;
}

// What the span of one quad is built from.
struct QuadSpan {
  // Decides which points shape the cutting plane: neither for 0, A for 1, both for 2.
  int mode = 0;
  double A[3] = {}, B[3] = {};
  double rho = 0.5, second = 0.5;
  double w1 = 1, w2 = 1;
};

// The two-surface mid point as a mid-point source.
struct TwoSurfaces {
  nu_srfdat* A;
  nu_srfdat* B;
};

int twoSurfaceMid(void* data, nu_qdata* quad, const double* Q, const double* N, int* status)
{
  auto* s = static_cast<TwoSurfaces*>(data);
  return nu_qd_spsp_mid(s->A, quad, s->B, Q, N, status);
}

// Only the pointer is kept, so the TwoSurfaces must outlive the source; the callers below hold
// both on the stack for the whole call.
nu_qd_mid_src twoSurfaceSource(TwoSurfaces* s) { return nu_qd_mid_src{twoSurfaceMid, s, 16, 0, nullptr}; }

// Apex, plane, mid point, shape values and quad type of the quad; the
// parameters are reset by nu_qd_plxsp_t when asked.
bool shapeSpan(const nu_qd_mid_src* src, nu_qdata* quad, double tol, bool resetParameters, QuadSpan* s,
               int* status)
{
  // Each step feeds the next: the rays give mode, A and B, these give the plane, the plane gives
  // the mid point that find writes into the quad, and Pm gives the shape values and the type.
  s->mode = nu_quad_rayray(quad->P0, quad->T0, quad->P1, quad->T1, s->A, s->B);
  double Q[3], N[3];
  if (!nu_pln_quad_midchd(quad->P0, s->A, s->B, quad->P1, s->mode, Q, N)) return false;
  if (!src->find(src->data, quad, Q, N, status)) return false;
  // The reset must follow find, which may write tm itself. The halves in nu_bs_qd_fit go without
  // it, because their parameters are shared with the parent and already match knots of the spline.
  if (resetParameters) nu_qd_plxsp_t(quad);
  int shape = 0;
  if (s->mode == 1) {
    shape = nu_set_rho_sh3d(quad->P0, s->A, quad->P1, quad->Pm, &s->rho);
    s->second = 0.5;
  }
  // Also the second attempt for mode 1 when its own routine gave no shape.
  if (s->mode != 1 || !shape) shape = nu_set_rho_rs(s->A, s->B, s->mode, Q, quad->Pm, tol, &s->rho, &s->second);
  nu_qd_qtype_set(s->mode, shape, quad, tol);
  return true;
}

// Moves the inner points onto the span's shape and sets their weights.
void placeInnerPoints(const nu_qdata* quad, QuadSpan* s)
{
  // A and B are changed in place, so this runs once per span, after shapeSpan has finished with
  // the unmoved points.
  nu_set_Pw12_rBez(s->rho, s->second, quad->P0, s->A, s->B, quad->P1, &s->w1, &s->w2);
}

void setPoint(double* Pw, const double* X, double w)
{
  // X is not multiplied by w: the spline has rat 1, real coordinates beside the weight.
  nu_V_copy(X, Pw, 3);
  Pw[3] = w;
}

nu_cnode* lastNode(const nu_spline* bs)
{
  // noden is the first of the nodes at the end knot, not the last control point, so the chain is
  // followed to its end.
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

// Three nodes after c holding the points and one new shared knot t; the
// last one is returned.
nu_cnode* insertSpanNodes(nu_cnode* c, const double* first, const double* second, const double* third, double t)
{
  // The three nodes share one knot object, a triple knot at which a cubic passes through the third
  // point. A change through one node moves the knot for all three.
  double* knot = nu_bld_knot(t);
  nu_cnode* a = nu_bld_cnd_Pw(c->next, c, 4, first);
  nu_cnode* b = nu_bld_cnd_Pw(a->next, a, 4, second);
  nu_cnode* e = nu_bld_cnd_Pw(b->next, b, 4, third);
  a->t = b->t = e->t = knot;
  return e;
}

// The span at c becomes the straight cubic of the quad's chord.
void makeStraight(nu_cnode* c, const nu_qdata* quad)
{
  const double L = nu_v_dist(quad->P0, quad->P1, 3);
  double X[3];
  // Inner points a third of the chord along the end tangents give nearly constant speed: ends at 0
  // and 9 on an axis put them at about 3 and 6.
  nu_V_ApbB(quad->P0, L * 0.3333333333, quad->T0, X, 3);
  setPoint(c->next->Pw, X, 1.0);
  nu_V_AmbB(quad->P1, L * 0.3333333333, quad->T1, X, 3);
  setPoint(c->next->next->Pw, X, 1.0);
}

// Whether the current span passes within tol of the halves' mid points and
// the parent's mid point at their parameters.
bool spanThroughMids(nu_spline* bs, const nu_qdata* quad, const nu_qdata* halves, double tol)
{
  const double* t[3] = {halves[0].tm, quad->tm, halves[1].tm};
  const double* P[3] = {halves[0].Pm, quad->Pm, halves[1].Pm};
  for (int i = 0; i < 3; ++i) {
    double X[3];
    // Points are compared at equal parameters, so this binds the parametrisation as well as the
    // shape.
    if (nu_eval1_0(*t[i], O(bs), X) < 0 || nu_v_dist(X, P[i], 3) >= tol) return false;
  }
  return true;
}

// Whether the current span passes within 0.8 tol of both halves' mid
// points (crossing the planes square to their tangents).
bool spanMeetsHalves(nu_spline* bs, const nu_qdata* halves, double tol)
{
  for (int i = 0; i < 2; ++i) {
    double t = *halves[i].tm, X[3];
    // The curve is cut with the plane through the half's mid point, and tm is only the start
    // value, so this tests shape and not speed.
    if (nu_x_esp_pln_it(bs, &t, halves[i].Pm, halves[i].Tm, X, 0.01 * NU_tol_dist) <= 0) return false;
    if (nu_v_dist(X, halves[i].Pm, 3) > 0.8 * tol) return false;
  }
  return true;
}

}  // namespace

void nu_qd_spsp_init(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* t0,
                     double* tm, double* t1, nu_qdata* quad)
{
  nu_set_Qm(Pm, Tm, uvmA, duvmA, uvmB, duvmB, tm, quad);
  // Pointers are stored, not values: later writes to *quad->t0 and *quad->t1 land in the caller's
  // variables, which must outlive the quad.
  quad->t0 = t0;
  quad->t1 = t1;
}

void nu_qd_spsp_Qm_add(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* tm,
                       nu_qdata* quad)
{
  nu_set_Qm(Pm, Tm, uvmA, duvmA, uvmB, duvmB, tm, quad);
}

void nu_split_qdata(const nu_qdata* quad, nu_qdata* first, nu_qdata* second)
{
  *first = nu_qdata{};
  *second = nu_qdata{};
  // The halves share the parent's storage: its mid data ends the first and starts the second.
  // Their own mid pointers stay empty until nu_qd_spsp_Qm_add sets them. Neither output may be the
  // parent, since both have just been cleared.
  first->P0 = quad->P0;
  first->T0 = quad->T0;
  first->t0 = quad->t0;
  first->P1 = second->P0 = quad->Pm;
  first->T1 = second->T0 = quad->Tm;
  first->t1 = second->t0 = quad->tm;
  second->P1 = quad->P1;
  second->T1 = quad->T1;
  second->t1 = quad->t1;
  for (int k = 0; k < 2; ++k) {
    first->uv0[k] = quad->uv0[k];
    first->duv0[k] = quad->duv0[k];
    first->uv1[k] = second->uv0[k] = quad->uvm[k];
    first->duv1[k] = second->duv0[k] = quad->duvm[k];
    second->uv1[k] = quad->uv1[k];
    second->duv1[k] = quad->duv1[k];
  }
}

// Chord lengths set the range: Pm at distance 3 from P0 and 5 from P1 gives t1 = 8 and tm = 4, the
// half of the range and not the 3 where Pm divides the length.
void nu_qd_plxsp_t(nu_qdata* quad)
{
  *quad->t0 = 0.0;
  *quad->t1 = nu_v_dist(quad->P0, quad->Pm, 3) + nu_v_dist(quad->Pm, quad->P1, 3);
  *quad->tm = *quad->t1 / 2;
}

void nu_qm_init_uv(double f, const double* uv0, const double* duv0, const double* uv1, const double* duv1,
                   double* out)
{
  const double d = nu_v_dist(uv0, uv1, 2) / 3;
  // For ends this close the tangents add nothing useful, so a straight blend is enough.
  if (d < NU_tol_dist) {
    nu_V_aApbB(1 - f, uv0, f, uv1, out, 2);
    return;
  }
  // A cubic Bezier with the end directions as handles a third of the distance long. From (0, 0) to
  // (3, 0) with directions (0, 1) and (0, -1), f = 0.5 gives (1.5, 0.75).
  double b[4][2];
  nu_V_copy(uv0, b[0], 2);
  nu_V_ApbB(uv0, d, duv0, b[1], 2);
  nu_V_AmbB(uv1, d, duv1, b[2], 2);
  nu_V_copy(uv1, b[3], 2);
  for (int level = 3; level > 0; --level)
    for (int i = 0; i < level; ++i) nu_V_aApbB(1 - f, b[i], f, b[i + 1], b[i], 2);
  nu_V_copy(b[0], out, 2);
}

int nu_pln_quad_midchd(const double* P0, const double* A, const double* B, const double* P1, int mode, double* Q,
                       double* N)
{
  double chord[3], c[3];
  nu_V_AmB(P1, P0, chord, 3);
  const double length = nu_v_len(chord, 3);
  if (length < NU_tol_mach) return 0;
  nu_V_aA(1 / length, chord, c, 3);
  nu_V_mid(P0, P1, Q, 3);
  double n[3] = {};
  if (mode == 1) {
    double QA[3], side[3];
    nu_V_AmB(A, Q, QA, 3);
    nu_V_AxB(chord, QA, side);
    // This is the chord without its part along QA, so the plane contains Q and A and is square to
    // the plane of P0, A and P1. Chord (2, 0, 0) and QA (0, 1, 0) give side (0, 0, 2) and n (2, 0,
    // 0).
    nu_V_AxB(QA, side, n);
  } else if (mode == 2) {
    double QA[3], QB[3];
    nu_V_AmB(A, Q, QA, 3);
    nu_V_AmB(B, Q, QB, 3);
    // Normal of the plane through Q, A and B.
    nu_V_AxB(QB, QA, n);
  }
  const double len = nu_v_len(n, 3);
  // A normal more than about 75 degrees away from the chord would give a plane nearly along the
  // span, so the chord takes over. The sign is not adjusted: N may point against the chord.
  if (mode == 0 || len < NU_tol_mach || std::fabs(nu_v_dot(n, c, 3)) < 0.25 * len) {
    nu_V_copy(c, N, 3);
  } else {
    nu_V_aA(1 / len, n, N, 3);
  }
  return 1;
}

int nu_q_line_qd(const nu_qdata* q, double tol)
{
  // Testing the ends against the tangent at Pm as well shows a mid tangent that turns away even
  // when Pm lies on the chord.
  return nu_dist_pt_to_ray(q->Pm, q->P0, q->T0, 3) < tol && nu_dist_pt_to_ray(q->Pm, q->P1, q->T1, 3) < tol &&
                 nu_dist_pt_to_ray(q->P0, q->Pm, q->Tm, 3) < tol && nu_dist_pt_to_ray(q->P1, q->Pm, q->Tm, 3) < tol
             ? 1
             : 0;
}

int nu_q_qd_flat(const nu_qdata* q, double tol)
{
  const double tol2 = tol * tol;
  // Three coinciding points are accepted here, because the order tests below could not pass for
  // them.
  if (nu_v_dist2(q->P0, q->P1, 3) < NU_tol_dist2 && nu_v_dist2(q->P0, q->Pm, 3) < NU_tol_dist2 &&
      nu_v_dist2(q->Pm, q->P1, 3) < NU_tol_dist2)
    return 1;
  double foot[3];
  const double ahead = nu_v_difdot(q->Pm, q->P0, q->T0, 3);
  nu_V_ApbB(q->P0, ahead, q->T0, foot, 3);
  // Pm must be ahead of P0 along T0 and, further down, behind P1 along T1. Ends (0, 0, 0) and (10,
  // 0, 0), both tangents (1, 0, 0), Pm (5, 0.01, 0) and tol 0.02 give ahead 5 and behind -5 and
  // count as flat.
  if (ahead < NU_tol_dist || nu_v_dist2(q->Pm, foot, 3) > tol2) return 0;
  const double behind = nu_v_difdot(q->Pm, q->P1, q->T1, 3);
  nu_V_ApbB(q->P1, behind, q->T1, foot, 3);
  if (behind > -NU_tol_dist || nu_v_dist2(q->Pm, foot, 3) > tol2) return 0;
  const double length = nu_v_dist(q->P0, q->P1, 3);
  if (length < NU_tol_dist) return 1;
  double c[3];
  nu_V_AmB(q->P1, q->P0, c, 3);
  nu_V_aA(1 / length, c, c, 3);
  const double s = nu_v_difdot(q->Pm, q->P0, c, 3);
  if (s < NU_tol_dist || s > length - NU_tol_dist) return 0;
  nu_V_ApbB(q->P0, s, c, foot, 3);
  return nu_v_dist2(q->Pm, foot, 3) <= tol2 ? 1 : 0;
}

int nu_qd_spsp_qtype_set(int mode, int shape, nu_qdata* quad, double tol)
{
  // A shape takes precedence here; straightness is tested only without one.
  quad->qtype = mode > 0 && shape ? mode + 1 : (nu_q_line_qd(quad, tol) ? 1 : 0);
  return quad->qtype;
}

int nu_qd_qtype_set(int mode, int shape, nu_qdata* quad, double tol)
{
  // Flatness comes first, so a flat quad is type 1 even when it has a shape. Otherwise mode 1
  // gives 2, mode 2 gives 3, and 0 means neither flat nor shaped.
  quad->qtype = nu_q_qd_flat(quad, tol) ? 1 : (mode > 0 && shape ? mode + 1 : 0);
  return quad->qtype;
}

int nu_qd_spsp_mid(nu_srfdat* A, nu_qdata* quad, nu_srfdat* B, const double* Q, const double* N, int* status)
{
  *status = 0;
  // Start positions along the span, tried from the middle outwards until the iteration converges.
  // The one that worked also sets tm: 0.45 on [2, 6] gives 3.8.
  static const double fractions[] = {0.5, 0.45, 0.55, 0.4, 0.6, 0.25, 0.75, 0.125, 0.875};
  for (double f : fractions) {
    nu_qm_init_uv(f, quad->uv0[0], quad->duv0[0], quad->uv1[0], quad->duv1[0], A->uv);
    nu_qm_init_uv(f, quad->uv0[1], quad->duv0[1], quad->uv1[1], quad->duv1[1], B->uv);
    if (nu_x_sspl_it(A, B, Q, N, quad->Pm, 0.01 * NU_tol_dist) <= 0) continue;
    // After convergence a failure is final and no further start is tried. If none converges, the
    // result is 0 with *status 0.
    if (!nu_eval_srfd_spsp(A)) return fail(1, status);
    if (!nu_eval_srfd_spsp(B)) return fail(2, status);
    nu_V_mid(A->P, B->P, quad->Pm, 3);
    if (nu_set_ssx_dir(B->N, A->N, quad->Tm) != 0) return fail(3, status);
    nu_V_copy(A->uv, quad->uvm[0], 2);
    nu_V_copy(B->uv, quad->uvm[1], 2);
    nu_set_ssx_pdir(quad->Tm, A->Pu, A->Pv, quad->duvm[0], status);
    if (*status) return 0;
    nu_set_ssx_pdir(quad->Tm, B->Pu, B->Pv, quad->duvm[1], status);
    if (*status) return 0;
    *quad->tm = *quad->t0 + (*quad->t1 - *quad->t0) * f;
    return 1;
  }
  return 0;
}

nu_spline* nu_bs_spsp_init(nu_srfdat* A, nu_srfdat* B, nu_qdata* quad, double tol, int* status)
{
  TwoSurfaces two{A, B};
  const nu_qd_mid_src src = twoSurfaceSource(&two);
  return nu_bs_qd_init(&src, quad, tol, status);
}

int nu_bs_spsp_ext(nu_spline* bs, nu_srfdat* A, nu_srfdat* B, nu_qdata* quad, double tol, int* status)
{
  TwoSurfaces two{A, B};
  const nu_qd_mid_src src = twoSurfaceSource(&two);
  return nu_bs_qd_ext(bs, &src, quad, tol, status);
}

int nu_bs_spsp_fit(int depth, nu_spline* bs, nu_srfdat* A, nu_srfdat* B, double tol, nu_qdata* quad, int* status)
{
  TwoSurfaces two{A, B};
  const nu_qd_mid_src src = twoSurfaceSource(&two);
  return nu_bs_qd_fit(depth, bs, &src, tol, quad, status);
}

nu_spline* nu_bs_qd_init(const nu_qd_mid_src* src, nu_qdata* quad, double tol, int* status)
{
  QuadSpan s;
  if (!shapeSpan(src, quad, tol, true, &s, status)) return nullptr;
  placeInnerPoints(quad, &s);
  nu_spline* bs = nu_bs_cub_rB(quad->P0, s.A, s.B, quad->P1, s.w1, s.w2, *quad->t0, *quad->t1, 3);
  // The current node marks the span that nu_bs_qd_fit will refine.
  if (bs) bs->node = bs->node0;
  return bs;
}

int nu_bs_qd_ext(nu_spline* bs, const nu_qd_mid_src* src, nu_qdata* quad, double tol, int* status)
{
  if (!bs || bs->m != 3 || bs->rat != 1 || bs->dim != 3 || !bs->noden) return 0;
  QuadSpan s;
  if (!shapeSpan(src, quad, tol, true, &s, status)) return 0;
  placeInnerPoints(quad, &s);
  nu_cnode* last = lastNode(bs);
  // The quad's parameters start at 0 after shapeSpan and are moved to the spline's end: te = 5 and
  // a length of 2 give 5, 6 and 7.
  const double te = *last->t, d = *quad->t1 - *quad->t0;
  *quad->t0 = te;
  *quad->tm = te + d / 2;
  *quad->t1 = te + d;
  double a[4], b[4], e[4];
  setPoint(a, s.A, s.w1);
  setPoint(b, s.B, s.w2);
  setPoint(e, quad->P1, 1.0);
  // P0 is not stored, so the quad must start at the spline's last control point.
  insertSpanNodes(last, a, b, e, te + d);
  bs->noden = last->next;
  // The old last node starts the new span, ready for nu_bs_qd_fit.
  bs->node = last;
  bs->n += 3;
  nu_boxdel(O(bs));
  return 1;
}

int nu_bs_qd_fit(int depth, nu_spline* bs, const nu_qd_mid_src* src, double tol, nu_qdata* quad, int* status)
{
  // The quad must come from nu_bs_qd_init, nu_bs_qd_ext or the level above, with Pm, tm and qtype
  // set and bs->node at the start of its span. A result of 0 can leave the spline partly refined.
  if (depth > src->max_depth) return 0;
  nu_qdata half[2];
  nu_split_qdata(quad, &half[0], &half[1]);
  // Mid data of both halves lives in this frame; deeper calls point into it and return before it
  // goes.
  double Pm[2][3], Tm[2][3], uvA[2][2], duvA[2][2], uvB[2][2], duvB[2][2], tm[2];
  for (int i = 0; i < 2; ++i) nu_qd_spsp_Qm_add(Pm[i], Tm[i], uvA[i], duvA[i], uvB[i], duvB[i], &tm[i], &half[i]);
  // Halfway values to begin with; the two-surface source replaces them with the parameter of the
  // start that converged.
  tm[0] = (*quad->t0 + *quad->tm) / 2;
  tm[1] = (*quad->tm + *quad->t1) / 2;
  QuadSpan span[2];
  for (int i = 0; i < 2; ++i)
    if (!shapeSpan(src, &half[i], tol, false, &span[i], status)) return 0;

  nu_cnode* c = bs->node;
  if (src->through_mids) {
    if (spanThroughMids(bs, quad, half, tol)) {
      if (src->leaf) src->leaf(src->data, quad);
      return 1;
    }
  } else {
    // All three quads must be flat: a flat parent alone could hide an S-bend that shows only at
    // the halves' mid points.
    if (quad->qtype == 1 && half[0].qtype == 1 && half[1].qtype == 1) {
      makeStraight(c, quad);
      nu_boxdel(O(bs));
      if (src->leaf) src->leaf(src->data, quad);
      return 1;
    }
    // Type 0 has no shape to compare and is always split.
    if (quad->qtype > 1 && spanMeetsHalves(bs, half, tol)) {
      if (src->leaf) src->leaf(src->data, quad);
      return 1;
    }
  }

  for (int i = 0; i < 2; ++i) placeInnerPoints(&half[i], &span[i]);
  // The old inner nodes become those of the second half, and the first half is inserted before
  // them: c, a, b, Pm, then these two and P1. They are written before the insertion, which changes
  // c->next.
  setPoint(c->next->Pw, span[1].A, span[1].w1);
  setPoint(c->next->next->Pw, span[1].B, span[1].w2);
  double a[4], b[4], e[4];
  setPoint(a, span[0].A, span[0].w1);
  setPoint(b, span[0].B, span[0].w2);
  setPoint(e, quad->Pm, 1.0);
  nu_cnode* middle = insertSpanNodes(c, a, b, e, *quad->tm);
  bs->n += 3;
  nu_boxdel(O(bs));

  // Each call takes its span from bs->node, and the first one moves it, so it is set again for the
  // second half. middle stays valid because refining only adds nodes.
  bs->node = c;
  if (!nu_bs_qd_fit(depth + 1, bs, src, tol, &half[0], status)) return 0;
  bs->node = middle;
  return nu_bs_qd_fit(depth + 1, bs, src, tol, &half[1], status);
}
