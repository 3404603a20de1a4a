#pragma once
// Shell classification in the tests beside the general tedge/face
// intersection: a closed-form segment/face crossing for the planar
// quadrilateral faces of brep_fixtures.h, a guard that installs it for one
// scope, and box shells made of such faces.

#include "nurbs/brep/shell_containment.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"

#include <cmath>
#include <vector>

namespace nurbs_test {

// The crossings of a straight segment with a planar quadrilateral face (a
// bilinear plane on [0, 1]^2 bounded by its whole domain), in closed form:
// the stand-in for the tedge/face intersection. Sides are told apart at
// 1e-9, whatever the tolerance asked for.
inline int planarQuadCrossings(nu_tedge* segment, nu_face* face, double, std::vector<nu_seg_cross>* out)
{
  const double tol = 1e-9;
  double d[2] = {}, A[3] = {}, B[3] = {}, O3[3] = {}, X1[3] = {}, Y1[3] = {};
  if (nu_domain(segment->edge, d) != 0) return 1;
  nu_eval1_0(d[0], segment->edge, A);
  nu_eval1_0(d[1], segment->edge, B);
  nu_eval2_0(0, 0, O(face->srf), O3);
  nu_eval2_0(1, 0, O(face->srf), X1);
  nu_eval2_0(0, 1, O(face->srf), Y1);
  double a[3], b[3], n[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = X1[k] - O3[k];
    b[k] = Y1[k] - O3[k];
  }
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double sense = face->flipnorm ? -1.0 : 1.0;
  double da = 0, db = 0, seg = 0;
  for (int k = 0; k < 3; ++k) {
    da += (A[k] - O3[k]) * n[k] * sense / len;
    db += (B[k] - O3[k]) * n[k] * sense / len;
    seg += (B[k] - A[k]) * (B[k] - A[k]);
  }
  seg = std::sqrt(seg);
  auto side = [tol](double x) { return std::fabs(x) <= tol ? 0 : x > 0 ? 1 : -1; };
  nu_seg_cross c{};
  if (std::fabs(da) <= tol && std::fabs(db) <= tol) {
    c.side_b = c.side_a = 3;  // along the face's plane
    c.t = 0;
    for (int k = 0; k < 3; ++k) c.P[k] = A[k];
  } else {
    if (side(da) * side(db) > 0) return 0;
    c.t = da / (da - db);
    for (int k = 0; k < 3; ++k) c.P[k] = A[k] + c.t * (B[k] - A[k]);
    c.side_b = c.t * seg <= tol ? 0 : side(da);
    c.side_a = (1 - c.t) * seg <= tol ? 0 : side(db);
  }
  double u = 0, v = 0;
  for (int k = 0; k < 3; ++k) {
    u += (c.P[k] - O3[k]) * a[k];
    v += (c.P[k] - O3[k]) * b[k];
  }
  u /= a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
  v /= b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  if (u < -tol || u > 1 + tol || v < -tol || v > 1 + tol) return 0;
  c.on_edge = u <= tol || u >= 1 - tol || v <= tol || v >= 1 - tol;
  out->push_back(c);
  return 0;
}

// Installs the planar quadrilateral crossings (or, given null, the
// tedge/face intersection) for the guard's life; the hook installed before
// comes back afterwards.
class SegmentCrossingsHook {
public:
  explicit SegmentCrossingsHook(nu_seg_face_x_fn fn = planarQuadCrossings) : before_(nu_seg_face_x_set(fn)) {}
  ~SegmentCrossingsHook() { nu_seg_face_x_set(before_); }
  SegmentCrossingsHook(const SegmentCrossingsHook&) = delete;
  SegmentCrossingsHook& operator=(const SegmentCrossingsHook&) = delete;

private:
  nu_seg_face_x_fn before_;
};

// The six sides of the box [lo, lo + s]^3 as quadrilaterals, normals
// outwards.
inline std::vector<Quad> boxQuads(Vec3 lo, double s)
{
  auto at = [&](double x, double y, double z) { return Vec3{lo[0] + x * s, lo[1] + y * s, lo[2] + z * s}; };
  return {{at(0, 0, 0), {0, s, 0}, {s, 0, 0}}, {at(0, 0, 1), {s, 0, 0}, {0, s, 0}},
          {at(0, 0, 0), {s, 0, 0}, {0, 0, s}}, {at(0, 1, 0), {0, 0, s}, {s, 0, 0}},
          {at(0, 0, 0), {0, 0, s}, {0, s, 0}}, {at(1, 0, 0), {0, s, 0}, {0, 0, s}}};
}

// The closed shell of that box (outer 0), every face's flipnorm set to flip
// (1: inward normals, a void).
inline nu_shell* boxShell(Vec3 lo, double s, int flip = 0)
{
  nu_shell* shell = quadShell(boxQuads(lo, s), 0);
  for (nu_face* f : nu_ring::members(shell->face)) f->flipnorm = flip;
  return shell;
}

}  // namespace nurbs_test
