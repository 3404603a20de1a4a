// Derived Bezier patches of scalar functions on surface spans.

#include "nurbs/cci/derived_patches.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_knots.h"

#include <algorithm>
#include <cmath>

namespace {

// A patch narrower than four components reads its missing weight as 1 through component(), while
// loops that write or copy stop at this count.
int components(const nu_surface* s) { return nu_srf_width(s); }

// Control point (i, j) of a one-span patch, or null.
double* controlPoint(const nu_surface* s, int i, int j)
{
  nu_snode* n = s->node0;
  for (int k = 0; n && k < i; ++k) n = n->unext;
  for (int k = 0; n && k < j; ++k) n = n->vnext;
  return n ? n->Pw : nullptr;
}

// Component c of a control point (1 past the component count).
double component(const nu_surface* s, const double* Pw, int c) { return c < components(s) ? Pw[c] : 1.0; }

// Walks the (mu + 1) x (mv + 1) control points of a one-span patch.
template <class F>
void eachPoint(const nu_surface* s, F f)
{
  nu_snode* row = s->node0;
  for (int j = 0; row && j <= s->mv; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; n && i <= s->mu; ++i, n = n->unext) f(i, j, n->Pw);
  }
}

// A new one-span patch of the degrees and flags, zeroed, over from's range.
nu_surface* newPatch(int dim, int mu, int mv, int ratu, int ratv, const nu_surface* from)
{
  // Degrees are raised to at least 1, so products must be sized from the mu and mv of the patches
  // built, not from the degrees asked for.
  nu_surface* p = nu_bld_srf(dim, 0, std::max(mu, 1), std::max(mv, 1), 1, 1, ratu, ratv, 0, 0);
  if (!p) return nullptr;
  nu_set_srf_sim_knu(p);
  nu_set_srf_sim_knv(p);
  // The patch starts at zero because nu_bez_product adds into its target. Four zeros cover three
  // coordinates and a weight, so a patch may have at most four components.
  const double zero[4] = {0, 0, 0, 0};
  nu_srf_const(p, zero);
  if (from) {
    double a, b, c, d;
    nu_bez_range(from, &a, &b, &c, &d);
    nu_bez_set_range(p, a, b, c, d);
  }
  return p;
}

void dropPatch(nu_surface** s)
{
  if (*s) nu_db_srf(s);
}

// The difference patch in one direction.
nu_surface* difference(nu_surface* s, bool alongU)
{
  if (!s) return nullptr;
  const int m = alongU ? s->mu : s->mv;
  const int mu = alongU ? std::max(m - 1, 1) : s->mu, mv = alongU ? s->mv : std::max(m - 1, 1);
  nu_surface* d = newPatch(s->dim, mu, mv, s->ratu, s->ratv, s);
  if (!d) return nullptr;
  const int w = components(s);
  eachPoint(d, [&](int i, int j, double* Pw) {
    // The index is held back for degree 1 only. With m = 3, i runs from 0 to 2 and the differences
    // use P(0) to P(3); with m = 1 the result still has columns 0 and 1, and both take P(1) -
    // P(0), a constant written at degree 1.
    int a = i, b = j;
    if (alongU) a = std::min(i, m - 1);
    else b = std::min(j, m - 1);
    const double* P0 = controlPoint(s, a, b);
    const double* P1 = alongU ? controlPoint(s, a + 1, b) : controlPoint(s, a, b + 1);
    for (int c = 0; c < w; ++c) Pw[c] = P1[c] - P0[c];
  });
  return d;
}

// Du x Dv (3 components each) accumulated into R with factor x.
void crossInto(nu_surface* Du, nu_surface* Dv, double x, nu_surface* R)
{
  // Cyclic indices pick the terms: k = 0 gives a = 1, b = 2, hence Du[1] Dv[2] - Du[2] Dv[1]. R
  // must arrive zeroed and with the summed degrees.
  for (int k = 0; k < 3; ++k) {
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    nu_bez_product(Du, a, Dv, b, x, R, k);
    nu_bez_product(Du, b, Dv, a, -x, R, k);
  }
}

// The 3 x 3 determinant of rows X, Du, Dv over columns (a, b, c), times x,
// into component 0 of R; C is a scratch patch of Du's plus Dv's degrees.
void minorInto(nu_surface* X, nu_surface* Du, nu_surface* Dv, const int col[3], double x, nu_surface* C,
               nu_surface* R, bool rational)
{
  const double zero[1] = {0};
  static const int sign[3] = {1, -1, 1};
  // Expands along row X: o keeps the two columns other than col[k], and C takes their 2 x 2 minor
  // of Du and Dv. For col = {0, 1, 3} and k = 1, o is {0, 3} and the sign -1. C is cleared on each
  // pass since products accumulate.
  for (int k = 0; k < 3; ++k) {
    int o[2], n = 0;
    for (int m = 0; m < 3; ++m)
      if (m != k) o[n++] = col[m];
    // Reading this column of a non-rational patch yields 1, which is right for X but not for its
    // derivatives, so minors that would use it are skipped.
    const int wcol = X->dim;
    if (!rational && (o[0] == wcol || o[1] == wcol)) continue;  // derivatives of a unit weight vanish
    nu_srf_const(C, zero);
    nu_bez_product(Du, o[0], Dv, o[1], 1.0, C, 0);
    nu_bez_product(Du, o[1], Dv, o[0], -1.0, C, 0);
    nu_bez_product(X, col[k], C, 0, sign[k] * x, R, 0);
  }
}

}  // namespace

void nu_bez_value_range(const nu_surface* patch, double* lo, double* hi)
{
  *lo = 1e300;
  *hi = -1e300;
  // The bound works one way: a range without 0 proves there is no zero, but a range around 0
  // proves nothing. Control values 1, -0.5, 1 of degree 2 give 0.25 at the middle, the minimum.
  eachPoint(patch, [&](int, int, double* Pw) {
    *lo = std::min(*lo, Pw[0]);
    *hi = std::max(*hi, Pw[0]);
  });
}

void nu_bez_set_range(nu_surface* patch, double umin, double umax, double vmin, double vmax)
{
  *patch->node0->u = umin;
  *patch->noden->u = umax;
  *patch->node0->v = vmin;
  *patch->noden->v = vmax;
  nu_boxdel(O(patch));
}

void nu_bez_range(const nu_surface* patch, double* umin, double* umax, double* vmin, double* vmax)
{
  *umin = *patch->node0->u;
  *umax = *patch->noden->u;
  *vmin = *patch->node0->v;
  *vmax = *patch->noden->v;
}

nu_surface* nu_bez_copy(nu_surface* patch)
{
  if (!patch) return nullptr;
  nu_surface* c = newPatch(patch->dim, patch->mu, patch->mv, patch->ratu, patch->ratv, patch);
  if (!c) return nullptr;
  const int w = components(patch);
  eachPoint(c, [&](int i, int j, double* Pw) { nu_V_copy(controlPoint(patch, i, j), Pw, w); });
  return c;
}

nu_surface* nu_bez_dot(nu_surface* patch, const double* vector)
{
  if (!patch || !vector) return nullptr;
  nu_surface* f = newPatch(1, patch->mu, patch->mv, 0, 0, patch);
  if (!f) return nullptr;
  const int w = components(patch);
  eachPoint(f, [&](int i, int j, double* Pw) { Pw[0] = nu_v_dot(vector, controlPoint(patch, i, j), w); });
  return f;
}

nu_surface* nu_bez_dot_fast(nu_surface* patch, const double* vector)
{
  if (!patch || !vector || components(patch) != 4 || patch->mu > 5 || patch->mv > 5) return nullptr;
  // Degree 5 means six control points each way, which fills the array. The values are worked out
  // before any patch is built, so a rejected span costs no allocation.
  double value[6][6];
  bool above = true, below = true;
  eachPoint(patch, [&](int i, int j, double* Pw) {
    value[i][j] = nu_v_dot(vector, Pw, 4);
    above = above && value[i][j] > NU_tol_dist;
    below = below && value[i][j] < -NU_tol_dist;
  });
  // One value inside the tolerance band, or values of both signs, clears both flags and the patch
  // is built. A caller cannot tell this null from that of an unsuitable patch or a failed build.
  if (above || below) return nullptr;
  nu_surface* f = newPatch(1, patch->mu, patch->mv, 0, 0, patch);
  if (f) eachPoint(f, [&](int i, int j, double* Pw) { Pw[0] = value[i][j]; });
  return f;
}

void nu_srf_const(nu_surface* patch, const double* vector)
{
  if (!patch || !vector) return;
  const int w = components(patch);
  eachPoint(patch, [&](int, int, double* Pw) { nu_V_copy(vector, Pw, w); });
}

nu_surface* nu_bez_u_der(nu_surface* patch) { return difference(patch, true); }
nu_surface* nu_bez_v_der(nu_surface* patch) { return difference(patch, false); }

void nu_bez_product(nu_surface* P, int ip, nu_surface* Q, int iq, double x, nu_surface* R, int ir)
{
  // A degree mismatch leaves R unchanged without any signal. ir is checked because it is written;
  // ip and iq may lie past the count.
  if (!P || !Q || !R || R->mu != P->mu + Q->mu || R->mv != P->mv + Q->mv || ir >= components(R)) return;
  const int m = P->mu, n = P->mv, p = Q->mu, q = Q->mv;
  eachPoint(P, [&](int i, int j, double* Pp) {
    const double a = x * component(P, Pp, ip) * nu_binom(m, i) * nu_binom(n, j);
    if (a == 0) return;
    eachPoint(Q, [&](int k, int l, double* Qp) {
      // The binomials turn products of control values into Bernstein coefficients. For linear
      // factors (a0, a1) and (b0, b1), a0 b1 and a1 b0 both land on the middle value, each
      // weighted 1 * 1 / 2.
      const double b = component(Q, Qp, iq) * nu_binom(p, k) * nu_binom(q, l) /
                       (nu_binom(m + p, i + k) * nu_binom(n + q, j + l));
      controlPoint(R, i + k, j + l)[ir] += a * b;
    });
  });
}

nu_surface* nu_normal_surface(nu_surface* X)
{
  if (!X || X->dim != 3) return nullptr;
  nu_surface* Du = nu_bez_u_der(X);
  nu_surface* Dv = nu_bez_v_der(X);
  nu_surface* N = nullptr;
  if (Du && Dv && !nu_srf_rational(X)) {
    N = newPatch(3, Du->mu + Dv->mu, Du->mv + Dv->mv, 0, 0, X);
    if (N) crossInto(Du, Dv, 1.0, N);
  } else if (Du && Dv) {
    // Du' = Xw Du - Duw X, over x, y, z
    nu_surface* Dup = newPatch(3, X->mu + Du->mu, X->mv + Du->mv, 0, 0, X);
    nu_surface* Dvp = newPatch(3, X->mu + Dv->mu, X->mv + Dv->mv, 0, 0, X);
    if (Dup && Dvp) {
      // By the quotient rule the true derivative is this difference over Xw squared. Leaving out
      // that positive divisor keeps the patch polynomial and alters only the normal's length. A
      // bicubic X gives degrees (5, 6) and (6, 5), so N has (11, 11).
      for (int k = 0; k < 3; ++k) {
        nu_bez_product(X, 3, Du, k, 1.0, Dup, k);
        nu_bez_product(Du, 3, X, k, -1.0, Dup, k);
        nu_bez_product(X, 3, Dv, k, 1.0, Dvp, k);
        nu_bez_product(Dv, 3, X, k, -1.0, Dvp, k);
      }
      N = newPatch(3, Dup->mu + Dvp->mu, Dup->mv + Dvp->mv, 0, 0, X);
      if (N) crossInto(Dup, Dvp, 1.0, N);
    }
    dropPatch(&Dup);
    dropPatch(&Dvp);
  }
  dropPatch(&Du);
  dropPatch(&Dv);
  return N;
}

nu_surface* nu_bez_dot_cb(nu_surface* patch, void* data) { return nu_bez_dot(patch, static_cast<double*>(data)); }

nu_surface* nu_bez_dot_fast_cb(nu_surface* patch, void* data)
{
  return nu_bez_dot_fast(patch, static_cast<double*>(data));
}

nu_surface* nu_bez_normal(nu_surface* X, void* data)
{
  const double* E = static_cast<const double*>(data);
  if (!X || !E || X->dim != 3) return nullptr;
  nu_surface* Du = nu_bez_u_der(X);
  nu_surface* Dv = nu_bez_v_der(X);
  nu_surface* f = nullptr;
  const bool rational = nu_srf_rational(X);
  // Without weights and with a direction, the determinant reduces to a triple product: a bicubic X
  // gives degrees (5, 5) here against (8, 8) below. N has three components, so nu_bez_dot does not
  // read E[3].
  if (Du && Dv && !rational && E[3] == 0) {
    // (ex, ey, ez) . (Du x Dv)
    nu_surface* N = newPatch(3, Du->mu + Dv->mu, Du->mv + Dv->mv, 0, 0, X);
    if (N) {
      crossInto(Du, Dv, 1.0, N);
      f = nu_bez_dot(N, E);
    }
    dropPatch(&N);
  } else if (Du && Dv) {
    // det [E; X; Du; Dv] expanded along E: ex Mx - ey My + ez Mz - e Mw
    f = newPatch(1, X->mu + Du->mu + Dv->mu, X->mv + Du->mv + Dv->mv, 0, 0, X);
    nu_surface* C = newPatch(1, Du->mu + Dv->mu, Du->mv + Dv->mv, 0, 0, X);
    if (f && C) {
      static const int cols[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
      static const double sign[4] = {1, -1, 1, -1};
      for (int c = 0; c < 4; ++c)
        if (E[c] != 0) minorInto(X, Du, Dv, cols[c], sign[c] * E[c], C, f, rational);
    }
    dropPatch(&C);
  }
  dropPatch(&Du);
  dropPatch(&Dv);
  return f;
}

nu_surface* nu_draft_fn(nu_surface* patch, void* data)
{
  double* d = static_cast<double*>(data);
  // Only the first three doubles are rescaled; d[3] stays as given. Its square is what counts
  // below, so for 0.5 normals at 60 and at 120 degrees to d both give zero.
  if (!patch || !d || !nu_V_norm(d, 3)) return nullptr;
  nu_surface* N = nu_normal_surface(patch);
  if (!N) return nullptr;
  nu_surface* g = nu_bez_dot(N, d);
  nu_surface* f = g ? newPatch(1, 2 * N->mu, 2 * N->mv, 0, 0, patch) : nullptr;
  if (f) {
    nu_bez_product(g, 0, g, 0, 1.0, f, 0);
    for (int k = 0; k < 3; ++k) nu_bez_product(N, k, N, k, -d[3] * d[3], f, 0);
  }
  dropPatch(&g);
  dropPatch(&N);
  return f;
}

nu_surface* nu_reflect_fn(nu_surface* patch, void* data)
{
  void** refs = static_cast<void**>(data);
  if (!patch || !refs) return nullptr;
  double a[3], b[3];
  nu_V_copy(static_cast<const double*>(refs[0]), a, 3);
  nu_V_copy(static_cast<const double*>(refs[1]), b, 3);
  const double x = *static_cast<const double*>(refs[2]);
  if (!nu_V_norm(a, 3) || !nu_V_norm(b, 3)) return nullptr;
  nu_surface* N = nu_normal_surface(patch);
  if (!N) return nullptr;
  nu_surface* na = nu_bez_dot(N, a);
  nu_surface* nb = nu_bez_dot(N, b);
  nu_surface* f = na && nb ? newPatch(1, 2 * N->mu, 2 * N->mv, 0, 0, patch) : nullptr;
  if (f) {
    // Mirroring a in the unnormalised N gives 2 (N . a) N - (N . N) a; f is its dot product with
    // b, less x N . N. No square root is needed. With a = b = N = (0, 0, 1) and x = 1, f = 2 - 2 =
    // 0.
    nu_bez_product(na, 0, nb, 0, 2.0, f, 0);
    const double ab = nu_v_dot(a, b, 3) + x;
    for (int k = 0; k < 3; ++k) nu_bez_product(N, k, N, k, -ab, f, 0);
  }
  dropPatch(&na);
  dropPatch(&nb);
  dropPatch(&N);
  return f;
}
