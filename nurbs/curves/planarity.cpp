// Planarity of control polygons of splines and curves: the plane through
// the first three distinct, non-collinear control points, every other point
// tested against it; a closed polygon's normal follows its sense of turning.

#include "nurbs/curves/planarity.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_predicates.h"
#include "nurbs/curves/planar_orientation.h"

#include <vector>

namespace {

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
