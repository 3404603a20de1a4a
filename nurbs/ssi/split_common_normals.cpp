#include "nurbs/ssi/split_common_normals.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// The parameter range of a patch in direction (0 u, 1 v).
void patchRange(const nu_surface* patch, int direction, double* t0, double* t1)
{
  *t0 = direction == 0 ? *patch->node0->u : *patch->node0->v;
  *t1 = direction == 0 ? *patch->noden->u : *patch->noden->v;
}

bool inBox(const nu_surface* patch, const double* uv)
{
  for (int d = 0; d < 2; ++d) {
    double t0, t1;
    patchRange(patch, d, &t0, &t1);
    if (uv[d] < t0 - NU_tol_knot || uv[d] > t1 + NU_tol_knot) return false;
  }
  return true;
}

bool isPlane(const nu_surface* patch)
{
  const int t = nu_get_srf_type(patch);
  return t == NU_PLANE || t == NU_PLNQUAD;
}

// Centrality of t in its span and whether it lies on the span's boundary.
struct Placement {
  double r;
  bool onBoundary;
};

Placement place(const nu_surface* patch, int direction, double t)
{
  double t0, t1;
  patchRange(patch, direction, &t0, &t1);
  const double len = t1 - t0;
  const double r = len > 0 ? 1 - 2 * std::fabs(t - (t0 + t1) / 2) / len : 0;
  return {r, std::fabs(t - t0) <= NU_tol_knot || std::fabs(t - t1) <= NU_tol_knot};
}

// The preferences of the two parameters of one surface: a parameter whose
// companion lies on the boundary is preferred (1 + its centrality); both on
// the boundary give none.
void preferences(const nu_surface* patch, const double* uv, double* pref)
{
  const Placement u = place(patch, 0, uv[0]), v = place(patch, 1, uv[1]);
  pref[0] = pref[1] = 0;
  if (u.onBoundary && v.onBoundary) return;
  if (u.onBoundary) {
    pref[1] = 1 + v.r;
  } else if (v.onBoundary) {
    pref[0] = 1 + u.r;
  } else {
    pref[0] = u.r;
    pref[1] = v.r;
  }
}

template <typename Record, typename Visit>
void forEach(Record* ring, Visit visit)
{
  for (Record* p = ring; p; p = p->next == ring ? nullptr : p->next) visit(p);
}

// A second-order evaluation of a patch with the height form (L, M, N) of
// its second derivatives over the frame (e1, e2, n).
bool heightForm(nu_surface* patch, const double* uv, const double* e1, const double* e2, const double* n,
                double* P, double* LMN)
{
  double S[6][3];
  if (nu_eval_srf_2(uv[0], uv[1], patch, S[0], S[1], S[2], S[3], S[4], S[5]) < 0) return false;
  double* table[25] = {};
  table[0] = S[0], table[5] = S[1], table[1] = S[2], table[10] = S[3], table[6] = S[4], table[2] = S[5];
  double rows[3][3] = {};
  double* out[3] = {rows[0], rows[1], rows[2]};
  if (!nu_der2_srf_tan_fr(table, e1, e2, n, out)) return false;
  nu_V_copy(S[0], P, 3);
  LMN[0] = rows[2][0], LMN[1] = rows[1][1], LMN[2] = rows[0][2];
  return true;
}

double boxExtent(nu_surface* patch)
{
  const nu_mmbox* box = nu_box(O(patch));
  if (!box || !nu_q_box_valid(box)) return 0;
  double s = 0;
  for (int k = 0; k < patch->dim && k < 3; ++k) s += box->max[k] - box->min[k];
  return s;
}

}  // namespace

int nu_q_uv_split_ok(int surface, int direction, double value, nu_spAspB* pair, nu_xssd* ring,
                     nu_surface* patchA, nu_surface* patchB)
{
  double t0, t1;
  patchRange(surface == 0 ? patchA : patchB, direction, &t0, &t1);
  const double c = std::fmax(10 * NU_tol_knot, 0.0001 * (t1 - t0));
  bool ok = true;
  const auto keep = [&](double t) {
    if (std::fabs(t - value) < c) ok = false;
  };
  forEach(ring, [&](nu_xssd* x) { keep((surface == 0 ? x->pdA : x->pdB).pV[direction]); });
  if (pair) {
    forEach(pair->cnorm0, [&](nu_cnormd* p) {
      if (std::fabs(p->dist) < NU_tol_dist) keep((surface == 0 ? p->pVa : p->pVb)[direction]);
    });
    forEach(pair->inact0, [&](nu_inactd* p) { keep((surface == 0 ? p->pVa : p->pVb)[direction]); });
  }
  return ok ? 1 : 0;
}

double nu_cnorm_split_score(nu_cnormd* c, nu_spAspB* pair, nu_xssd* ring, nu_surface* patchA,
                            nu_surface* patchB, int* surface, int* direction)
{
  if (!c || !patchA || !patchB) return 0;
  if (std::fabs(c->dist) < NU_tol_dist) return 0;
  if (!inBox(patchA, c->pVa) || !inBox(patchB, c->pVb)) return 0;
  // A point at a corner of A's span lies on no line that would split A
  // through it, and B's split lines there cannot reach a loop inside.
  if (place(patchA, 0, c->pVa[0]).onBoundary && place(patchA, 1, c->pVa[1]).onBoundary) return 0;
  const bool planeA = isPlane(patchA), planeB = isPlane(patchB);
  double pref[4] = {0, 0, 0, 0};  // uA, vA, uB, vB
  if (!(planeA && !planeB)) preferences(patchA, c->pVa, pref);
  if (!(planeB && !planeA)) preferences(patchB, c->pVb, pref + 2);
  for (int k = 0; k < 4; ++k) {
    const int s = k / 2, d = k % 2;
    const double value = (s == 0 ? c->pVa : c->pVb)[d];
    if (pref[k] > 0 && !nu_q_uv_split_ok(s, d, value, pair, ring, patchA, patchB)) pref[k] = 0;
  }
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (pref[k] > pref[best]) best = k;
  if (pref[best] <= 0) return 0;
  *surface = best / 2;
  *direction = best % 2;
  return pref[best] > 1 ? pref[best] - 1 : pref[best];
}

int nu_q_cnorm_loop_pos(const nu_cnormd* c, nu_surface* patchA, nu_surface* patchB, int* status)
{
  *status = 0;
  double PA[3], Au[3], Av[3], NA[3];
  if (nu_eval_srf_1(c->pVa[0], c->pVa[1], patchA, PA, Au, Av) < 0) {
    *status = 1;
    return 0;
  }
  nu_V_AxB(Au, Av, NA);
  double n[3], e1[3], e2[3];
  if (!nu_V_basis_3d(NA, n, e1, e2)) {
    *status = 1;
    return 0;
  }
  double PB[3], LA[3], LB[3];
  if (!heightForm(patchA, c->pVa, e1, e2, n, PA, LA) || !heightForm(patchB, c->pVb, e1, e2, n, PB, LB)) {
    *status = 1;
    return 0;
  }
  double dL = LA[0] - LB[0], dM = LA[1] - LB[1], dN = LA[2] - LB[2];
  double r1[2], r2[2];
  const int roots = nu_slv_quad_hom(dL, 2 * dM, dN, r1, r2);
  if (roots != 0) return 0;
  double D[3];
  nu_V_AmB(PB, PA, D, 3);
  double s = nu_v_dot(D, n, 3);
  if (s < 0) {
    dL = -dL, dM = -dM, dN = -dN;
    s = -s;
  }
  const double I = (dL + dN) / 2, H = std::sqrt((dL - dN) * (dL - dN) / 4 + dM * dM);
  const double lminus = I - H, lplus = I + H;
  const double S = boxExtent(patchA) + boxExtent(patchB);
  const double q = 100 * S * S;
  return I > NU_tol_mach && lminus >= NU_tol_mach && lminus * q >= 2 * s && lplus * q >= 2 * s ? 1 : 0;
}

nu_cnormd* nu_get_cnorm_spsp_interior(nu_spAspB* pair, nu_xssd* ring, nu_surface* patchA, nu_surface* patchB,
                                      int* surface, int* direction, double* score, int* status)
{
  *status = 0;
  if (!pair || !patchA || !patchB) return nullptr;
  nu_cnormd* best = nullptr;
  double bestScore = 0;
  int bestSurface = 0, bestDirection = 0;
  for (nu_cnormd* c = pair->cnorm0; c; c = c->next == pair->cnorm0 ? nullptr : c->next) {
    int s = 0, d = 0;
    const double sc = nu_cnorm_split_score(c, pair, ring, patchA, patchB, &s, &d);
    if (sc <= 0 || sc <= bestScore) continue;
    // A point where the test cannot be had (at a pole of either patch,
    // whose partials vanish) is no candidate: the other splits still
    // separate the pair's points.
    int untestable = 0;
    const int loop = nu_q_cnorm_loop_pos(c, patchA, patchB, &untestable);
    if (untestable || loop != 1) continue;
    best = c, bestScore = sc, bestSurface = s, bestDirection = d;
  }
  if (best) {
    *surface = bestSurface;
    *direction = bestDirection;
    *score = bestScore;
  }
  return best;
}
