#pragma once
// Empty surfaces and splines of a chosen structure for the refits of the
// convenience interface (uniform knots, simple knots, non-rational, the
// structure of another surface), a copy of a surface with its knots made
// uniform, and moving a ring of trimmed faces onto a replacement surface.
// Results are new objects owned by the caller (nu_delete); the inputs are
// not changed. Control points of the builders are left as the kernel's
// builders make them. Nothing goes to the error hook. Cost: linear in the
// nodes (the face ring: in the trims' control points).

struct nu_face;
struct nu_spline;
struct nu_surface;

// *out = a polynomial 3-D plain surface of nu x nv spans, degrees mu, mv
// and forms formu, formv, with simple integer knots 0, 1, 2, ... (a
// periodic direction continues them past its ends). 0; -1 for a null out
// or a structure the builder refuses (*out null).
int NUI_buildUniformSurface(int nu, int nv, int mu, int mv, int formu, int formv, nu_surface** out);
// *out = a polynomial surface with S's dimension, type, degrees, span
// counts, forms, pole codes and knots (their sharing kept); a single
// clamped bi-Bezier S gives a pooled bi-Bezier patch on S's domain. 0; -1
// for a null S or out.
int NUI_buildSurfaceToMatch(nu_surface* S, nu_surface** out);
// *out = a polynomial 3-D surface built from two templates after S's
// iso-splines through node0 (along u and along v): their degrees, forms and
// non-zero span counts, with S's distinct knots (knot mode 0) or uniform
// knots over S's domain (any other mode). 0; -1 for a null S or out or no
// iso-spline.
int NUI_buildNonRationalSurface(nu_surface* S, int knot_mode, nu_surface** out);
// *out = a spline of bs's dimension, degree, rational flag and form with
// one span per non-zero span of bs: its domain knots are bs's distinct
// knots, each simple (a periodic spline continues the spacings across its
// seam). Control points are not copied. 0; -1 for a null argument; -2 when
// the spline cannot be built.
int NUI_buildSplineWithSimpleKnots(nu_spline* bs, nu_spline** out);
// *out = a copy of S whose distinct knots in u (with uflag) and v (with
// vflag) are evenly spaced over the domain (the domain ends keep their
// values; a knot run stays a run; knots within the knot tolerance of each
// other count as one). 0; -1 for a null S or out or a failed copy.
int NUI_forceUniformSurface(nu_surface* S, int uflag, int vflag, nu_surface** out);

// *out = copies of the faces of first's ring on srf (which the copied ring
// takes over): every pcurve control point is mapped from the old
// surface's domain onto srf's ([ua, ub] x [va, vb] onto [Ua, Ub] x [Va,
// Vb], affinely in each parameter) and the stale boxes are dropped; the
// 3-D edges are kept. 0; -1 for a null argument, an empty domain or a
// failed copy (srf stays the caller's).
int NUI_rebuildTrimmedSurface(nu_face* first, nu_surface* srf, nu_face** out);
