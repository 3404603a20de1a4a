#pragma once
// The trimming machinery of the IGES reader: a kernel boundary from a loop
// of curves in a surface's parameters and a loop of model-space curves
// (either may be missing or unusable; the missing one is fitted from the
// other), and a face from an outer boundary and inner boundaries.
//
// Messages go to the reader's log. Tolerances are those of the high-level
// interface (object and fitting tolerance).

struct nu_boundary;
struct nu_curve;
struct nu_face;
struct nu_surface;

// A boundary (not linked, no owner) of trimmed edges on srf, built by
// nu_make_boundary_tol (trimmed_surfaces.h) with the high-level object and
// fitting tolerances. Takes over both loops (either may be null; they are
// deleted). Each loop is tuned up and checked first; a loop that cannot be
// tuned up or fails its check is dropped when the other loop exists, and
// the missing loop is fitted from the other. A parameter-space loop whose
// pieces jump apart on the surface (wider, by more than the tolerances,
// than the model-space loop's own joints) is dropped for the model-space
// loop. btype 0 when the loop runs counter-clockwise in parameter space, 1
// clockwise. Null when neither loop is usable, srf is null or a fit fails
// (logged). Cost: the fits, one tune-up per loop.
// Where both loops are given and the boundary is made of one of them, the
// other fitted to it (they disagree), a boundary whose area differs from
// the area the given parameter-space loop bounds by more than the loop's
// length times the edge tolerance, or that misses a corner of the given
// 3-D loop by more than the edge tolerance, is said as a caveat of the
// entity (nu__iges_caveat) naming both areas or the distance; where the
// parameter-space loop was mapped from the surface entity's own parameters
// (mapped), so is a boundary that misses a corner of either: the mapping,
// not the writer, may be wrong.
nu_boundary* nu__iges_make_boundary(nu_curve* loop2, nu_curve* loop3, nu_surface* srf, bool preferModel,
                                    bool mapped = false);

// NUI_makeTrimmedSurface's face on srf (taken over) trimmed by the outer
// boundary (taken over; reversed when clockwise) and by the inner
// boundaries inners (a ring, taken over; each reversed when
// counter-clockwise), or, without an outer boundary, covering the whole
// surface (ends clamped, periodic forms made closed). On a surface closed
// in u or v, boundaries that lie beyond its domain are first moved by whole
// periods to start in it, and where one then still runs past the domain's
// end, the surface's seam is moved (the surface rebuilt) to where no
// boundary runs. Null for a null surface (the boundaries are then
// deleted).
nu_face* nu__iges_face(nu_surface* srf, nu_boundary* outer, nu_boundary* inners);

// Deletes a ring of boundaries; null: nothing.
void nu__iges_delete_boundaries(nu_boundary** ring);
