// Drawing splines through the host's Bezier display hook: each span's
// Bezier control points are the blossom values B(a^(m-i), b^i) of the span
// [a, b] (what inserting both end knots to full multiplicity produces).

#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"

#include <algorithm>
#include <vector>

namespace {

nu_display_bez_fn displayHook = nullptr;

// Homogeneous 4-D control point of a stored one: first three coordinates
// (missing ones 0), times the weight for real-coordinate rational points.
void toHomogeneous4(const nu_spline* bs, const double* pw, double* out)
{
  double w = bs->rat ? pw[bs->dim] : 1.0;
  double scale = bs->rat == 1 ? w : 1.0;
  for (int k = 0; k < 3; ++k) out[k] = k < bs->dim ? scale * pw[k] : 0.0;
  out[3] = w;
}

// The Bezier points of the span at c into out ((m + 1) × 4 doubles).
bool spanBezier(const nu_spline* bs, const nu_cnode* c, double* out)
{
  int m = bs->m;
  std::vector<double> K(2 * static_cast<std::size_t>(m));
  const nu_cnode* p = c;
  for (int i = 1; i < m && p; ++i) p = p->prev;
  for (int i = 0; i < 2 * m; ++i, p = p ? p->next : nullptr) {
    if (!p || !p->t) return false;
    K[static_cast<std::size_t>(i)] = *p->t;  // K_{i-m+1}
  }
  auto knot = [&](int j) { return K[static_cast<std::size_t>(j + m - 1)]; };
  std::vector<double> Q(static_cast<std::size_t>(m + 1) * 4);
  double a = knot(0), b = knot(1);
  for (int target = 0; target <= m; ++target) {
    p = c;
    for (int i = 0; i <= m; ++i, p = p ? p->next : nullptr) {
      if (!p || !p->Pw) return false;
      toHomogeneous4(bs, p->Pw, &Q[static_cast<std::size_t>(i) * 4]);
    }
    for (int level = 1; level <= m; ++level) {
      double u = level <= m - target ? a : b;
      for (int k = 0; k <= m - level; ++k) {
        double lo = knot(k + level - m), span = knot(k + 1) - lo;
        double alpha = span == 0.0 ? 1.0 : (u - lo) / span;
        for (int x = 0; x < 4; ++x)
          Q[static_cast<std::size_t>(k) * 4 + x] =
              (1.0 - alpha) * Q[static_cast<std::size_t>(k) * 4 + x] + alpha * Q[static_cast<std::size_t>(k + 1) * 4 + x];
      }
    }
    std::copy_n(Q.begin(), 4, out + static_cast<std::size_t>(target) * 4);
  }
  return true;
}

}  // namespace

nu_display_bez_fn nu_display_bez_set(nu_display_bez_fn fn)
{
  nu_display_bez_fn old = displayHook;
  displayHook = fn;
  return old;
}

int nu_display_bez(int count, double* points) { return displayHook ? displayHook(count, points) : -1; }

int nu_display_bs(nu_spline* bs)
{
  if (!displayHook || !bs || bs->dim < 1 || bs->m < 1 || bs->n < 1 || !bs->node0) return -1;
  int m = bs->m;
  std::vector<double> buffer(4 * static_cast<std::size_t>(m + 2));
  int result = 0;
  const nu_cnode* c = bs->node0;
  for (int span = 0; span < bs->n; ++span, c = c->next) {
    if (!c || !c->next) return -1;
    if (c->next->t == c->t) continue;
    if (!spanBezier(bs, c, buffer.data())) return -1;
    int count = m + 1;
    if (bs->dim == 1) {
      double t0 = *c->t, t1 = *c->next->t;
      double* q = buffer.data();
      if (!bs->rat) {
        for (int k = 0; k <= m; ++k) {
          q[4 * k + 1] = q[4 * k];
          q[4 * k] = t0 + k * (t1 - t0) / m;
        }
      } else {
        // Raise by one degree so that the parameter times the weight is a
        // homogeneous coordinate of the same degree.
        std::vector<double> raised(4 * static_cast<std::size_t>(m + 2), 0.0);
        for (int i = 0; i <= m + 1; ++i) {
          double f = static_cast<double>(i) / (m + 1);
          double y = 0.0, w = 0.0, x = 0.0;
          if (i > 0) {
            y += f * q[4 * (i - 1)];
            w += f * q[4 * (i - 1) + 3];
            x += f * t1 * q[4 * (i - 1) + 3];
          }
          if (i <= m) {
            y += (1.0 - f) * q[4 * i];
            w += (1.0 - f) * q[4 * i + 3];
            x += (1.0 - f) * t0 * q[4 * i + 3];
          }
          raised[4 * static_cast<std::size_t>(i)] = x;
          raised[4 * static_cast<std::size_t>(i) + 1] = y;
          raised[4 * static_cast<std::size_t>(i) + 3] = w;
        }
        std::copy(raised.begin(), raised.end(), buffer.begin());
        count = m + 2;
      }
    }
    if (nu_display_bez(count, buffer.data()) != 0) result = -1;
  }
  return result;
}
