/*
 * Finds the curves and touching points along which two surfaces' domain boundaries lie on the
 * other surface, and appends them to the intersection header. nu_xss_ovl_cvs drives the work:
 * nu_xss_ovl_exe builds both sets of boundary curves, divides them at corners and crossings, then
 * pairs coinciding pieces in a ring. The dividing has to come first, because the later tests
 * accept or reject whole pieces. Each boundary curve is divided together with its parameter line
 * at the same parameter, so the two can be walked piece by piece in step. Ring elements only point
 * at pieces, so curves and ring are freed together at the end.
 */
#include "nurbs/ssi/boundary_overlaps.h"

#include "nurbs/cci/same_curves.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/point_on_curves.h"
#include "nurbs/project/point_on_patches.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

double startOf(const nu_spline* bs) { return *bs->node0->t; }
double endOf(const nu_spline* bs) { return *bs->noden->t; }

// A missing box holds nothing. The limits are inclusive: with max 2 and eps 0.5, a coordinate of
// 2.5 is inside and 2.6 is outside.
bool boxHolds(const nu_mmbox* box, const double* P, int dim, double eps)
{
  if (!box) return false;
  for (int k = 0; k < dim; ++k)
    if (P[k] < box->min[k] - eps || P[k] > box->max[k] + eps) return false;
  return true;
}

// Looks for a separating axis: the boxes miss each other as soon as one coordinate has a gap wider
// than eps. With a ending at 1, b starting at 1.5 and eps 0.5, they still meet.
bool boxesMeet(const nu_mmbox* a, const nu_mmbox* b, int dim, double eps)
{
  if (!a || !b) return false;
  for (int k = 0; k < dim; ++k)
    if (a->min[k] > b->max[k] + eps || b->min[k] > a->max[k] + eps) return false;
  return true;
}

const nu_mmbox* curveBox(nu_curve* crv) { return nu_box(O(crv)); }

const nu_mmbox* splineBox(nu_spline* bs) { return nu_box(O(bs)); }

// The pieces form a ring, so the one before bs0 is the last and its end is the end of the curve.
// Both outputs need room for the curve's full dimension, which is why callers pass four doubles.
void curveEnds(nu_curve* crv, double* start, double* end)
{
  nu_eval_bs_0(startOf(crv->bs0), crv->bs0, start);
  nu_eval_bs_0(endOf(crv->bs0->prev), crv->bs0->prev, end);
}

// The iso-curve and the parameter line of one domain edge, or nulls.
void edgeCurves(nu_surface* srf, const double* d, int edge, nu_curve** crv, nu_curve** line)
{
  *crv = *line = nullptr;
  const bool alongU = edge == 0 || edge == 2;
  // An edge running along u shrinks to a point at a v pole, and one along v at a u pole. The pole
  // code is 1 for the low end, 2 for the high end and 3 for both, so edge 0 is dropped for polev 1
  // or 3 and edge 2 for polev 2 or 3.
  const int pole = alongU ? srf->polev : srf->poleu;
  const int collapsed = (edge == 0 || edge == 3) ? 1 : 2;
  if (pole == collapsed || pole == 3) return;
  const double length = alongU ? d[1] - d[0] : d[3] - d[2];
  if (length <= NU_tol_knot) return;
  double P0[2], P1[2];
  if (alongU) {
    const double v = edge == 0 ? d[2] : d[3];
    *crv = nu_crv_srf_v(v, srf, nullptr);
    // The line runs over the same range as the iso-curve, so its point at t is the surface
    // parameter of the curve's point at t. For u from 0 to 2 at v = 5, t = 0.5 gives (0.5, 5).
    P0[0] = d[0], P0[1] = v, P1[0] = d[1], P1[1] = v;
    *line = nu_crv_bs(nu_bs_line_t2pt(d[0], d[1], P0, P1, 2));
  } else {
    const double u = edge == 1 ? d[1] : d[0];
    *crv = nu_crv_srf_u(u, srf, nullptr);
    P0[0] = u, P0[1] = d[2], P1[0] = u, P1[1] = d[3];
    *line = nu_crv_bs(nu_bs_line_t2pt(d[2], d[3], P0, P1, 2));
  }
  // Curve and line exist together or not at all, which lets the other functions test only the
  // curve before using both.
  if (!*crv || !*line) nu_db_crv(crv), nu_db_crv(line);
}

// The orientation sign of a cylinder, cone, sphere or torus description.
int senseOf(const nu_srf_pro* pro)
{
  switch (pro->type) {
    case NU_CYLINDER: return pro->cyl.sense;
    case NU_CONE: return pro->cne.sense;
    case NU_SPHERE: return pro->sph.sense;
    case NU_TORUS: return pro->tor.sense;
    default: return 0;
  }
}

bool planar(int type) { return type == NU_PLANE || type == NU_PLNQUAD; }
// The range test needs the type codes from cylinder to torus to be contiguous and to hold just the
// kinds senseOf knows.
bool analytic(int type) { return planar(type) || (type >= NU_CYLINDER && type <= NU_TORUS); }

// Points lie within eps of each other.
bool near(const double* a, const double* b, double eps) { return nu_v_dist(a, b, 3) <= eps; }

// Divides CA and its line LA, CB and its line LB at the crossings of CA
// and CB accepted for dividing; *status from the intersection.
void splitAtCrossings(nu_curve* CA, nu_curve* LA, nu_curve* CB, nu_curve* LB, double eps, int* status)
{
  nu_xcc_header* h = nu_bld_ccxh_eps(O(CA), O(CB), eps, nullptr);
  nu_x_crv_crv_eps(h, status);
  if (*status == 0 && h->ccxd0) {
    // Dividing changes the curves the crossings were found on: take the
    // accepted parameters first (dividing keeps the parameters).
    std::vector<std::pair<double, double>> at;
    nu_ccxd_eps* c = h->ccxd0;
    do {
      if (nu_q_ccxd_split_ok(c, CA, CB, eps)) at.emplace_back(c->s, c->t);
      c = c->next;
    } while (c != h->ccxd0);
    for (const auto& [s, t] : at) {
      nu_bnd_crv_div(CA, s), nu_bnd_crv_div(LA, s);
      nu_bnd_crv_div(CB, t), nu_bnd_crv_div(LB, t);
    }
  }
  nu_db_ccxh_eps(&h);
}

// The corners of srf's domain lying within eps of other's box divide
// other's boundary curves there.
void splitAtCorners(nu_surface* srf, nu_surface* other, nu_curve** crvs, nu_curve** lines, double eps)
{
  // Only a cheap filter: a corner outside the other surface's box cannot lie on its boundary
  // curves, so the projection onto each curve is skipped.
  const nu_mmbox* box = nu_box(O(other));
  double d[4];
  nu_srf_dom_corners(srf, d);
  for (double u : {d[0], d[1]})
    for (double v : {d[2], d[3]}) {
      double P[4];  // a surface of dimension 4 writes four
      if (nu_eval_srf_0(u, v, srf, P) >= 0 && boxHolds(box, P, 3, eps)) nu_bnd_crvs_split_pt(crvs, lines, P, eps);
    }
}

// The point of the piece at the middle of its parameter range lies on srf.
bool middleOnSurface(nu_spline* spline, nu_surface* srf, double eps, int* status)
{
  double P[4], d[4];  // a spline of dimension 4 writes four
  nu_eval_bs_0(0.5 * (startOf(spline) + endOf(spline)), spline, P);
  nu_srf_dom_corners(srf, d);
  // The projection starts from the middle of the domain, as no better guess is at hand. One sample
  // stands for the whole piece, which relies on the boundaries having been divided where they meet
  // the other surface's boundary.
  double uv[2] = {0.5 * (d[0] + d[1]), 0.5 * (d[2] + d[3])};
  nu_srf_hit hit{};
  return nu_pt_on_srf_eps(P, srf, eps, uv, &hit, status) != 0 && *status == 0;
}

void appendOverlap(nu_xss_3d_header* header, nu_spline* spline)
{
  // The header gets its own copy, since the boundary curves and their pieces are freed at the end
  // of nu_xss_ovl_cvs.
  nu_curve* crv = nu_crv_bs(nu_bs_copy(spline, nullptr, nullptr));
  if (!header->x_crvs_ov)
    header->x_crvs_ov = O(nu_bld_crvl(crv));
  else
    nu_crvl_app_crv(reinterpret_cast<nu_crvs_list*>(header->x_crvs_ov), crv);
}

// Null and empty curves are skipped. The next pointer is read after f returns, so f must not free
// or unlink the piece it is given. A return inside f ends only that piece's turn, so callers test
// the status again on each piece.
template <typename F>
void forEachSpline(nu_curve* crv, F f)
{
  if (!crv || !crv->bs0) return;
  nu_spline* bs = crv->bs0;
  do {
    f(bs);
    bs = bs->next;
  } while (bs != crv->bs0);
}

}  // namespace

nu_srf_exel* nu_bld_srf_exel(nu_srf_exel** list, int edgeA, nu_spline* splineA, nu_spline* psplineA, int edgeB,
                             nu_spline* splineB, nu_spline* psplineB, int sense)
{
  // The element before the first is the tail, so new elements go to the end and *list keeps naming
  // the oldest one.
  nu_srf_exel* first = *list;
  auto* e = static_cast<nu_srf_exel*>(nu_al_loop(first, first ? first->prev : nullptr, sizeof(nu_srf_exel)));
  e->edgeA = edgeA, e->splineA = splineA, e->psplineA = psplineA;
  e->edgeB = edgeB, e->splineB = splineB, e->psplineB = psplineB;
  e->sense = sense;
  if (!first) *list = e;
  return e;
}

void nu_db_srf_exel(nu_srf_exel** list)
{
  nu_db_loop(reinterpret_cast<void**>(list), [](void** r) { nu_dal_mem(r, sizeof(nu_srf_exel)); });
}

// A piece may be in several elements; the first in the order of creation is returned.
nu_srf_exel* nu_exe_f_bs(nu_srf_exel* list, const nu_spline* spline, int side, int sense)
{
  if (!list) return nullptr;
  nu_srf_exel* e = list;
  do {
    if ((side == 0 ? e->splineA : e->splineB) == spline && e->sense == sense) return e;
    e = e->next;
  } while (e != list);
  return nullptr;
}

void nu_srf_dom_corners(const nu_surface* srf, double* uv)
{
  uv[0] = *srf->node0->u, uv[1] = *srf->noden->u;
  uv[2] = *srf->node0->v, uv[3] = *srf->noden->v;
}

void nu_srf_bnd_crvs(nu_surface* srf, int loop, nu_curve** crvs, nu_curve** lines)
{
  double d[4];
  nu_srf_dom_corners(srf, d);
  for (int edge = 0; edge < 4; ++edge) {
    edgeCurves(srf, d, edge, &crvs[edge], &lines[edge]);
    // Loop 0 on the unit square runs (0,0), (1,0), (1,1), (0,1) and back, because edges 2 and 3
    // are built along increasing u and v and then turned. Loop 1 gives the same square the other
    // way round. The line is turned with its curve so that one parameter still serves both.
    const bool reverse = loop == 0 ? edge >= 2 : edge < 2;
    if (reverse && crvs[edge]) nu_crv_rev_dir(crvs[edge]), nu_crv_rev_dir(lines[edge]);
  }
}

int nu_q_srf2_same_side(nu_surface* A, nu_surface* B, int* status)
{
  *status = 0;
  const int ta = nu_get_srf_type(A), tb = nu_get_srf_type(B);
  if (!analytic(ta) || !analytic(tb)) {
    double dA[4], dB[4], P[3], NA[3], NB[3];
    nu_srf_dom_corners(A, dA);
    nu_srf_dom_corners(B, dB);
    if (nu_eval_srf_0_n(0.5 * (dA[0] + dA[1]), 0.5 * (dA[2] + dA[3]), A, P, NA) < 0) return 0;
    if (nu_eval_srf_0_n(0.5 * (dB[0] + dB[1]), 0.5 * (dB[2] + dB[3]), B, P, NB) < 0) return 0;
    return nu_v_dot(NA, NB, 3) > 0 ? 1 : 0;
  }
  auto* pa = static_cast<nu_srf_pro*>(nu_get_srf_pro(A, status));
  if (*status || !pa) return 0;
  auto* pb = static_cast<nu_srf_pro*>(nu_get_srf_pro(B, status));
  if (*status || !pb) return 0;
  if (planar(ta) && planar(tb)) return nu_v_dot(pa->pln.N, pb->pln.N, 3) > 0 ? 1 : -1;
  // Only A's type is tested here; a plane as B yields sign 0 from senseOf and so falls through to
  // 0. Signs 1 and -1 give -1, equal signs give 1.
  if (ta >= NU_CYLINDER && ta <= NU_TORUS) {
    const int sa = senseOf(pa), sb = senseOf(pb);
    if ((sa == 1 || sa == -1) && (sb == 1 || sb == -1)) return sa == sb ? 1 : -1;
  }
  return 0;
}

// nu_crv_div hands back the front part and leaves the rest in crv. The rest is joined behind the
// front, and the swap moves the joined curve into the caller's record, so pointers held in the
// edge arrays stay valid. What is freed is the record left over from the swap.
void nu_bnd_crv_div(nu_curve* crv, double t)
{
  nu_curve* front = nu_crv_div(crv, t);
  if (!front || front == crv) return;
  nu_crv_combine(front, crv);
  std::swap(*front, *crv);
  nu_db_crv(&front);
}

void nu_bnd_crvs_split_pt(nu_curve** crvs, nu_curve** lines, const double* point, double eps)
{
  for (int i = 0; i < 4; ++i) {
    nu_curve* crv = crvs[i];
    // The point is 3-D; a boundary curve of another dimension cannot hold it.
    if (!crv || crv->dim != 3 || !boxHolds(curveBox(crv), point, 3, eps)) continue;
    double S[4], E[4];  // a spline of dimension 4 writes four
    curveEnds(crv, S, E);
    // A point already at an end needs no division, and dividing there would leave a sliver shorter
    // than eps.
    if (near(S, point, eps) || near(E, point, eps)) continue;
    nu_pt_on_hit hit{};
    if (!nu_pt_on_crv_eps(point, crv, nullptr, eps, &hit) || !hit.in_hit || std::fabs(hit.in_dist) >= eps) continue;
    nu_bnd_crv_div(crv, hit.in_t);
    nu_bnd_crv_div(lines[i], hit.in_t);
  }
}

int nu_q_ccxd_split_ok(const nu_ccxd_eps* c, nu_curve* CA, nu_curve* CB, double tol)
{
  const double d = std::max(tol, NU_tol_dist);
  if (std::fabs(c->dist) > d || c->md_A_to_B == 0 || c->parallel) return 0;
  double S[4], E[4];
  curveEnds(CA, S, E);
  if (near(c->A, S, d) || near(c->A, E, d)) return 0;
  curveEnds(CB, S, E);
  if (near(c->B, S, d) || near(c->B, E, d)) return 0;
  // In a ring of one the neighbour is the crossing itself. Among neighbours at the same place the
  // closer wins: with distances 1e-6 and 3e-6 only the first divides. The comparison is strict, so
  // equal distances do not reject each other.
  if (c->next != c)
    for (const nu_ccxd_eps* o : {c->prev, c->next})
      if (near(o->A, c->A, d) && near(o->B, c->B, d) && std::fabs(o->dist) < std::fabs(c->dist)) return 0;
  return 1;
}

int nu_q_pt_cvs_bse(const double* point, double eps, nu_curve** crvs, nu_curve** lines, double* end, double* pend)
{
  for (int i = 0; i < 4; ++i) {
    if (!crvs[i] || !boxHolds(curveBox(crvs[i]), point, 3, eps)) continue;
    nu_spline* bs = crvs[i]->bs0;
    nu_spline* ls = lines[i]->bs0;
    // Curve and line pieces advance in step, which holds only while both have been divided at the
    // same parameters.
    do {
      double E[4];
      if (boxHolds(splineBox(bs), point, 3, eps) && nu_eval_bs_0(endOf(bs), bs, E) >= 0 && near(E, point, eps)) {
        std::copy(E, E + 3, end);
        nu_eval_bs_0(endOf(ls), ls, pend);
        return 1;
      }
      bs = bs->next, ls = ls->next;
    } while (bs != crvs[i]->bs0);
  }
  return 0;
}

int nu_q_pt_on_crvl_ends(const double* point, double eps, const nu_crvs_list* list)
{
  if (!list) return 0;
  const nu_crvs* c = list->crvs0;
  for (int k = 0; k < list->n; ++k, c = c->next) {
    double P[4];  // a spline of dimension 4 writes four
    nu_spline* bs = c->crv->bs0;
    // Only the first piece's start is tested, because every later piece starts where the one
    // before it ends.
    if (nu_eval_bs_0(startOf(bs), bs, P) >= 0 && near(P, point, eps)) return 1;
    bool hit = false;
    forEachSpline(c->crv, [&](nu_spline* s) { hit = hit || (nu_eval_bs_0(endOf(s), s, P) >= 0 && near(P, point, eps)); });
    if (hit) return 1;
  }
  return 0;
}

nu_srf_exel* nu_xss_ovl_exe(nu_surface* A, nu_surface* B, nu_curve** crvsA, nu_curve** crvsB, nu_curve** linesA,
                            nu_curve** linesB, double eps, int* sense, int* status)
{
  *status = 0;
  // All sixteen array entries are filled before the first return, so the caller can free them
  // whatever the status is.
  nu_srf_bnd_crvs(A, 0, crvsA, linesA);
  const int t = nu_q_srf2_same_side(A, B, status);
  *sense = t == 0 ? 1 : 0;
  nu_srf_bnd_crvs(B, *sense, crvsB, linesB);
  if (*status) return nullptr;

  const nu_mmbox* boxB = nu_box(O(B));
  // Corners are handled before crossings, so a crossing found at such a corner is then at an end
  // of the divided curves' pieces rather than the reason for the cut.
  splitAtCorners(B, A, crvsA, linesA, eps);
  splitAtCorners(A, B, crvsB, linesB, eps);

  for (int i = 0; i < 4; ++i) {
    if (!crvsA[i] || !boxesMeet(curveBox(crvsA[i]), boxB, 3, eps)) continue;
    for (int j = 0; j < 4; ++j) {
      if (!crvsB[j]) continue;
      splitAtCrossings(crvsA[i], linesA[i], crvsB[j], linesB[j], eps, status);
      if (*status) return nullptr;
    }
  }

  nu_srf_exel* list = nullptr;
  for (int i = 0; i < 4; ++i) {
    if (!crvsA[i]) continue;
    nu_spline* pa = crvsA[i]->bs0;
    nu_spline* la = linesA[i]->bs0;
    do {
      for (int j = 0; j < 4; ++j) {
        if (!crvsB[j]) continue;
        nu_spline* pb = crvsB[j]->bs0;
        nu_spline* lb = linesB[j]->bs0;
        do {
          // The result is 0 when the pieces do not coincide, otherwise the direction that is
          // stored as the element's sense. Every A piece is tested against every B piece, so a
          // piece can enter several pairs.
          const int dir = nu_bs_eq_dir_eps(pa, pb, eps, status);
          if (*status) return list;
          if (dir) nu_bld_srf_exel(&list, i, pa, la, j, pb, lb, dir);
          pb = pb->next, lb = lb->next;
        } while (pb != crvsB[j]->bs0);
      }
      pa = pa->next, la = la->next;
    } while (pa != crvsA[i]->bs0);
  }
  return list;
}

int nu_xss_ovl_cvs(nu_xss_3d_header* header, double eps, int* status)
{
  *status = 0;
  if (!header) return 0;
  auto* A = reinterpret_cast<nu_surface*>(header->srfA);
  auto* B = reinterpret_cast<nu_surface*>(header->srfB);
  nu_curve *crvsA[4], *crvsB[4], *linesA[4], *linesB[4];
  int sense = 0;
  nu_srf_exel* list = nu_xss_ovl_exe(A, B, crvsA, crvsB, linesA, linesB, eps, &sense, status);

  for (int i = 0; i < 4 && *status == 0; ++i)
    forEachSpline(crvsA[i], [&](nu_spline* P) {
      if (*status) return;
      // A piece of A is kept if it has a partner running the same way. With only an opposite
      // partner Q it is kept unless Q also runs the same way as another A piece, which then
      // supplies that overlap itself. Without any partner it must lie on B at its middle.
      const nu_srf_exel* opposite = nu_exe_f_bs(list, P, 0, -1);
      if (nu_exe_f_bs(list, P, 0, 1) ||
          (opposite && !nu_exe_f_bs(list, opposite->splineB, 1, 1)) ||
          (!opposite && middleOnSurface(P, B, eps, status)))
        appendOverlap(header, P);
    });
  for (int j = 0; j < 4 && *status == 0; ++j)
    forEachSpline(crvsB[j], [&](nu_spline* P) {
      // Paired pieces of B were settled in the pass over A, and adding them here would repeat the
      // same overlap. What remains are pieces of B's boundary that run through the inside of A.
      if (*status || nu_exe_f_bs(list, P, 1, 1) || nu_exe_f_bs(list, P, 1, -1)) return;
      if (middleOnSurface(P, A, eps, status)) appendOverlap(header, P);
    });
  for (int i = 0; i < 4 && *status == 0; ++i)
    forEachSpline(crvsA[i], [&](nu_spline* P) {
      double E[4], end[3], pend[2];
      nu_eval_bs_0(endOf(P), P, E);
      if (!nu_q_pt_cvs_bse(E, eps, crvsB, linesB, end, pend)) return;
      // Runs after both overlap passes, because a meeting of piece ends counts as a touching point
      // only if no overlap curve already starts or ends a piece there.
      if (nu_q_pt_on_crvl_ends(E, eps, reinterpret_cast<nu_crvs_list*>(header->x_crvs_ov))) return;
      if (!header->x_pts) header->x_pts = O(nu_bld_cpl(nullptr, nullptr, 0, 3));
      nu_cpl_app_pt(reinterpret_cast<nu_cp_list*>(header->x_pts), E);
    });

  // Reached on failure too, since the loops above stop on a status instead of returning. Overlaps
  // already appended are copies and outlive this.
  for (int k = 0; k < 4; ++k) nu_db_crv(&crvsA[k]), nu_db_crv(&crvsB[k]), nu_db_crv(&linesA[k]), nu_db_crv(&linesB[k]);
  nu_db_srf_exel(&list);
  return *status ? 0 : 1;
}
