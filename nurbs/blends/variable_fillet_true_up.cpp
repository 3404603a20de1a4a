#include "nurbs/blends/variable_fillet_true_up.h"

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/basis_functions.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_fit_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ---- least change of control points ----------------------------------------

// The real-coordinate basis of one parameter direction at c, evaluated
// from below: the m + 1 functions non-zero there for the control points
// first .. first + m (weighted and normalised when weights are given).
struct LocalBasis {
  int first = 0;
  std::vector<double> R;
};

// kn[0] is the knot of the first control point's node (the domain start),
// n the spans; weight(k) the weight of control point k, or null.
template <class Weight>
LocalBasis basisFromBelow(const double* kn, int m, int n, double c, Weight weight)
{
  int u = 0;
  while (u + 1 < n && c > kn[u + 1]) ++u;
  while (u + 1 < n && kn[u + 1] <= kn[u]) ++u;
  LocalBasis b;
  b.first = u;
  b.R.assign(static_cast<std::size_t>(m + 1), 0.0);
  nu_basis_eval_nth(kn + u, m, c, b.R.data(), 0);
  double W = 0;
  for (int l = 0; l <= m; ++l) W += b.R[static_cast<std::size_t>(l)] * weight(u + l);
  if (W != 0)
    for (int l = 0; l <= m; ++l) b.R[static_cast<std::size_t>(l)] *= weight(u + l) / W;
  return b;
}

// Moves one control point by f times delta in real coordinates.
void movePoint(double* Pw, int dim, bool homogeneous, bool rational, const double* delta, double f)
{
  const double w = homogeneous && rational ? Pw[dim] : 1.0;
  for (int k = 0; k < dim; ++k) Pw[k] += f * delta[k] * w;
}

double sumOfSquares(const LocalBasis& b)
{
  double S = 0;
  for (double r : b.R) S += r * r;
  return S;
}

// ---- moving a curve ------------------------------------------------------------

// The curve's first spline made to pass through Q at c, with m knots added
// on either side of c when c lies inside the domain.
bool moveCurve(nu_curve* crv, double c, const double* Q)
{
  nu_spline* bs = crv ? crv->bs0 : nullptr;
  if (!bs || !bs->node0 || bs->m < 1 || bs->n < 1 || bs->dim > 16) return false;
  const double ts = *bs->node0->t, te = *bs->noden->t;
  const int m = bs->m;
  if (c > ts + NU_tol_mach10 && c < te - NU_tol_mach10)
    for (int i = 1; i <= m; ++i) {
      const double f = double(i) / (m + 1);
      nu_bs_add_kn_eps(ts + f * (c - ts), 1, bs, NU_tol_mach10);
      nu_bs_add_kn_eps(c + f * (te - c), 1, bs, NU_tol_mach10);
    }
  const int n = bs->n, dim = bs->dim;
  std::vector<double*> C;
  for (nu_cnode* k = bs->node0; k && static_cast<int>(C.size()) < n + m; k = k->next) C.push_back(k->Pw);
  if (static_cast<int>(C.size()) < n + m) return false;
  std::vector<double> knots(static_cast<std::size_t>(n + 2 * m - 1));
  double* kn = knots.data() + (m - 1);
  nu_kn_bs_to_ary(bs, kn);
  const bool rational = bs->rat != 0;
  const LocalBasis b = basisFromBelow(kn, m, n, c, [&](int k) {
    return rational ? C[static_cast<std::size_t>(k)][dim] : 1.0;
  });
  double P[17] = {};
  if (nu_evalb1_0(c, O(bs), P) < 0) return false;
  const double S = sumOfSquares(b);
  if (!(S > 0)) return false;
  double delta[16];
  for (int k = 0; k < dim; ++k) delta[k] = Q[k] - P[k];
  for (int l = 0; l <= m; ++l)
    movePoint(C[static_cast<std::size_t>(b.first + l)], dim, bs->rat == -1, rational, delta,
              b.R[static_cast<std::size_t>(l)] / S);
  nu_boxdel(O(bs));
  nu_boxdel(O(crv));
  return true;
}

// ---- moving a surface edge -------------------------------------------------------

// The control point (i, j) of the surface: i steps along u, j along v
// from node0.
double* controlPoint(const nu_surface* srf, int i, int j)
{
  nu_snode* s = srf->node0;
  for (int k = 0; s && k < i; ++k) s = s->unext;
  for (int k = 0; s && k < j; ++k) s = s->vnext;
  return s ? s->Pw : nullptr;
}

// The edge v = v_edge (the first or last control row) made to pass
// through Q at u = c; the row next to it moves alike so that the cross
// derivative at the edge keeps its direction.
bool moveSurfaceEdge(nu_surface* srf, double c, double v_edge, const double* Q)
{
  const int mu = srf->mu, nu = srf->nu, rows = srf->nv + srf->mv, dim = srf->dim;
  if (mu < 1 || nu < 1 || rows < 1 || dim > 16) return false;
  const nu_srf_box dom = nu_srf_domain(srf);
  const int edge = std::fabs(v_edge - dom.v1) < std::fabs(v_edge - dom.v0) ? rows - 1 : 0;
  const int inner = rows > 1 ? (edge == 0 ? 1 : rows - 2) : edge;
  std::vector<double> knots(static_cast<std::size_t>(nu + 2 * mu - 1));
  double* kn = knots.data() + (mu - 1);
  nu_kn_srf_to_ary(srf, kn, 0);
  const bool rational = nu_srf_rational(srf);
  std::vector<double*> E, I;
  for (int i = 0; i < nu + mu; ++i) {
    E.push_back(controlPoint(srf, i, edge));
    I.push_back(controlPoint(srf, i, inner));
    if (!E.back() || !I.back()) return false;
  }
  const LocalBasis b = basisFromBelow(kn, mu, nu, c, [&](int k) {
    return rational ? E[static_cast<std::size_t>(k)][dim] : 1.0;
  });
  double P[17] = {};
  if (nu_eval2_0(c, v_edge, O(srf), P) < 0) return false;
  const double S = sumOfSquares(b);
  if (!(S > 0)) return false;
  double delta[16];
  for (int k = 0; k < dim; ++k) delta[k] = Q[k] - P[k];
  for (int l = 0; l <= mu; ++l) {
    const std::size_t k = static_cast<std::size_t>(b.first + l);
    const double f = b.R[static_cast<std::size_t>(l)] / S;
    movePoint(E[k], dim, nu_srf_homogeneous(srf), rational, delta, f);
    if (inner != edge) movePoint(I[k], dim, nu_srf_homogeneous(srf), rational, delta, f);
  }
  nu_boxdel(O(srf));
  return true;
}

// ---- the fillets at the vertex -----------------------------------------------------

struct Fillet {
  nu_ob* obj = nullptr;
  nu_face* face = nullptr;
  nu_surface* srf = nullptr;
  nu_curve* pcurve = nullptr;
  nu_curve* rail = nullptr;
  double t = 0;
  double R[3] = {}, D[3] = {};  // rail point and tangent at t
};

bool takeFillet(Fillet& f, nu_ob* obj, nu_curve* pcurve, nu_curve* rail, double t)
{
  f.obj = obj;
  f.pcurve = pcurve;
  f.rail = rail;
  f.t = t;
  wq_vfi_obj_get_fsrf(obj, 1, &f.face, &f.srf);
  return f.srf && pcurve && rail;
}

// The pcurve made to pass through uv, its closest parameter there then
// moved to the fillet's t when both lie well inside its first spline.
bool movePcurve(Fillet& f, const double* uv)
{
  double s = 0;
  if (jxw_clspt_crv(O(f.pcurve), uv, 0, &s) != 0 || !moveCurve(f.pcurve, s, uv)) return false;
  nu_spline* bs = f.pcurve->bs0;
  const double a = *bs->node0->t, b = *bs->noden->t;
  auto inside = [&](double x) { return x > a + NU_tol_dist && x < b - NU_tol_dist; };
  if (std::fabs(s - f.t) >= NU_tol_knot && inside(s) && inside(f.t)) {
    nu_bs_s_to_t(bs, s, f.t);
    nu_boxdel(O(f.pcurve));
  }
  return true;
}

// The v of the fillet's edge at the vertex: the end whose point at t the
// target is nearer to (vmax on a tie).
double edgeAtVertex(const Fillet& f, const double* target)
{
  const nu_srf_box dom = nu_srf_domain(f.srf);
  double Pmax[4] = {}, Pmin[4] = {};
  nu_eval2_0(f.t, dom.v1, O(f.srf), Pmax);
  nu_eval2_0(f.t, dom.v0, O(f.srf), Pmin);
  double dmax = 0, dmin = 0;
  for (int k = 0; k < 3; ++k) {
    dmax += (target[k] - Pmax[k]) * (target[k] - Pmax[k]);
    dmin += (target[k] - Pmin[k]) * (target[k] - Pmin[k]);
  }
  return dmax <= dmin ? dom.v1 : dom.v0;
}

// The iso-curve at v_edge as the new 3-D edge of a tedge whose pcurve runs
// along that edge: over the pcurve's u range, in the pcurve's direction
// and parameters, against them when the tedge runs against its edge.
nu_curve* edgeAlongPcurve(nu_surface* srf, nu_tedge* te, double v_edge)
{
  double d[2] = {}, S[3] = {}, E[3] = {};
  if (nu_domain(te->pedge, d) != 0 || nu_eval1_0(d[0], te->pedge, S) < 0 || nu_evalb1_0(d[1], te->pedge, E) < 0)
    return nullptr;
  const bool swapped = S[0] > E[0];
  const double lo = std::min(S[0], E[0]), hi = std::max(S[0], E[0]);
  const nu_srf_box dom = nu_srf_domain(srf);
  nu_curve* c = nu_crv_srf_v(v_edge, srf, nullptr);
  if (c && (lo > dom.u0 + NU_tol_knot || hi < dom.u1 - NU_tol_knot)) {
    nu_curve* cut = nu_crv_trim(c, lo, hi);
    nu_db_crv(&c);
    c = cut;
  }
  if (!c) return nullptr;
  if (swapped) nu_crv_dir_rev(c);
  nu_crv_chv_ln(c, d[0], d[1]);
  if (te->revedge) nu_crv_rev_dir(c);
  return c;
}

// Every tedge of the face's first boundary lying on v = v_edge gets the
// moved surface's iso-curve as its 3-D edge.
void renewFaceEdges(nu_face* face, double v_edge)
{
  if (!face->ob) return;
  bool changed = false;
  for (nu_tedge* te : nu_ring::members(face->ob->te0)) {
    double lo[3] = {}, hi[3] = {};
    if (!te->pedge || !nu_box(te->pedge) || nu_box_get(te->pedge, lo, hi) != 0) continue;
    if (std::fabs(lo[1] - v_edge) > NU_tol_mach10 || std::fabs(hi[1] - v_edge) > NU_tol_mach10) continue;
    nu_curve* edge = edgeAlongPcurve(face->srf, te, v_edge);
    if (!edge) continue;
    nu_delete(&te->edge);
    te->edge = O(edge);
    changed = true;
  }
  if (changed) nu_boxdel(O(face));
}

// The rail tangent less its component along the unit normal n is not
// degenerate.
bool crossesBase(const double* D, const double* n)
{
  const double dn = D[0] * n[0] + D[1] * n[1] + D[2] * n[2];
  double l2 = 0;
  for (int k = 0; k < 3; ++k) l2 += (D[k] - dn * n[k]) * (D[k] - dn * n[k]);
  return std::sqrt(l2) >= NU_tol_mach10;
}

}  // namespace

int wq_vfi_true_up(nu_ob* fillet_0, nu_ob* fillet_1, nu_ob* base, nu_curve* pcurve_0, nu_curve* pcurve_1,
                   nu_curve* rail_0, nu_curve* rail_1, double t0, double t1, double* uv, double* point)
{
  if (!uv || !point) return -1;
  nu_face* baseFace = nullptr;
  nu_surface* baseSrf = nullptr;
  wq_vfi_obj_get_fsrf(base, 1, &baseFace, &baseSrf);
  Fillet fillets[2];
  const int count = fillet_1 ? 2 : 1;
  if (!baseSrf || !takeFillet(fillets[0], fillet_0, pcurve_0, rail_0, t0) ||
      (fillet_1 && !takeFillet(fillets[1], fillet_1, pcurve_1, rail_1, t1)))
    return -1;
  for (int k = 0; k < count; ++k)
    if (fillets[k].srf->mv == 2) nu_srf_deg_up(fillets[k].srf, 1);

  double target[4] = {};
  for (int k = 0; k < count; ++k) {
    Fillet& f = fillets[k];
    if (nu_eval1_1(f.t, O(f.rail), f.R, f.D) < 0) return -1;
    for (int x = 0; x < 3; ++x) target[x] += f.R[x] / count;
  }
  double n[3] = {};
  if (jxw_clspt_srf(baseSrf, target, 0, uv) < 0 || nu_eval2_0normal(uv[0], uv[1], O(baseSrf), 1, target, n) < 0)
    return -1;
  for (int k = 0; k < count; ++k)
    if (!crossesBase(fillets[k].D, n)) return -1;

  for (int k = 0; k < count; ++k) {
    Fillet& f = fillets[k];
    if (!moveCurve(f.rail, f.t, target) || !movePcurve(f, uv)) return -1;
    const double v_edge = edgeAtVertex(f, target);
    if (!moveSurfaceEdge(f.srf, f.t, v_edge, target)) return -1;
    if (f.face) renewFaceEdges(f.face, v_edge);
  }
  for (int x = 0; x < 3; ++x) point[x] = target[x];
  return 0;
}
