// Two straight segments: a crossing by Cramer's rule in the two coordinates
// that keep the system best conditioned, or, for parallel segments, the
// ends of each lying on the other.
//
// Both the parallel test and the acceptance are scale-aware: the cross
// product is compared with the product of the lengths (so short crossing
// segments are not taken for parallel ones) and the gap between the two
// lines with the kernel's distance tolerance (so skew segments a little
// apart do not meet).

#include "nurbs/cci/line_line.h"

#include "nurbs/cci/point_lists.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

struct Segment {
  double P0[3] = {0, 0, 0};
  double P1[3] = {0, 0, 0};
  double t0 = 0, t1 = 0;
};

void realPoint(const nu_spline* bs, const double* Pw, double* out)
{
  double w = 1.0;
  if (bs->rat) w = Pw[bs->dim];
  for (int i = 0; i < 3; ++i) out[i] = i < bs->dim ? Pw[i] : 0.0;
  if (bs->rat == -1 && w != 0.0)
    for (int i = 0; i < bs->dim; ++i) out[i] /= w;
}

Segment endsOf(const nu_spline* bs)
{
  Segment s;
  const nu_cnode* last = nu_bs_node_at(bs, bs->n + bs->m - 1);
  realPoint(bs, bs->node0->Pw, s.P0);
  realPoint(bs, last->Pw, s.P1);
  s.t0 = *bs->node0->t;
  s.t1 = *bs->noden->t;
  return s;
}

double endWeight(const nu_spline* bs, bool last)
{
  if (!bs->rat) return 1.0;
  const nu_cnode* c = last ? nu_bs_node_at(bs, bs->n + bs->m - 1) : bs->node0;
  return c->Pw[bs->dim];
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double dist2(const double* a, const double* b)
{
  double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

bool boxesMeet(const Segment& a, const Segment& b, int dim)
{
  for (int i = 0; i < dim; ++i) {
    double loA = std::min(a.P0[i], a.P1[i]), hiA = std::max(a.P0[i], a.P1[i]);
    double loB = std::min(b.P0[i], b.P1[i]), hiB = std::max(b.P0[i], b.P1[i]);
    if (loA > hiB + NU_tol_dist || loB > hiA + NU_tol_dist) return false;
  }
  return true;
}

void appendEntry(nu_ccxh* header, double s, double t, const double* P, int flag)
{
  nu_ccxh_append(header, s, t, P, 3, 0)->flag = flag;
}

// Squared distance of X from the line through P0 along d (|d| > 0).
double lineDistance2(const double* X, const double* P0, const double* d)
{
  double v[3] = {X[0] - P0[0], X[1] - P0[1], X[2] - P0[2]};
  double f = dot(v, d) / dot(d, d);
  double r[3] = {v[0] - f * d[0], v[1] - f * d[1], v[2] - f * d[2]};
  return dot(r, r);
}

struct Hit {
  double s, t;
  double P[3];
};

// Parallel segments: entries where an end of one lies on the other, when
// both lie on one line.
void collectCollinearEnds(const Segment& a, const Segment& b, const nu_spline* A,
                          const nu_spline* B, int dim, nu_ccxh* header)
{
  double dA[3], dQ[3];
  for (int i = 0; i < 3; ++i) {
    dA[i] = a.P1[i] - a.P0[i];
    dQ[i] = b.P1[i] - b.P0[i];
  }
  if (dot(dA, dA) <= NU_tol_dist2 || dot(dQ, dQ) <= NU_tol_dist2) return;
  if (lineDistance2(b.P0, a.P0, dA) > NU_tol_dist2 || lineDistance2(b.P1, a.P0, dA) > NU_tol_dist2)
    return;
  int k = 0;
  for (int i = 1; i < dim; ++i)
    if (std::fabs(dQ[i]) > std::fabs(dQ[k])) k = i;

  Hit hits[2];
  int count = 0;
  double par;
  if (nu_line_frac_par((b.P0[k] - a.P0[k]) / dA[k], A, &par))
    hits[count++] = {par, b.t0, {b.P0[0], b.P0[1], b.P0[2]}};
  if (nu_line_frac_par((b.P1[k] - a.P0[k]) / dA[k], A, &par))
    hits[count++] = {par, b.t1, {b.P1[0], b.P1[1], b.P1[2]}};
  auto endOfAOnB = [&](const double* X, double s) {
    if (count > 0 && dist2(X, hits[count - 1].P) <= NU_tol_dist2) return;
    if (nu_line_frac_par((X[k] - b.P0[k]) / dQ[k], B, &par)) hits[count++] = {s, par, {X[0], X[1], X[2]}};
  };
  if (count < 2) endOfAOnB(a.P0, a.t0);
  if (count == 1) endOfAOnB(a.P1, a.t1);

  if (count == 2 && hits[1].s < hits[0].s) std::swap(hits[0], hits[1]);
  for (int i = 0; i < count; ++i) appendEntry(header, hits[i].s, hits[i].t, hits[i].P, count == 2 && i == 0);
}

}  // namespace

int nu_line_frac_par(double a, const nu_spline* line, double* t)
{
  if (line->rat) {
    double w0 = endWeight(line, false), w1 = endWeight(line, true);
    double den = a * w0 + (1.0 - a) * w1;
    if (den != 0.0) a = a * w0 / den;
  }
  double t0 = *line->node0->t, t1 = *line->noden->t;
  double u = t0 * (1.0 - a) + t1 * a;
  if (std::fabs(u - t0) <= NU_tol_knot) u = t0;
  if (std::fabs(u - t1) <= NU_tol_knot) u = t1;
  *t = u;
  return u >= t0 && u <= t1;
}

int nu_x_line_line(nu_spline* A, nu_spline* B, nu_ccxh* header)
{
  if (!A || !B || !header || A->dim != B->dim) return 0;
  const int dim = A->dim;
  Segment a = endsOf(A), b = endsOf(B);
  if (!boxesMeet(a, b, dim)) return 1;

  double dA[3], dB[3], w[3];
  for (int i = 0; i < 3; ++i) {
    dA[i] = a.P1[i] - a.P0[i];
    dB[i] = b.P0[i] - b.P1[i];
    w[i] = b.P0[i] - a.P0[i];
  }
  const double n[3] = {dB[1] * dA[2] - dB[2] * dA[1], dB[2] * dA[0] - dB[0] * dA[2],
                       dB[0] * dA[1] - dB[1] * dA[0]};
  int k = 2;
  if (dim == 3)
    for (int i = 0; i < 2; ++i)
      if (std::fabs(n[i]) > std::fabs(n[k])) k = i;
  const double nLen = dim == 3 ? std::sqrt(dot(n, n)) : std::fabs(n[2]);
  if (nLen <= NU_tol_machsqrt * std::sqrt(dot(dA, dA) * dot(dB, dB))) {
    collectCollinearEnds(a, b, A, B, dim, header);
    return 1;
  }

  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const double det = dA[i] * dB[j] - dA[j] * dB[i];
  const double fa = (w[i] * dB[j] - w[j] * dB[i]) / det;
  const double fb = (dA[i] * w[j] - dA[j] * w[i]) / det;
  double XA[3], XB[3];
  for (int c = 0; c < 3; ++c) {
    XA[c] = a.P0[c] + fa * dA[c];
    XB[c] = b.P0[c] - fb * dB[c];
  }
  double s, t;
  if (dist2(XA, XB) <= NU_tol_dist2 && nu_line_frac_par(fa, A, &s) && nu_line_frac_par(fb, B, &t))
    appendEntry(header, s, t, XA, 0);
  return 1;
}
