// Ruled, summed, extruded and Hermite surfaces: each builds its grid from
// the splines' structures (nu_bld_srf_uv_bs) and fills the control net
// from their control points in real coordinates.

#include "nurbs/surfaces/ruled_surfaces.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/pools.h"
#include "nurbs/surfaces/surface_box.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <vector>

namespace {

// A control point in real coordinates with its weight (1 when polynomial).
struct RealPoint {
  double x[3] = {0.0, 0.0, 0.0};
  double w = 1.0;
};

// Only form -1 stores coordinates multiplied by the weight, so only it is divided: (2, 4, 6) with
// weight 2 gives (1, 2, 3). Any other rational form already holds real coordinates and just hands
// over its weight. Coordinates beyond the spline's dimension stay 0.
RealPoint realPoint(const nu_spline* bs, const double* Pw)
{
  RealPoint p;
  if (bs->rat) p.w = Pw[bs->dim];
  for (int k = 0; k < bs->dim && k < 3; ++k) p.x[k] = bs->rat == -1 ? Pw[k] / p.w : Pw[k];
  return p;
}

// The spline's control points, node0 on, in real coordinates.
std::vector<RealPoint> controlPoints(const nu_spline* bs)
{
  std::vector<RealPoint> out;
  const int count = bs->n + bs->m;
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < count && c; ++i, c = c->next) out.push_back(realPoint(bs, c->Pw));
  return out;
}

// Stores a real point in the surface's form (homogeneous or real, with the
// weight when rational).
void storePoint(const nu_surface* srf, double* Pw, const double* x, double w)
{
  // Inverse of realPoint: the form is read from the surface, so its rational flags must be final
  // before the net is filled.
  const bool rational = nu_srf_rational(srf), homogeneous = nu_srf_homogeneous(srf);
  for (int k = 0; k < srf->dim; ++k) Pw[k] = homogeneous ? w * x[k] : x[k];
  if (rational) Pw[srf->dim] = w;
}

// Calls f(i, j, Pw) for every control point of the surface, i along u.
template <class F>
void fillNet(nu_surface* srf, F f)
{
  // The counts bound the walk as well as the null links, so i and j stay within the control point
  // counts and callers can index their point vectors with them.
  int j = 0;
  for (nu_snode* row = srf->node0; row && j < srf->nv + srf->mv; row = row->vnext, ++j) {
    int i = 0;
    for (nu_snode* n = row; n && i < srf->nu + srf->mu; n = n->unext, ++i)
      if (n->Pw) f(i, j, n->Pw);
  }
}

bool isSpline3d(const nu_spline* bs) { return bs && bs->dim == 3 && bs->node0; }

}  // namespace

nu_surface* nu_srf_rule(nu_spline* A, nu_spline* B, double a, double b, int direction)
{
  if (!isSpline3d(A) || !isSpline3d(B) || (direction != 0 && direction != 1) || a > b) return nullptr;
  // Uninitialised rows would follow from a shorter B.
  if (A->n + A->m != B->n + B->m) return nullptr;
  // A rational B keeps its weights: its row then makes the whole net rational.
  const int rat = A->rat ? A->rat : B->rat;
  // Supplies degree 1 and the knots of the ruling direction; its points are not needed, because
  // fillNet writes the whole net.
  nu_spline* linear = nu_Bez_get(1, rat, 0, 3);
  nu_surface* srf = direction == 1 ? nu_bld_srf_uv_bs(3, A, linear) : nu_bld_srf_uv_bs(3, linear, A);
  nu_Bez_ret(&linear);
  if (!srf) return nullptr;
  srf->ratu = rat;
  srf->ratv = rat;
  const std::vector<RealPoint> pa = controlPoints(A), pb = controlPoints(B);
  // The equal counts checked above keep the index along the splines valid for both vectors. With
  // direction 1, j = 0 takes A's points and j = 1 takes B's.
  fillNet(srf, [&](int i, int j, double* Pw) {
    const int along = direction == 1 ? i : j, side = direction == 1 ? j : i;
    const RealPoint& p = side == 0 ? pa[static_cast<std::size_t>(along)] : pb[static_cast<std::size_t>(along)];
    storePoint(srf, Pw, p.x, p.w);
  });
  // The chord length is measured on the surface, so this has to follow the fill. If it comes out
  // 0, the test below skips the reparametrization, which would otherwise get an empty domain.
  double lo = a, hi = b;
  if (a == b) {
    lo = 0.0;
    hi = nu_d_chd_srf(srf, direction, 4);
  }
  if (hi > lo) nu_srf_prm_ab(srf, direction, lo, hi);
  nu_set_poleuv(srf);
  return srf;
}

int nu_fn_srf_sum(const double* base, const double* P, const double* Q, double* out)
{
  for (int k = 0; k < 3; ++k) out[k] = P[k] + Q[k] - base[k];
  return 0;
}

nu_surface* nu_srf_sum(nu_spline* A, nu_spline* B)
{
  if (!A || !B || !A->node0 || !B->node0 || A->dim != B->dim || A->dim != 3) return nullptr;
  nu_surface* srf = nu_bld_srf_uv_bs(3, A, B);
  if (!srf) return nullptr;
  const std::vector<RealPoint> pa = controlPoints(A), pb = controlPoints(B);
  // B's first point is the base, so row j = 0 reproduces A's points. Weights 2 and 3 give 6, and
  // the homogeneous form then stores 6 times the summed point.
  fillNet(srf, [&](int i, int j, double* Pw) {
    const RealPoint &p = pa[static_cast<std::size_t>(i)], &q = pb[static_cast<std::size_t>(j)];
    double x[3];
    nu_fn_srf_sum(pb.front().x, p.x, q.x, x);
    storePoint(srf, Pw, x, p.w * q.w);
  });
  nu_set_poleuv(srf);
  return srf;
}

nu_surface* nu_tab_cyl(nu_spline* A, nu_spline* B)
{
  if (!A || !B) return nullptr;
  return nu_srf_sum(A, B);
}

nu_surface* nu_srf_extr_bs(nu_spline* K, const double* dir, double distance, double a, double b)
{
  if (!isSpline3d(K) || !dir || a == b) return nullptr;
  // The line starts at the origin, which becomes the base of the sum, so the first row is K itself
  // and the second is K moved by distance times dir. Its weights are 1 and leave K's unchanged.
  nu_spline* linear = nu_Bez_get(1, 0, 0, 3);
  double* P[2] = {linear->node0->Pw, linear->node0->next->Pw};
  for (int k = 0; k < 3; ++k) {
    P[0][k] = 0.0;
    P[1][k] = distance * dir[k];
  }
  nu_surface* srf = nu_srf_sum(K, linear);
  nu_Bez_ret(&linear);
  // Swapped limits only get sorted: a = 5, b = 2 gives the domain [2, 5] with K still at v = 2, so
  // the extrusion does not turn round.
  if (srf) nu_srf_chv_lnv(srf, std::min(a, b), std::max(a, b));
  return srf;
}

nu_surface* nu_srf_2bs_2dbs(nu_spline* A, nu_spline* DA, nu_spline* B, nu_spline* DB, double a, double b, int flag)
{
  // A comes first so that its null test runs before the others are compared with it. Equal counts
  // matter because the four node chains are walked in step below.
  nu_spline* all[4] = {A, DA, B, DB};
  for (nu_spline* s : all)
    if (!s || !s->node0 || s->rat != 0 || s->n != A->n || s->m != A->m || s->dim != A->dim) return nullptr;
  if (!(a < b)) return nullptr;
  nu_spline* cubic = nu_Bez_get(3, 0, 0, A->dim);
  nu_surface* srf = nu_bld_srf_uv_bs(A->dim, A, cubic);
  nu_Bez_ret(&cubic);
  if (!srf) return nullptr;
  nu_srf_chv_lnv(srf, a, b);
  // A cubic Bezier's end derivative is 3 / (b - a) times the difference of its first two points,
  // so this factor makes the cross derivative DA - A at v = a and DB - B at v = b. For a = 0, b =
  // 3, e is 1 and the inner rows are DA and 2B - DB.
  const double e = (b - a) / 3.0;
  const int dim = A->dim;
  std::vector<const nu_cnode*> column = {A->node0, DA->node0, B->node0, DB->node0};
  nu_snode* rows[4];
  rows[0] = srf->node0;
  for (int j = 1; j < 4; ++j) rows[j] = rows[j - 1]->vnext;
  for (int i = 0; i < A->n + A->m; ++i) {
    const double *pa = column[0]->Pw, *da = column[1]->Pw, *pb = column[2]->Pw, *db = column[3]->Pw;
    for (int k = 0; k < dim; ++k) {
      rows[0]->Pw[k] = pa[k];
      rows[1]->Pw[k] = (1.0 - e) * pa[k] + e * da[k];
      rows[2]->Pw[k] = (1.0 + e) * pb[k] - e * db[k];
      rows[3]->Pw[k] = pb[k];
    }
    for (auto& c : column) c = c->next;
    for (auto& r : rows) r = r->unext;
  }
  // Has to wait until the net is filled, since the loop above takes v as the cubic direction with
  // its four rows.
  if (flag == 0) nu_srf_trns(srf);
  nu_set_box_srf(srf);
  nu_set_poleuv(srf);
  return srf;
}
