/*
 * Builds capsule bounds for the pieces of one Bezier span and answers containment and distance
 * questions on them. nu_Bez_caps loads the control points into a homogeneous row, cuts a piece off
 * its front for each breakpoint, projects that piece to real coordinates and passes it to
 * pieceCap, which bounds the control polygon. The row is carried from piece to piece and shrinks
 * from the left, so breakpoints must ascend. Procedural spans bypass this path. The bounds hold
 * because a Bezier curve with positive weights lies in the convex hull of its control points.
 */
#include "nurbs/curves/caps.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/procedural_splines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

nu_cap* nu_bld_cap()
{
  return static_cast<nu_cap*>(nu_al_mem(sizeof(nu_cap)));
}

nu_cake* nu_bld_cake()
{
  return static_cast<nu_cake*>(nu_al_mem(sizeof(nu_cake)));
}

void nu_db_cap(nu_cap** cap)
{
  if (!cap || !*cap) return;
  // nu_dal_mem takes the address of a void pointer, so the record goes through a local one; the
  // size must match the one given to nu_al_mem.
  void* block = *cap;
  nu_dal_mem(&block, sizeof(nu_cap));
  *cap = nullptr;
}

void nu_db_cake(nu_cake** cake)
{
  if (!cake || !*cake) return;
  void* block = *cake;
  nu_dal_mem(&block, sizeof(nu_cake));
  *cake = nullptr;
}

nu_cap* nu_cap_copy(const nu_cap* source, nu_cap* target, int dim)
{
  if (!source) return target;
  if (!target) target = nu_bld_cap();
  // The clamp keeps the loop inside the three-element arrays. Coordinates from dim up are left
  // alone, so in a record built here they stay unset.
  if (dim < 0) dim = 0;
  if (dim > 3) dim = 3;
  for (int i = 0; i < dim; ++i) {
    target->start[i] = source->start[i];
    target->dir[i] = source->dir[i];
  }
  target->length = source->length;
  target->radius = source->radius;
  target->cone = source->cone;
  return target;
}

namespace {

constexpr int kMaxPoints = 33;  // degree 32
constexpr int kWidth = 4;       // three coordinates and the weight

// A de Casteljau row of homogeneous points, width kWidth each.
struct Row {
  double* p;
  int count;
  double* at(int i) { return p + kWidth * i; }
};

// In place at x: the row keeps [x, 1]; left (may be null) receives [0, x].
void splitRow(Row row, double x, Row* left)
{
  const int m = row.count - 1;
  if (left) std::memcpy(left->at(0), row.at(0), sizeof(double) * kWidth);
  // After step k the row's first point is point k of the left part. Scalars 0, 4, 4 at x = 0.5
  // give first points 0, 2, 3, so left is 0, 2, 3 and the row ends as 3, 4, 4. Ascending i
  // matters: each blend needs its right neighbour from the previous step.
  for (int k = 1; k <= m; ++k) {
    for (int i = 0; i <= m - k; ++i)
      for (int c = 0; c < kWidth; ++c) row.at(i)[c] = (1 - x) * row.at(i)[c] + x * row.at(i + 1)[c];
    if (left) std::memcpy(left->at(k), row.at(0), sizeof(double) * kWidth);
  }
}

void loadRow(const nu_spline* bs, Row row)
{
  const nu_cnode* node = bs->node0;
  for (int i = 0; i < row.count; ++i, node = node->next) {
    double* q = row.at(i);
    const double w = bs->rat ? node->Pw[bs->dim] : 1.0;
    for (int c = 0; c < 3; ++c) q[c] = c < bs->dim ? node->Pw[c] : 0.0;
    // Only form 1 stores real coordinates and needs the weight multiplied in: (2, 3) with weight 2
    // becomes (4, 6, 0, 2). Other forms are taken as stored.
    if (bs->rat == 1)
      for (int c = 0; c < bs->dim; ++c) q[c] *= w;
    q[3] = w;
  }
}

// The piece's points in real coordinates; false at a weight below
// NU_tol_mach10.
bool toReal(Row piece, int rational)
{
  if (!rational) return true;
  for (int i = 0; i < piece.count; ++i) {
    double* q = piece.at(i);
    // Catches negative weights too, for which the hull argument fails. The division changes only
    // the piece, so the row stays homogeneous for the next cut.
    if (q[3] < NU_tol_mach10) return false;
    for (int c = 0; c < 3; ++c) q[c] /= q[3];
  }
  return true;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The ends coincide: a ball about the control points (centre of their box).
void ballCap(Row P, nu_cap* cap)
{
  double lo[3], hi[3];
  for (int c = 0; c < 3; ++c) lo[c] = hi[c] = P.at(0)[c];
  for (int i = 1; i < P.count; ++i)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], P.at(i)[c]);
      hi[c] = std::max(hi[c], P.at(i)[c]);
    }
  double r2 = 0;
  for (int c = 0; c < 3; ++c) cap->start[c] = 0.5 * (lo[c] + hi[c]);
  for (int i = 0; i < P.count; ++i) {
    double d[3];
    for (int c = 0; c < 3; ++c) d[c] = P.at(i)[c] - cap->start[c];
    r2 = std::max(r2, dot3(d, d));
  }
  // There is no chord to give an axis, so any unit vector serves; with length 0 the capsule is a
  // ball.
  cap->dir[0] = 1;
  cap->dir[1] = cap->dir[2] = 0;
  cap->length = 0;
  cap->radius = std::sqrt(r2);
  cap->cone = cap->radius < NU_tol_mach10 ? 0 : 3;
}

void pieceCap(Row P, nu_cap* cap)
{
  const int c = P.count - 1;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = P.at(c)[k] - P.at(0)[k];
  const double len = std::sqrt(dot3(d, d));
  if (len < NU_tol_mach10) return ballCap(P, cap);
  double dir[3] = {d[0] / len, d[1] / len, d[2] / len};
  for (int k = 0; k < 3; ++k) cap->dir[k] = dir[k];
  cap->length = len;
  if (c == 1) {
    for (int k = 0; k < 3; ++k) cap->start[k] = P.at(0)[k];
    cap->radius = 0;
    cap->cone = 0;
    return;
  }
  // The axis runs parallel to the chord but through the centroid, starting level with the first
  // point. For (0,0), (3,3), (6,0) the centroid is (3,1), start is (0,1), the radius 2 and the
  // cone 0.5.
  double centroid[3] = {0, 0, 0};
  for (int i = 0; i <= c; ++i)
    for (int k = 0; k < 3; ++k) centroid[k] += P.at(i)[k] / (c + 1);
  double toP0[3];
  for (int k = 0; k < 3; ++k) toP0[k] = centroid[k] - P.at(0)[k];
  const double along = dot3(toP0, dir);
  double start[3];
  for (int k = 0; k < 3; ++k) start[k] = centroid[k] - along * dir[k];
  double v[3];
  for (int k = 0; k < 3; ++k) v[k] = P.at(0)[k] - start[k];
  double r2 = dot3(v, v), lo = 0, hi = len, bestCos2 = 1, previous = 0;
  bool monotone = true;
  for (int j = 1; j <= c; ++j) {
    for (int k = 0; k < 3; ++k) v[k] = P.at(j)[k] - start[k];
    const double a = dot3(v, dir);
    // An interior point beyond either end of the chord widens the axis range and rules out a
    // tangent bound.
    if (j < c && a > hi) hi = a, monotone = false;
    if (j < c && a < lo) lo = a, monotone = false;
    r2 = std::max(r2, dot3(v, v) - a * a);
    if (monotone) {
      const double g = a - previous;
      if (g <= -NU_tol_mach10) {
        monotone = false;
      } else {
        double e[3];
        for (int k = 0; k < 3; ++k) e[k] = P.at(j)[k] - P.at(j - 1)[k];
        const double e2 = dot3(e, e);
        // g²/e2 is cos² of the angle between this polygon leg and the axis; the smallest one gives
        // the widest angle. Coincident neighbours have no direction and are skipped.
        if (e2 > 0) bestCos2 = std::min(bestCos2, g * g / e2);
      }
    }
    previous = a;
  }
  cap->cone = monotone ? 1 - bestCos2 : 3;
  if (!monotone) {
    // With interior points at -2 and 11 on a chord of length 10, start moves back by 2 and the
    // length becomes 13.
    cap->length = hi - lo;
    for (int k = 0; k < 3; ++k) start[k] += lo * dir[k];
  }
  for (int k = 0; k < 3; ++k) cap->start[k] = start[k];
  cap->radius = std::sqrt(std::max(r2, 0.0));
}

}  // namespace

void nu_Bez_caps(nu_spline* span, int count, const double* breakpoints, nu_cap** caps, int* status)
{
  *status = 0;
  if (!span || count < 1 || !span->node0) return;
  if (nu_q_bs_prc(span)) {
    for (int i = 0; i < count; ++i)
      if (nu_Bez_caps_prc(span, breakpoints[i], breakpoints[i + 1], caps[i])) {
        nu_error(5010, 1, 904, 2, status);
        *status = 1;
        return;
      }
    return;
  }
  double t0 = 0, t1 = 1;
  if (span->ctype != NU_BEZIER01) {
    t0 = *span->node0->t;
    t1 = *span->noden->t;
  }
  auto fraction = [&](double t) {
    // A span of zero length maps every parameter to 0 instead of dividing by zero.
    const double s = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0;
    return std::clamp(s, 0.0, 1.0);
  };
  const int points = span->m + 1;
  std::vector<double> heap;
  double local[2][kMaxPoints * kWidth];
  double* rowData = local[0];
  double* pieceData = local[1];
  if (points > kMaxPoints) {
    heap.resize(2 * points * kWidth);
    rowData = heap.data();
    pieceData = heap.data() + points * kWidth;
  }
  Row row{rowData, points}, piece{pieceData, points};
  loadRow(span, row);
  double previous = fraction(breakpoints[0]);
  // Drops the part before the first breakpoint, which no cap covers.
  if (previous > 0) splitRow(row, previous, nullptr);
  for (int i = 0; i < count; ++i) {
    const double s = fraction(breakpoints[i + 1]);
    // Once the end is reached the rest of the row is the piece; this also keeps 1 - previous from
    // being zero below.
    if (s >= 1 || previous >= 1) {
      std::memcpy(piece.p, row.p, sizeof(double) * kWidth * points);
    } else {
      // The row now covers [previous, 1], so the cut must be rescaled: breakpoints 0.25 and 0.5
      // give 0.25 / 0.75 = 1/3.
      splitRow(row, (s - previous) / (1 - previous), &piece);
    }
    previous = s;
    if (!toReal(piece, span->rat)) {
      nu_error(5010, 2, 904, 2, status);
      *status = 2;
      return;
    }
    pieceCap(piece, caps[i]);
  }
}

int nu_q_pt_on_cap(const nu_cap* cap, const double* point, double eps, int dim)
{
  double end[3], x[3], t = 0;
  int flag = 0;
  // The record stores no far end, so it is rebuilt here. A point exactly at radius + eps counts as
  // on the cap.
  for (int k = 0; k < dim; ++k) end[k] = cap->start[k] + cap->length * cap->dir[k];
  const double d = nu_d_pt_to_ln(cap->start, end, point, x, &t, dim, &flag);
  return d <= cap->radius + eps ? 1 : 0;
}

double nu_d_cap2(const nu_cap* a, const nu_cap* b, int dim)
{
  double s, t, s2, t2;
  int parallel = 0, unique = 0;
  const double d2 = nu_d2_linlin(a->start, a->dir, a->length, b->start, b->dir, b->length, &s, &t, &s2,
                                 &t2, &parallel, &unique, dim);
  // Rounding may leave a squared distance slightly below zero, hence the clamp before the root.
  // Axes 5 apart with radii 2 and 1 give 2; overlapping caps give 0.
  const double d = std::sqrt(std::max(d2, 0.0)) - a->radius - b->radius;
  return d > 0 ? d : 0;
}
