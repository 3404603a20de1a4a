#pragma once
// Merging faces that share one surface, the inverse of splitting a face:
// the tedges the two faces share are removed and the loops rebuilt; and
// the small queries around it: the face of a ring whose outer loop lies
// nearest a curve, and the domain side a tedge lies on. Plain calls on the
// caller's thread; nothing goes to the error hook.

struct nu_curve;
struct nu_face;
struct nu_surface;
struct nu_tedge;

// The side 0 .. 3 of the surface's knot domain (0 v = vmin, 1 u = umax,
// 2 v = vmax, 3 u = umin, tested in that order) on which every control
// point of the tedge's pedge lies within NU_tol_mach10; -1 when none, or
// for null input.
int nu_te_on_srf_e(nu_tedge* te, nu_surface* srf);

// From the ring of faces starting at face: the face whose outer boundary's
// tedges all lie nearest the curve (the largest distance of their mid
// points, each by a global closest-point search, smallest; a later face
// wins a tie), provided it stays within 1000 times the curve's box
// diagonal. Null when no face does, or for null input.
nu_face* nu_f_match_ob_to_crv(nu_face* face, nu_curve* curve);

// Merges face *B into face A: every tedge of A whose twin lies in *B,
// whose continuity is positive and which lies on no side of A's surface
// domain is removed with its twin, the broken loops of both faces are cut
// into chains and joined end to start into closed loops (pedges of B taken
// as they are in A's parameters), and *B leaves its shell and is deleted
// (*B cleared). Boundaries are re-typed; the last outer one becomes A's
// first. 1 merged; 0 when the faces share no removable tedge (nothing
// changes) or for null input. The surfaces are not compared.
int nu_f_merge_f_srf(nu_face* A, nu_face** B);
