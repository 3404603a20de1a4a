#include "nurbs/ssi/crossing_points.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/intersection_directions.h"

#include <cmath>

namespace {

constexpr int kFailed = 2;

// The quadrant of the span at node nearest (u, v), in the evaluator's
// numbering: 1 near (u0, v0), 2 near (u1, v0), 3 near (u1, v1), 4 near
// (u0, v1); a tie goes to the upper knot. Evaluating from that quadrant
// keeps values on a knot line on the span's own side.
int nearestQuadrant(const nu_snode* node, const double* uv)
{
  const double u0 = *node->u, u1 = *node->unext->u;
  const double v0 = *node->v, v1 = *node->vnext->v;
  const bool lowU = std::fabs(uv[0] - u0) < std::fabs(uv[0] - u1);
  const bool lowV = std::fabs(uv[1] - v0) < std::fabs(uv[1] - v1);
  if (lowV) return lowU ? 1 : 2;
  return lowU ? 4 : 3;
}

// Point and partials up to second order of srf at uv, seen from the span
// at node. Returns false when the evaluation fails.
struct LocalFrame {
  double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  int quadrant;
};

bool evaluateFromSpan(nu_surface* srf, nu_snode* node, const double* uv, int order, LocalFrame* f)
{
  f->quadrant = nearestQuadrant(node, uv);
  srf->node = node;
  double* out[6] = {f->P, f->Su, f->Sv, f->Suu, f->Suv, f->Svv};
  return nu_eval2_n(uv[0], uv[1], O(srf), f->quadrant, order, out) >= 0;
}

// Replaces a vanishing first partial by the second partial in its own
// direction; false when either stays too short to carry a direction.
bool usablePartials(LocalFrame* f)
{
  if (nu_v_len1(f->Su, 3) < NU_tol_dist) nu_V_copy(f->Suu, f->Su, 3);
  if (nu_v_len1(f->Sv, 3) < NU_tol_dist) nu_V_copy(f->Svv, f->Sv, 3);
  return nu_v_len1(f->Su, 3) >= NU_tol_dist && nu_v_len1(f->Sv, 3) >= NU_tol_dist;
}

void fillPointData(nu_xss_pdat* pd, nu_snode* node, const double* uv)
{
  pd->node = node;
  pd->pV[0] = uv[0];
  pd->pV[1] = uv[1];
}

// The edge tangent of the span in its counter-clockwise sense.
void counterClockwiseTangent(const LocalFrame& f, int edge, double* T)
{
  const double* partial = edge == 0 || edge == 2 ? f.Su : f.Sv;
  nu_V_aA(edge < 2 ? 1.0 : -1.0, partial, T, 3);
}

}  // namespace

nu_xssd* nu_bld_xssd_exbi(nu_surface* A, nu_surface* B, nu_snode* nodeA, nu_snode* nodeB, int side, int edge,
                          const nu_csxd_eps* crossing, const double* uvA, const double* uvB, nu_spAspB* pair,
                          int V_id, int* err)
{
  *err = 0;
  LocalFrame fa{}, fb{};
  if (!evaluateFromSpan(A, nodeA, uvA, 2, &fa) || !evaluateFromSpan(B, nodeB, uvB, 2, &fb)) {
    *err = kFailed;
    return nullptr;
  }
  if (!usablePartials(&fa) || !usablePartials(&fb)) return nullptr;

  double NA[3], NB[3];
  if (nu_eval2_normal(uvA[0], uvA[1], O(A), fa.quadrant, NA) < 0 ||
      nu_eval2_normal(uvB[0], uvB[1], O(B), fb.quadrant, NB) < 0)
    return nullptr;  // no normal, no direction
  double d[3];
  nu_V_AxB(NB, NA, d);
  if (nu_v_len1(d, 3) <= NU_tol_machsqrt) return nullptr;  // tangential
  if (!nu_V_norm(d, 3)) {
    *err = 1;
    return nullptr;
  }

  auto* x = static_cast<nu_xssd*>(nu_al_loop(nullptr, nullptr, static_cast<int>(sizeof(nu_xssd))));
  if (!x) {
    *err = kFailed;
    return nullptr;
  }
  x->spAspB = pair;
  x->V_id = V_id;
  nu_V_mid(fa.P, fb.P, x->V, 3);
  nu_V_copy(d, x->dV, 3);
  fillPointData(&x->pdA, nodeA, uvA);
  fillPointData(&x->pdB, nodeB, uvB);
  nu_set_ssx_pdir(x->dV, fa.Su, fa.Sv, x->pdA.dpV, err);
  if (!*err) nu_set_ssx_pdir(x->dV, fb.Su, fb.Sv, x->pdB.dpV, err);
  if (*err) {
    nu_db_xssdl(&x);
    return nullptr;
  }
  x->s_e_i = side == -1 || !crossing ? 4 : nu_xss_set_sei_exbi(A, B, nodeA, nodeB, side, edge, crossing);
  return x;
}

int nu_xss_set_sei_exbi(nu_surface* A, nu_surface* B, nu_snode* nodeA, nu_snode* nodeB, int side, int edge,
                        const nu_csxd_eps* crossing)
{
  if (!crossing || edge < 0 || edge > 3) return 4;
  if (crossing->at_t_knot) return 3;
  const bool onA = side == 1;
  nu_surface* E = onA ? A : B;
  nu_surface* P = onA ? B : A;
  nu_snode* nodeE = onA ? nodeA : nodeB;
  nu_snode* nodeP = onA ? nodeB : nodeA;

  double uvE[2];
  nu_get_uv_from_t(nodeE, edge, crossing->t, uvE);
  LocalFrame fe{};
  if (!evaluateFromSpan(E, nodeE, uvE, 1, &fe)) return 4;
  double T[3];
  counterClockwiseTangent(fe, edge, T);
  const double lengthT = nu_v_len(T, 3);
  if (lengthT < NU_tol_dist) return 3;

  P->node = nodeP;
  double N[3];
  if (nu_eval2_normal(crossing->uv[0], crossing->uv[1], O(P), nearestQuadrant(nodeP, crossing->uv), N) < 0)
    return 4;
  double s = nu_v_dot(N, T, 3);
  if (onA) s = -s;
  const double limit = NU_tol_machsqrt * lengthT;
  if (s < -limit) return 1;
  if (s > limit) return -1;
  return 4;
}

int nu_q_span_edge_on_bound(const nu_surface* srf, const nu_snode* node, int edge)
{
  if (!srf || !node || !srf->node0 || !srf->noden) return 0;
  switch (edge) {
  case 0:
    return node->v == srf->node0->v;
  case 1:
    return node->unext && node->unext->u == srf->noden->u;
  case 2:
    return node->vnext && node->vnext->v == srf->noden->v;
  case 3:
    return node->u == srf->node0->u;
  default:
    return 0;
  }
}

int nu_xss_upd_sei_exbi_bnd(nu_surface* A, nu_surface* B, nu_snode* nodeA, nu_snode* nodeB, int side, int edge,
                            int indicator)
{
  if (indicator != -1 && indicator != 1) return indicator;
  if (side != 0 && side != 1) return indicator;
  const bool onBoundary = side == 1 ? nu_q_span_edge_on_bound(A, nodeA, edge) : nu_q_span_edge_on_bound(B, nodeB, edge);
  return onBoundary ? 2 * indicator : indicator;
}
