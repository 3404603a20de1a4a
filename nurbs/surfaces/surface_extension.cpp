// Surface extension: end-span extrapolation in either direction, fractional
// extension, ruled strips along the cross-boundary direction, continuation
// strips lowered in degree across the edge, and the merge of a strip.

#include "nurbs/surfaces/surface_extension.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/ruled_surfaces.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_reversal.h"
#include "nurbs/surfaces/surface_sampling.h"
#include "nurbs/surfaces/surface_setups.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <vector>

namespace {

// --- extrapolation -------------------------------------------------------

// Node i along the moved direction, j across it.
nu_snode* lineNode(const nu_surface* s, bool u, int i, int j) { return u ? nu_snd_ij(s, i, j) : nu_snd_ij(s, j, i); }

// Every node of the column (u) or row through n.
template <typename Fn>
void eachAcross(nu_snode* n, bool u, Fn fn)
{
  while (nu_snode_prev(n, !u)) n = nu_snode_prev(n, !u);
  for (; n; n = nu_snode_next(n, !u)) fn(n);
}

// The end at index e along the direction and every line beyond it (dir 1
// after, -1 before) share one knot double of value x; doubles no longer
// used are freed.
void clampLines(nu_surface* s, bool u, int e, int dir, int last, double x)
{
  nu_snode* end = lineNode(s, u, e, 0);
  nu_snode* other = lineNode(s, u, e - dir, 0);
  double* cell = nu_snode_knot(end, u);
  if (other && nu_snode_knot(other, u) == cell) {
    cell = nu_bld_knot(x);
    eachAcross(end, u, [&](nu_snode* n) { (u ? n->u : n->v) = cell; });
  }
  std::set<double*> freed;
  for (int i = e + dir; dir > 0 ? i <= last : i >= last; i += dir) {
    nu_snode* n = lineNode(s, u, i, 0);
    if (!n) break;
    double* old = nu_snode_knot(n, u);
    if (old != cell && freed.insert(old).second) nu_dal_dbl(&old, 1);
    eachAcross(n, u, [&](nu_snode* x) { (u ? x->u : x->v) = cell; });
  }
  *cell = x;
}

// After any change of shape or parametrisation.
void refreshFlags(nu_surface* s)
{
  nu_db_mmbox(&s->box, s->dim);
  nu_srf_drop_pro(s);
  nu_set_poleuv(s);
  nu_set_formuv(s);
}

// Moves the end of direction u (else v) at its maximum (dir 1) or minimum
// (dir -1) to x; the insertion of x runs on every control line.
int moveEnd(nu_surface* s, double x, bool u, int dir)
{
  if (!s || !s->node0 || !s->noden) return 0;
  const int m = u ? s->mu : s->mv, n = u ? s->nu : s->nv;
  const int lines = u ? s->nv + s->mv : s->nu + s->mu;
  const int e = dir > 0 ? n : 0;
  nu_snode* inner = lineNode(s, u, e - dir, 0);
  if (!inner) return 0;
  const double t = *nu_snode_knot(inner, u);
  if (dir > 0 ? !(x > t + NU_tol_knot) : !(x < t - NU_tol_knot)) return 0;
  std::vector<double> K0(static_cast<std::size_t>(2 * m));
  for (int j = -m; j < m; ++j) {
    nu_snode* c = lineNode(s, u, e + dir * j, 0);
    if (!c || !c->u || !c->v) return 0;
    K0[static_cast<std::size_t>(j + m)] = *nu_snode_knot(c, u);
  }
  const bool weighted = nu_srf_rational(s) && !nu_srf_homogeneous(s);
  const int width = nu_srf_width(s), dim = s->dim;
  auto scale = [&](double* p, bool forward) {
    if (!weighted) return;
    const double w = p[dim];
    for (int i = 0; i < dim; ++i) p[i] = forward ? p[i] * w : (w != 0.0 ? p[i] / w : p[i]);
  };
  std::vector<double*> P(static_cast<std::size_t>(m + 1));
  for (int line = 0; line < lines; ++line) {
    for (int j = -1; j < m; ++j) {
      nu_snode* c = lineNode(s, u, dir > 0 ? e + j : e + m - 1 - j, line);
      if (!c || !c->Pw) return 0;
      P[static_cast<std::size_t>(j + 1)] = c->Pw;
    }
    std::vector<double> K = K0;
    for (double* p : P) scale(p, true);
    nu_xtd_bs_comp(P.data() + 1, K.data() + m, x, m, width);
    for (double* p : P) scale(p, false);
  }
  clampLines(s, u, e, dir, dir > 0 ? n + m - 1 : 1 - m, x);
  return 1;
}

// --- strips ----------------------------------------------------------------

// The control point of a spline node in real coordinates, weight last.
std::vector<double> realPoint(const nu_spline* bs, const nu_cnode* c)
{
  std::vector<double> p(c->Pw, c->Pw + nu_bs_width(bs));
  if (bs->rat == -1 && p[static_cast<std::size_t>(bs->dim)] != 0.0)
    for (int i = 0; i < bs->dim; ++i) p[static_cast<std::size_t>(i)] /= p[static_cast<std::size_t>(bs->dim)];
  return p;
}

void storeReal(const nu_spline* bs, nu_cnode* c, const std::vector<double>& p)
{
  const double w = bs->rat ? p[static_cast<std::size_t>(bs->dim)] : 1.0;
  for (int i = 0; i < bs->dim; ++i) c->Pw[i] = bs->rat == -1 ? p[static_cast<std::size_t>(i)] * w : p[static_cast<std::size_t>(i)];
  if (bs->rat) c->Pw[bs->dim] = w;
}

// The control points of the row (column) next to edge k, in real
// coordinates with weight last, in the edge's order.
std::vector<std::vector<double>> adjacentLine(const nu_surface* s, int k)
{
  const bool alongU = k == 0 || k == 2;
  const int count = alongU ? s->nu + s->mu : s->nv + s->mv;
  const int across = alongU ? (k == 0 ? 1 : s->nv + s->mv - 2) : (k == 3 ? 1 : s->nu + s->mu - 2);
  std::vector<std::vector<double>> line;
  const int width = nu_srf_width(s);
  for (int i = 0; i < count; ++i) {
    const nu_snode* n = alongU ? nu_snd_ij(s, i, across) : nu_snd_ij(s, across, i);
    if (!n || !n->Pw) return {};
    std::vector<double> p(n->Pw, n->Pw + width);
    if (nu_srf_homogeneous(s) && p[static_cast<std::size_t>(s->dim)] != 0.0)
      for (int x = 0; x < s->dim; ++x) p[static_cast<std::size_t>(x)] /= p[static_cast<std::size_t>(s->dim)];
    line.push_back(p);
  }
  return line;
}

// D = edge - adjacent row, control point by control point in real
// coordinates, keeping the edge's weights: the far edge of the strip then
// shares the edge's weights and the strip's own edge stays the surface's.
nu_spline* crossDirection(nu_spline* E, const std::vector<std::vector<double>>& adj)
{
  nu_spline* D = nu_bs_copy(E, nullptr, nullptr);
  if (!D) return nullptr;
  std::size_t i = 0;
  for (nu_cnode* c = D->node0; c && c->Pw && i < adj.size(); c = c->next, ++i) {
    std::vector<double> q = realPoint(D, c);
    for (int x = 0; x < D->dim; ++x) q[static_cast<std::size_t>(x)] -= adj[i][static_cast<std::size_t>(x)];
    storeReal(D, c, q);
  }
  return D;
}

// The mean length of the direction over eleven equal steps of its domain.
double meanLength(nu_spline* D)
{
  const double t0 = *D->node0->t, t1 = *D->noden->t;
  std::vector<double> P(static_cast<std::size_t>(nu_bs_width(D)));
  double sum = 0.0;
  for (int j = 0; j <= 10; ++j) {
    if (nu_eval_bs_0(t0 + j * (t1 - t0) / 10, D, P.data()) < 0) return 0.0;
    double l = 0.0;
    for (int x = 0; x < D->dim; ++x) l += P[static_cast<std::size_t>(x)] * P[static_cast<std::size_t>(x)];
    sum += std::sqrt(l);
  }
  return sum / 11;
}

// Turning a strip so that edge k lies at its u-max end, and back.
void turnToUmax(nu_surface* s, int k)
{
  if (k == 0) {
    nu_srf_trns(s);
    nu_srf_rev_dir_u(s);
  } else if (k == 2) {
    nu_srf_trns(s);
  } else if (k == 3) {
    nu_srf_rev_dir_u(s);
  }
}

void turnBack(nu_surface* s, int k)
{
  if (k == 0) {
    nu_srf_rev_dir_u(s);
    nu_srf_trns(s);
  } else if (k == 2) {
    nu_srf_trns(s);
  } else if (k == 3) {
    nu_srf_rev_dir_u(s);
  }
}

// The end spans along edge k as a new surface.
nu_surface* endSpans(nu_surface* s, int k)
{
  const int i = k == 1 ? s->nu - 1 : 0, j = k == 2 ? s->nv - 1 : 0;
  const int nu = k == 0 || k == 2 ? s->nu : 1, nv = k == 1 || k == 3 ? s->nv : 1;
  nu_snode* keep = s->node;
  s->node = nu_snd_ij(s, i, j);
  nu_surface* copy = s->node ? nu_srf_sub_copy(nu, nv, s) : nullptr;
  s->node = keep;
  return copy;
}

// Each row of control points of the one-span strip, first the edge.
std::vector<std::vector<double*>> stripRows(nu_surface* s)
{
  std::vector<std::vector<double*>> rows;
  for (int j = 0; j < s->nv + s->mv; ++j) {
    std::vector<double*> row;
    for (int i = 0; i <= s->mu; ++i) row.push_back(nu_snd_ij(s, i, j)->Pw);
    rows.push_back(row);
  }
  return rows;
}

// Lowers every row from degree m to n by the left-to-right inverse of
// degree elevation (the edge point kept), and raises it back to m when
// keep is set.
void lowerAcross(nu_surface* s, int n, bool keep)
{
  const int m = s->mu, width = nu_srf_width(s);
  for (std::vector<double*>& row : stripRows(s)) {
    std::vector<std::vector<double>> P;
    for (double* p : row) P.emplace_back(p, p + width);
    for (int p = m; p > n; --p) {
      std::vector<std::vector<double>> R(static_cast<std::size_t>(p), std::vector<double>(static_cast<std::size_t>(width)));
      R[0] = P[0];
      for (int i = 1; i < p; ++i) {
        const double a = static_cast<double>(i) / (p - i);
        for (int x = 0; x < width; ++x)
          R[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)] =
              (1 + a) * P[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)] - a * R[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(x)];
      }
      P = R;
    }
    if (keep) {
      for (int p = n; p < m; ++p) {
        std::vector<std::vector<double>> Q(static_cast<std::size_t>(p + 2), std::vector<double>(static_cast<std::size_t>(width)));
        Q[0] = P[0];
        Q[static_cast<std::size_t>(p + 1)] = P[static_cast<std::size_t>(p)];
        for (int i = p; i >= 1; --i) {
          const double a = static_cast<double>(i) / (p + 1);
          for (int x = 0; x < width; ++x)
            Q[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)] =
                a * P[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(x)] + (1 - a) * P[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)];
        }
        P = Q;
      }
    }
    for (std::size_t i = 0; i < P.size(); ++i)
      for (int x = 0; x < width; ++x) row[i][x] = P[i][static_cast<std::size_t>(x)];
  }
}

// Removes the node columns beyond the lowered degree n: the m - n after
// column n and the m - n leftmost.
void dropColumns(nu_surface* s, int n)
{
  const int m = s->mu, width = nu_srf_width(s);
  std::vector<nu_snode*> doomed;
  for (int i = n + 1; i <= m; ++i) eachAcross(nu_snd_ij(s, i, 0), true, [&](nu_snode* x) { doomed.push_back(x); });
  for (int i = 1 - m; i <= -n; ++i) eachAcross(nu_snd_ij(s, i, 0), true, [&](nu_snode* x) { doomed.push_back(x); });
  for (nu_snode* x : doomed) nu_db_snode(&x, width);
  s->mu = n;
  s->node = s->node0;
}

// The mean control-polygon length of the strip's rows across the edge.
double stripWidth(nu_surface* s)
{
  const int dim = s->dim;
  const bool hom = nu_srf_homogeneous(s);
  double total = 0.0;
  const std::vector<std::vector<double*>> rows = stripRows(s);
  for (const std::vector<double*>& row : rows)
    for (std::size_t i = 1; i < row.size(); ++i) {
      std::vector<double> a(row[i - 1], row[i - 1] + dim), b(row[i], row[i] + dim);
      if (hom)
        for (int x = 0; x < dim; ++x) {
          a[static_cast<std::size_t>(x)] /= row[i - 1][dim];
          b[static_cast<std::size_t>(x)] /= row[i][dim];
        }
      total += nu_v_dist(a.data(), b.data(), dim);
    }
  return rows.empty() ? 0.0 : total / static_cast<double>(rows.size());
}

// Re-ends the strip (edge at its u start) until its width matches.
void sizeStrip(nu_surface* s, double width)
{
  const double us = *s->node0->u;
  double shortU = us, shortW = 0.0, longU = 0.0, longW = 0.0;
  bool haveLong = false;
  for (int tries = 1; tries <= 10; ++tries) {
    const double ue = *s->noden->u, W = stripWidth(s);
    if (W >= width) {
      longU = ue;
      longW = W;
      haveLong = true;
    } else {
      shortU = ue;
      shortW = W;
    }
    const double off = std::fabs(1 - std::fabs(width / W));
    if (W > 0.0 && (off < 1e-10 || (tries >= 4 && off < 0.001))) return;
    double next;
    if (!haveLong) {
      if (!(W > 0.0)) return;
      next = us + (ue - us) * width / W;
    } else {
      if (longW - shortW < width * 1e-10) return;
      next = shortU + (longU - shortU) * (width - shortW) / (longW - shortW);
    }
    if (!nu_srf_xtd_u_right(s, next)) return;
  }
}

// Brings the strip's rational form to the surface's.
void matchRational(const nu_surface* s, nu_surface* t)
{
  if (!nu_srf_rational(s)) return;
  if (!nu_srf_rational(t)) nu_srf_to_rat(t);
  if (nu_srf_homogeneous(s)) {
    nu_srf_to_hom(t);
    t->ratu = s->ratu == 0 ? -1 : s->ratu;
    t->ratv = s->ratv == 0 ? -1 : s->ratv;
  } else {
    nu_srf_to_real(t);
    t->ratu = s->ratu == 0 ? 1 : s->ratu;
    t->ratv = s->ratv == 0 ? 1 : s->ratv;
  }
}

// Raises the degrees of *a up to b's, one at a time.
void raiseTo(nu_surface** a, const nu_surface* b)
{
  while (*a && ((*a)->mu < b->mu || (*a)->mv < b->mv)) {
    nu_surface* up = (*a)->mu < b->mu ? nu_srf_deg_up_u(*a) : nu_srf_deg_up_v(*a);
    if (!up) return;
    nu_db_srf(a);
    *a = up;
  }
}

// The interior knots of direction u (else v) with their multiplicities.
std::vector<std::pair<double, int>> interiorKnots(const nu_surface* s, bool u)
{
  std::vector<std::pair<double, int>> runs;
  const double* first = nu_snode_knot(s->node0, u);
  const double* last = nu_snode_knot(s->noden, u);
  for (const nu_snode* n = s->node0; n && nu_snode_knot(n, u) != last; n = nu_snode_next(n, u)) {
    const double* k = nu_snode_knot(n, u);
    if (k == first) continue;
    if (!runs.empty() && runs.back().first == *k)
      ++runs.back().second;
    else
      runs.push_back({*k, 1});
  }
  return runs;
}

// Gives b every interior knot of a along the edge direction with at least
// a's multiplicity (the shapes stay), so that the two nets can meet.
void shareKnots(const nu_surface* a, nu_surface* b, bool u)
{
  for (const auto& k : interiorKnots(a, u)) u ? nu_srf_add_knu(k.first, k.second, b, NU_tol_knot) : nu_srf_add_knv(k.first, k.second, b, NU_tol_knot);
}

}  // namespace

int nu_srf_xtd_u_right(nu_surface* srf, double x)
{
  if (!moveEnd(srf, x, true, 1)) return 0;
  refreshFlags(srf);
  return 1;
}

int nu_srf_xtd_u_left(nu_surface* srf, double x)
{
  if (!moveEnd(srf, x, true, -1)) return 0;
  refreshFlags(srf);
  return 1;
}

int nu_srf_xtd_v_up(nu_surface* srf, double x)
{
  if (!moveEnd(srf, x, false, 1)) return 0;
  if (srf->formv == 2) srf->formv = 1;
  if (srf->polev == 2) srf->polev = 0;
  if (srf->polev == 3) srf->polev = 1;
  refreshFlags(srf);
  return 1;
}

int nu_srf_xtd_v_down(nu_surface* srf, double x)
{
  if (!moveEnd(srf, x, false, -1)) return 0;
  refreshFlags(srf);
  return 1;
}

nu_surface* nu_srf_ext_fract(nu_surface* srf, int copy, double fv0, double fu1, double fv1, double fu0)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  nu_surface* s = copy ? nu_srf_copy(srf, nullptr) : srf;
  if (!s) return nullptr;
  const nu_srf_box d = nu_srf_domain(s);
  const double du = d.u1 - d.u0, dv = d.v1 - d.v0;
  nu_srf_xtd_u_left(s, d.u0 - du * fu0);
  nu_srf_xtd_u_right(s, d.u1 + du * fu1);
  nu_srf_xtd_v_down(s, d.v0 - dv * fv0);
  nu_srf_xtd_v_up(s, d.v1 + dv * fv1);
  return s;
}

nu_surface* nu_srf_edge_dir(nu_surface* srf, int k, double d)
{
  if (!srf || k < 0 || k > 3) return nullptr;
  nu_spline* E = nu_srf_boundary_bs(srf, k);
  if (!E) return nullptr;
  const std::vector<std::vector<double>> adj = adjacentLine(srf, k);
  nu_spline* D = adj.size() == static_cast<std::size_t>(E->n + E->m) ? crossDirection(E, adj) : nullptr;
  const double L = D ? meanLength(D) : 0.0;
  nu_surface* strip = nullptr;
  // An edge row equal to its neighbour has no cross-boundary direction.
  if (D && L > NU_tol_mach && D->n + D->m == E->n + E->m) {
    for (nu_cnode *c = D->node0, *e = E->node0; c && e && c->Pw; c = c->next, e = e->next) {
      std::vector<double> q = realPoint(D, c);
      const std::vector<double> p = realPoint(E, e);
      for (int x = 0; x < D->dim; ++x) q[static_cast<std::size_t>(x)] = p[static_cast<std::size_t>(x)] + d / L * q[static_cast<std::size_t>(x)];
      storeReal(D, c, q);
    }
    nu_boxdel(O(D));
    const nu_srf_box b = nu_srf_domain(srf);
    switch (k) {
      case 0: strip = nu_srf_rule(D, E, b.v0 - d, b.v0, 1); break;
      case 1: strip = nu_srf_rule(E, D, b.u1, b.u1 + d, 0); break;
      case 2: strip = nu_srf_rule(E, D, b.v1, b.v1 + d, 1); break;
      default: strip = nu_srf_rule(D, E, b.u0 - d, b.u0, 0); break;
    }
  }
  nu_db_bs(&E);
  nu_db_bs(&D);
  return strip;
}

nu_surface* nu_srf_edge_strip(nu_surface* srf, int k, int n, double width)
{
  if (n == 0 || !srf || k < 0 || k > 3 || !srf->node0 || !srf->noden) return nullptr;
  const bool keep = n < 0;
  n = keep ? -n : n;
  nu_surface* t = endSpans(srf, k);
  if (!t) return nullptr;
  turnToUmax(t, k);
  const double u0 = *t->node0->u, u1 = *t->noden->u;
  if (!nu_srf_xtd_u_right(t, u1 + (u1 - u0)) || !nu_srf_xtd_u_left(t, u1)) {
    nu_db_srf(&t);
    return nullptr;
  }
  if (n < t->mu) {
    nu_srf_to_hom(t);
    lowerAcross(t, n, keep);
    if (!keep) dropColumns(t, n);
    nu_srf_to_real(t);
    refreshFlags(t);
  }
  if (width > 0.0) sizeStrip(t, width);
  turnBack(t, k);
  return t;
}

int nu_srf_srf_merge(nu_surface** srf, int k, nu_surface* t)
{
  if (!t) return 1;
  if (!srf || !*srf || k < 0 || k > 3) {
    nu_db_srf(&t);
    return 1;
  }
  matchRational(*srf, t);
  raiseTo(&t, *srf);
  nu_surface* s = *srf;
  raiseTo(&s, t);
  *srf = s;
  if (t) {
    const bool alongU = k == 0 || k == 2;
    shareKnots(s, t, alongU);
    shareKnots(t, s, alongU);
  }
  const bool ok = !t ? false
                  : k == 0 ? nu_srf_srf_chkv(t, s)
                  : k == 3 ? nu_srf_srf_chku(t, s)
                  : k == 1 ? nu_srf_srf_chku(s, t)
                           : nu_srf_srf_chkv(s, t);
  if (!ok) {
    nu_db_srf(&t);
    return 1;
  }
  switch (k) {
    case 0: nu_srf_mrg_v(t, srf); *srf = t; break;
    case 3: nu_srf_mrg_u(t, srf); *srf = t; break;
    case 1: nu_srf_mrg_u(s, &t); break;
    default: nu_srf_mrg_v(s, &t); break;
  }
  nu_srf_drop_pro(*srf);
  return 0;
}

int nu_srf_lin_ext_e(nu_surface** srf, int k, double d)
{
  nu_surface* t = srf ? nu_srf_edge_dir(*srf, k, d) : nullptr;
  return t ? nu_srf_srf_merge(srf, k, t) : 1;
}

int nu_srf_lin_raise_ext_e(nu_surface** srf, int k, int n, double width)
{
  nu_surface* t = srf ? nu_srf_edge_strip(*srf, k, n, width) : nullptr;
  return t ? nu_srf_srf_merge(srf, k, t) : 1;
}
