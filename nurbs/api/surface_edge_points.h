#pragma once
// A parameter point on a surface where another surface meets it, found by
// running the kernel's surface/surface intersection stages one by one and
// searching the first intersection curve. Nothing goes to the error hook.
// Cost: one general surface/surface intersection.

struct nu_surface;

// out (2 doubles) = a (u, v) on A: on the first intersection curve of A
// and B (within tol; t2 the fitting tolerance of the intersection), where
// the curve in B's parameters (a non-rational cubic) turns in its first
// coordinate with the greatest second coordinate, projected from B onto A;
// without such a turn the curve's start on A, or its end when the start
// lies on no side of A's domain. 0; -1 the boxes do not meet; -2 no span
// trees; -3 edge crossings failed; -4 common normals failed; -5 crossing
// points failed; -6 no intersection segment.
int NUI_findEdgeOfSurface(nu_surface* A, nu_surface* B, double tol, double t2, double* out);
