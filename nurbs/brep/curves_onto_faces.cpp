// Curves onto faces and shells as tedge lists: the crossing list of a
// curve against a face, its inside pieces as new tedges, and the entry
// points over curve pairs, single curves, splines and shells.

#include "nurbs/brep/curves_onto_faces.h"

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/pcurve_sides.h"
#include "nurbs/brep/pcurve_tedge_crossings.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/curve_pairs.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>

namespace {

namespace curve_ends {

// False for a null curve or one without a domain, and d is then not to be relied on. nu_2crv_x_bnd
// uses this to tell whether a 3-D curve was given.
bool domainOf(nu_curve* c, double* d) { return c && nu_domain(O(c), d) == 0; }

void startPoint(nu_curve* c, double* P)
{
  double d[2] = {0, 0}, buf[4] = {};
  domainOf(c, d);
  nu_eval1_0(d[0], O(c), buf);
  for (int k = 0; k < 3; ++k) P[k] = buf[k];
}

void endPoint(nu_curve* c, double* P)
{
  double d[2] = {0, 0}, buf[4] = {};
  domainOf(c, d);
  nu_evalb1_0(d[1], O(c), buf);
  for (int k = 0; k < 3; ++k) P[k] = buf[k];
}

// The 3-D point of the curve at t, or the pcurve's (u, v, 0).
void pointAt(nu_curve* c, double t, double* P)
{
  double buf[4] = {};
  nu_eval1_0(t, O(c), buf);
  for (int k = 0; k < 3; ++k) P[k] = k < c->dim ? buf[k] : 0.0;
}

}  // namespace curve_ends

namespace list_ends {

// The tedge is null and every tedge value is NU_CVX_NONE, which tells moveEnd and pinEnds to leave
// this end of a piece where the curve itself ends.
void curveEndRecord(nu_2cvxbnd** list, nu_face* face, nu_curve* pcurve, nu_curve* curve3, double s, double t,
                    bool atStart)
{
  double P[3], uv[3];
  // Without a 3-D curve, P is the pcurve's own (u, v, 0) at t; the caller has then set t to the
  // same value as s.
  curve_ends::pointAt(curve3 ? curve3 : pcurve, t, P);
  curve_ends::pointAt(pcurve, s, uv);
  const double none[3] = {NU_CVX_NONE, NU_CVX_NONE, NU_CVX_NONE};
  nu_2cvxbnd* r = nu_bld_2cvxbnd(list, face, nullptr, t, P, s, uv, NU_CVX_NONE, none, NU_CVX_NONE, none,
                                 NU_CVX_NONE, none, NU_CVX_NONE, NU_CVX_NONE, atStart ? -3 : 1, atStart ? 1 : 3, 1);
  // Appended at the end: the start record becomes the head.
  if (!*list || atStart) *list = r;
}

}  // namespace list_ends

namespace pieces {

// What every piece of one walk shares. status must point at an int, because addPiece writes
// through it unchecked; the entry points pass a local when their caller gave none.
struct Walk {
  nu_face* face;
  nu_curve* pcurve;
  nu_curve* curve3;  // null: the pieces' 3-D curves come from the pcurve
  bool raise;        // the 3-D curve is the piece itself at z = 0
  double tol;
  int* status;
};

// The pcurve piece's end (0 start, 1 end) moved onto the record's tedge
// point: 1 when it moved.
int moveEnd(nu_curve* piece, int end, nu_2cvxbnd* r, double tol)
{
  // A record without a tedge is a plain curve end, so there is nothing to move onto.
  if (!r->te) return 0;
  // Snapping comes first because the end is then placed on the record's pedge_uv, which should
  // already be the vertex's when the crossing is close to one.
  nu_2cvxbnd_snap_to_vertex(r, tol);
  return nu_crv_mod_soe(piece, end, NU_tol_mach10, r->pedge_uv) == 1 ? 1 : 0;
}

// The piece's 3-D curve, or null.
nu_curve* piece3d(const Walk& w, nu_curve* piece, const nu_2cvxbnd* r, const nu_2cvxbnd* n, bool moved)
{
  if (w.raise) {
    nu_curve* c = nu_crv_copy(piece, nullptr);
    nu_crv_dim_up(c, 0.0);
    return c;
  }
  // Trimming the given 3-D curve is right only while the piece still follows the original pcurve.
  // Once an end has moved, the two would no longer match, so the piece is pushed onto the surface
  // instead.
  if (w.curve3 && !moved) return nu_crv_trim(w.curve3, r->crv_t, n->crv_t);
  double d[2];
  if (!curve_ends::domainOf(piece, d)) return nullptr;
  nu_spline* bs = nullptr;
  if (jxw_pushforward(O(piece), w.face->srf, d[0], nullptr, nullptr, d[1], nullptr, nullptr, w.tol, 7, &bs) < 0 ||
      !bs)
    return nullptr;
  return nu_crv_bs(bs);
}

// The ends of the piece and its 3-D curve exactly on the records' tedge
// points.
void pinEnds(const Walk& w, nu_curve* piece, nu_curve* edge, const nu_2cvxbnd* r, const nu_2cvxbnd* n)
{
  // moveEnd worked with a small tolerance; here the tolerance is 0. Pcurve and edge are both set
  // from the same pedge_uv, the edge through the surface point there, so they agree at the end.
  // Ends without a tedge stay as they are.
  for (int end = 0; end < 2; ++end) {
    const nu_2cvxbnd* x = end == 0 ? r : n;
    if (!x->te) continue;
    nu_crv_mod_soe(piece, end, 0.0, x->pedge_uv);
    double S[4] = {};
    if (w.raise)
      S[0] = x->pedge_uv[0], S[1] = x->pedge_uv[1];
    else
      nu_eval2_0(x->pedge_uv[0], x->pedge_uv[1], O(w.face->srf), S);
    nu_crv_mod_soe(edge, end, 0.0, S);
  }
}

// Both on-edge flags are set even for a curve end without a tedge; such an end is recognised by
// its null te and its NU_CVX_NONE values.
void fillEnds(nu_tedl* rec, const nu_2cvxbnd* r, const nu_2cvxbnd* n)
{
  rec->on_start = rec->on_end = 1;
  rec->te_start = r->te;
  rec->pe_t_start = r->pedge_t;
  rec->t_start = r->edge_t;
  rec->tw_t_start = r->twin_t;
  rec->tw_uv_start[0] = r->twin_uv[0];
  rec->tw_uv_start[1] = r->twin_uv[1];
  rec->te_end = n->te;
  rec->pe_t_end = n->pedge_t;
  rec->t_end = n->edge_t;
  rec->tw_t_end = n->twin_t;
  rec->tw_uv_end[0] = n->twin_uv[0];
  rec->tw_uv_end[1] = n->twin_uv[1];
}

// One inside piece from r to n appended to *ring.
void addPiece(const Walk& w, nu_2cvxbnd* r, nu_2cvxbnd* n, nu_tedl** ring)
{
  // A piece that cannot be trimmed is dropped without touching the status, unlike one whose 3-D
  // curve fails below.
  nu_curve* piece = nu_crv_trim(w.pcurve, r->pcrv_t, n->pcrv_t);
  if (!piece) return;
  // The two results are added rather than joined with ||, so that the second end is moved even
  // when the first one was.
  const int moved = moveEnd(piece, 0, r, w.tol) + moveEnd(piece, 1, n, w.tol);
  nu_curve* edge = piece3d(w, piece, r, n, moved != 0);
  if (!edge) {
    *w.status = 1;
    nu_db_crv(&piece);
    return;
  }
  pinEnds(w, piece, edge, r, n);
  double d[2];
  // The edge takes over the piece's parameter interval, since a tedge's edge and pcurve share
  // parameters. A piece with an interval no longer than NU_tol_mach keeps the edge's own.
  if (curve_ends::domainOf(piece, d) && d[1] - d[0] > NU_tol_mach) nu_crv_chv_ln(edge, d[0], d[1]);
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(edge), w.tol, 0, -1, 0, O(piece), w.tol, nullptr);
  // The new record goes between the ring's last record and its head, so the ring keeps the order
  // along the curve while *ring stays on the first piece.
  nu_tedl* rec = nu_bld_tedl_data(*ring, *ring ? (*ring)->prev : nullptr, 0, 0, te, 1, 1, 0, 0);
  if (!*ring) *ring = rec;
  fillEnds(rec, r, n);
}

nu_tedl* walk(const Walk& w, nu_2cvxbnd* list)
{
  nu_tedl* ring = nullptr;
  if (!list || !w.pcurve) return ring;
  const std::vector<nu_2cvxbnd*> all = nu_ring::members(list);
  // Each record is paired with its successor, and the last has none, so the ring is not closed
  // from the curve's end back to its start. With records at 0, 0.3, 0.7 and 1 of which the first
  // and third have to 1, the pieces are 0 to 0.3 and 0.7 to 1.
  for (std::size_t k = 0; k + 1 < all.size(); ++k)
    if (all[k]->to == 1) addPiece(w, all[k], all[k + 1], &ring);
  return ring;
}

}  // namespace pieces

namespace shell_curves {

// The copy joins the first curve of the list that it continues or that
// continues it; true when it joined one.
bool joinToList(nu_crvs_list* list, nu_curve* copy, double tol)
{
  // On true the copy has been used up; on false it still belongs to the caller. The search stops
  // at the first join: with curves 0 to 1 and 2 to 3 in the list, a copy from 1 to 2 gives 0 to 2
  // and leaves 2 to 3 separate.
  for (nu_crvs* node = list->crvs0; node; node = node->next) {
    nu_curve* c = node->crv;
    double cs[3], ce[3], ps[3], pe[3];
    curve_ends::startPoint(c, cs);
    curve_ends::endPoint(c, ce);
    curve_ends::startPoint(copy, ps);
    curve_ends::endPoint(copy, pe);
    if (nu_v_dist(ce, ps, 3) <= tol) {
      // The ends may differ by up to tol, so the copy's start is put exactly on the curve's end
      // before the two are combined.
      nu_crv_mod_soe(copy, 0, 0.0, ce);
      nu_crv_combine(c, copy);
      nu_db_crv(&copy);
      return true;
    }
    if (nu_v_dist(cs, pe, 3) <= tol) {
      nu_crv_mod_soe(copy, 1, 0.0, cs);
      nu_crv_combine(copy, c);
      nu_db_crv(&c);
      // Here the copy is the one that grows, so the node must hold it in place of the curve just
      // freed.
      node->crv = copy;
      return true;
    }
  }
  return false;
}

}  // namespace shell_curves

namespace boundary_runs {

// The boundary point of F nearest to target: its tedge and pedge
// parameter, moved onto a vertex by the run's direction d (0: not moved).
struct Near {
  nu_tedge* te = nullptr;
  double t = 0;
  double dist = 0;
};

// Measured in the surface's parameter plane, not in 3-D.
double pedgeDistance(nu_tedge* te, double t, const double* target)
{
  double uv[4] = {};
  nu_eval1_0(t, te->pedge, uv);
  return nu_v_dist(uv, target, 2);
}

// With d 0 the plain nearest point is returned. With d 1 or -1, a point close to a vertex is
// assigned to the tedge that leaves the vertex in that direction, since both tedges there are
// equally near.
Near nearest(nu_face* F, const double* target, int d)
{
  Near best;
  for (nu_boundary* b : nu_ring::members(F->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      double pd[2];
      if (!te->pedge || nu_domain(te->pedge, pd) != 0) continue;
      // The first usable tedge's start seeds the result, so te is set even when every
      // closest-point search fails.
      if (!best.te) best = {te, pd[0], pedgeDistance(te, pd[0], target)};
      double t = pd[0];
      if (jxw_clspt_crv(te->pedge, target, 0, &t) != 0) continue;
      const double dist = pedgeDistance(te, t, target);
      if (dist < best.dist) best = {te, t, dist};
    }
  double pd[2];
  if (d == 0 || !best.te || nu_domain(best.te->pedge, pd) != 0) return best;
  // A ten-thousandth of the pedge's parameter length, but at least NU_tol_knot: 0.0002 for a pedge
  // over 0 to 2.
  const double near = std::max(1e-4 * (pd[1] - pd[0]), NU_tol_knot);
  nu_tedge* te = best.te;
  if (std::fabs(best.t - pd[0]) <= near) {
    // At this tedge's start, going forward stays on it and going backward moves to the end of the
    // previous one. The second nu_domain call overwrites pd, so pd[1] is then the previous tedge's
    // end.
    if (d == 1) best.t = pd[0];
    else if (nu_domain(te->prev->pedge, pd) == 0) best = {te->prev, pd[1], 0};
  } else if (std::fabs(best.t - pd[1]) <= near) {
    if (d == -1) best.t = pd[1];
    else if (nu_domain(te->next->pedge, pd) == 0) best = {te->next, pd[0], 0};
  } else {
    return best;
  }
  // The point may have moved to a vertex or a neighbour, so the distance the caller tests against
  // its tolerance is measured again.
  best.dist = pedgeDistance(best.te, best.t, target);
  return best;
}

// The first face of the shell on the face's surface parameters holding
// the face's inside point.
nu_face* sameParameterFace(nu_face* face, nu_shell* shell)
{
  double u = 0, v = 0;
  if (!nu_uv_f_act(face, &u, &v, NU_tol_dist2, nullptr)) return nullptr;
  const nu_srf_box dom = nu_srf_domain(face->srf);
  const double k = NU_tol_knot;
  // The point must lie inside the surface's domain by more than NU_tol_knot on every side;
  // otherwise no face is looked for.
  if (!(u > dom.u0 + k && u < dom.u1 - k && v > dom.v0 + k && v < dom.v1 - k)) return nullptr;
  double P[4] = {};
  nu_eval2_0(u, v, O(face->srf), P);
  for (nu_face* F : nu_ring::members(shell->face)) {
    double Q[4] = {};
    if (!F->srf || nu_eval2_0(u, v, O(F->srf), Q) < 0 || nu_v_dist(P, Q, 3) > NU_tol_dist) continue;
    int on = 0;
    if (nu_bnd_active(u, v, F->ob, &on) == 1) return F;
  }
  return nullptr;
}

}  // namespace boundary_runs

}  // namespace

nu_2cvxbnd* nu_2crv_x_bnd(nu_face* face, nu_curve* pcurve, nu_curve* curve3, double tol)
{
  if (!face || !pcurve) return nullptr;
  nu_2cvxbnd* list = nullptr;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      nu_2cvxbnd* found = nu_pcrv_x_te(pcurve, curve3, te, tol);
      nu_mrg_2cvxbnd(&found, &list, O(pcurve), face->srf, tol);
    }
  double s[2] = {0, 0}, t[2];
  curve_ends::domainOf(pcurve, s);
  // Without a 3-D curve the pcurve's own interval stands in for it, so curve-end records get the
  // same parameter on both.
  if (!curve_ends::domainOf(curve3, t)) t[0] = s[0], t[1] = s[1];
  const double ms = NU_tol_machsqrt;
  if (list && std::fabs(list->pcrv_t - s[0]) < ms)
    list->from = -2;
  else if (list && list->from == 5)
    list->from = -3;
  else
    list_ends::curveEndRecord(&list, face, pcurve, curve3, s[0], t[0], true);
  // The list cannot be empty here, because the start step adds a record when there was none. The
  // tests against list keep one record from serving as both start and end: a single crossing at
  // the start still gets a separate end record.
  nu_2cvxbnd* last = list->prev;
  if (last != list && std::fabs(last->pcrv_t - s[1]) < ms)
    last->to = 2;
  else if (last != list && last->to == 5)
    last->to = 3;
  else
    list_ends::curveEndRecord(&list, face, pcurve, curve3, s[1], t[1], false);
  // Runs last, once the start and end roles are in place, because it works over the finished list.
  nu_2cvxbnd_set_to_from(list, O(pcurve), face);
  return list;
}

nu_tedl* nu_2cvxbnd_to_tedls(nu_2cvxbnd** list, nu_face* face, nu_curve** pcurve, nu_curve** curve3, double tol,
                             int /*flag*/, int* status)
{
  int local = 0;
  nu_tedl* ring = nullptr;
  if (face && list && pcurve)
    ring = pieces::walk({face, *pcurve, curve3 ? *curve3 : nullptr, false, tol, status ? status : &local}, *list);
  // The inputs are freed outside the guard, so they are consumed even when a null face yields no
  // pieces.
  if (pcurve) nu_db_crv(pcurve);
  if (curve3) nu_db_crv(curve3);
  if (list) nu_db_2cvxbnd(list);
  return ring;
}

nu_tedl* nu_pcrv_to_2Dtedls(nu_face* face, nu_curve* pcurve, double tol, int* status)
{
  int local = 0;
  nu_2cvxbnd* list = nu_2crv_x_bnd(face, pcurve, nullptr, tol);
  nu_tedl* ring = pieces::walk({face, pcurve, nullptr, true, tol, status ? status : &local}, list);
  // Only the crossing list is freed; the pcurve stays the caller's.
  nu_db_2cvxbnd(&list);
  return ring;
}

nu_tedl* nu_2crvl_to_tedls(nu_face* face, nu_2crvl* pairs, double tol, int flag, int* status)
{
  int local = 0;
  int* st = status ? status : &local;
  *st = 0;
  nu_tedl* ring = nullptr;
  for (nu_2crvl* p : nu_ring::members(pairs)) {
    nu_2cvxbnd* list = nu_2crv_x_bnd(face, p->pcrv, p->crv, tol);
    // The status is only ever raised by this call, so a 1 from one pair survives the pairs after
    // it. The pair records themselves are left for the caller to free.
    nu_tedl_join(&ring, nu_2cvxbnd_to_tedls(&list, face, &p->pcrv, &p->crv, tol, flag, st));
  }
  return ring;
}

nu_tedl* nu_pcrv_or_crv_to_tedls(nu_face* face, nu_curve* pcurve, nu_curve* curve3, double tol, int flag,
                                 int* status)
{
  int local = 0;
  int* st = status ? status : &local;
  if (!face || !face->srf || (!pcurve && !curve3)) {
    *st = 1;
    return nullptr;
  }
  const double t = std::max(tol, NU_tol_dist);
  // With tol 0.01 above NU_tol_dist, a pcurve alone is pushed and cut at 0.0025, a given 3-D curve
  // at 0.01.
  const double pieceTol = curve3 ? t : t / 4;
  nu_2crvl* pairs = nullptr;
  int useFlag = flag;
  int failed = 0;
  if (pcurve && !curve3) {
    // This return leaves *status as the caller set it.
    if (nu_q_pcrv_on_srf_bnd(O(pcurve), face->srf) != 0) return nullptr;
    double d[2];
    nu_spline* bs = nullptr;
    if (nu_domain(O(pcurve), d) != 0 ||
        jxw_pushforward(O(pcurve), face->srf, d[0], nullptr, nullptr, d[1], nullptr, nullptr, t / 4, 10, &bs) < 0 ||
        !bs) {
      *st = 1;
      return nullptr;
    }
    pairs = nu_bld_2crvl(nu_crv_copy(pcurve, nullptr), nu_crv_bs(bs));
    useFlag = 0;
  } else if (pcurve) {
    pairs = nu_bld_2crvl(nu_crv_copy(pcurve, nullptr), nu_crv_copy(curve3, nullptr));
    useFlag = 1;
  } else if (nu_3d_crv_and_srf_to_2crvl(nu_crv_copy(curve3, nullptr), face->srf, flag, t, &pairs) != 0) {
    // Kept in a separate flag because nu_2crvl_to_tedls sets the status to 0 first; it is written
    // back after that call, so pairs made before the failure still become pieces.
    failed = 1;
  }
  nu_tedl* ring = nu_2crvl_to_tedls(face, pairs, pieceTol, useFlag, st);
  nu_db_2crvl(&pairs, 1);
  if (failed) *st = 1;
  return ring;
}

nu_tedl* nu_tedls_from_splines_of_crv(nu_face* face, nu_curve* curve, double tol, int flag, int* status)
{
  int local = 0;
  int* st = status ? status : &local;
  if (!face || !face->srf || !curve) {
    *st = 1;
    return nullptr;
  }
  nu_crvs_list* splines = nu_bld_crvl(nullptr);
  // Each spline becomes a curve of its own, copied so that the given curve is untouched.
  for (nu_spline* bs : nu_ring::members(curve->bs0)) nu_crvl_app_crv(splines, nu_crv_bs(nu_bs_copy(bs, nullptr, nullptr)));
  nu_2crvl* pairs = nullptr;
  nu_tedl* ring = nullptr;
  // tol is used as given here, without being raised to NU_tol_dist.
  const int projected = nu_3d_crvlist_and_srf_to_2crvl(splines, face->srf, flag, tol, &pairs);
  if (projected != 0)
    *st = projected;
  else
    ring = nu_2crvl_to_tedls(face, pairs, tol, flag, st);
  nu_db_2crvl(&pairs, 1);
  nu_db_crvl(&splines);
  return ring;
}

int nu_tedls_on_sh(nu_curve* curve, nu_shell* shell, double tol, nu_tedl** ring)
{
  if (!curve || !shell || !ring) return -1;
  int result = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    // A fresh status for each face: one that fails sets the result to 1, but the remaining faces
    // are still handled and their pieces kept.
    int st = 0;
    nu_tedl_join(ring, nu_pcrv_or_crv_to_tedls(f, nullptr, curve, tol, 0, &st));
    if (st != 0) result = 1;
  }
  return result;
}

int nu_crv_on_sh(nu_curve* curve, nu_shell* shell, double tol, nu_crvs_list** list)
{
  if (!list || *list) return -1;
  nu_tedl* ring = nullptr;
  const int result = nu_tedls_on_sh(curve, shell, tol, &ring);
  for (nu_tedl* rec : nu_ring::members(ring)) {
    nu_ob* edge = rec->tedge ? nu_edge_of_te(rec->tedge) : nullptr;
    if (!edge) continue;
    // The edge is copied because its tedge goes when the ring is freed at the end.
    nu_curve* copy = reinterpret_cast<nu_curve*>(nu_copy(edge));
    if (!copy) continue;
    if (!*list)
      *list = nu_bld_crvl(copy);
    else if (!shell_curves::joinToList(*list, copy, tol))
      nu_crvl_app_crv(*list, copy);
  }
  nu_db_tedl(&ring);
  return result;
}

int nu_map_uv_crv_to_sh_bnd(nu_face* face, nu_curve* pcurve, nu_shell* shell, nu_face** face_out, int* count,
                            nu_tedge** start_te, nu_tedge** end_te, double* start_t, double* end_t, int* direction)
{
  nu_face* fo = nullptr;
  nu_tedge *ts = nullptr, *tt = nullptr;
  int n = 0, dir = 0;
  double s0 = 0, s1 = 0;
  auto out = [&](int result) {
    if (face_out) *face_out = fo;
    if (count) *count = n;
    if (start_te) *start_te = ts;
    if (end_te) *end_te = tt;
    if (start_t) *start_t = s0;
    if (end_t) *end_t = s1;
    if (direction) *direction = dir;
    return result;
  };
  // Clears the outputs at once, so the plain returns of 0 below need not touch them; found values
  // stay in locals until the final out(1).
  out(0);
  if (!face || !face->srf || !pcurve || !shell) return 0;
  nu_face* F = boundary_runs::sameParameterFace(face, shell);
  double d[2];
  if (!F || nu_domain(O(pcurve), d) != 0) return 0;
  const nu_srf_box dom = nu_srf_domain(face->srf);
  // For a domain of 2 by 3 this is 0.0005, compared with distances in the parameter plane.
  const double t = 1e-4 * (dom.u1 - dom.u0) + 1e-4 * (dom.v1 - dom.v0);
  double S[4] = {}, E[4] = {}, M[4] = {}, D[4] = {};
  nu_eval1_0(d[0], O(pcurve), S);
  nu_evalb1_0(d[1], O(pcurve), E);
  // The weights add up to 1, so this is an interior point about two fifths along: 3.99721 on an
  // interval of 0 to 10. Its tangent D gives the run's direction, which the end searches need.
  nu_eval1_1(0.600279 * d[0] + 0.399721 * d[1], O(pcurve), M, D);
  const boundary_runs::Near m = boundary_runs::nearest(F, M, 0);
  if (!m.te || m.dist > t) return 0;
  double uv[4] = {}, T[4] = {};
  nu_eval1_1(m.t, m.te->pedge, uv, T);
  // A pcurve tangent pointing against the pedge's tangent means the run goes backward; a product
  // of exactly 0 counts as forward.
  dir = D[0] * T[0] + D[1] * T[1] < 0 ? -1 : 1;
  const boundary_runs::Near a = boundary_runs::nearest(F, S, dir);
  // The end is searched with the opposite direction, so at a vertex it falls on the tedge the run
  // arrives by, not the one after it. For a run over the second and third of four tedges, the ends
  // give those two and the count is 2.
  const boundary_runs::Near b = boundary_runs::nearest(F, E, -dir);
  // All three points must lie on one boundary, or the walk from a.te would not reach b.te.
  if (!a.te || !b.te || a.dist > t || b.dist > t || a.te->owner != m.te->owner || b.te->owner != m.te->owner) {
    dir = 0;
    return 0;
  }
  n = 1;
  // Counts both end tedges, so a run within one tedge gives 1. The limit of about a million steps
  // ends the loop if b.te is not met.
  for (nu_tedge* x = a.te; x != b.te && n <= (1 << 20); x = dir == 1 ? x->next : x->prev) ++n;
  fo = F;
  ts = a.te;
  tt = b.te;
  s0 = a.t;
  s1 = b.t;
  return out(1);
}
