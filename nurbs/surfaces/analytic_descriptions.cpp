/*
 * Derives analytic descriptions of surfaces (plane, cylinder, cone, sphere, torus, revolution)
 * from their control nets. For the round types, a row or column is viewed as a spline and its
 * circle supplies centre, radius and axis. Cylinder, cone, sphere and torus are then checked
 * against the surface's mid point, whose normal gives the sense. nu_get_srf_pro derives a record
 * once and attaches it to the surface, while nu_pro_srf fills the caller's. A revolution record
 * keeps views into the surface, so the surface's control points must outlive it.
 */
#include "nurbs/surfaces/analytic_descriptions.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/span_index.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// A surface carrying a sub-structure of this kind is refused by nu_set_pro_pln, and
// nu_get_srf_type reports 0 for it.
constexpr int kProceduralKind = 38;

// Indices count from node0, not from the first node of the grid, which lies further back when the
// degree is above 1. Walking off the border gives null.
nu_snode* gridNode(const nu_surface* s, int i, int j)
{
  nu_snode* n = s->node0;
  for (int k = 0; n && k < i; ++k) n = n->unext;
  for (int k = 0; n && k < j; ++k) n = n->vnext;
  return n;
}

// Nodes of a row (u) or column (v) of the grid.
int lineCount(const nu_surface* s, bool row) { return row ? s->nu + 2 * s->mu - 1 : s->nv + 2 * s->mv - 1; }

// A spline view over the row or column through g, its nodes in storage of
// lineCount() records: it shares the surface's control points and knot
// cells and copies nothing. 0 when the line is shorter than expected.
int buildView(const nu_surface* s, nu_snode* g, bool row, nu_spline* view, nu_cnode* nodes)
{
  const int count = lineCount(s, row);
  nu_snode* first = g;
  int position = 0;
  // The caller may pass any node of the line. The number of steps back is kept so that the view's
  // current node can be set to the same place.
  while (row ? first->uprev : first->vprev) {
    first = row ? first->uprev : first->vprev;
    ++position;
  }
  std::memset(view, 0, sizeof *view);
  // Announced before the storage is filled, and again when a view goes away, because new node
  // records can take the addresses of old ones.
  nu__span_nodes_changed();
  nu_snode* c = first;
  for (int k = 0; k < count; ++k) {
    if (!c) return 0;
    nodes[k].Pw = c->Pw;
    nodes[k].t = row ? c->u : c->v;
    nodes[k].prev = k > 0 ? &nodes[k - 1] : nullptr;
    nodes[k].next = k + 1 < count ? &nodes[k + 1] : nullptr;
    c = row ? c->unext : c->vnext;
  }
  view->id = NU_SPLINE_ID;
  view->next = view;
  view->prev = view;
  // Set without looking at the line, so ctype proves nothing about its shape.
  view->ctype = NU_CIRCLE;
  view->dim = 3;
  view->m = row ? s->mu : s->mv;
  view->n = row ? s->nu : s->nv;
  // The value -1 stands for homogeneous control points, which viewSize has to divide by their
  // weight; 1 is any other rational surface.
  view->rat = nu_srf_homogeneous(s) ? -1 : (nu_srf_rational(s) ? 1 : 0);
  view->form = row ? s->formu : s->formv;
  // With degree 3 and 5 spans there are 5 + 6 - 1 = 10 records; the first span starts at index 2
  // and the last one ends at index 7, leaving two records on either side.
  view->node0 = &nodes[view->m - 1];
  view->noden = &nodes[view->m - 1 + view->n];
  view->node = &nodes[std::min(position, count - 1)];
  return 1;
}

// A view in storage of its own for the duration of a computation.
struct LocalView {
  // A null g leaves ok false, so a neighbour that may not exist can be passed without a check. At
  // least one record is allocated to keep the storage from being empty.
  LocalView(const nu_surface* s, nu_snode* g, bool row)
      : nodes(static_cast<std::size_t>(std::max(lineCount(s, row), 1)))
  {
    ok = g && buildView(s, g, row, &bs, nodes.data());
  }
  ~LocalView() { nu__span_nodes_changed(); }
  // The spline points into the node vector, so a copy would refer to the storage of the view it
  // came from.
  LocalView(const LocalView&) = delete;
  LocalView& operator=(const LocalView&) = delete;
  nu_spline bs{};
  std::vector<nu_cnode> nodes;
  bool ok = false;
};

// Span descriptions of every span of the view (at most five kept); 0 when
// there are more than four.
int spanDescriptions(nu_spline* view, nu_sp_pro* sp, int* count)
{
  *count = 0;
  // nu_q_sp_pro works on the view's current span. The loop moves that span along and puts it back
  // on both exits, since viewCircle needs it afterwards.
  nu_cnode* saved = view->node;
  for (nu_cnode* c = view->node0; c && c != view->noden; c = c->next) {
    // Equal neighbouring knots enclose no span and do not count towards the limit of four.
    if (c->t == c->next->t) continue;
    if (*count == 4) {
      view->node = saved;
      return 0;
    }
    view->node = c;
    nu_q_sp_pro(view, &sp[(*count)++]);
  }
  view->node = saved;
  return 1;
}

// Span descriptions, then the circle of the view's current span.
int viewCircle(nu_spline* view, nu_sp_pro* sp, int* count, double* centre, double* r, double* N)
{
  // Callers that do not want the span descriptions pass null. The spans are still examined, so the
  // limit of four applies to them too.
  nu_sp_pro scratch[5];
  int local = 0;
  if (!spanDescriptions(view, sp ? sp : scratch, count ? count : &local)) return 0;
  return nu_pro_cir(view, nullptr, centre, r, N);
}

// The largest coordinate extent of the view's control points.
double viewSize(const nu_spline* view)
{
  // The box starts inside out, so the first point sets both limits.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const nu_cnode* c = view->node0; c; c = c->next) {
    if (!c->Pw) continue;
    // The homogeneous point (4, 0, 0, 2) counts as (2, 0, 0). A zero weight is replaced by 1 to
    // avoid the division.
    const double w = view->rat == -1 && c->Pw[3] != 0.0 ? c->Pw[3] : 1.0;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c->Pw[k] / w);
      hi[k] = std::max(hi[k], c->Pw[k] / w);
    }
  }
  return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// Real coordinates of the control point of grid node (i, j).
void controlPoint(const nu_surface* s, int i, int j, double* out)
{
  const nu_snode* n = gridNode(s, i, j);
  nu_V_zero(out, 3);
  if (!n || !n->Pw) return;
  const double w = nu_srf_homogeneous(s) && n->Pw[s->dim] != 0.0 ? n->Pw[s->dim] : 1.0;
  for (int k = 0; k < s->dim && k < 3; ++k) out[k] = n->Pw[k] / w;
}

// The sense from s = (radial part) . n against the expected size l.
int senseOf(double s, double l, double tol)
{
  // For a unit normal along the radius, s is l or -l. With l = 5 and a small tolerance, 5 gives 1,
  // -5 gives -1, and 3 gives 0, which the callers treat as a failed description.
  if (s > l - tol && s <= l + tol) return 1;
  if (s > -l - tol && s <= -l + tol) return -1;
  return 0;
}

// Reference direction: point - centre minus its axial part, normalised.
int referenceDirection(const double* point, const double* centre, const double* axis, double* ref)
{
  // With the centre at the origin and the axis along z, the point (3, 0, 7) gives (1, 0, 0). A
  // point on the axis has no such direction, and the result is 0.
  double d[3];
  nu_V_AmB(point, centre, d, 3);
  nu_V_ApbB(d, -nu_v_dot(d, axis, 3), axis, d, 3);
  return nu_V_unit_eps(d, ref, 3, NU_tol_dist);
}

bool procedural(const nu_surface* s)
{
  return nu_sub_str_get(const_cast<nu_sub_str**>(&s->sub), kProceduralKind) != nullptr;
}

// 0 means that the type has no description here. Planar quadrilaterals share the record of planes.
int kindOfType(int type)
{
  switch (type) {
  case NU_PLANE:
  case NU_PLNQUAD: return NU_PRO_PLN_KIND;
  case NU_CYLINDER: return NU_PRO_CYL_KIND;
  case NU_CONE: return NU_PRO_CNE_KIND;
  case NU_SPHERE: return NU_PRO_SPH_KIND;
  case NU_TORUS: return NU_PRO_TOR_KIND;
  case NU_SRF_REV: return NU_PRO_SRV_KIND;
  default: return 0;
  }
}

std::size_t recordSize(int kind)
{
  switch (kind) {
  case NU_PRO_PLN_KIND: return sizeof(nu_pro_pln);
  case NU_PRO_CYL_KIND: return sizeof(nu_pro_cyl);
  case NU_PRO_CNE_KIND: return sizeof(nu_pro_cne);
  case NU_PRO_SPH_KIND: return sizeof(nu_pro_sph);
  case NU_PRO_TOR_KIND: return sizeof(nu_pro_tor);
  default: return sizeof(nu_pro_srv);
  }
}

// Must pair each kind with the same record type as recordSize, because every setter clears the
// whole record before filling it.
int fill(nu_surface* s, int kind, void* record)
{
  switch (kind) {
  case NU_PRO_PLN_KIND: return nu_set_pro_pln(s, static_cast<nu_pro_pln*>(record));
  case NU_PRO_CYL_KIND: return nu_set_pro_cyl(s, static_cast<nu_pro_cyl*>(record));
  case NU_PRO_CNE_KIND: return nu_set_pro_cne(s, static_cast<nu_pro_cne*>(record));
  case NU_PRO_SPH_KIND: return nu_set_pro_sph(s, static_cast<nu_pro_sph*>(record));
  case NU_PRO_TOR_KIND: return nu_set_pro_tor(s, static_cast<nu_pro_tor*>(record));
  default: return nu_set_pro_srv(s, static_cast<nu_pro_srv*>(record));
  }
}

// The revolution record owns two node arrays, which have to go before the block holding their
// pointers.
void destroyRevolution(void** data, int size)
{
  if (!data || !*data) return;
  nu_clr_pro_srv(static_cast<nu_pro_srv*>(*data));
  nu_dal_mem(data, static_cast<std::size_t>(size));
}

}  // namespace

int nu_set_pro_pln(nu_surface* s, nu_pro_pln* out)
{
  if (!s || !out || !nu_q_pln(s) || procedural(s)) return 0;
  double P[3], N[3];
  if (!nu_q_srf_plnr(s, NU_tol_dist, P, N)) return 0;
  std::memset(out, 0, sizeof *out);
  out->srf = s;
  out->kind = 1;
  out->prll = nu_q_pln_prll(s);
  // A planar quadrilateral gets only a point and a normal; U, V and the products stay 0 from the
  // clearing above.
  if (s->stype == NU_PLNQUAD) {
    if (nu_eval_srf_norm_mid(s, out->P, out->N) < 0) return 0;
    return 1;
  }
  double P00[3], P10[3], P01[3], P11[3];
  controlPoint(s, 0, 0, P00);
  controlPoint(s, 1, 0, P10);
  controlPoint(s, 0, 1, P01);
  controlPoint(s, 1, 1, P11);
  double U[3], V[3], Ud[3], Vd[3];
  nu_V_AmB(P10, P00, U, 3);
  nu_V_AmB(P01, P00, V, 3);
  // Both sides are scaled by the longer one, which makes the test on N independent of the
  // surface's size. Sides (10, 0, 0) and (0, 5, 0) give a normal of length 0.5.
  double d = std::max(nu_v_len(U, 3), nu_v_len(V, 3));
  if (d < NU_tol_mach10) return 0;
  nu_V_aA(1 / d, U, Ud, 3);
  nu_V_aA(1 / d, V, Vd, 3);
  nu_V_AxB(Ud, Vd, N);
  // The first corner of the net is degenerate when its sides are parallel or one has collapsed.
  // The opposite corner of the same cell is then tried, and U and V are replaced by its sides,
  // while P remains the first corner.
  if (nu_v_len(N, 3) <= NU_tol_dist) {
    nu_V_AmB(P11, P01, U, 3);
    nu_V_AmB(P11, P10, V, 3);
    d = std::max(nu_v_len(U, 3), nu_v_len(V, 3));
    if (d < NU_tol_mach10) return 0;
    nu_V_aA(1 / d, U, Ud, 3);
    nu_V_aA(1 / d, V, Vd, 3);
    nu_V_AxB(Ud, Vd, N);
    if (!nu_V_unit_eps(N, N, 3, NU_tol_dist)) return 0;
  } else {
    nu_V_norm(N, 3);
  }
  nu_V_copy(P00, out->P, 3);
  nu_V_copy(U, out->U, 3);
  nu_V_copy(V, out->V, 3);
  nu_V_copy(N, out->N, 3);
  out->uu = nu_v_dot(U, U, 3);
  out->vv = nu_v_dot(V, V, 3);
  out->uv = nu_v_dot(U, V, 3);
  // Zero for parallel sides and negative otherwise: U = (2, 0, 0) and V = (0, 3, 0) give 0 - 4 * 9
  // = -36.
  out->det = out->uv * out->uv - out->uu * out->vv;
  return 1;
}

int nu_set_pro_cyl(nu_surface* s, nu_pro_cyl* out)
{
  if (!s || !out || s->stype != NU_CYLINDER || s->dim != 3) return 0;
  std::memset(out, 0, sizeof *out);
  out->srf = s;
  // Degree 1 in u means that the straight lines run in u and the circles in v, so a column is
  // fitted. Otherwise the roles are exchanged.
  const bool alongV = s->mu == 1;
  out->kind = alongV ? 1 : 2;
  LocalView view(s, s->node0, !alongV);
  if (!view.ok) return 0;
  double P00[3], P1[3], A[3], N[3];
  controlPoint(s, 0, 0, P00);
  controlPoint(s, alongV ? 1 : 0, alongV ? 0 : 1, P1);
  nu_V_AmB(P1, P00, A, 3);
  if (!viewCircle(&view.bs, out->sp, &out->nsp, out->base, &out->r, N)) return 0;
  const double L = nu_v_len(A, 3);
  if (L <= 0) return 0;
  nu_V_ApB(out->base, A, out->top, 3);
  nu_V_aA(1 / L, A, out->axis, 3);
  out->h = L;
  double M[3], n[3];
  if (nu_eval_srf_norm_mid(s, M, n) < 0) return 0;
  // Stricter than the other setters, which allow the full NU_tol_dist.
  const double t = 0.1 * NU_tol_dist;
  double w[3], g[3];
  nu_V_AmB(M, out->base, w, 3);
  const double h = nu_v_dot(w, out->axis, 3);
  // The mid point has to lie halfway up and at distance r from the axis. With the base at the
  // origin, axis z, r = 2 and height 10, the point (2, 0, 5) passes both tests.
  if (std::fabs(h - L / 2) > t) return 0;
  nu_V_ApbB(w, -h, out->axis, g, 3);
  if (std::fabs(nu_v_len(g, 3) - out->r) > t) return 0;
  out->sense = senseOf(nu_v_dot(g, n, 3), out->r, t);
  return out->sense != 0;
}

int nu_set_pro_cne(nu_surface* s, nu_pro_cne* out)
{
  if (!s || !out || s->stype != NU_CONE || s->dim != 3) return 0;
  std::memset(out, 0, sizeof *out);
  out->srf = s;
  const bool alongV = s->mu == 1;
  out->kind = alongV ? 3 : 0;
  const int pole = alongV ? s->poleu : s->polev;
  LocalView V0(s, s->node0, !alongV);
  LocalView V1(s, alongV ? s->node0->unext : s->node0->vnext, !alongV);
  if (!V0.ok || !V1.ok) return 0;
  double N[3];
  // The larger end is fitted first because it cannot be the apex. The smaller end may be collapsed
  // to a point; it then gets radius 0 and its control point as centre, since no circle could be
  // fitted there.
  if (viewSize(&V0.bs) > viewSize(&V1.bs)) {
    if (!viewCircle(&V0.bs, out->sp, &out->nsp, out->C1, &out->r1, N)) return 0;
    if (pole == 2) {
      out->r2 = 0;
      controlPoint(s, alongV ? 1 : 0, alongV ? 0 : 1, out->C2);
    } else if (!viewCircle(&V1.bs, nullptr, nullptr, out->C2, &out->r2, N)) {
      return 0;
    }
  } else {
    if (!viewCircle(&V1.bs, out->sp, &out->nsp, out->C2, &out->r2, N)) return 0;
    if (pole == 1) {
      out->r1 = 0;
      controlPoint(s, 0, 0, out->C1);
    } else if (!viewCircle(&V0.bs, nullptr, nullptr, out->C1, &out->r1, N)) {
      return 0;
    }
  }
  nu_V_AmB(out->C2, out->C1, out->axis, 3);
  const double L = nu_v_len(out->axis, 3);
  if (L < NU_tol_dist) return 0;
  nu_V_aA(1 / L, out->axis, out->axis, 3);
  out->h = L;
  // The record keeps r1 as the smaller radius, so the axis points towards the wide end. Kind
  // remembers the exchange: 3 becomes 1 for lines in u, and 0 becomes 2 for lines in v.
  if (out->r1 > out->r2) {
    std::swap(out->r1, out->r2);
    nu_V_swap(out->C1, out->C2, 3);
    nu_V_neg(out->axis, out->axis, 3);
    out->kind = out->kind == 3 ? 1 : 2;
  }
  // Equal radii would describe a cylinder, not a cone.
  if (std::fabs(out->r1 - out->r2) < NU_tol_mach10) return 0;
  double M[3], n[3];
  if (nu_eval_srf_norm_mid(s, M, n) < 0) return 0;
  const double tol = NU_tol_dist;
  double w[3], g[3];
  nu_V_AmB(M, out->C1, w, 3);
  const double h = nu_v_dot(w, out->axis, 3);
  if (std::fabs(h - L / 2) > tol) return 0;
  nu_V_ApbB(w, -h, out->axis, g, 3);
  const double q = (out->r1 + out->r2) / 2;
  const double dr = out->r2 - out->r1;
  // The normal leans away from the radial direction by the half angle, which shortens the expected
  // product. For r1 = 0, r2 = 3 and L = 4, q is 1.5, the root is 1.25 and l is 1.2.
  const double l = q / std::sqrt(dr * dr / (L * L) + 1);
  out->sense = senseOf(nu_v_dot(g, n, 3), l, tol);
  return out->sense != 0;
}

int nu_set_pro_sph(nu_surface* s, nu_pro_sph* out)
{
  if (!s || !out || s->stype != NU_SPHERE || s->dim != 3) return 0;
  std::memset(out, 0, sizeof *out);
  out->srf = s;
  nu_snode *rowNode = s->node0, *colNode = s->node0;
  // The line at a pole may be a single point and has no circle, so the next line in is used for
  // the parallels. Kind 1 has its parallels in u, kind 2 in v.
  if (s->polev > 0) {
    out->kind = 1;
    rowNode = s->node0->vnext;
  } else if (s->poleu > 0) {
    out->kind = 2;
    colNode = s->node0->unext;
  }
  LocalView row(s, rowNode, true), col(s, colNode, false);
  if (!row.ok || !col.ok) return 0;
  double Nu[3], Nv[3];
  if (!viewCircle(&row.bs, out->spu, &out->nspu, out->cu, &out->ru, Nu)) return 0;
  if (!viewCircle(&col.bs, out->spv, &out->nspv, out->cv, &out->rv, Nv)) return 0;
  // With no pole to tell the directions apart, the second row decides: the answer 3 makes the rows
  // parallels, and any other result, or a missing row, makes them meridians.
  if (out->kind == 0) {
    LocalView second(s, s->node0->vnext, true);
    nu_sp_pro pro;
    out->kind = second.ok && nu_q_sp_pro(&second.bs, &pro) == 3 ? 1 : 2;
  }
  double seam[3];
  // A meridian is a great circle, so its centre and radius are those of the sphere. The parallel
  // contributes only the axis.
  if (out->kind == 1) {
    nu_V_copy(out->cv, out->ctr, 3);
    nu_V_copy(Nu, out->axis, 3);
    out->R = out->rv;
    // One step away from the first corner, which may sit at a pole and so on the axis, where
    // referenceDirection fails.
    controlPoint(s, 0, 1, seam);
  } else {
    nu_V_copy(out->cu, out->ctr, 3);
    nu_V_copy(Nv, out->axis, 3);
    out->R = out->ru;
    controlPoint(s, 1, 0, seam);
  }
  if (!referenceDirection(seam, out->ctr, out->axis, out->ref)) return 0;
  double M[3], n[3], d[3];
  if (nu_eval_srf_norm_mid(s, M, n) < 0) return 0;
  nu_V_AmB(M, out->ctr, d, 3);
  if (std::fabs(nu_v_len(d, 3) - out->R) > NU_tol_dist) return 0;
  out->sense = senseOf(nu_v_dot(d, n, 3), out->R, NU_tol_dist);
  return out->sense != 0;
}

int nu_set_pro_tor(nu_surface* s, nu_pro_tor* out)
{
  if (!s || !out || s->stype != NU_TORUS || s->dim != 3) return 0;
  std::memset(out, 0, sizeof *out);
  out->srf = s;
  LocalView row(s, s->node0, true), col(s, s->node0, false), second(s, s->node0->vnext, true);
  if (!row.ok || !col.ok) return 0;
  double Nu[3], Nv[3];
  if (!viewCircle(&row.bs, out->spu, &out->nspu, out->cu, &out->ru, Nu)) return 0;
  if (!viewCircle(&col.bs, out->spv, &out->nspv, out->cv, &out->rv, Nv)) return 0;
  nu_sp_pro pro;
  out->kind = second.ok && nu_q_sp_pro(&second.bs, &pro) == 3 ? 1 : 2;
  // One family of circles is centred on the axis, the other on the tube's centre line. Kind tells
  // which is which.
  const double* axisPoint = out->kind == 1 ? out->cu : out->cv;
  const double* tube = out->kind == 1 ? out->cv : out->cu;
  nu_V_copy(out->kind == 1 ? Nu : Nv, out->axis, 3);
  out->r = out->kind == 1 ? out->rv : out->ru;
  double d[3];
  nu_V_AmB(tube, axisPoint, d, 3);
  // The axis point is slid to the height of the tube's centre. From (0, 0, 1) on the z axis and a
  // tube centre (5, 0, 0) this gives the centre (0, 0, 0) and R = 5.
  nu_V_ApbB(axisPoint, nu_v_dot(d, out->axis, 3), out->axis, out->ctr, 3);
  nu_V_AmB(tube, out->ctr, out->rad, 3);
  out->R = nu_v_len(out->rad, 3);
  if (out->R < NU_tol_dist) return 0;
  nu_V_aA(1 / out->R, out->rad, out->rad, 3);
  double M[3], n[3], dir[3], X[3], e[3];
  if (nu_eval_srf_norm_mid(s, M, n) < 0) return 0;
  if (!referenceDirection(M, out->ctr, out->axis, dir)) return 0;
  // X is the tube's centre at the angle of the mid point M, so M must lie at distance r from it,
  // and the normal is compared with the direction from X to M.
  nu_V_ApbB(out->ctr, out->R, dir, X, 3);
  nu_V_AmB(M, X, e, 3);
  if (std::fabs(nu_v_len(e, 3) - out->r) > NU_tol_dist) return 0;
  out->sense = senseOf(nu_v_dot(e, n, 3), out->r, NU_tol_dist);
  return out->sense != 0;
}

int nu_set_pro_srv(nu_surface* s, nu_pro_srv* out)
{
  if (!s || !out || s->stype != NU_SRF_REV || s->dim != 3) return 0;
  std::memset(out, 0, sizeof *out);
  out->srf = s;
  nu_snode *rowNode = s->node0, *colNode = s->node0;
  if (s->polev >= 1) {
    out->kind = 1;
    rowNode = s->node0->vnext;
  } else if (s->poleu >= 1) {
    out->kind = 2;
    colNode = s->node0->unext;
  }
  out->rowCount = lineCount(s, true);
  out->colCount = lineCount(s, false);
  // These views stay in the record, so their nodes are allocated instead of borrowed from a
  // LocalView. Every failure below has to release them through nu_clr_pro_srv.
  out->rowNodes = static_cast<nu_cnode*>(nu_al_mem(sizeof(nu_cnode) * out->rowCount));
  out->colNodes = static_cast<nu_cnode*>(nu_al_mem(sizeof(nu_cnode) * out->colCount));
  if (!rowNode || !colNode || !buildView(s, rowNode, true, &out->row, out->rowNodes) ||
      !buildView(s, colNode, false, &out->col, out->colNodes)) {
    nu_clr_pro_srv(out);
    return 0;
  }
  // A family that nu_type_conic does not answer with 3 cannot be the parallels. If neither does,
  // the second test wins and the rows are taken.
  if (out->kind == 0) {
    if (nu_type_conic(&out->row) != 3) out->kind = 2;
    if (nu_type_conic(&out->col) != 3) out->kind = 1;
  }
  if (out->kind == 0) {
    // Both families are circles: the parallels lie in more nearly parallel planes.
    double normals[4][3];
    // Normals 0 and 1 belong to the first two rows, 2 and 3 to the first two columns, each from
    // three control points. Three points in line have no normal, and the description is given up.
    for (int k = 0; k < 4; ++k) {
      const bool rowNormal = k < 2;
      const int line = k % 2;
      double A[3], B[3], C[3], a[3], c[3];
      for (int i = 0; i < 3; ++i) {
        double* P = i == 0 ? A : (i == 1 ? B : C);
        controlPoint(s, rowNormal ? i : line, rowNormal ? line : i, P);
      }
      nu_V_AmB(A, B, a, 3);
      nu_V_AmB(C, B, c, 3);
      nu_V_AxB(a, c, normals[k]);
      if (!nu_V_unit_eps(normals[k], normals[k], 3, NU_tol_dist)) {
        nu_clr_pro_srv(out);
        return 0;
      }
    }
    // Planes of parallels share one normal, while meridian planes turn about the axis. If both
    // rows have the normal (0, 0, 1), d1 is 0, and any spread in the columns selects kind 1.
    const double d1 = nu_v_dist2(normals[0], normals[1], 3), d2 = nu_v_dist2(normals[2], normals[3], 3);
    out->kind = d2 > d1 ? 1 : 2;
  }
  nu_spline* parallel = out->kind == 1 ? &out->row : &out->col;
  double seam[3];
  controlPoint(s, out->kind == 1 ? 0 : 1, out->kind == 1 ? 1 : 0, seam);
  if (!viewCircle(parallel, out->sp, &out->nsp, out->cp, &out->r, out->axis) ||
      !referenceDirection(seam, out->cp, out->axis, out->ref)) {
    nu_clr_pro_srv(out);
    return 0;
  }
  return 1;
}

void nu_srf_drop_pro(nu_surface* srf)
{
  if (!srf) return;
  // Every kind is removed, not just the one matching stype, since the type may have changed after
  // a record was attached. The loop relies on the kind numbers being consecutive.
  for (int kind = NU_PRO_PLN_KIND; kind <= NU_PRO_SRV_KIND; ++kind) nu_sub_str_del(&srf->sub, kind);
}

void nu_clr_pro_srv(nu_pro_srv* pro)
{
  if (!pro) return;
  // nu_dal_mem takes the address of a void pointer, hence the copies; the members are reset
  // separately. The record itself is left to its owner.
  void* row = pro->rowNodes;
  void* col = pro->colNodes;
  nu_dal_mem(&row, sizeof(nu_cnode) * static_cast<std::size_t>(std::max(pro->rowCount, 0)));
  nu_dal_mem(&col, sizeof(nu_cnode) * static_cast<std::size_t>(std::max(pro->colCount, 0)));
  nu__span_nodes_changed();
  pro->rowNodes = nullptr;
  pro->colNodes = nullptr;
  // Queries on the views (a point test, a box) attach their boxes and
  // sub-structures to them.
  for (nu_spline* view : {&pro->row, &pro->col}) {
    if (view->box) nu_db_mmbox(&view->box, view->dim);
    nu_sub_str_clr(&view->sub);
  }
}

void* nu_get_srf_pro(nu_surface* srf, int* status)
{
  if (status) *status = 0;
  if (!srf) return nullptr;
  const int kind = kindOfType(srf->stype);
  if (!kind) return nullptr;
  // A record is derived only once and then returned as it stands, so a change to the surface has
  // to be followed by nu_srf_drop_pro.
  if (void* found = nu_sub_str_get(&srf->sub, kind)) return found;
  const std::size_t size = recordSize(kind);
  void* record = nu_al_mem(size);
  if (!record) return nullptr;
  std::memset(record, 0, size);
  // A failure is not remembered: null is returned with status 0, and the next call tries again.
  if (!fill(srf, kind, record)) {
    nu_dal_mem(&record, size);
    return nullptr;
  }
  // Registered before the record is attached, so that its removal also frees the node arrays.
  if (kind == NU_PRO_SRV_KIND) nu__sub_str_set_destroyer(NU_PRO_SRV_KIND, destroyRevolution);
  nu_sub_str_add(&srf->sub, record, kind, static_cast<int>(size), 2);
  return record;
}

// A tag with a description counts only if that description can be derived; other tags are returned
// unchecked. Despite the const parameter, the call may attach a record to the surface.
int nu_get_srf_type(const nu_surface* srf)
{
  if (!srf) return 0;
  if (procedural(srf)) return 0;
  if (!kindOfType(srf->stype)) return srf->stype;
  int status = 0;
  return nu_get_srf_pro(const_cast<nu_surface*>(srf), &status) ? srf->stype : 0;
}

int nu_pro_srf(nu_surface* srf, nu_srf_pro* out)
{
  if (!srf || !out) return 0;
  const int kind = kindOfType(srf->stype);
  if (!kind) return 0;
  // Written before the outcome is known, so callers must go by the return value and not by type.
  out->type = srf->stype;
  // All kinds are written at the address of pln, so the members have to share storage. A
  // revolution filled here is not attached to the surface, and the caller has to release it with
  // nu_clr_pro_srv.
  return fill(srf, kind, &out->pln);
}
