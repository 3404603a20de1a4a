// Straight face/face pieces of elementary surface pairs.

#include "nurbs/brep/straight_face_pairs.h"

#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/quad_plane_pcurves.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/ssi/analytic_pair_types.h"
#include "nurbs/surfaces/analytic_descriptions.h"

#include <algorithm>
#include <cmath>

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// ---- the line test -------------------------------------------------------

bool onLine(const nu_ffxd* q, const double* X, const double* D, double dtol, double ptol, double* s)
{
  // Works only for a unit D: s is then the position along the line and L2 - s*s the squared
  // distance from it.
  double d[3];
  nu_V_AmB(q->P, X, d, 3);
  *s = dot3(d, D);
  const double L2 = dot3(d, d);
  // The allowed distance grows with the distance from X: a point 10 away may lie 10 * dtol off the
  // line, one nearer than 1 only dtol. The second test is signed, so a point whose direction runs
  // against D fails.
  return L2 - *s * *s <= dtol * dtol * std::max(1.0, L2) && dot3(q->dir, D) >= ptol;
}

// ---- the piece's tolerances and curves -----------------------------------

double surfaceGap(nu_surface* srf, const nu_ffxd* p, int sideB)
{
  const double* uv = sideB ? p->uv_b : p->uv_a;
  double S[4] = {};
  nu_eval2_0(uv[0], uv[1], O(srf), S);
  double d[3];
  nu_V_AmB(p->P, S, d, 3);
  return std::sqrt(dot3(d, d));
}

// Measures the gap only at the two end points. A gap under NU_tol_mach10 counts as exact and gives
// 0; a larger one is raised to at least NU_tol_dist.
double faceTolerance(nu_surface* srf, const nu_ffxd* s, const nu_ffxd* e, int sideB)
{
  double t = std::max(surfaceGap(srf, s, sideB), surfaceGap(srf, e, sideB));
  if (t < NU_tol_mach10) return 0;
  return std::max(t, NU_tol_dist);
}

// Both branches use the range [0, L] of the 3-D line, so edge and pcurve run over the same
// parameter interval.
nu_curve* straightPcurve(nu_surface* srf, const nu_ffxd* s, const nu_ffxd* e, double L, int sideB)
{
  const double* uvs = sideB ? s->uv_b : s->uv_a;
  const double* uve = sideB ? e->uv_b : e->uv_a;
  if (srf->stype == NU_PLNQUAD) return nu_pcrv_lin_plnq(srf, s->P, e->P, 0, L, uvs, uve);
  nu_spline* bs = nu_bs_line_t2pt(0, L, uvs, uve, 2);
  return bs ? nu_crv_bs(bs) : nullptr;
}

// Inserts between the ring's tail and its head, so pieces stay in the order they were found; only
// an empty ring gets a new head.
void appendRecord(nu_tedl** ring, nu_tedge* te, int vs, int ve, int ks, int ke, int side, int side2)
{
  nu_tedl* prev = *ring ? (*ring)->prev : nullptr;
  nu_tedl* rec = nu_bld_tedl_data(*ring, prev, vs, ve, te, ks, ke, side, side2);
  if (!*ring) *ring = rec;
}

// ---- pair set-up ---------------------------------------------------------

bool isPlane(const nu_surface* srf)
{
  const int t = nu_get_srf_type(srf);
  return t == NU_PLANE || t == NU_PLNQUAD;
}

// Away: the face's effective normal points away from its axis.
bool away(int sense, const nu_face* f) { return (sense > 0) != (f->flipnorm != 0); }

// Codes of a touching cylinder/cylinder line, A's and B's.
void touchCodes(int code, bool awayA, bool awayB, double rA, double rB, int* a, int* b)
{
  // Equal radii fall on the -2 side. In the agreeing case B's code is the negative of A's, and the
  // radii matter only when both normals point away or neither does: rA 2, rB 1, both away gives 2
  // and -2.
  const int big = rB < rA ? 2 : -2;  // 2 if rB < rA, else -2
  if (code == NU_CYCY_TANGENT_AGREE) {
    if (awayA && awayB) *a = big, *b = -big;
    else if (awayA) *a = -2, *b = 2;
    else if (awayB) *a = 2, *b = -2;
    else *a = -big, *b = big;
    return;
  }
  // In the opposing case both faces get the same code, and the radii matter only when exactly one
  // normal points away: rA 3, rB 1 with only A away gives 2 and 2.
  if (awayA && awayB) *a = -2;
  else if (awayA) *a = big;
  else if (awayB) *a = -big;
  else *a = 2;
  *b = *a;
}

}  // namespace

// Pairs each start point on the line (kind < 0) with the nearest end point (kind > 0) further
// along D, by a quadratic search. A start without such an end gives no piece.
void nu_tedls_linear(nu_fAfBxd* pair, const double* X, const double* D, double dtol, double ptol, int gcon, int sideA,
                     int side2A, int sideB, int side2B, nu_tedl** tedlA, nu_tedl** tedlB)
{
  if (!pair || !pair->points || !tedlA || !tedlB) return;
  nu_ffxd* first = pair->points;
  nu_ffxd* S = first;
  do {
    double sS = 0;
    if (S->kind < 0 && onLine(S, X, D, dtol, ptol, &sS)) {
      const nu_ffxd* E = nullptr;
      double best = 0;
      nu_ffxd* q = first;
      do {
        double sq = 0;
        // The NU_tol_dist margin rejects ends at or behind the start. With the start at 1 and ends
        // at 0.5, 4 and 9, the one at 4 is taken.
        if (q != S && q->kind > 0 && onLine(q, X, D, dtol, ptol, &sq) && sq > sS + NU_tol_dist &&
            (!E || sq < best))
          E = q, best = sq;
        q = q->next;
      } while (q && q != first);
      if (E) nu_tedl_ffxd_lin(S, E, gcon, sideA, side2A, sideB, side2B, pair, tedlA, tedlB);
    }
    S = S->next;
  } while (S && S != first);
}

void nu_tedl_ffxd_lin(const nu_ffxd* start, const nu_ffxd* end, int gcon, int sideA, int side2A, int sideB,
                      int side2B, nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB)
{
  if (!start || !end || !pair || !pair->faceA || !pair->faceB || !tedlA || !tedlB) return;
  double d[3];
  nu_V_AmB(end->P, start->P, d, 3);
  const double L = std::sqrt(dot3(d, d));
  // The length is also the parameter range of all three curves, so a piece this short is dropped
  // before any is built.
  if (L < NU_tol_dist) return;
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;
  const double eA = faceTolerance(sA, start, end, 0);
  const double eB = faceTolerance(sB, start, end, 1);
  nu_curve* edge = nu_crv_line_t2pt(0, L, start->P, end->P, 3);
  nu_curve* pA = straightPcurve(sA, start, end, L, 0);
  nu_curve* pB = straightPcurve(sB, start, end, L, 1);
  if (!edge || !pA || !pB) {
    nu_db_crv(&edge);
    nu_db_crv(&pA);
    nu_db_crv(&pB);
    return;
  }
  // Each face's gap serves as both its edge and its pcurve tolerance. The end kinds come from
  // ptype, not from the kind that paired the points.
  nu_tedl_app_piece(edge, pA, eA, eA, pB, eB, eB, gcon, start->vid_a, end->vid_a, start->ptype, end->ptype, sideA,
                    side2A, sideB, side2B, tedlA, tedlB);
}

void nu_tedl_app_piece(nu_curve* edge, nu_curve* pcrvA, double eTolA, double peTolA, nu_curve* pcrvB, double eTolB,
                       double peTolB, int gcon, int vidStart, int vidEnd, int kindStart, int kindEnd, int sideA,
                       int side2A, int sideB, int side2B, nu_tedl** tedlA, nu_tedl** tedlB)
{
  // TA must be built first: it alone holds the 3-D curve, and TB is linked to it as its twin.
  nu_tedge* TA = nu_bld_te(nullptr, nullptr, nullptr, O(edge), eTolA, 0, gcon, 0, O(pcrvA), peTolA, nullptr);
  nu_tedge* TB = nu_bld_te(nullptr, nullptr, nullptr, nullptr, eTolB, 0, gcon, 0, O(pcrvB), peTolB, TA);
  appendRecord(tedlA, TA, vidStart, vidEnd, kindStart, kindEnd, sideA, side2A);
  appendRecord(tedlB, TB, vidStart, vidEnd, kindStart, kindEnd, sideB, side2B);
}

void nu_te_pln_pln(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB)
{
  if (!pair || !pair->points || !pair->faceA || !pair->faceB) return;
  if (!isPlane(pair->faceA->srf) || !isPlane(pair->faceB->srf)) return;
  int status = 0;
  auto* a = static_cast<nu_pro_pln*>(nu_get_srf_pro(pair->faceA->srf, &status));
  auto* b = static_cast<nu_pro_pln*>(nu_get_srf_pro(pair->faceB->srf, &status));
  if (!a || !b) return;
  double nA[3], nB[3], D[3], W[3], X[3];
  nu_V_unit_eps(a->N, nA, 3, 0);
  nu_V_unit_eps(b->N, nB, 3, 0);
  // Flips come before the cross product because flipping one face reverses D, and with it which
  // points pass the direction test; flipping both leaves D unchanged.
  if (pair->faceA->flipnorm) nu_V_neg(nA, nA, 3);
  if (pair->faceB->flipnorm) nu_V_neg(nB, nB, 3);
  nu_V_AxB(nB, nA, D);
  nu_V_copy(a->P, X, 3);
  if (nu_V_norm(D, 3)) {
    // W lies in plane A at right angles to the common line, so stepping along it from a->P reaches
    // plane B. For A z = 0 through the origin and B x = 3, D is (0, -1, 0), W (-1, 0, 0), c -1,
    // the step -3 and X (3, 0, 0).
    nu_V_AxB(D, nA, W);
    const double c = dot3(W, nB);
    if (std::fabs(c) >= NU_tol_mach10) {
      double OBA[3];
      nu_V_AmB(b->P, a->P, OBA, 3);
      nu_V_ApbB(a->P, dot3(OBA, nB) / c, W, X, 3);
    }
  }
  // A zero D (parallel planes) passes no point's direction test.
  nu_tedls_linear(pair, X, D, tol, NU_tol_parall, 0, 1, -1, -1, 1, tedlA, tedlB);
}

// Returns 0 only when the cylinders meet in a general curve, which is not handled here; 1 covers
// lines, no contact, null input and failure, so a failure shows only in *status.
int nu_te_cyl_cyl(nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!pair || !pair->faceA || !pair->faceB) return 1;
  int local = 0;
  int* st = status ? status : &local;
  auto* A = static_cast<nu_pro_cyl*>(nu_get_srf_pro(pair->faceA->srf, st));
  if (*st) return 1;
  auto* B = static_cast<nu_pro_cyl*>(nu_get_srf_pro(pair->faceB->srf, st));
  if (*st || !A || !B) return 1;
  double s1[3], e1[3], d1[3], s2[3], e2[3], d2[3], tpt[3], dev = 0;
  const int code = nu_xss_cycy_typ(A, B, NU_tol_dist, s1, e1, d1, s2, e2, d2, tpt, &dev);
  if (code == NU_CYCY_CURVE) return 0;
  if (code == NU_CYCY_TANGENT_AGREE || code == NU_CYCY_TANGENT_OPPOSE) {
    double d[3];
    nu_V_AmB(e1, s1, d, 3);
    // The list must be checked here because its first point's direction is read below.
    if (!pair->points || std::sqrt(dot3(d, d)) < NU_tol_dist) return 1;
    int a = 0, b = 0;
    touchCodes(code, away(A->sense, pair->faceA), away(B->sense, pair->faceB), A->r, B->r, &a, &b);
    nu_tedls_linear(pair, s1, pair->points->dir, NU_tol_dist, NU_tol_parall, 1, a, a, b, b, tedlA, tedlB);
  } else if (code == NU_CYCY_TWO_LINES) {
    // Unequal flips reverse both lines, so that their directions match those stored in the points.
    if (pair->faceA->flipnorm != pair->faceB->flipnorm) {
      nu_V_neg(d1, d1, 3);
      nu_V_neg(d2, d2, 3);
    }
    nu_tedls_linear(pair, s1, d1, NU_tol_dist, NU_tol_parall, 0, 1, -1, -1, 1, tedlA, tedlB);
    nu_tedls_linear(pair, s2, d2, NU_tol_dist, NU_tol_parall, 0, 1, -1, -1, 1, tedlA, tedlB);
  }
  return 1;
}

void nu_te_pln_rulings(nu_fAfBxd* pair, int tangent, int agree, int sense, const double* s1, const double* e1,
                       const double* d1, const double* s2, const double* d2, nu_tedl** tedlA, nu_tedl** tedlB)
{
  if (!pair || !pair->points || !pair->faceA || !pair->faceB) return;
  const bool sameFlip = (pair->faceA->flipnorm != 0) == (pair->faceB->flipnorm != 0);
  if (tangent) {
    double d[3];
    nu_V_AmB(e1, s1, d, 3);
    if (std::sqrt(dot3(d, d)) < NU_tol_dist) return;
    // The sense belongs to face A's surface. B's code is opposite when agree and sameFlip are both
    // true or both false: agreeing, unflipped and sense 1 gives -2 and 2; flipping only B gives -2
    // and -2.
    const int h = away(sense, pair->faceA) ? -2 : 2;
    const int hB = (agree && sameFlip) || (!agree && !sameFlip) ? -h : h;
    nu_tedls_linear(pair, s1, pair->points->dir, NU_tol_dist, NU_tol_parall, 1, h, h, hB, hB, tedlA, tedlB);
    return;
  }
  double D1[3], D2[3];
  nu_V_copy(d1, D1, 3);
  nu_V_copy(d2, D2, 3);
  // Here equal flips reverse the rulings, the opposite of the cylinder pair's rule. Copies are
  // negated because the caller's directions are const.
  if (sameFlip) {
    nu_V_neg(D1, D1, 3);
    nu_V_neg(D2, D2, 3);
  }
  nu_tedls_linear(pair, s1, D1, NU_tol_dist, NU_tol_parall, 0, 1, -1, -1, 1, tedlA, tedlB);
  nu_tedls_linear(pair, s2, D2, NU_tol_dist, NU_tol_parall, 0, 1, -1, -1, 1, tedlA, tedlB);
}
