#pragma once
// Where a tedge of one shell meets a face of another: the points along the
// tedge, each a tedge/face point (core/tedge_face_records.h) with one
// record for the face saying where the point lies on the face (its uv,
// the face's boundary tedge when it lies on the boundary), how the two
// faces touch there and on which side of the face the tedge runs just
// before and just after it; and the tangency test of two faces at a point.

struct nu_face;
struct nu_tedge;
struct nu_tefxdp;

// How face A at uvA (unit surface normal nA there) and face B at uvB (nB)
// touch: 0 not tangent (|nA x nB|^2 above NU_tol_dist2 over the smaller
// squared box diagonal of the faces) or a reference missing; else +-1,
// the sign that of the oriented normals' dot product (each reversed by its
// face's flipnorm; exactly 0 counts as -), and +-2 when the surfaces
// overlap there (two planes: tangent means overlapping, a dot product
// within NU_tol_parall of 0 gives 0). Evaluates nothing but the overlap
// test of non-planar pairs.
int nu_ff_tan(nu_face* A, const double* uvA, const double* nA, nu_face* B, const double* uvB, const double* nB);

// The points where tedge te meets face within eps (raised to NU_tol_dist;
// te's edge tolerance is added for the search), as a ring in ascending
// edge parameter t put into *result (null when none): every point carries
// P (on the face), t, and pt and uv on the face of the tedge holding the
// edge (te, or its twin when the twin holds it: the tedge the point is
// entered under), with a twin pt_tw and uv_tw on the other side's face,
// vid 0, and at least one record, every record for face, with its uv, tan
// and tan_tw (nu_ff_tan against the holder's face and its twin's, 11111
// when te lies in no boundary), the side codes side_b / side_a (+-1 the
// tedge crosses from front to back or back to front of face's oriented
// surface, +-2 the same touching or where a face of te is tangent to face,
// 3 on face's surface, 4 along a boundary tedge of face, 0 nothing: at
// te's ends and beyond), bte / bt / bdist (the boundary tedge of face the
// point lies on within eps, its edge parameter, the signed boundary
// distance, positive inside). A tedge that only comes within eps of the
// face from one side gives nothing. A tedge without 3-D edge (its own or
// its twin's) gives points only when it is singular: one point per
// intersection branch of te's surface and face's surface leaving the
// pole, P the pole, sing the branch record (owned by the point).
//
// *code: 0; 1 face or te missing; at a singular tedge 91 face has no
// surface, 92 the pole could not be placed on face, 93 the branches could
// not be computed. *status: set by a failing service or through nu_error
// (routine 7396, step 1: the singular tedge's pedge is not one straight
// span; the boundary pass's 4347); the result is then null. Every
// working list is freed on every path. Cost: a curve/surface
// intersection, a classification per point and, when the tedge lies in
// the surface somewhere, one curve/curve intersection per boundary tedge.
void nu_x_te_face_eps(nu_tedge* te, nu_face* face, double eps, nu_tefxdp** result, int* code, int* status);
