#pragma once
// Face/face intersection: two trimmed faces intersected within a tolerance
// into a pair of tedge lists (nu_tedl rings, core/face_face_records.h), on
// each face one new tedge per piece of the intersection curve that lies
// inside both faces, the face A tedge holding the 3-D edge (the face B one
// after a pair solved with the faces exchanged), each with a pcurve on its
// face and the data of its two ends.
//
// The way depends on the surface types: coincident analytic surfaces give
// pieces along the boundary tedges the faces share; planes, cylinders,
// cones and spheres are solved in closed form, and so is a torus with a
// plane across or through its axis; everything else (and an
// analytic pair whose routine fails or finds nothing while the pair has
// points) by the general surface/surface intersection and the point
// segments of the face pair. The rings are then oriented, their ends tied
// to the pair's points, and pieces along shared boundary tedges added.
//
// Status: 0 on success, else the first status a stage set; a bispan tree
// that cannot be prepared is a failure too (the preparation's status, or,
// should a tree be missing without one, routine 6187, step 1, kind 904,
// severity 2 through nu_error), never a silent empty result. All working
// data is freed on every path; the rings built before a failure stay in
// the outputs. Not reentrant for one pair (the pair's points change in
// place and are restored). Plain calls on the caller's thread; memory from
// the hooks.
// The header itself: nu_bld_ffxh (core/intersection_headers.h).

struct nu_fAfBxd;
struct nu_tedl;
struct nu_xff_header;

// nu_xff_eps with the boundary points rebuilt.
void nu_x_fac_fac_eps(nu_xff_header* h, int* status);

// Intersects the header's faces into its two rings (what they held is
// freed first). Nothing is done, the status untouched, for a null header,
// the same face twice, or faces whose boxes are apart by more than the
// larger of 2 NU_tol_dist and the header's tolerance. Otherwise the status
// is set to 0; the tedges of each face are intersected with the other
// face, the two data sets made consistent and turned into face/face points
// (with rebuild set, the boundary points are rebuilt from both sets), and
// the pair (A, B) goes to nu_xff_tedls with the header's tolerance.
void nu_xff_eps(nu_xff_header* h, int rebuild, int* status);

// The tedge lists of one face pair; *ringA and *ringB are set empty first
// (the caller frees what they held). *counter is the run's vertex-id
// counter. The pair's points are used and given back as they were, except
// that the direction of a start point on a boundary tedge with an edge is
// replaced by the edge's tangent. Returns the number of pieces added along
// shared boundary tedges at the end.
int nu_xff_tedls(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** ringA, nu_tedl** ringB, int* status);
