#pragma once
// Whether a point lies on one bi-polynomial surface span: a box test, a
// descent of the span's sub-patch tree of cakes, and a second-order Newton
// iteration on the span's power form that must end with the point on the
// normal line of the surface point; or, when the point is already known to
// lie on edges of the span, a Newton iteration from there.

#include "nurbs/project/point_on_curves.h"

struct nu_biply;

// What a point-on test of a surface found: the knot curves through the
// point (u-line: constant u) with their hits, and the point's projection.
struct nu_srf_hit {
  int uline;
  int vline;
  double uline_value;
  nu_pt_on_hit uline_hit;
  double vline_value;
  nu_pt_on_hit vline_hit;
  int on_surface;
  double uv[2];
  double point[3];
  double distance;  // signed by the side of the normal
};

// Edge hits (each may be null) in the order: the edge at the span's first
// v, at its next u knot, at its next v knot, at its first u. u- and v-line
// flags come from the edges; without edges the tree is searched. The
// on-surface flag is set when the point settles on the span within tol.
// 1 when any flag is set, else 0; 0 with *status 1 when the tree cannot
// be built.
int nu_pt_on_sply_ge(const double* P, nu_biply* span, double tol, const nu_pt_on_hit* e0, const nu_pt_on_hit* e1,
                     const nu_pt_on_hit* e2, const nu_pt_on_hit* e3, nu_srf_hit* hit, int* status);
int nu_pt_on_sply(const double* P, nu_biply* span, double tol, nu_srf_hit* hit, int* status);
