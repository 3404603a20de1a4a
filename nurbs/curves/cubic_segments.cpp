// Cubic segments (cubic_segments.h).

#include "nurbs/curves/cubic_segments.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/representation.h"

#include <algorithm>
#include <vector>

// Works in place: the new points are written over the unknown control points as right-hand sides,
// and the tridiagonal solve turns them into the solution. Respacing has to come first because the
// coefficients are computed from the knots.
void nu_bs_cub_mod_seg(nu_spline* S, int a, int b, int respace, nu_cp_list* points, int* status)
{
  *status = 0;
  if (!S || !S->node0 || S->m != 3 || !points || !points->cp1) return;
  if (a < 1) a = 1;
  // The last interior knot bounds the stretch: with n = 10, a = 1 and b = 12, k = min(12, 9) - 1 +
  // 1 = 9, the knots t_1 .. t_9.
  const int k = std::min(b, S->n - 1) - a + 1;
  if (k <= 0 || points->n < k) return;
  nu_cnode* start = nu_bs_node_at(S, a - 1);  // the span holding t_{a-1} .. t_a
  S->node = start;
  if (respace) nu_set_bs_new_kn(S, k, points->cp1);
  const bool rational = S->rat != 0;
  if (S->rat == 1) nu_bs_to_hom(S);
  // Tests the flag saved before the conversion above, so the points also become homogeneous when
  // the spline already was.
  if (rational) nu_cpt_hom_real(1, points->cp1, k, S->dim);
  const int width = nu_bs_width(S);
  std::vector<double> alpha(static_cast<std::size_t>(k)), beta(alpha), gamma(alpha);
  int setup = 0, solve = 0;
  // Equation 0 belongs to the knot one node after start, t_a. End codes other than 3 leave the
  // first and last equations as they are.
  nu_set_tri_diag_soe(k, start, alpha.data(), beta.data(), gamma.data(), 1, 1, &setup);
  // Unknowns C_{a+1} .. C_{a+k}; their neighbours C_a and C_{a+k+1} held.
  nu_cnode* first = nu_bs_node_at(S, a + 1);
  nu_cnode* c = first;
  const nu_cpoint* p = points->cp1;
  for (int j = 0; j < k; ++j, c = c->next, p = p->next) nu_V_copy(p->P, c->Pw, width);
  // C_a is known, so its term alpha C_a moves to the right-hand side; the next statement does the
  // same for C_{a+k+1}. With k = 1 both act on the same node.
  nu_V_meq(alpha[0], nu_bs_node_at(S, a)->Pw, first->Pw, width);
  nu_V_meq(gamma[static_cast<std::size_t>(k - 1)], nu_bs_node_at(S, a + k + 1)->Pw, nu_bs_node_at(S, a + k)->Pw,
           width);
  nu_slv_tri_diag_cn(k, alpha.data(), beta.data(), gamma.data(), first, width, &solve);
  if (setup || solve) *status = 1;
  if (rational) {
    nu_bs_to_real(S);
    nu_cpt_hom_real(0, points->cp1, k, S->dim);
  }
  nu_boxdel(O(S));
}

nu_spline* nu_Bez_cub_2pt_2dir(const double* P0, const double* T0, const double* P1, const double* T1, int d)
{
  if (d != 2 && d != 3) return nullptr;
  double X0[3], X1[3];
  const bool met = d == 2 ? nu_tri_rayray(P0, T0, P1, T1, X0, 2) != 0 : nu_quad_rayray(P0, T0, P1, T1, X0, X1) != 0;
  // In 2-D there is a single meeting point, so both inner control points aim at it; in 3-D each
  // ray supplies its own.
  if (d == 2) nu_V_copy(X0, X1, 2);
  nu_spline* bez = nu_Bez_get(3, 0, NU_BEZIER, d);
  if (!bez) return nullptr;
  double* C[4];
  nu_cnode* c = bez->node0;
  for (int i = 0; i < 4; ++i, c = c->next) C[i] = c->Pw;
  nu_V_copy(P0, C[0], d);
  nu_V_copy(P1, C[3], d);
  if (met) {
    // Degree raising of the parabola P0, X, P1: with P0 = (0, 0), X = (3, 3), P1 = (6, 0) the
    // inner points are (2, 2) and (4, 2).
    nu_V_aApbB(1.0 / 3, P0, 2.0 / 3, X0, C[1], d);
    nu_V_aApbB(1.0 / 3, P1, 2.0 / 3, X1, C[2], d);
  } else {
    // T0 and T1 are used at their given length, so the handles are a third of the chord for unit
    // directions. A chord near zero would put the inner points on the ends and lose the
    // directions.
    double c3 = nu_v_dist(P0, P1, d) / 3;
    if (c3 * 3 < NU_tol_dist) c3 = 1;
    nu_V_ApbB(P0, c3, T0, C[1], d);
    nu_V_ApbB(P1, -c3, T1, C[2], d);
  }
  double M[3];
  // The curve at its middle parameter, with Bernstein weights 1, 3, 3, 1 over 8; the parabola
  // above gives (3, 1.5).
  for (int x = 0; x < d; ++x) M[x] = (C[0][x] + 3 * C[1][x] + 3 * C[2][x] + C[3][x]) / 8;
  *bez->node0->t = 0;
  *bez->noden->t = nu_v_dist(P0, M, d) + nu_v_dist(M, P1, d);
  bez->form = -2;
  nu_boxdel(O(bez));
  return bez;
}
