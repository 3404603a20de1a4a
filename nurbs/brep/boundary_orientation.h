#pragma once
// The orientation of a face boundary in its surface's parameter plane by
// the signed area its pedges enclose (counter-clockwise positive).

struct nu_ob;
struct nu_boundary;

// The signed-area contribution of a 2-D curve (a curve or a spline):
// half the sum over consecutive sample points of (x1 - x2)(y1 + y2). With
// samples 0 the points are each spline's ends and inner control points
// (homogeneous ones divided by their weight); otherwise each span is
// sampled min(samples, samples / spans + 1) times. 0 with *area set, or -1
// for a null or non-curve object, a failed evaluation or a weight that is
// not positive. The splines' current nodes are restored.
int nu_get_te_delta_area(nu_ob* pedge, double* area, int samples);
// 1 counter-clockwise, -1 clockwise, 0 when the summed area of the
// boundary's pedges lies within NU_tol_knot of 0, an area fails or the
// boundary is null.
int nu_get_bnd_dir_n(nu_boundary* bnd, int samples);
// nu_get_bnd_dir_n with 2 samples.
int nu_get_bnd_dir(nu_boundary* bnd);
