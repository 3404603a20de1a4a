// Predicates on lines, planes, parallelograms and the planarity of spline
// control polygons.

#include "nurbs/core/predicates.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/curve_predicates.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/planar_orientation.h"

#include <cmath>
#include <vector>

namespace {

// Distance from X to the line through P with direction u (unit).
double lineDistance(const double* X, const double* P, const double* u, int n)
{
  double s = 0, d2 = 0;
  for (int i = 0; i < n; ++i) s += (X[i] - P[i]) * u[i];
  for (int i = 0; i < n; ++i) {
    double e = X[i] - P[i] - s * u[i];
    d2 += e * e;
  }
  return std::sqrt(d2);
}

// The control points from node0 in real coordinates, three per point (a
// missing third coordinate is 0).
void appendRealPoints(const nu_spline* bs, std::vector<double>& out)
{
  const int count = bs->m + bs->n, d = bs->dim;
  const nu_cnode* c = bs->node0;
  for (int k = 0; k < count && c; ++k, c = c->next) {
    double p[3] = {0, 0, 0};
    double w = bs->rat == -1 && c->Pw[d] != 0.0 ? c->Pw[d] : 1.0;
    for (int i = 0; i < d && i < 3; ++i) p[i] = c->Pw[i] / w;
    out.insert(out.end(), p, p + 3);
  }
}

std::vector<double> realPoints(const nu_spline* bs)
{
  std::vector<double> out;
  appendRealPoints(bs, out);
  return out;
}

// The walk to three distinct, non-collinear points: -1 when the points run
// out, -2 when the first and third coincide, else 1 with N the unit normal.
int planeOfPoints(const std::vector<double>& pts, double* N)
{
  const int count = static_cast<int>(pts.size() / 3);
  auto at = [&](int k) { return &pts[3 * static_cast<std::size_t>(k)]; };
  int i0 = 0, i1 = 1;
  while (i1 < count && nu_q_dist(at(i0), at(i1), NU_tol_dist, 3)) ++i1;
  int i2 = i1 + 1;
  for (;;) {
    while (i2 < count && nu_q_dist(at(i1), at(i2), NU_tol_dist, 3)) ++i2;
    if (i2 >= count) return -1;
    int coincident = 0;
    if (!nu_q_3pt_colin(at(i0), at(i1), at(i2), 3, &coincident)) break;
    if (coincident) return -2;
    ++i2;
  }
  double a[3], b[3];
  nu_V_AmB(at(i1), at(i0), a, 3);
  nu_V_AmB(at(i2), at(i0), b, 3);
  nu_V_AxB(a, b, N);
  if (!nu_V_norm(N, 3)) return -1;
  for (int k = 0; k < count; ++k)
    if (!nu_q_pt_on_pln(at(k), at(i0), N)) return 0;
  return 1;
}

bool closedKeepingNode(nu_spline* bs)
{
  nu_cnode* kept = bs->node;
  const bool closed = nu_q_bs_clsd(bs) == 1;
  bs->node = kept;
  return closed;
}

}  // namespace

int nu_q_line_3pt(const double* P, const double* U, const double* Q, const double* R,
                  const double* V, double tol, int n)
{
  std::vector<double> u(U, U + n), v(V, V + n);
  if (!nu_V_norm(u.data(), n) || !nu_V_norm(v.data(), n)) return 0;
  if (lineDistance(R, P, u.data(), n) > tol) return 0;
  if (lineDistance(P, R, v.data(), n) > tol) return 0;
  if (lineDistance(Q, P, u.data(), n) > tol) return 0;
  return nu_q_V_parallel_tol(U, V, NU_tol_ortho2 * 0.05, n) != 0 ? 1 : 0;
}

int nu_q_ln2_copln(const double* A0, const double* A1, const double* B0, const double* B1,
                   double* N)
{
  double la = nu_v_dist(A0, A1, 3), lb = nu_v_dist(B0, B1, 3);
  const bool aLonger = la > lb;
  const double* base = aLonger ? A0 : B0;
  const double* tip = aLonger ? A1 : B1;
  const double* o0 = aLonger ? B0 : A0;
  const double* o1 = aLonger ? B1 : A1;
  if ((aLonger ? la : lb) < NU_tol_dist) return -2;
  double u[3];
  nu_V_AmB(tip, base, u, 3);
  nu_V_norm(u, 3);
  double d0 = lineDistance(o0, base, u, 3), d1 = lineDistance(o1, base, u, 3);
  if (d0 < NU_tol_dist && d1 < NU_tol_dist) return -1;
  const double* far = d0 >= d1 ? o0 : o1;
  const double* nearer = d0 >= d1 ? o1 : o0;
  double w[3];
  nu_V_AmB(far, base, w, 3);
  nu_V_AxB(u, w, N);
  if (!nu_V_norm(N, 3)) return 0;
  return nu_q_pt_on_pln(nearer, base, N);
}

int nu_q_prl_prl_eps(const double* K1, const double* U1, const double* V1, double a1, double b1,
                     const double* N1, const double* K2, const double* U2, const double* V2,
                     double a2, double b2, const double* N2, double eps)
{
  double M1[3], M2[3], w[3];
  for (int i = 0; i < 3; ++i) {
    M1[i] = K1[i] + 0.5 * a1 * U1[i] + 0.5 * b1 * V1[i];
    M2[i] = K2[i] + 0.5 * a2 * U2[i] + 0.5 * b2 * V2[i];
  }
  nu_V_AmB(M2, M1, w, 3);
  double L = nu_v_len(w, 3);
  if (L <= eps) return 1;
  nu_V_aA(1.0 / L, w, w, 3);
  double r1 = 0.5 * (a1 * std::fabs(nu_v_dot(U1, w, 3)) + b1 * std::fabs(nu_v_dot(V1, w, 3)));
  double r2 = 0.5 * (a2 * std::fabs(nu_v_dot(U2, w, 3)) + b2 * std::fabs(nu_v_dot(V2, w, 3)));
  if (eps + r1 < L - r2) return 0;
  if (nu_q_dist(K1, K2, eps, 3)) return 1;
  // The four edges of one parallelogram against the other.
  auto edgesNear = [eps](const double* K, const double* U, const double* V, double a, double b,
                         const double* Ko, const double* Uo, const double* Vo, double ao,
                         double bo, const double* No) {
    double KU[3], KV[3];
    for (int i = 0; i < 3; ++i) {
      KU[i] = K[i] + a * U[i];
      KV[i] = K[i] + b * V[i];
    }
    return nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, K, U, a) <= eps ||
           nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, K, V, b) <= eps ||
           nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, KU, V, b) <= eps ||
           nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, KV, U, a) <= eps;
  };
  return edgesNear(K1, U1, V1, a1, b1, K2, U2, V2, a2, b2, N2) ||
                 edgesNear(K2, U2, V2, a2, b2, K1, U1, V1, a1, b1, N1)
             ? 1
             : 0;
}

int nu_q_bs_planar(nu_spline* bs, double* N)
{
  if (!bs || !bs->node0 || bs->n < 1) return -2;
  if (bs->dim == 2) {
    nu_V_set3(N, 0, 0, 1);
    return 1;
  }
  const int planar = planeOfPoints(realPoints(bs), N);
  // A closed spline's normal is turned against its sense of rotation.
  if (planar == 1 && closedKeepingNode(bs) && nu_get_3D_planar_bs_dir(bs, N) == 1) nu_V_aA(-1.0, N, N, 3);
  return planar;
}

int nu_q_crv_planar(nu_curve* crv, double* N)
{
  if (!crv || !crv->bs0) return -1;
  if (crv->dim == 2) {
    nu_V_set3(N, 0, 0, 1);
    return 1;
  }
  std::vector<double> pts;
  nu_spline* s = crv->bs0;
  for (int k = 0; k < crv->nbs && s; ++k, s = s->next) {
    if (!s->node0) return -1;
    appendRealPoints(s, pts);
    if (s->next == crv->bs0) break;
  }
  const int planar = planeOfPoints(pts, N);
  if (planar == 1 && nu_q_crv_clsd(crv) && nu_get_3D_planar_crv_dir(crv, N) == 1) nu_V_aA(-1.0, N, N, 3);
  return planar < 0 ? -1 : planar;
}

int nu_q_bs_on_pln(const nu_spline* bs, const double* P, const double* N)
{
  if (!bs || !bs->node0) return 0;
  std::vector<double> pts = realPoints(bs);
  for (std::size_t k = 0; k < pts.size(); k += 3)
    if (!nu_q_pt_on_pln(&pts[k], P, N)) return 0;
  return 1;
}

int nu_q_bs2_copln(nu_spline* a, nu_spline* b, double* N)
{
  if (!a || !b || !a->node0 || !b->node0) return 0;
  double na[3], nb[3];
  int pa = nu_q_bs_planar(a, na), pb = nu_q_bs_planar(b, nb);
  if (pa == 0 || pb == 0) return 0;
  std::vector<double> A = realPoints(a), B = realPoints(b);
  double mid[3];
  nu_V_aApbB(0.5, A.data(), 0.5, B.data(), mid, 3);
  if (pa > 0 && pb > 0) {
    double c[3];
    nu_V_AxB(na, nb, c);
    if (nu_v_len(c, 3) > NU_tol_ortho) return 0;
    if (nu_v_dot(na, nb, 3) < 0) nu_V_aA(-1.0, nb, nb, 3);
    nu_V_aApbB(0.5, na, 0.5, nb, N, 3);
    nu_V_norm(N, 3);
    return nu_q_bs_on_pln(a, mid, N) && nu_q_bs_on_pln(b, mid, N) ? 1 : 0;
  }
  if (pa > 0 || pb > 0) {
    nu_V_copy(pa > 0 ? na : nb, N, 3);
    return nu_q_bs_on_pln(pa > 0 ? b : a, mid, N);
  }
  return nu_q_ln2_copln(A.data(), &A[A.size() - 3], B.data(), &B[B.size() - 3], N) == 1 ? 1 : 0;
}
