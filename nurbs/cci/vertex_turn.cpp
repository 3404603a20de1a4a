// The turn of a boundary at a vertex: first order from the two unit
// tangents, second order from the signed curvatures at a cusp.

#include "nurbs/cci/vertex_turn.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>

namespace {

// The signed curvature about N of a piece with unit tangent T and curvature
// vector K: N.(T x K) in 3-D; in the plane |K| with the sign of T x K
// times N's third component.
double signedCurvature(const double* N, const double* T, const double* K, int dim)
{
  if (dim == 3) return nu_v_trip(N, T, K);
  const double w = nu_v_wedge(T, K) * N[2];
  const double k = std::sqrt(K[0] * K[0] + K[1] * K[1]);
  return w < 0 ? -k : k;
}

// The curvature vector of the piece on the given side of t (zero when it
// cannot be evaluated: a failing curvature is ignored).
void curvatureVector(double t, nu_ob* ob, int side, double* K)
{
  K[0] = K[1] = K[2] = 0;
  double T[3];
  if (nu_eval1_0tk(t, ob, side, nullptr, T, K) < 0) K[0] = K[1] = K[2] = 0;
}

int cuspTurn(const double* N, int rev_in, double t_in, nu_ob* edge_in, int rev_out, double t_out, nu_ob* edge_out,
             const double* Ti, const double* To, int dim)
{
  double Ki[3], Ko[3];
  curvatureVector(t_in, edge_in, rev_in ? 1 : -1, Ki);
  curvatureVector(t_out, edge_out, rev_out ? -1 : 1, Ko);
  const double ki = signedCurvature(N, Ti, Ki, dim), ko = signedCurvature(N, To, Ko, dim);
  const double tol = (nu_v_len(Ki, dim) + nu_v_len(Ko, dim)) * NU_tol_mach * 0.5;
  if (std::fabs(ki + ko) <= tol) return 2;
  if (ki >= 0 && ko >= 0) return -1;
  if (ki <= 0 && ko <= 0) return 1;
  if (ki <= 0 && ko > 0) return std::fabs(ko) >= std::fabs(ki) ? -1 : 1;
  return std::fabs(ko) >= std::fabs(ki) ? 1 : -1;
}

}  // namespace

int nu_turn_at_V(const double* N, int rev_in, double t_in, nu_ob* edge_in, int rev_out, double t_out,
                 nu_ob* edge_out, double* T_in, double* T_out, unsigned* code)
{
  *code = 0;
  static const double up[3] = {0, 0, 1};
  const double* axis = N ? N : up;
  const int dim = nu_dim(edge_in);
  double Ti[3] = {}, To[3] = {};
  if (dim < 2 || dim > 3 || nu_eval1_t(t_in, edge_in, Ti) < 0) {
    *code = 1;
    return 99;
  }
  if (rev_in) nu_V_neg(Ti, Ti, dim);
  int turn = -100;
  if (edge_out == edge_in && t_out == t_in) {
    nu_V_copy(Ti, To, dim);
    turn = 0;
  } else {
    if (nu_eval1_t(t_out, edge_out, To) < 0) {
      *code = 2;
      return 99;
    }
    if (rev_out) nu_V_neg(To, To, dim);
  }
  if (T_in) nu_V_copy(Ti, T_in, dim);
  if (T_out) nu_V_copy(To, T_out, dim);
  if (turn == 0) return 0;
  if (dim == 3) {
    if (std::fabs(nu_v_dot(Ti, axis, 3)) > NU_tol_ortho) {
      *code = 3;
      return 99;
    }
    if (std::fabs(nu_v_dot(To, axis, 3)) > NU_tol_ortho) {
      *code = 4;
      return 99;
    }
  }
  const int parallel = nu_q_V_parallel(Ti, To, dim);
  if (parallel == 1) return 0;
  if (parallel != -1) {
    const double w = dim == 3 ? nu_v_trip(axis, Ti, To) : nu_v_gwedge(axis, Ti, To, 2) * axis[2];
    return w > 0 ? 1 : (w < 0 ? -1 : 4);
  }
  return cuspTurn(axis, rev_in, t_in, edge_in, rev_out, t_out, edge_out, Ti, To, dim);
}
