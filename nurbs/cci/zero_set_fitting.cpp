// Fitting the chains of a zero set: rational cubic 3-D curves and conic
// parameter curves through mid points searched on f = 0.

#include "nurbs/cci/zero_set_fitting.h"

#include "nurbs/cci/face_quad_data.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ptr_to_int.h"
#include "nurbs/core/quad_data.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/project/plane_iterations.h"
#include "nurbs/project/quad_fitting.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <vector>

namespace {

// Passed to nu_error, so a report shows whether the failing mid-point search served the 3-D fit or
// the parameter fit.
constexpr int kRoutine3d = 7626;
constexpr int kRoutine2d = 4812;
constexpr int kDepth3d = 160;
// Limits the halving in parameterSpans: depths 0 to 16 are tried, so one leaf can end in at most
// 65536 conics.
constexpr int kDepth2d = 16;

// Keeps its value between calls, so the side on which a search retries depends on how many
// searches ran before it.
double bias = 0;  // the mid-point bias: flips at every search

int midOnZeroSet(nu_srfdat* F, nu_srfdat* S, nu_qdata* quad, int* status, int routine);

// Sets the status, raises the error and returns 0, so a search can fail with a single return
// statement.
int report(int routine, int* status)
{
  *status = 1;
  nu_error(routine, 1, 904, 2, status);
  return 0;
}

// The values of one accepted quad, kept for the parameter curve.
struct Leaf {
  double P[3][3], T[3][3], uv[3][2], duv[3][2], t[3];
};

// Copies the values out of a quad, whose members only point to storage that the next step of the
// fit may reuse. Just the first of the two parameter slots is read, since both describe the same
// surface here.
Leaf keep(const nu_qdata* q)
{
  Leaf L{};
  const double* P[3] = {q->P0, q->Pm, q->P1};
  const double* T[3] = {q->T0, q->Tm, q->T1};
  const double* uv[3] = {q->uv0[0], q->uvm[0], q->uv1[0]};
  const double* duv[3] = {q->duv0[0], q->duvm[0], q->duv1[0]};
  const double* t[3] = {q->t0, q->tm, q->t1};
  for (int k = 0; k < 3; ++k) {
    nu_V_copy(P[k], L.P[k], 3);
    nu_V_copy(T[k], L.T[k], 3);
    nu_V_copy(uv[k], L.uv[k], 2);
    nu_V_copy(duv[k], L.duv[k], 2);
    L.t[k] = *t[k];
  }
  return L;
}

// A quad over a leaf's storage (the B slots point at A's, unused).
void quadOver(Leaf* L, nu_qdata* q)
{
  *q = nu_qdata{};
  // The quad points into the leaf and copies nothing, so the leaf must outlive it and writes
  // through the quad change the leaf.
  q->P0 = L->P[0], q->Pm = L->P[1], q->P1 = L->P[2];
  q->T0 = L->T[0], q->Tm = L->T[1], q->T1 = L->T[2];
  q->t0 = &L->t[0], q->tm = &L->t[1], q->t1 = &L->t[2];
  for (int k = 0; k < 2; ++k) {
    q->uv0[k] = L->uv[0], q->uvm[k] = L->uv[1], q->uv1[k] = L->uv[2];
    q->duv0[k] = L->duv[0], q->duvm[k] = L->duv[1], q->duv1[k] = L->duv[2];
  }
}

// What one piece's fit works on.
struct Piece {
  nu_srfdat F{}, S{};
  double fuv[2] = {}, fP[3] = {}, fPu[3] = {}, fPv[3] = {}, fN[3] = {};
  double suv[2] = {}, sP[3] = {}, sPu[3] = {}, sPv[3] = {}, sN[3] = {};
  std::vector<Leaf>* leaves = nullptr;
  Piece(nu_surface* f, nu_surface* srf)
  {
    // The records work on the arrays of this same Piece, so it is handed around by pointer and
    // should stay where it was built.
    nu_set_srfdat(f, fuv, fP, fPu, fPv, fN, nullptr, nullptr, &F);
    nu_set_srfdat(srf, suv, sP, sPu, sPv, sN, nullptr, nullptr, &S);
  }
};

// Mid-point callback of the quad fitter; data is the Piece set in fitPiece. The two extra vectors
// are ignored because midOnZeroSet makes its own starting guess.
int findMid(void* data, nu_qdata* quad, const double*, const double*, int* status)
{
  auto* p = static_cast<Piece*>(data);
  return nu_zero_Qm_set(&p->F, &p->S, quad, status);
}

void onLeaf(void* data, const nu_qdata* quad)
{
  auto* p = static_cast<Piece*>(data);
  // leaves is null when only the 3-D curve is wanted, and then nothing is recorded.
  if (p->leaves) p->leaves->push_back(keep(quad));
}

// (a piece) one rational cubic from start member a to the joined point b;
// null when it cannot be fitted (*status set on an error).
nu_spline* fitPiece(nu_surface* srf, nu_xssd* a, nu_xssd* b, double ftol, int refine, int* status,
                    std::vector<Leaf>* leaves)
{
  if (!a || a == b) return nullptr;
  // The V_id of a piece's start member is a registered id for the surface whose zero set is
  // followed, not a plain number. An id that finds nothing makes the piece unfittable, with no
  // error raised.
  nu_surface* f = static_cast<nu_surface*>(nu_ptr_to_int_lookup_id(a->V_id));
  if (!f) return nullptr;
  Piece piece(f, srf);
  piece.leaves = leaves;
  double Pm[3], Tm[3], uvm[2], duvm[2], uvmB[2], duvmB[2], t0 = 0, tm = 0.5, t1 = 1;
  nu_qdata quad{};
  nu_qd_spsp_init(Pm, Tm, uvm, duvm, uvmB, duvmB, &t0, &tm, &t1, &quad);
  // The ends are borrowed from the two points, while the middle uses the local arrays set up by
  // nu_qd_spsp_init. The quad must therefore not outlive this call, which is why keep copies each
  // leaf.
  quad.P0 = a->V, quad.T0 = a->dV, quad.P1 = b->V, quad.T1 = b->dV;
  for (int k = 0; k < 2; ++k) {
    quad.uv0[k] = a->pdA.pV, quad.duv0[k] = a->pdA.dpV;
    quad.uv1[k] = b->pdA.pV, quad.duv1[k] = b->pdA.dpV;
  }
  const nu_qd_mid_src src{findMid, &piece, kDepth3d, 1, onLeaf};
  // Remembers the length so that a failed fit can take back just the leaves it added.
  const std::size_t before = leaves ? leaves->size() : 0;
  nu_spline* bs = nu_bs_qd_init(&src, &quad, ftol, status);
  bool ok = bs && !*status;
  // With refinement, onLeaf collects the leaves during the fit. Without it, the starting quad is
  // the only leaf and is recorded here.
  if (ok && refine) ok = nu_bs_qd_fit(0, bs, &src, ftol, &quad, status) && !*status;
  else if (ok && leaves) leaves->push_back(keep(&quad));
  if (!ok) {
    if (bs) nu_db_bs(&bs);
    if (leaves) leaves->resize(before);
    return nullptr;
  }
  nu_boxdel(O(bs));
  return bs;
}

// (parameter span) the conic of one leaf on [t0, t1]; null on failure.
nu_spline* conicOf(Leaf* L, int* status)
{
  nu_qdata q;
  quadOver(L, &q);
  nu_fqd fq{};
  for (int k = 0; k < 3; ++k) {
    // Both surface slots get the same parameter data, because the leaf holds a single set.
    fq.P[k] = L->P[k], fq.T[k] = L->T[k], fq.t[k] = &L->t[k];
    fq.uv[k][0] = fq.uv[k][1] = L->uv[k];
    fq.duv[k][0] = fq.duv[k][1] = L->duv[k];
  }
  // A local status keeps a failed classification from becoming an error of the whole fit; the leaf
  // merely has no conic.
  int st = 0;
  nu_fqd_pqtype(0, &fq, &st);
  if (st) return nullptr;
  // The default apex is the leaf's mid point with weight 1. If the straight-line test holds, the
  // apex moves to the middle of the chord: ends (0,0) and (2,0) give apex (1,0), a straight span.
  // For type 2, apex and weight come from nu_set_Pw1_sh2d.
  double apex[2] = {L->uv[1][0], L->uv[1][1]}, w = 1;
  if (fq.pqtype[0] == 1 && nu_q_line_3pt(L->uv[0], L->duv[0], L->uv[1], L->uv[2], L->duv[2], 0.1 * NU_tol_dist, 2)) {
    nu_V_mid(L->uv[0], L->uv[2], apex, 2);
  } else if (fq.pqtype[0] == 2) {
    if (!nu_set_Pw1_sh2d(L->uv[0], L->duv[0], L->uv[1], L->uv[2], L->duv[2], apex, &w, status)) return nullptr;
  }
  return nu_bs_conic_w1(L->uv[0], apex, L->uv[2], w, &L->t[0], &L->t[2], 2, -1);
}

// Whether the parameter span, mapped onto the surface, crosses the plane
// through P square to T within NU_tol_dist of P (squared distances
// compared with NU_tol_dist2).
bool conicMeets(nu_surface* srf, nu_spline* bs, double t, const double* P, const double* T)
{
  double uv[2], rP[3], rPu[3], rPv[3], rN[3], ruv[2];
  nu_srfdat rec{};
  nu_set_srfdat(srf, ruv, rP, rPu, rPv, rN, nullptr, nullptr, &rec);
  // t is the starting value of the iteration and a local copy, so the caller's parameter stays as
  // it was. The iteration tolerance is a hundredth of the accepted distance, which keeps its own
  // error from deciding the test.
  if (nu_x_pebs_pln_it(srf, bs, &t, P, T, uv, &rec, 0.01 * NU_tol_dist) <= 0) return false;
  double X[3];
  if (nu_eval_srf_0(uv[0], uv[1], srf, X) < 0) return false;
  // The span may cross the plane far from P, so finding a crossing is not enough.
  return nu_v_dist2(X, P, 3) < NU_tol_dist2;
}

// (parameter refinement) the conic spans of one leaf, halved until each
// meets its halves' mid points on the surface; false past the depth or
// when a mid point cannot be found.
bool parameterSpans(int depth, Leaf L, Piece* piece, int refine, std::vector<nu_spline*>* out, int* status)
{
  if (depth > kDepth2d) return false;
  nu_spline* bs = conicOf(&L, status);
  if (!bs) return false;
  // Without refinement the first conic is accepted unchecked.
  if (!refine) {
    out->push_back(bs);
    return true;
  }
  nu_qdata q, half[2];
  quadOver(&L, &q);
  // The halves run from start to middle and from middle to end, with their ends taken from L.
  // Their own mid points do not exist yet and are searched in the loop.
  nu_split_qdata(&q, &half[0], &half[1]);
  Leaf H[2];
  bool found = true;
  for (int i = 0; i < 2 && found; ++i) {
    H[i] = Leaf{};
    double uvB[2], duvB[2];
    // Gives the half storage for its mid point inside H[i]. Leaf parameters 0, 0.5, 1 start the
    // halves at 0.25 and 0.75, and the search resets the value if it had to use another fraction.
    nu_qd_spsp_Qm_add(H[i].P[1], H[i].T[1], H[i].uv[1], H[i].duv[1], uvB, duvB, &H[i].t[1], &half[i]);
    *half[i].tm = i == 0 ? (L.t[0] + L.t[1]) / 2 : (L.t[1] + L.t[2]) / 2;
    found = midOnZeroSet(&piece->F, &piece->S, &half[i], status, kRoutine2d) && !*status;
    if (!found) break;
    // The half's middle pointers aim into H[i], so the values are gathered in a separate leaf
    // before H[i] is overwritten with all three points.
    Leaf full = keep(&half[i]);
    H[i] = full;
  }
  if (!found) {
    nu_db_bs(&bs);
    return false;
  }
  if (conicMeets(piece->S.srf, bs, H[0].t[1], H[0].P[1], H[0].T[1]) &&
      conicMeets(piece->S.srf, bs, H[1].t[1], H[1].P[1], H[1].T[1])) {
    out->push_back(bs);
    return true;
  }
  // The conic is discarded before its halves are fitted. First half before second keeps the spans
  // in parameter order. If the second half fails, spans from the first remain in out, and the
  // caller has to free them.
  nu_db_bs(&bs);
  return parameterSpans(depth + 1, H[0], piece, refine, out, status) &&
         parameterSpans(depth + 1, H[1], piece, refine, out, status);
}

nu_curve* curveOf(nu_spline* first)
{
  if (!first) return nullptr;
  nu_curve* crv = nu_crv_bs(first);
  if (!crv) return nullptr;
  // Starts at 1 for bs0 itself; a chain of three spans adds two more before the walk returns to
  // bs0.
  int n = 1;
  for (const nu_spline* bs = crv->bs0->next; bs && bs != crv->bs0; bs = bs->next) ++n;
  crv->nbs = n;
  nu_boxdel(O(crv));
  nu_crv_bs_merge(0.0, crv);
  nu_set_form_crv_invalid(crv);
  return crv;
}

// A null span is skipped, so a piece that could not be fitted leaves the chain as it was.
void chain(nu_spline** first, nu_spline* bs)
{
  if (!bs) return;
  if (!*first) *first = bs;
  else nu_bs_app_bsl(*first, bs);
}

// Walks a segment's pieces: a negative member followed by a positive one
// that is not the ring's first point.
template <class F>
void eachPiece(nu_xss_ptseg* seg, F fit)
{
  nu_xssd* first = seg->xssd0;
  if (!first) return;
  for (nu_xssd* p = first;;) {
    nu_xssd* q = p->next;
    if (!q || q == first) break;
    // Members signed -, +, -, + give two pieces, first with second and third with fourth. The step
    // from the second to the third is no piece, because it goes from positive to negative.
    if (p->s_e_i < 0 && q->s_e_i > 0) {
      if (!fit(p, q)) return;
    }
    // Tested after the fit, so the piece ending at xssd1 is still included.
    if (q == seg->xssd1) break;
    p = q;
  }
}

template <class F>
int eachSegment(nu_xss_header* header, int* status, F make)
{
  *status = 0;
  // Earlier curve segments are freed first, so running a fit again replaces its results instead of
  // adding to them.
  nu_db_xss_crvsegl(&header->cseg0);
  int made = 0;
  nu_xss_ptseg* seg = header->pseg0;
  if (!seg) return 0;
  do {
    nu_ob *crv = nullptr, *pcrv = nullptr;
    make(seg, &crv, &pcrv);
    // An error ends the walk. Segments finished before it stay in the header and are included in
    // the returned count.
    if (*status) {
      nu_delete(&crv);
      nu_delete(&pcrv);
      break;
    }
    // A segment without a curve and without an error is passed over. Otherwise the new record
    // takes over both curves, and the first record must be stored as the head because the builder
    // does not do it.
    if (crv) {
      nu_xss_crvseg* c = nu_bld_xss_crvseg(header->cseg0, seg->xssd0->V_id, seg->xssd1->V_id, crv, pcrv, nullptr,
                                           seg->xssd0->ss_tan, seg->xssd1->ss_tan, seg->lhsA, seg->rhsA, seg->lhsB,
                                           seg->rhsB);
      if (!header->cseg0) header->cseg0 = c;
      ++made;
    }
    seg = seg->next;
  } while (seg && seg != header->pseg0);
  return made;
}

}  // namespace

// Newton iteration for f = 0 along the line through uv in direction d. Returns the number of
// evaluations used, from 1 to 17, or 0 on failure. For f = u, start (0.3, 0) and d (1, 0), the
// step is 0.3 and the second evaluation succeeds, giving 2. uv is moved in place, even when the
// search fails.
int nu_zero_iterate(nu_srfdat* F, double* uv, const double* d, double tol)
{
  for (int k = 1; k <= 17; ++k) {
    double f, fu, fv;
    if (nu_eval_srf_1(uv[0], uv[1], F->srf, &f, &fu, &fv) < 0) return 0;
    if (std::fabs(f) < tol) return k;
    // No step follows the last evaluation, so at most 16 steps are taken.
    if (k == 17) break;
    const double c = fu * d[0] + fv * d[1];
    // When f hardly changes along d, the quotient would be huge or undefined, so a fixed step
    // replaces it: 0.1 for the unit directions midOnZeroSet passes.
    const double step = std::fabs(c) < NU_tol_machsqrt ? 0.1 * std::hypot(d[0], d[1]) : f / c;
    uv[0] -= step * d[0];
    uv[1] -= step * d[1];
  }
  return 0;
}

int nu_zero_Qm_set(nu_srfdat* F, nu_srfdat* S, nu_qdata* quad, int* status)
{
  return midOnZeroSet(F, S, quad, status, kRoutine3d);
}

namespace {

int midOnZeroSet(nu_srfdat* F, nu_srfdat* S, nu_qdata* quad, int* status, int routine)
{
  *status = 0;
  // Alternates the side on which retries are made. Starting from 0.5, bias 1 tries 0.625, 0.719
  // and 0.789 next, while bias 0 tries 0.375, 0.281 and 0.211.
  bias = 1 - bias;
  double a = 0.5;
  const double* uv0 = quad->uv0[0];
  const double* uv1 = quad->uv1[0];
  const double chord = nu_v_dist(uv0, uv1, 2);
  for (int attempt = 0; attempt < 4; ++attempt, a = 0.25 * bias + 0.75 * a) {
    double g[2], c[2], d[2];
    // g is the guessed mid point and c the point at the same fraction of the chord. Their
    // difference gives the search direction, which leads across the chord toward the expected
    // curve.
    nu_qm_init_uv(a, uv0, quad->duv0[0], uv1, quad->duv1[0], g);
    nu_V_aApbB(1 - a, uv0, a, uv1, c, 2);
    nu_V_AmB(g, c, d, 2);
    // A guess lying on the chord gives no direction, so the chord's normal is used: a chord along
    // (1, 0) gives (0, 1). If the ends coincide as well, no direction is left and the error is
    // reported.
    if (nu_v_len(d, 2) < NU_tol_mach10) {
      d[0] = -(uv1[1] - uv0[1]);
      d[1] = uv1[0] - uv0[0];
      if (nu_v_len(d, 2) < NU_tol_mach10) return report(routine, status);
    }
    nu_V_norm(d, 2);
    double x[2] = {g[0], g[1]};
    if (!nu_zero_iterate(F, x, d, NU_tol_dist)) continue;
    // A root a fifth of the chord or more from the guess may lie on another branch, so the next
    // fraction is tried. On a chord of length 1, a shift of 0.25 is refused.
    if (chord > 0 && nu_v_dist(g, x, 2) / chord >= 0.2) continue;
    double f, fu, fv, P[3], Su[3], Sv[3];
    if (nu_eval_srf_1(x[0], x[1], F->srf, &f, &fu, &fv) < 0 || nu_eval_srf_1(x[0], x[1], S->srf, P, Su, Sv) < 0)
      return 0;
    nu_V_copy(x, F->uv, 2);
    nu_V_copy(x, S->uv, 2);
    // The curve f = 0 runs at right angles to the gradient, so (fv, -fu) is its direction; for f =
    // v this is (1, 0). Where both derivatives vanish there is no direction, and the error is
    // reported.
    double duv[2] = {fv, -fu}, T[3];
    if (!nu_V_norm(duv, 2)) return report(routine, status);
    // The chain rule carries the parameter direction onto the surface as a 3-D tangent.
    nu_V_aApbB(duv[0], Su, duv[1], Sv, T, 3);
    if (!nu_V_norm(T, 3)) return report(routine, status);
    // The quad's middle is written only once everything has succeeded. Its parameter follows the
    // fraction used: with ends 0 and 1 and a = 0.625 it becomes 0.625.
    nu_V_copy(x, quad->uvm[0], 2);
    nu_V_copy(duv, quad->duvm[0], 2);
    nu_V_copy(P, quad->Pm, 3);
    nu_V_copy(T, quad->Tm, 3);
    *quad->tm = *quad->t0 + a * (*quad->t1 - *quad->t0);
    return 1;
  }
  // Four refused attempts return 0 with the status still 0, so callers can drop the piece without
  // treating it as an error.
  return 0;
}

}  // namespace

nu_curve* nu_zero_fit_cvseg(nu_xss_header* header, double ftol, nu_xss_ptseg* seg, int refine, int* status,
                            int* dropped)
{
  // srfB carries the curve; the function surface comes from each piece's start point in fitPiece.
  nu_surface* srf = reinterpret_cast<nu_surface*>(header->srfB);
  nu_spline* first = nullptr;
  eachPiece(seg, [&](nu_xssd* p, nu_xssd* q) {
    nu_spline* bs = fitPiece(srf, p, q, ftol, refine, status, nullptr);
    if (*status) return false;
    if (!bs && dropped) ++*dropped;
    chain(&first, bs);
    return true;
  });
  // On an error the spans fitted so far are freed. The return relies on nu_db_bs_loop clearing
  // first, so that curveOf yields null.
  if (*status && first) nu_db_bs_loop(&first);
  return curveOf(first);
}

int nu_zero2_fit_cvseg(nu_xss_header* header, double ftol, nu_curve** crv, nu_curve** pcrv, nu_xss_ptseg* seg,
                       int refine, int* status, int* dropped)
{
  *crv = *pcrv = nullptr;
  nu_surface* srf = reinterpret_cast<nu_surface*>(header->srfB);
  nu_spline *first = nullptr, *pfirst = nullptr;
  eachPiece(seg, [&](nu_xssd* p, nu_xssd* q) {
    std::vector<Leaf> leaves;
    nu_spline* bs = fitPiece(srf, p, q, ftol, refine, status, &leaves);
    if (*status) return false;
    std::vector<nu_spline*> spans;
    bool ok = bs != nullptr;
    if (ok) {
      Piece piece(static_cast<nu_surface*>(nu_ptr_to_int_lookup_id(p->V_id)), srf);
      // Once a leaf fails, ok stops the remaining ones from being tried. The status is cleared
      // afterwards, so trouble in the parameter fit costs this piece and not the whole segment.
      for (Leaf& L : leaves) ok = ok && parameterSpans(0, L, &piece, refine, &spans, status);
      *status = 0;
    }
    // The 3-D span and its parameter spans are dropped together, so that both chains keep covering
    // the same pieces.
    if (!ok) {
      for (nu_spline* s : spans) nu_db_bs(&s);
      if (bs) nu_db_bs(&bs);
      if (dropped) ++*dropped;
      return true;
    }
    chain(&first, bs);
    for (nu_spline* s : spans) chain(&pfirst, s);
    return true;
  });
  if (*status) {
    if (first) nu_db_bs_loop(&first);
    if (pfirst) nu_db_bs_loop(&pfirst);
    return 0;
  }
  *crv = curveOf(first);
  *pcrv = curveOf(pfirst);
  // The result is both curves or neither; if one could not be made, the other is deleted.
  if (!*crv || !*pcrv) {
    nu_ob* a = O(*crv);
    nu_ob* b = O(*pcrv);
    nu_delete(&a);
    nu_delete(&b);
    *crv = *pcrv = nullptr;
    return 0;
  }
  return 1;
}

int nu_zero_fit(nu_xss_header* header, int refine, int* status, int* dropped)
{
  // Reset once here and not per segment, so the count covers the dropped pieces of the whole
  // header. The parameter curve stays null in this variant.
  if (dropped) *dropped = 0;
  return eachSegment(header, status, [&](nu_xss_ptseg* seg, nu_ob** crv, nu_ob**) {
    *crv = O(nu_zero_fit_cvseg(header, header->ftol, seg, refine, status, dropped));
  });
}

int nu_zero2_fit(nu_xss_header* header, int refine, int* status, int* dropped)
{
  if (dropped) *dropped = 0;
  return eachSegment(header, status, [&](nu_xss_ptseg* seg, nu_ob** crv, nu_ob** pcrv) {
    nu_curve *c = nullptr, *p = nullptr;
    // The outputs are set only on success, so eachSegment sees either a complete pair or two
    // nulls.
    if (nu_zero2_fit_cvseg(header, header->ftol, &c, &p, seg, refine, status, dropped)) {
      *crv = O(c);
      *pcrv = O(p);
    }
  });
}
