// Adaptive chordal subdivision by interval halving on an explicit stack of
// pending right ends (depth-first, left to right), so that each accepted
// interval's right end becomes the next left end.
#include "nurbs/curves/chordal_subdivision.h"

#include "nurbs/core/heap_sort.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/line_distances.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kMaxPending = 100;
constexpr double kCornerDot = 0.998;

// The point of the curve at a parameter (dim doubles).
using PointAt = std::function<void(double s, double* P)>;

double distance(const double* P, const double* Q, int dim)
{
  double sum = 0.0;
  for (int k = 0; k < dim; ++k) sum += (P[k] - Q[k]) * (P[k] - Q[k]);
  return std::sqrt(sum);
}

// Whether the interval [c, w] with end points A and B, midpoint parameter
// m and point M is close enough to its chord.
bool chordHolds(const PointAt& point, int dim, double c, double w, const double* A, const double* B,
                const double* M, double rel, double abs, double* U, double* Q)
{
  const double chord = distance(A, B, dim);
  if (chord <= NU_tol_dist) return distance(M, A, dim) <= NU_tol_dist;
  for (int k = 0; k < dim; ++k) U[k] = (B[k] - A[k]) / chord;
  const double e = nu_dist_pt_to_ray(M, A, U, dim);
  if (!(e / chord < rel && e < abs)) return false;
  const double m = 0.5 * (c + w);
  for (double q : {0.5 * (c + m), 0.5 * (m + w)}) {
    point(q, Q);
    if (!(nu_dist_pt_to_ray(Q, A, U, dim) <= abs)) return false;
  }
  return true;
}

// The common engine on [a, b]: the interval count, or 0 with *status.
int subdivide(const PointAt& point, int dim, double a, double b, double rel, double abs, double* out,
              int capacity, int* status)
{
  if (capacity < 2) {
    *status = 1;
    return 0;
  }
  // Pending right ends: parameter, then the point; plus A, M, U, Q.
  const int row = dim + 1;
  nu_scratch_block<> work(static_cast<std::size_t>(kMaxPending * row + 4 * dim));
  double* stack = work.data();
  double* A = stack + kMaxPending * row;
  double* M = A + dim;
  double* U = M + dim;
  double* Q = U + dim;
  out[0] = a;
  out[1] = b;
  int count = 1, depth = 1;
  double c = a;
  point(a, A);
  stack[0] = b;
  point(b, stack + 1);
  while (depth > 0) {
    double* top = stack + (depth - 1) * row;
    const double w = top[0];
    const double m = 0.5 * (c + w);
    point(m, M);
    if (chordHolds(point, dim, c, w, A, top + 1, M, rel, abs, U, Q)) {
      c = w;
      std::copy(top + 1, top + row, A);
      --depth;
      continue;
    }
    if (count + 2 > capacity) {
      *status = 1;
      return 0;
    }
    out[++count] = m;
    if (depth == kMaxPending) {
      *status = 2;
      return 0;
    }
    double* next = stack + depth * row;
    next[0] = m;
    std::copy(M, M + dim, next + 1);
    ++depth;
  }
  nu_heap_sort_d(out, count + 1);
  return count;
}

// Whether the spline turns by a corner at the knot k.
bool cornerAt(nu_spline* bs, double k)
{
  const int dim = bs->dim;
  nu_scratch_block<16> work(static_cast<std::size_t>(2 * dim));
  double* left = work.data();
  double* right = left + dim;
  nu_ob* ob = O(bs);
  if (nu_eval1_0tk(k, ob, -1, nullptr, left, nullptr) < 0) return false;
  if (nu_eval1_0tk(k, ob, 1, nullptr, right, nullptr) < 0) return false;
  if (nu_v_len(left, dim) == 0.0 || nu_v_len(right, dim) == 0.0) return false;
  return nu_v_dot(left, right, dim) < kCornerDot;
}

}  // namespace

int nu_nchd_bs(nu_spline* bs, double a, double b, double rel, double abs, double* out, int capacity,
               int* status)
{
  int ignored = 0;
  if (!status) status = &ignored;
  *status = 0;
  if (!bs || !bs->node0 || !bs->noden || !out || b - a < NU_tol_knot) return 0;
  if (capacity < 2) {
    *status = 1;
    return 0;
  }
  const PointAt point = [bs](double t, double* P) { nu_eval_bs_0(t, bs, P); };
  int total = 0;
  double from = a;
  // Pieces between the corner knots inside (a, b), then the last one.
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    if (c->next && c->next->t == c->t) continue;  // not the last node of its knot's run
    const double k = *c->t;
    const bool piece = k > from + NU_tol_knot && k < b - NU_tol_knot && cornerAt(bs, k);
    if (k >= b) break;
    if (!piece) continue;
    const int count = subdivide(point, bs->dim, from, k, rel, abs, out + total, capacity - total, status);
    if (count == 0) return 0;
    total += count;
    from = k;
  }
  const int count = subdivide(point, bs->dim, from, b, rel, abs, out + total, capacity - total, status);
  return count == 0 ? 0 : total + count;
}

int nu_nchd_srf(nu_surface* srf, double* uv0, double* uv1, double rel, double abs, double* out,
                int capacity, int* status)
{
  int ignored = 0;
  if (!status) status = &ignored;
  *status = 0;
  if (!srf || !uv0 || !uv1 || !out) return 0;
  nu_ob* ob = O(srf);
  const PointAt point = [ob, uv0, uv1](double s, double* P) {
    nu_eval2_0(uv0[0] + s * (uv1[0] - uv0[0]), uv0[1] + s * (uv1[1] - uv0[1]), ob, P);
  };
  return subdivide(point, srf->dim, 0.0, 1.0, rel, abs, out, capacity, status);
}
