#pragma once
// Splitting faces by curves drawn on them. A curve is given in its face
// surface's parameter plane (pcurve, 2-D), as a 3-D curve on the surface,
// or as both parametrised alike; it is cut into smooth pieces, the pieces
// become new tedges clipped to the face (nu_pcrv_or_crv_to_tedls), and the
// tedges are inserted one at a time, each insertion rebuilding the loops
// (boundary_splitting.h). The face falls apart into as many faces as the
// curves enclose: every new face gets a copy of the split face's surface,
// its flipnorm and ftype, and goes into the shell's face ring right after
// the face being split. A cut that separates nothing (a free end, a cut
// joining two loops) stays in the face as a slot: the cut's two sides are
// twins of gcon -2 in one boundary.
//
// Every entry sets its counts to 0 first and reports the number of new
// faces and of slot pairs. The face passed in stays valid and holds one of
// the pieces: after a separating cut, the piece to the left of the cut.
// The caller's curves and tedge lists are never consumed; everything made
// on the way is freed before return. Nothing reports through the error
// hook but the services called (the preparation of tedges for ray casting,
// the classification queries). Plain calls on the caller's thread.

struct nu_crvs_list;
struct nu_curve;
struct nu_face;
struct nu_tedl;
struct nu_2crvl;

// Splits the face by a curve: curve3 on the face's surface, pcurve in its
// parameter plane, either may be null. Both given with forms other than -1
// make one piece; a curve whose splines do not join (form -1) gives one
// piece per spline, paired spline for spline with the other curve (whose
// spline count must then be equal). Every piece is cut at the interior
// knots where the unit tangents from the two sides differ by more than 5
// degrees (in 3-D; a pcurve alone is mapped through the surface
// partials). tol: 3-D distance tolerance; shrink non-zero gives every new
// face a surface cut to its outer loop's box; proj goes to the conversion
// of a 3-D-only curve. Returns the number of new faces; -1 when the curves
// are unusable (none, unequal spline counts) or nothing was cut; -2 with
// *status set when a new tedge could not be prepared for ray casting, or
// when a piece could not be cut at a kink or converted into tedges (then
// *status 1 unless the conversion gave another value): the tedges of the
// other pieces are inserted all the same and the cuts made stay.
int nu_f_split_t(nu_face* face, nu_curve* curve3, nu_curve* pcurve, int shrink, double tol, int proj, int* nfaces,
                 int* nslots, int* status);
// nu_f_split_t with shrink 1.
int nu_f_split(nu_face* face, nu_curve* curve3, nu_curve* pcurve, double tol, int proj, int* nfaces, int* nslots,
               int* status);

// nu_f_split_t with shrink 0 on every face of the ring holding face that
// existed at the call (faces made during the call are not visited again);
// the counts are summed. -2 as soon as a split sets *status; else the
// total of new faces, or -1 when no face and no slot resulted.
int nu_flist_split(nu_face* face, nu_curve* curve3, nu_curve* pcurve, double tol, int proj, int* nfaces, int* nslots,
                   int* status);

// The face is taken out of its ring, split by every (pcurve, 3-D curve)
// pair of the ring in turn with nu_flist_split (proj 1) over the face and
// the faces made so far, and put back with all new faces at its old place
// (the face first). -2 at the first set *status; else the total of new
// faces, or -1 when nothing was cut. The pairs are not consumed.
int nu_f_split_2crvl(nu_face* face, nu_2crvl* pairs, double tol, int* nfaces, int* status);

// The 3-D curves of the list become curve pairs on the face's surface
// (nu_3d_crvlist_and_srf_to_2crvl with proj and tol) and split the face as
// nu_f_split_2crvl. A failed conversion gives -2 with its result as
// *status; no pair gives -1. The list is not changed.
int nu_f_split_3dcrvl(nu_face* face, nu_crvs_list* curves, double tol, int proj, int* nfaces, int* status);
// The same from parameter-plane curves (nu_2d_crvlist_and_srf_to_2crvl,
// which splits the list's curves at their tangent breaks in place).
int nu_f_split_2dcrvl(nu_face* face, nu_crvs_list* pcurves, double tol, int* nfaces, int* status);

// Splits the face by a pcurve whose tedges keep it raised to 3-D (z 0) as
// their edges (nu_pcrv_to_2Dtedls), for faces of a plane whose parameters
// are its coordinates. -1 for a null face or pcurve; else
// nu_f_split_tedl_t's result.
int nu_f_2Dsplit(nu_face* face, nu_curve* pcurve, int shrink, double tol, int* nfaces, int* nslots, int* status);

// Inserts copies of the tedges of the list (nu_tedl records naming the
// boundary tedge, with its pedge, edge and twin parameters, where each end
// lies; the caller keeps the list, whose records and curves are moved onto
// the face's vertices and pieces in place). Ends within tol of a vertex of
// their tedge snap onto it, free ends closer than min(tol, a third of the
// shortest new edge) join, ends on one boundary tedge (or its twin) closer
// than tol meet; then every boundary tedge is divided at the ends on it,
// with its twin. Each new tedge is inserted into the face (among the
// original face and the faces made so far) whose inside holds its
// probe point. Returns the number of new faces; -1 for a null face or
// list, when a boundary tedge cannot be divided at an end (before any
// cut), or when neither faces nor slots resulted; -2 with *status when a
// new tedge could not be prepared for ray casting (the cuts made stay).
int nu_f_split_tedl_t(nu_face* face, double tol, nu_tedl* list, int shrink, int* nfaces, int* nslots, int* status);
// nu_f_split_tedl_t with shrink 1.
int nu_f_split_tedl(nu_face* face, double tol, nu_tedl* list, int* nfaces, int* nslots, int* status);

// The orientation of a closed 2-D curve, and a point to its left: the
// curve splits a plane face laid over its box enlarged by half its larger
// extent; 1 counter-clockwise, 0 clockwise, with point (2 doubles) inside
// the face to the curve's left (inside the curve for 1, between the curve
// and the enlarged box for 0); 2 when the split or the point search fails
// (point then holds the box centre). The curve is not changed.
int nu_crv_pt_and_ori(nu_curve* curve, double* point);
