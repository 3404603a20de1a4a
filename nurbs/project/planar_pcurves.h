#pragma once
// The exact parameter-space spline of a 3-D spline lying on a planar
// surface: a plane is affine in (u, v), so mapping every control point to
// its (u, v) maps the whole spline, with the same knots and weights. Plain
// calls on the caller's thread.

struct nu_spline;
struct nu_srfdat;

// The 2-D spline of ebs on the planar surface of r (a plane data record as
// nu_srfd_init_pl leaves it; nu_pVofV_pl maps each point): ebs's type,
// degree, span count, rational flag and form and a copy of its knots with
// their multiplicities; control point k is the (u, v) of ebs's control
// point k (for a homogeneous spline the real point is mapped and the
// result stored homogeneous again), weights copied. Points off the plane
// get the parameters of their foot. Null for a null spline, record or
// surface, and at the first point that cannot be mapped (parallel plane
// directions: routine 6095 through the error hook, *status set by it).
// r's point and output slots are given back as they were in every case.
// O(number of control points).
nu_spline* nu_pebs_ebs_pl(nu_spline* ebs, nu_srfdat* r, int* status);
