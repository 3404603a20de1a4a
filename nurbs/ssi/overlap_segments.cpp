/*
 * Turns coinciding boundary pieces of two surfaces into curve segments, each with a point segment
 * of its two ends. Scheme::run drives both public builders: it has the boundaries cut and matched,
 * then walks A's pieces, B's unmatched pieces and finally the ends of A's pieces. A piece must
 * pass the five-sample check before its curves are copied or projected, and the three curves share
 * one parameter range, so a single t addresses them all. Identifiers come from a counter started
 * above those already in the header. Errors travel through one shared status that the loops test
 * before going on.
 */
#include "nurbs/ssi/overlap_segments.h"

#include "nurbs/cci/bispan_pullback.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/point_on_patches.h"
#include "nurbs/ssi/boundary_overlaps.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>

namespace {

double startOf(const nu_spline* bs) { return *bs->node0->t; }
double endOf(const nu_spline* bs) { return *bs->noden->t; }

nu_ob* curveOf(nu_spline* bs) { return O(nu_crv_bs(bs)); }

// Walks a boundary's 3-D pieces and their parameter lines in step. Only crv's ring ends the loop,
// so line must hold its pieces in the same order and number. A false from f ends this edge only;
// the loops over the edges test stopped() themselves.
template <typename F>
void forEachPiece(nu_curve* crv, nu_curve* line, F f)
{
  if (!crv || !crv->bs0 || !line || !line->bs0) return;
  nu_spline* bs = crv->bs0;
  nu_spline* ls = line->bs0;
  do {
    if (!f(bs, ls)) return;
    bs = bs->next, ls = ls->next;
  } while (bs != crv->bs0);
}

// ---- checks -----------------------------------------------------------------

// Five samples of the pcurve on S, both ends included, against T's
// closest points: 0 when an evaluation or closest point fails or the
// points lie more than ftol apart, 2 when the normals are parallel at all
// five, 1 when they are not at some.
int sampleCode(nu_spline* pcrv, nu_surface* S, nu_surface* T, double ftol)
{
  const double t0 = startOf(pcrv), t1 = endOf(pcrv);
  int parallel = 0;
  // Both ends are hit exactly: a range of 0 to 2 is sampled at 0, 0.5, 1, 1.5 and 2.
  for (int k = 0; k < 5; ++k) {
    double uv[2], P[3], NS[3], Q[3], NT[3], uvT[2] = {0, 0};
    if (nu_eval_bs_0(t0 + (t1 - t0) * k / 4, pcrv, uv) < 0) return 0;
    if (nu_eval_srf_0_n(uv[0], uv[1], S, P, NS) < 0) return 0;
    int status = 0;
    // The status stays local, so a failed closest point reads as "does not coincide" and the piece
    // is skipped, not reported as an error.
    if (!nu_cls_pt_srf(T, P, uvT, &status) || status) return 0;
    if (nu_eval_srf_0_n(uvT[0], uvT[1], T, Q, NT) < 0) return 0;
    if (nu_v_dist(P, Q, 3) > ftol) return 0;
    // The absolute value lets normals that point apart count as parallel too; sides() tells the
    // two cases apart later.
    if (std::fabs(nu_v_dot(NS, NT, 3)) >= NU_tol_parall) ++parallel;
  }
  return parallel == 5 ? 2 : 1;
}

// The piece's middle point lies on srf within eps.
bool middleOn(nu_spline* piece, nu_surface* srf, double eps, int* err)
{
  double P[3];
  nu_eval_bs_0(0.5 * (startOf(piece) + endOf(piece)), piece, P);
  // The search starts from the middle of srf's domain.
  double uv[2] = {0.5 * (*srf->node0->u + *srf->noden->u), 0.5 * (*srf->node0->v + *srf->noden->v)};
  nu_srf_hit hit{};
  const int on = nu_pt_on_srf_eps(P, srf, eps, uv, &hit, err);
  return *err == 0 && on && std::fabs(hit.distance) < eps;
}

// A copy of the 2-D piece on the 3-D piece's parameter range, reversed
// first when asked.
nu_spline* matchedPcurve(const nu_spline* source, const nu_spline* piece, bool reverse)
{
  // Works on a copy because the source belongs to the match list, which is freed at the end of the
  // run. A source on 0 to 1 matched to a piece on 2 to 5 has its parameter 0.25 moved to 2.75;
  // when reversed, the source's end lands on 2.
  nu_spline* p = nu_bs_copy(source, nullptr, nullptr);
  if (reverse) nu_bs_rev_dir(p);
  nu_bs_chv_ln(p, startOf(piece), endOf(piece));
  return p;
}

// The piece projected onto srf as a parameter-space curve on the piece's
// parameter range; null when the projection made nothing or failed.
nu_ob* projected(nu_spline* piece, nu_surface* srf, double eps, double ftol, int* err)
{
  nu_spline* p = nu_ebs_to_pebs(piece, srf, eps, ftol, err);
  // Null with *err still 0 means that nothing was projected; the caller then passes on to the next
  // piece.
  if (*err || !p) return nullptr;
  nu_curve* crv = nu_crv_bs(p);
  nu_crv_chv_ln(crv, startOf(piece), endOf(piece));
  return O(crv);
}

// ---- end points -----------------------------------------------------------

// The identifier of an end of an existing point segment within eps of V
// (squared distances), else 0.
int sharedId(const nu_xss_header* hs, const double* V)
{
  // The first end found within eps wins. Since 0 means none, identifiers in use have to be
  // nonzero, which the increment before use in endPoint gives for a counter starting at 0 or more.
  const double eps2 = hs->eps * hs->eps;
  if (const nu_xss_ptseg* s = hs->pseg0) do {
      for (const nu_xssd* x : {s->xssd0, s->xssd1})
        if (x && nu_v_dist2(x->V, V, 3) <= eps2) return x->V_id;
      s = s->next;
    } while (s != hs->pseg0);
  return 0;
}

// The sides of an overlap end point on S against T (see the header).
void sides(nu_surface* S, nu_surface* T, nu_xss_pdat* pd, const double* uvT, const double* dV, int edge)
{
  double P[3], Su[3], Sv[3], NS[3], NT[3];
  if (nu_eval_srf_1_n(pd->pV[0], pd->pV[1], S, P, Su, Sv, NS) < 0 || nu_eval_srf_0_n(uvT[0], uvT[1], T, P, NT) < 0)
    return;
  // The sign records how the normals meet: 10 when they agree, -10 when they point apart.
  const int c = nu_v_dot(NS, NT, 3) < 0 ? -10 : 10;
  if (edge < 0) {
    pd->lhs = pd->rhs = c;
    return;
  }
  double w[3];
  // w points to the left of the curve as seen from the tip of N_T, and d measures it against the
  // direction from the edge into S: +Sv, -Su, -Sv, +Su for edges 0 to 3. On edge 0 with N_T =
  // (0,0,1), dV = (1,0,0) and Sv = (0,1,0), w is (0,1,0) and d is 1, so lhs gets c and rhs 0.
  nu_V_AxB(NT, dV, w);
  const double d = edge == 0 ? nu_v_dot(w, Sv, 3)
                   : edge == 1 ? -nu_v_dot(w, Su, 3)
                   : edge == 2 ? -nu_v_dot(w, Sv, 3)
                               : nu_v_dot(w, Su, 3);
  pd->lhs = d >= 0 ? c : 0;
  pd->rhs = d >= 0 ? 0 : c;
}

void pointData(nu_surface* S, nu_ob* pcrv, double t, int edge, nu_xss_pdat* pd)
{
  nu_eval_crv_0_t(t, as<nu_curve>(pcrv), pd->pV, pd->dpV);
  pd->sing = edge < 0 ? 0 : nu_q_srf_sing(S, edge);
  // Edges 0 and 2 run along u, 1 and 3 along v; a curve inside the domain (-1) sets neither flag.
  pd->udir = edge == 0 || edge == 2 ? 1 : 0;
  pd->vdir = edge == 1 || edge == 3 ? 1 : 0;
  pd->pc_on_s = edge < 0 ? 0 : 1;
  // The lookup moves S's current node, so the node may be read only afterwards.
  nu_find_snode(pd->pV[0], pd->pV[1], S);
  pd->node = S->node;
}

// Builds one end of the overlap. The curve may have several splines in a ring: the start is read
// from the first, the end from the one before the head.
nu_xssd* endPoint(nu_xss_header* hs, nu_ob* crv, nu_ob* pcrvA, nu_ob* pcrvB, int edgeA, int edgeB, bool start,
                  int* counter, int orientation, bool sided)
{
  nu_curve* c = as<nu_curve>(crv);
  const double t = start ? startOf(c->bs0) : endOf(c->bs0->prev);
  auto* x = static_cast<nu_xssd*>(nu_al_loop(nullptr, nullptr, static_cast<int>(sizeof(nu_xssd))));
  nu_eval_crv_0_t(t, c, x->V, x->dV);
  x->V_id = sharedId(hs, x->V);
  if (!x->V_id) x->V_id = ++*counter;
  x->ss_tan = !sided ? 0 : orientation == 1 ? 2 : -2;
  x->s_e_i = start ? -2 : 2;
  auto* A = reinterpret_cast<nu_surface*>(hs->srfA);
  auto* B = reinterpret_cast<nu_surface*>(hs->srfB);
  // Both surfaces' parameters must be in place before sides() runs, as each call also needs the
  // point's position on the other surface.
  pointData(A, pcrvA, t, edgeA, &x->pdA);
  pointData(B, pcrvB, t, edgeB, &x->pdB);
  if (sided) {
    sides(A, B, &x->pdA, x->pdB.pV, x->dV, edgeA);
    sides(B, A, &x->pdB, x->pdA.pV, x->dV, edgeB);
  }
  return x;
}

// Distinct identifiers: one above every identifier the header holds.
int lastId(const nu_xss_header* hs)
{
  // Reference points draw on the same counter, so they are scanned along with every point of each
  // segment.
  int id = 0;
  if (const nu_xss_ptseg* s = hs->pseg0) do {
      if (const nu_xssd* x = s->xssd0) do {
          id = std::max(id, x->V_id);
          x = x->next;
        } while (x != s->xssd0);
      s = s->next;
    } while (s != hs->pseg0);
  if (const nu_xss_refpt* p = hs->refpt0) do {
      id = std::max(id, p->V_id);
      p = p->next;
    } while (p != hs->refpt0);
  return id;
}

// The end of a point segment within eps of V.
bool segmentEndNear(const nu_xss_header* hs, const double* V)
{
  if (const nu_xss_ptseg* s = hs->pseg0) do {
      for (const nu_xssd* x : {s->xssd0, s->xssd1})
        if (x && nu_v_dist(x->V, V, 3) <= hs->eps) return true;
      s = s->next;
    } while (s != hs->pseg0);
  return false;
}

nu_xss_crvseg* overlapSegment(nu_xss_header* hs, nu_ob* crv, nu_ob* pcrvA, nu_ob* pcrvB, int edgeA, int edgeB,
                              int* counter, int orientation, bool sided)
{
  nu_xssd* p0 = endPoint(hs, crv, pcrvA, pcrvB, edgeA, edgeB, true, counter, orientation, sided);
  nu_xssd* p1 = endPoint(hs, crv, pcrvA, pcrvB, edgeA, edgeB, false, counter, orientation, sided);
  p0->next = p0->prev = p1;
  p1->next = p1->prev = p0;
  // The segment takes its side values from the start point alone. The builders link into an
  // existing ring, so the head is set only when the ring was empty.
  nu_xss_ptseg* seg =
      nu_bld_xss_ptseg(hs->pseg0, p0, p1, p0->pdA.lhs, p0->pdA.rhs, p0->pdB.lhs, p0->pdB.rhs);
  if (!hs->pseg0) hs->pseg0 = seg;
  nu_xss_crvseg* c = nu_bld_xss_crvseg(hs->cseg0, p0->V_id, p1->V_id, crv, pcrvA, pcrvB, p0->ss_tan, p1->ss_tan,
                                       seg->lhsA, seg->rhsA, seg->lhsB, seg->rhsB);
  if (!hs->cseg0) hs->cseg0 = c;
  return c;
}

// The three curves turned when the 3-D tangent at the middle of pcurve A's
// range points against N_B x N_A there.
void orient(nu_surface* A, nu_surface* B, nu_ob* crv, nu_ob* pcrvA, nu_ob* pcrvB)
{
  // Turning all three curves together keeps them matched parameter by parameter. If either normal
  // cannot be evaluated, the directions stay as they are.
  nu_curve* pa = as<nu_curve>(pcrvA);
  const double t = 0.5 * (startOf(pa->bs0) + endOf(pa->bs0->prev));
  double uvA[2], uvB[2], P[3], T[3], NA[3], NB[3], W[3];
  nu_eval_crv_0(t, pa, uvA);
  nu_eval_crv_0(t, as<nu_curve>(pcrvB), uvB);
  nu_eval_crv_0_t(t, as<nu_curve>(crv), P, T);
  if (nu_eval_srf_n(uvA[0], uvA[1], A, NA) < 0 || nu_eval_srf_n(uvB[0], uvB[1], B, NB) < 0) return;
  nu_V_AxB(NB, NA, W);
  if (nu_v_dot(T, W, 3) >= 0) return;
  for (nu_ob* c : {crv, pcrvA, pcrvB}) nu_crv_rev_dir(as<nu_curve>(c));
}

// The overlap scheme shared by the segment header's builders. The older
// variant confirms a piece only when some of its samples have normals that
// are not parallel, counts a fully coincident edge (all parallel) and then
// stops, orients the curves and leaves ss_tan and the sides 0.
struct Scheme {
  // err is the caller's status, shared by each stage, so a failure inside a piece callback is seen
  // by stopped() in the loops outside.
  nu_xss_header* hs;
  bool older;
  int* err;
  nu_surface* A = nullptr;
  nu_surface* B = nullptr;
  int counter = 0, orientation = 0, made = 0;
  bool coincident = false;

  bool stopped() const { return *err || (older && coincident); }
  bool confirmed(nu_spline* pcrv, nu_surface* S, nu_surface* T)
  {
    // Codes 2 and 1 swap roles between the variants: all five normals parallel confirms a piece
    // here, but in the older variant it sets coincident and rejects the piece. Code 0 rejects in
    // both.
    const int code = sampleCode(pcrv, S, T, hs->ftol);
    if (!older) return code == 2;
    if (code == 2) coincident = true;
    return code == 1;
  }
  void make(nu_ob* crv, nu_ob* pcrvA, nu_ob* pcrvB, int edgeA, int edgeB)
  {
    if (older) orient(A, B, crv, pcrvA, pcrvB);
    overlapSegment(hs, crv, pcrvA, pcrvB, edgeA, edgeB, &counter, orientation, !older);
    ++made;
  }
  void run(int edges_only);
};

void Scheme::run(int edges_only)
{
  A = reinterpret_cast<nu_surface*>(hs->srfA);
  B = reinterpret_cast<nu_surface*>(hs->srfB);
  const double eps = hs->eps, ftol = hs->ftol;
  nu_curve *crvsA[4], *crvsB[4], *linesA[4], *linesB[4];
  nu_srf_exel* list = nu_xss_ovl_exe(A, B, crvsA, crvsB, linesA, linesB, eps, &orientation, err);
  counter = lastId(hs);

  // A failed matching would pass coinciding boundaries off as an empty
  // overlap: stop with its status.
  for (int i = 0; i < 4 && !stopped(); ++i)
    forEachPiece(crvsA[i], linesA[i], [&](nu_spline* piece, nu_spline* line) {
      const nu_srf_exel* forward = nu_exe_f_bs(list, piece, 0, 1);
      const nu_srf_exel* backward = forward ? nullptr : nu_exe_f_bs(list, piece, 0, -1);
      // When the B piece also has a partner running its own way, the reversed match is dropped and
      // B's piece is left to that partner. The A piece then falls to the else branch, where its
      // reversed entry makes it skipped, not tested as an interior piece.
      if (backward && nu_exe_f_bs(list, backward->splineB, 1, 1)) backward = nullptr;
      const nu_srf_exel* match = forward ? forward : backward;
      nu_ob* pB = nullptr;
      int edgeB = -1;
      if (match) {
        // A rejected piece is just passed over, unless the rejection was a coincident edge of the
        // older variant, which ends the walk.
        if (!confirmed(line, A, B)) return !stopped();
        pB = curveOf(matchedPcurve(match->psplineB, piece, match == backward));
        edgeB = match->edgeB;
      } else {
        if (edges_only || nu_exe_f_bs(list, piece, 0, -1)) return true;
        // One point test sorts out most pieces before the costlier sampling and projection. B has
        // no matched boundary curve here, so its parameter curve has to come from projection.
        if (!middleOn(piece, B, eps, err)) return *err == 0;
        if (!confirmed(line, A, B)) return !stopped();
        pB = projected(piece, B, eps, ftol, err);
        if (!pB) return *err == 0;
      }
      // The copies are made last, once nothing can fail any more, and because the originals are
      // freed below.
      make(curveOf(nu_bs_copy(piece, nullptr, nullptr)), curveOf(nu_bs_copy(line, nullptr, nullptr)), pB, i, edgeB);
      return true;
    });

  for (int j = 0; j < 4 && !stopped(); ++j)
    forEachPiece(crvsB[j], linesB[j], [&](nu_spline* piece, nu_spline* line) {
      // Pieces with an entry in either direction were dealt with from A's side; taking them again
      // would double the overlap.
      if (nu_exe_f_bs(list, piece, 1, 1) || nu_exe_f_bs(list, piece, 1, -1)) return true;
      if (!middleOn(piece, A, eps, err)) return *err == 0;
      if (!confirmed(line, B, A)) return !stopped();
      nu_ob* pA = projected(piece, A, eps, ftol, err);
      if (!pA) return *err == 0;
      make(curveOf(nu_bs_copy(piece, nullptr, nullptr)), pA, curveOf(nu_bs_copy(line, nullptr, nullptr)), -1, j);
      return true;
    });

  // Has to follow the segment loops: an end that already closes a point segment needs no reference
  // point. The counter moves only when one is built.
  for (int i = 0; i < 4 && !stopped(); ++i)
    forEachPiece(crvsA[i], linesA[i], [&](nu_spline* piece, nu_spline* line) {
      double E[4], uvA[2], end[3], pend[2];  // a spline of dimension 4 writes four into E
      nu_eval_bs_0(endOf(piece), piece, E);
      nu_eval_bs_0(endOf(line), line, uvA);
      if (!nu_q_pt_cvs_bse(E, eps, crvsB, linesB, end, pend) || segmentEndNear(hs, E)) return true;
      nu_xss_refpt* p = nu_bld_xss_seg_refpt(hs->refpt0, ++counter, E, end, uvA, pend, nu_v_dist(E, end, 3),
                                             orientation);
      if (!hs->refpt0) hs->refpt0 = p;
      return true;
    });

  // Reached after an early stop too, since the callbacks only end the loops. Segments made so far
  // hold copies or projections and outlive this.
  for (int k = 0; k < 4; ++k) nu_db_crv(&crvsA[k]), nu_db_crv(&crvsB[k]), nu_db_crv(&linesA[k]), nu_db_crv(&linesB[k]);
  nu_db_srf_exel(&list);
}

}  // namespace

// The caller's counter should start no lower than the highest identifier in the header, or a new
// end could repeat one.
nu_xss_crvseg* nu_xss_ovl_seg(nu_xss_header* hs, nu_ob* crv, nu_ob* pcrvA, nu_ob* pcrvB, int edgeA, int edgeB,
                              int* counter, int orientation)
{
  return overlapSegment(hs, crv, pcrvA, pcrvB, edgeA, edgeB, counter, orientation, true);
}

int nu_xss_ovl_3cvs(nu_xss_header* hs, int edges_only, int* err)
{
  *err = 0;
  if (!hs) return 0;
  Scheme scheme{hs, false, err};
  scheme.run(edges_only);
  return *err ? 0 : 1;
}

int nu_xss_3cvs_bibez_e(nu_xss_header* hs)
{
  if (!hs || !hs->srfA || !hs->srfB) return -1;
  const nu_mmbox* boxA = nu_box(hs->srfA);
  const nu_mmbox* boxB = nu_box(hs->srfB);
  // The box test comes before anything is added, so a result of 0 leaves the header as it was; a
  // surface without a box also gives 0.
  if (!boxA || !boxB || !nu_box_Xover(boxA, boxB, hs->eps, 3)) return 0;
  int err = 0;
  Scheme scheme{hs, true, &err};
  scheme.run(0);
  if (err) return -1;
  // One segment without a coincident edge is the only outcome kept: none made, two made, or one
  // made before a coincident edge all empty the header and give 2.
  if (scheme.made == 1 && !scheme.coincident) return 1;
  nu_db_Hsegs_contents(hs);
  return 2;
}
