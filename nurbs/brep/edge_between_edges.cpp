// An edge's angular position between two edges at a vertex: tangents first,
// signed curvatures where tangents coincide.

#include "nurbs/brep/edge_between_edges.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Place { Outside, Between, OnB0, OnB1, OnBoth };

// The unit tangent (turned to the direction the edge runs at the vertex)
// and the curvature vector of one object, raised to three coordinates.
struct Direction {
  double T[3] = {};
  double K[3] = {};
};

// 0 when the dimensions agree and lie in 2 .. 3, else the reason.
int checkDimensions(int dA, int dB0, int dB1)
{
  if (dA != dB0 || dA != dB1) return NU_SECTOR_DIM_MIXED;
  if (dA < 2) return NU_SECTOR_DIM_LOW;
  if (dA > 3) return NU_SECTOR_DIM_HIGH;
  return 0;
}

bool evaluateDirection(nu_ob* ob, double t, int side, bool reversed, int dim, Direction* d)
{
  double T[3] = {}, K[3] = {};
  if (nu_eval1_0tk(t, ob, side, nullptr, T, K) < 0) return false;
  for (int k = 0; k < dim; ++k) {
    d->T[k] = reversed ? -T[k] : T[k];
    d->K[k] = K[k];
  }
  return true;
}

bool perpendicular(const Direction& d, const double* n)
{
  return std::fabs(nu_v_dot(d.T, n, 3)) <= std::min(NU_tol_ortho, 0.01);
}

// n · (x × y)
double turn(const double* n, const double* x, const double* y)
{
  double c[3];
  nu_V_AxB(x, y, c);
  return nu_v_dot(n, c, 3);
}

// The length of the curvature's component across n, negative when
// n · (T × that component) has the sign `negativeWhen`.
double signedCurvature(const Direction& d, const double* n, int negativeWhen)
{
  double k[3];
  nu_V_aApbB(1.0, d.K, -nu_v_dot(d.K, n, 3), n, k, 3);
  const double length = nu_v_len(k, 3);
  const double t = turn(n, d.T, k);
  return (negativeWhen > 0 ? t > 0 : t < 0) ? -length : length;
}

bool near(double x, double y, double w) { return std::fabs(x - y) <= w; }

// B0 and B1 leave in one direction: the curvatures order the three edges.
Place sameLeavingDirection(int h, int l, double cA, double cB0, double cB1)
{
  const double w = std::sqrt(NU_tol_mach) * (std::fabs(cB0) + std::fabs(cA) + std::fabs(cB1));
  const bool along = h == -1 || l == 1;
  if (near(cB1, cB0, w)) return along && (near(cA, cB0, w) || near(cA, cB1, w)) ? Place::OnBoth : Place::Between;
  if (!along) return cB1 < cB0 ? Place::Outside : Place::Between;
  if (near(cA, cB0, w)) return Place::OnB0;
  if (near(cA, cB1, w)) return Place::OnB1;
  const bool outside = cB1 >= cB0 ? (cB0 < cA && cA < cB1) : !(cB1 < cA && cA < cB0);
  return outside ? Place::Outside : Place::Between;
}

Place alongB0(double cA, double cB0)
{
  if (near(cA, cB0, std::sqrt(NU_tol_mach) * (std::fabs(cB0) + std::fabs(cA)))) return Place::OnB0;
  return cB0 > cA ? Place::Between : Place::Outside;
}

Place alongB1(double cA, double cB1)
{
  if (near(cA, cB1, std::sqrt(NU_tol_mach) * (std::fabs(cA) + std::fabs(cB1)))) return Place::OnB1;
  return cB1 < cA ? Place::Between : Place::Outside;
}

// No coincidence: the clockwise sector from b0 (B0 leaving) to B1, both
// bounding directions included.
Place sector(const double* n, const Direction& A, const Direction& B0, const Direction& B1, int g, int h, int l)
{
  double b0[3];
  nu_V_neg(B0.T, b0, 3);
  const bool a0 = turn(n, b0, A.T) <= 0 || h != 0;
  const bool a1 = turn(n, B1.T, A.T) >= 0 || l != 0;
  const bool wide = turn(n, b0, B1.T) >= 0 || g != 0;
  return (wide ? a0 || a1 : a0 && a1) ? Place::Between : Place::Outside;
}

}  // namespace

int nu_eA_betw_eB0_eB1(int ea, const double* n, int rv, double tA, nu_ob* A, int s0, double tB0, nu_ob* B0, int e1,
                       double tB1, nu_ob* B1, int* onB0, int* onB1, int* status)
{
  *onB0 = *onB1 = 0;
  const int dim = nu_dim(A);
  if (int reason = checkDimensions(dim, nu_dim(B0), nu_dim(B1))) {
    *status = reason;
    return -1;
  }
  double axis[3] = {0, 0, 1};
  if (dim == 3 && n) nu_V_copy(n, axis, 3);

  Direction a, b0, b1;
  const struct {
    nu_ob* ob;
    double t;
    int side;
    bool reversed;
    Direction* out;
    int evalReason, slantReason;
  } edges[3] = {
      {A, tA, ea == rv ? 1 : -1, (rv != 0) != (ea != 0), &a, NU_SECTOR_EVAL_A, NU_SECTOR_SLANT_A},
      {B0, tB0, s0 ? 1 : -1, s0 != 0, &b0, NU_SECTOR_EVAL_B0, NU_SECTOR_SLANT_B0},
      {B1, tB1, e1 ? -1 : 1, e1 != 0, &b1, NU_SECTOR_EVAL_B1, NU_SECTOR_SLANT_B1},
  };
  for (const auto& e : edges) {
    if (!evaluateDirection(e.ob, e.t, e.side, e.reversed, dim, e.out)) {
      *status = e.evalReason;
      return -1;
    }
    if (dim == 3 && !perpendicular(*e.out, axis)) {
      *status = e.slantReason;
      return -1;
    }
  }

  const double tol = 0.0001 * NU_tol_machsqrt;
  const int g = nu_q_V_parallel_tol(b0.T, b1.T, tol, 3);
  const int h = nu_q_V_parallel_tol(a.T, b0.T, tol, 3);
  const int l = nu_q_V_parallel_tol(a.T, b1.T, tol, 3);
  const double cB0 = signedCurvature(b0, axis, 1), cB1 = signedCurvature(b1, axis, -1),
               cA = signedCurvature(a, axis, -1);

  Place place;
  if (g == -1)
    place = sameLeavingDirection(h, l, cA, cB0, cB1);
  else if (h == -1)
    place = alongB0(cA, cB0);
  else if (l == 1)
    place = alongB1(cA, cB1);
  else
    place = sector(axis, a, b0, b1, g, h, l);

  switch (place) {
  case Place::Outside: return 0;
  case Place::Between: return 1;
  case Place::OnB0: *onB0 = 1; return 1;
  case Place::OnB1: *onB1 = 1; return 1;
  case Place::OnBoth: *onB0 = *onB1 = 1; return 1;
  }
  *status = NU_SECTOR_UNCLASSIFIED;
  return -1;
}
