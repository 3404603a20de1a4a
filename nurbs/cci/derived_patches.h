#pragma once
// Scalar functions on one span of a surface, derived exactly from the
// span's Bezier patch by Bernstein-polynomial algebra, so that the range of
// a derived patch's control values bounds the function on the span: the
// signed distance from a plane (contours), the tangency of the line of
// sight (horizons), the angle of the normal with a direction (draft curves)
// and the angle of a mirrored direction (reflection lines).
//
// Patches are one-span surfaces (nu_bld_srf with sim knots). A patch's
// component count is its dimension plus one when rational; a component
// index at or beyond the count reads as 1 (the weight of a non-rational
// patch). Every builder returns a new patch the caller frees (null when a
// patch cannot be built) and gives it the source patch's parameter range.
// Memory from the hooks; nothing goes to the error hook.

struct nu_surface;

// The derived-function callback of the zero-set engine: a new scalar patch
// (dimension 1, polynomial) of f over the span whose Bezier patch is given,
// or null when f has no zero on the span.
using nu_zero_fn_cb = nu_surface* (*)(nu_surface* patch, void* data);

// Control value (i, j) = vector . control point (i, j) over the component
// count. Cost O(mu mv).
nu_surface* nu_bez_dot(nu_surface* patch, const double* vector);
// The same for a patch of four components and degrees up to 5; null
// without building a patch when every value exceeds NU_tol_dist or every
// value is below -NU_tol_dist (no zero on the span), and for other patches.
nu_surface* nu_bez_dot_fast(nu_surface* patch, const double* vector);
// Every control point becomes the vector (over the component count).
void nu_srf_const(nu_surface* patch, const double* vector);
// The difference patch in u (v): same dimension and rational flags, degree
// one less (1 from degree 1, the single row of differences repeated),
// control point (i, j) = P(i + 1, j) - P(i, j): the derivative divided by
// the degree.
nu_surface* nu_bez_u_der(nu_surface* patch);
nu_surface* nu_bez_v_der(nu_surface* patch);
// Adds x times the product of component ip of P and component iq of Q into
// component ir of R, whose degrees must be P's plus Q's (else nothing).
void nu_bez_product(nu_surface* P, int ip, nu_surface* Q, int iq, double x, nu_surface* R, int ir);
// A polynomial 3-component patch parallel to the surface normal: Du x Dv,
// for a rational patch Du' x Dv' with Du' = Xw Du - Duw X (the same in v).
nu_surface* nu_normal_surface(nu_surface* X);

// Derived functions (nu_zero_fn_cb). Data:
// - nu_bez_dot, contour: four doubles (a, b, c, d) of the plane
//   a x + b y + c z + d = 0 (f = w (a x + b y + c z + d));
// - nu_bez_normal, horizon: four doubles (ex, ey, ez, e), a view direction
//   when e = 0, an eye point when e = 1 (f = det [E; X; Du; Dv]);
// - nu_draft_fn: direction (3, normalised in place) and the cosine c of the
//   angle (f = (N . d)^2 - c^2 N . N);
// - nu_reflect_fn: three pointers: 3-vectors a and b and a double x
//   (f = 2 (N . a)(N . b) - (a . b + x) N . N; null for a zero a or b).
nu_surface* nu_bez_dot_cb(nu_surface* patch, void* data);
nu_surface* nu_bez_dot_fast_cb(nu_surface* patch, void* data);
nu_surface* nu_bez_normal(nu_surface* patch, void* data);
nu_surface* nu_draft_fn(nu_surface* patch, void* data);
nu_surface* nu_reflect_fn(nu_surface* patch, void* data);

// Helpers of the zero-set engine over one-span patches: the range of
// component 0's control values; the patch's parameter range written into
// its two u and two v knot doubles; a copy of the patch (range kept).
void nu_bez_value_range(const nu_surface* patch, double* lo, double* hi);
void nu_bez_set_range(nu_surface* patch, double umin, double umax, double vmin, double vmax);
void nu_bez_range(const nu_surface* patch, double* umin, double* umax, double* vmin, double* vmax);
nu_surface* nu_bez_copy(nu_surface* patch);
