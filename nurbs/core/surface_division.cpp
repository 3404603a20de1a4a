// Division of a surface at a parameter: the knot goes in with full
// multiplicity (Boehm's insertion on every line of the control net, in
// homogeneous coordinates), and the net is cut at the point the knot's run
// holds alone.

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface_class.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <vector>

namespace {

// A surface's knots (stored, from the first node) and control net (rows
// v outer, columns u inner, homogeneous).
struct Net {
  std::vector<double> U, V;
  std::vector<double> P;
  int cu = 0, cv = 0, w = 0;
  double* at(int i, int j) { return &P[static_cast<std::size_t>((j * cu + i) * w)]; }
};

bool readNet(const nu_surface* s, Net& net)
{
  nu_snode* first = nu_srf_first_node(s);
  if (!first) return false;
  for (nu_snode* n = first; n; n = n->unext) {
    if (!n->u) return false;
    net.U.push_back(*n->u);
  }
  for (nu_snode* n = first; n; n = n->vnext) {
    if (!n->v) return false;
    net.V.push_back(*n->v);
  }
  net.cu = s->nu + s->mu;
  net.cv = s->nv + s->mv;
  net.w = nu_srf_width(s);
  if (static_cast<int>(net.U.size()) != s->nu + 2 * s->mu - 1 ||
      static_cast<int>(net.V.size()) != s->nv + 2 * s->mv - 1)
    return false;
  const bool real = nu_srf_rational(s) && !nu_srf_homogeneous(s);
  nu_snode* row = s->node0;
  for (int j = 0; j < net.cv; ++j, row = row ? row->vnext : nullptr) {
    nu_snode* n = row;
    for (int i = 0; i < net.cu; ++i, n = n ? n->unext : nullptr) {
      if (!n || !n->Pw) return false;
      for (int x = 0; x < net.w; ++x) net.P.push_back(real && x < s->dim ? n->Pw[x] * n->Pw[s->dim] : n->Pw[x]);
    }
  }
  return true;
}

// Inserts t into the u knots (stored S, degree p) of every row once.
void insertOnce(Net& net, int p, double t)
{
  // Standard knots U_i = S_(i-1), with the ends repeated.
  const int L = static_cast<int>(net.U.size());
  auto K = [&](int i) { return net.U[static_cast<std::size_t>(std::min(std::max(i - 1, 0), L - 1))]; };
  int k = p;
  while (k + 1 < net.cu && K(k + 1) <= t) ++k;
  Net out;
  out.cu = net.cu + 1;
  out.cv = net.cv;
  out.w = net.w;
  out.P.resize(static_cast<std::size_t>(out.cu * out.cv * out.w));
  for (int j = 0; j < net.cv; ++j)
    for (int i = 0; i < out.cu; ++i) {
      double* q = out.at(i, j);
      if (i <= k - p) {
        nu_V_copy(net.at(i, j), q, net.w);
      } else if (i > k) {
        nu_V_copy(net.at(i - 1, j), q, net.w);
      } else {
        const double den = K(i + p) - K(i);
        const double a = std::fabs(den) < NU_tol_knot2 ? 0.0 : (t - K(i)) / den;
        nu_V_aApbB(a, net.at(i, j), 1.0 - a, net.at(i - 1, j), q, net.w);
      }
    }
  // The new stored knot sits after stored index k - 1.
  net.U.insert(net.U.begin() + k, t);
  net.P = std::move(out.P);
  net.cu = out.cu;
}

// The columns [from, to) of the net with the stored knots [k0, k1).
Net slice(Net& net, int from, int to, int k0, int k1)
{
  Net part;
  part.cu = to - from;
  part.cv = net.cv;
  part.w = net.w;
  part.V = net.V;
  part.U.assign(net.U.begin() + k0, net.U.begin() + k1);
  for (int j = 0; j < net.cv; ++j)
    for (int i = from; i < to; ++i) part.P.insert(part.P.end(), net.at(i, j), net.at(i, j) + net.w);
  return part;
}

// Exchanges u and v of the net.
void transpose(Net& net)
{
  Net t;
  t.cu = net.cv;
  t.cv = net.cu;
  t.w = net.w;
  t.U = net.V;
  t.V = net.U;
  t.P.resize(net.P.size());
  for (int j = 0; j < net.cv; ++j)
    for (int i = 0; i < net.cu; ++i) nu_V_copy(net.at(i, j), t.at(j, i), net.w);
  net = std::move(t);
}

// A new surface like s with the net's knots and points (equal neighbouring
// knots share one double; real forms divided back).
nu_surface* build(const nu_surface* s, Net& net, int formu, int formv, int poleu, int polev)
{
  const int nu = static_cast<int>(net.U.size()) - 2 * s->mu + 1;
  const int nv = static_cast<int>(net.V.size()) - 2 * s->mv + 1;
  nu_surface* r = nu_bld_srf(s->dim, s->stype, s->mu, s->mv, nu, nv, s->ratu, s->ratv, formu, formv);
  if (!r) return nullptr;
  r->poleu = poleu;
  r->polev = polev;
  nu_snode* first = nu_srf_first_node(r);
  std::size_t k = 0;
  for (nu_snode* col = first; col; col = col->unext, ++k) {
    double* knot = col->uprev && net.U[k] == net.U[k - 1] ? col->uprev->u : nullptr;
    if (!knot) {
      nu_snode_bld_u(col, net.U[k]);
      knot = col->u;
    }
    for (nu_snode* n = col; n; n = n->vnext) n->u = knot;
  }
  k = 0;
  for (nu_snode* row = first; row; row = row->vnext, ++k) {
    double* knot = row->vprev && net.V[k] == net.V[k - 1] ? row->vprev->v : nullptr;
    if (!knot) {
      nu_snode_bld_v(row, net.V[k]);
      knot = row->v;
    }
    for (nu_snode* n = row; n; n = n->unext) n->v = knot;
  }
  const bool real = nu_srf_rational(s) && !nu_srf_homogeneous(s);
  nu_snode* row = r->node0;
  for (int j = 0; row; row = row->vnext, ++j) {
    nu_snode* n = row;
    for (int i = 0; n; n = n->unext, ++i) {
      const double* p = net.at(i, j);
      nu_V_copy(p, n->Pw, net.w);
      if (real && p[s->dim] != 0.0)
        for (int x = 0; x < s->dim; ++x) n->Pw[x] = p[x] / p[s->dim];
    }
  }
  return r;
}

// Moves the grid and fields of src into dst (whose own grid is released)
// and frees src's record.
void moveInto(nu_surface* dst, nu_surface* src)
{
  nu__surface_release_grid(dst);
  nu_surface keep = *src;
  *dst = keep;
  src->node0 = src->noden = src->node = nullptr;
  src->box = nullptr;
  src->sub = nullptr;
  nu_ob* shell = reinterpret_cast<nu_ob*>(src);
  nu_delete(&shell);
}

}  // namespace

int nu_srf_div(double t, int direction, nu_surface** surface, nu_surface** upper)
{
  if (!surface || !upper) return -2;
  nu_surface* s = *surface;
  if (!s || s->id != NU_SURFACE_ID) return -3;
  double domain[4];
  if ((direction != 1 && direction != 2) || nu_domain(reinterpret_cast<nu_ob*>(s), domain) != 0 ||
      !std::isfinite(t))
    return -1;
  const bool inU = direction == 1;
  const double a = inU ? domain[0] : domain[1], b = inU ? domain[2] : domain[3];
  const double e = b - a >= 1.0 ? (b - a) * NU_tol_knot : NU_tol_knot;
  if (t <= a + e) {
    *upper = s;
    *surface = nullptr;
    return 0;
  }
  if (t >= b - e) {
    *upper = nullptr;
    return 0;
  }
  Net net;
  if (!readNet(s, net)) return -1;
  if (!inU) transpose(net);
  const int p = inU ? s->mu : s->mv;
  int multiplicity = 0;
  for (double k : net.U)
    if (std::fabs(k - t) <= e) {
      t = k;
      ++multiplicity;
    }
  for (int r = multiplicity; r < p; ++r) insertOnce(net, p, t);
  // The run of t now holds p knots at stored indices first .. first + p - 1.
  int first = 0;
  while (net.U[static_cast<std::size_t>(first)] != t) ++first;
  const int q = first;  // the control point the run holds alone
  Net low = slice(net, 0, q + 1, 0, q + p);
  Net high = slice(net, q, net.cu, q, static_cast<int>(net.U.size()));
  if (!inU) {
    transpose(low);
    transpose(high);
  }
  const int pole = inU ? s->poleu : s->polev;
  const int lowPole = pole == 1 || pole == 3 ? 1 : 0, highPole = pole == 2 || pole == 3 ? 2 : 0;
  nu_surface* lower = build(s, low, inU ? 0 : s->formu, inU ? s->formv : 0, inU ? lowPole : s->poleu,
                            inU ? s->polev : lowPole);
  nu_surface* higher = build(s, high, inU ? 0 : s->formu, inU ? s->formv : 0, inU ? highPole : s->poleu,
                             inU ? s->polev : highPole);
  if (!lower || !higher) {
    nu_db_srf(&lower);
    nu_db_srf(&higher);
    return -1;
  }
  moveInto(s, lower);
  *upper = higher;
  return 0;
}
