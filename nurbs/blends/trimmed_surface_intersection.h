#pragma once
// Trimmed faces intersected through their whole surfaces: the surfaces
// meet in curve triples (a 3-D curve with its pcurve on each surface);
// every triple is crossed with the boundaries of both faces
// (curves_onto_faces.h), the two classifications are combined piece by
// piece into one code (-1 outside either face, else 2 x the face A code +
// the face B code with 1 inside and 0 along the boundary), a keep mode
// picks the pieces each face takes and they become tedge lists on both
// faces (core/face_face_records.h). When the surfaces give nothing, tedges
// of each face whose edges lie on the other face's surface are looked for.
// Triples, crossing lists and copies are working data freed before return;
// the rings belong to the caller (nu_db_tedl). Nothing goes to the error
// hook.

struct nu_curve;
struct nu_face;
struct nu_tedl;

// Intersects faces A and B within tol (raised to NU_tol_dist) into *ringA
// (pieces on A) and *ringB (on B), both set empty first. type 0: the
// pieces inside both faces on both, a piece inside A along B's boundary on
// A only, one along A's boundary inside B on B only; type 2: only the
// pieces inside both faces, and no search for edges on the other surface;
// any other type: every piece outside neither face, on both. 0, or 1 when
// the surface intersection failed or some piece could not be made a tedge
// (the rings hold what was made); 0 with the rings untouched for a null
// face. Cost: one surface/surface intersection and two crossing lists per
// curve; without curves, one curve/surface intersection per tedge.
int nu_ff_intersect(nu_face* faceA, nu_face* faceB, double tol, int type, nu_tedl** ringA, nu_tedl** ringB);

// The pieces of the 3-D curve (with its pcurves on faces P and Q, all
// parametrised alike; none is consumed) that are not outside Q, as tedges
// on P: inside P into *inside, along P's boundary into *along, which is
// also returned (either pointer may be null). *status 0, or 1 when some
// piece could not be made a tedge.
nu_tedl* nu_3cvs_to_fa_tedls(nu_face* P, nu_face* Q, nu_curve* curve, nu_curve* pcurveP, nu_curve* pcurveQ,
                             double tol, nu_tedl** inside, nu_tedl** along, int* status);
