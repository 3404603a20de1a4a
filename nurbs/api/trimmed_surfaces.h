#pragma once
// Trimmed faces and trimming boundaries of the convenience interface: a
// face made from a surface and its outer and inner boundaries, and one
// closed boundary of trimming edges made from a closed parameter-space
// curve, a closed 3-D curve on the surface, or both (the missing one
// pushed forward onto the surface or pulled back from it). Outer
// boundaries run counter-clockwise in the surface's parameters and have
// type 0, inner ones clockwise with type 1. Nothing goes to the error
// hook. Cost: one push-forward or pull-back fit per spline of the curve.

struct nu_boundary;
struct nu_curve;
struct nu_face;
struct nu_surface;

// *out = a new face on srf bounded by outer (reversed when clockwise, made
// a ring of its own, type 0), or by the surface's whole domain without
// one, with the ring of inner boundaries (each reversed when
// counter-clockwise, type 1) after the outer one. The face takes over the
// surface and the boundaries. Always 0; *out null when no face was built.
int NUI_makeTrimmedSurface(nu_surface* srf, nu_boundary* outer, nu_boundary* inners, nu_face** out);

// The most global closest-point searches (each over the whole surface)
// that find the surface farther than the fitting tolerance from the curve
// the pullback of one piece of a boundary may make. A piece on its surface
// makes none or a few (a search from a poor start); one far off it makes
// thousands and gives no usable curve.
constexpr int NU_PULLBACK_SEARCHES = 64;

// The most global closest-point searches of any kind the pullback of one
// piece may make: the bound of the work a piece on its surface may take,
// however hard its fit (a piece of many turns over a surface of many
// spans).
constexpr int NU_PULLBACK_ALL_SEARCHES = 4096;

// *out = a new closed boundary (no owner; type 0 counter-clockwise, 1
// clockwise) of trimming edges on srf, one per smooth piece of the closed
// curves: *uv (2-D, extra coordinates dropped) and *xyz (3-D), either may
// hold null. Both given: kept when their pieces' ends agree on the surface
// within 2 x the object tolerance, else the parameter-space curve is
// rebuilt from the 3-D one when prefer3d is set, the 3-D one from the
// parameter-space one otherwise (also when their piece counts differ,
// unless the parameter-space curve comes in more than twice as many
// splines as the 3-D one).
// Before a 3-D curve is fitted, a parameter-space piece whose surface image
// stays within the object tolerance of a point is made a straight span
// along a side that collapses to a point, and anywhere else (a sliver of
// the writer's resolution) dropped, its neighbours meeting half-way, when
// that point lies within the object tolerance on the surface of where
// each neighbour's end was (so a run of short pieces is not dropped piece
// by piece). Only a piece along a collapsed side gets no 3-D curve. Knots
// are removed from the parameter-space pieces only where their surface
// image stays within about the object tolerance. Takes over both curves:
// *uv and *xyz are null afterwards, on every path. 0; -1 neither curve given
// or no surface; -2 a 3-D piece could not be computed; -3 a parameter-space
// piece could not be computed; -4 one was given up: its pullback took more
// than NU_PULLBACK_SEARCHES global closest-point searches that found the
// surface far off the piece (or more than NU_PULLBACK_ALL_SEARCHES of any
// kind) (*out null on failure).
int NUI_makeBoundary(nu_surface* srf, nu_curve** uv, nu_curve** xyz, int prefer3d, nu_boundary** out);

// NUI_makeBoundary with the given object and fitting tolerances in place
// of the interface's own (the high-level interface has its own copies).
// *kept (may be null) receives which given curves the boundary is made of
// rather than fitted to the other: 1 the parameter-space curve (its pieces
// are the pedges), 2 the 3-D curve (its pieces the edges), 3 both.
int nu_make_boundary_tol(nu_surface* srf, nu_curve** uv, nu_curve** xyz, int prefer3d, double object_tol,
                         double fitting_tol, nu_boundary** out, int* kept = nullptr);

// The tune-up NUI_makeBoundary gives each closed curve first, in place:
// every spline a general open spline in real form on its own domain,
// neighbours (the last and the first too) meeting at the average of their
// end control points, then split at tangent breaks and merged where they
// join smoothly. planar: only the first two coordinates are kept.
void nu_clean_loop(nu_curve* crv, int planar);
// nu_clean_loop, with the split and merge only when restructure is set.
void nu_tune_up_loop(nu_curve* crv, int planar, int restructure);
