#pragma once
// Small questions about the boundary representation: the orientation of a
// boundary loop in its surface's parameter plane, twins and open edges,
// which end of a tedge a parameter lies at, whether a 3-D point lies on an
// edge of a boundary or face, and whether a boundary is the whole domain
// of its surface. Nothing here changes the records except the cached
// boxes of boundaries and curves, built on first use.

struct nu_boundary;
struct nu_face;
struct nu_shell;
struct nu_surface;
struct nu_tedge;

// The orientation of the loop: lines of constant u (when the loop's box is
// wider than tall) or constant v are cast 0.65717610598 of the way into
// the box, and the pedge's direction at the lowest (leftmost) clean
// crossing decides; a line that misses the loop or meets it at a vertex or
// tangentially shrinks the box towards its low side for the next line. 0
// counter-clockwise (outer), 1 clockwise (inner), -1 a crossing the ray
// could not settle, -2 for a null boundary. 1 with *status (may be null) set
// through the error hook (routine 7760, category 904, severity 2) when it
// cannot decide: sub-code 1 a loop without tedges or box, 2 the box shrank
// below 10 NU_tol_knot, 3 twenty lines without a decision. At most twenty
// ray casts.
int nu_q_bnd_type_x(nu_boundary* bnd, int* status);
// nu_q_bnd_type_x with a status of its own, which is discarded.
int nu_q_bnd_type(nu_boundary* bnd);

// The number of tedges of the boundary whose twin is another tedge;
// *other (may be null) 1 when some twin lies in another boundary, else 0.
// 0 for null.
int nu_q_bnd_has_neigh(nu_boundary* bnd, int* other);

// The sum of nu_n_face_null_twin over the shell's faces; with stop > 0, 1
// as soon as the sum is positive. 0 for null.
int nu_n_sh_null_twin(nu_shell* shell, int stop);

// 1 when t lies at the tedge's true end: nearer the end than the start of
// its curve (the 3-D edge, its own or its twin's, else the pedge) when the
// tedge's revedge equals its face's flipnorm, nearer the start (ties
// included) when they differ. 0 otherwise or without face or curve.
int nu_at_true_end(double t, nu_tedge* te);

// 1 or 2 when P lies within NU_tol_dist of the 3-D edge of a tedge of the
// boundary (a tedge without an edge is tested on its twin's), with *te and
// *t (the edge parameter); 2 when t lay within NU_tol_knot of an end of the
// edge and was set to that end. 0 when no edge is near, for null input, or
// when *status is already set (status may be null). Tedges in ring order,
// first hit.
int nu_q_pt_on_e_of_b(const double* P, nu_boundary* bnd, nu_tedge** te, double* t, int* status);
// The same over the face's boundaries in order.
int nu_q_pt_on_e_of_f(const double* P, nu_face* face, nu_tedge** te, double* t, int* status);

// 1 when the boundary is the whole parameter domain of the surface: at most
// four tedges, each pedge one straight span; a tedge with its own 3-D edge
// needs that edge to be one spline of the surface's dimension running
// between corner points of the surface (adjacent corners on a surface open
// both ways without poles); a tedge without an edge needs its pedge to run
// between corners of the domain. 0 otherwise.
int nu_q_bnd_eq_srf(nu_boundary* bnd, nu_surface* srf);
// nu_q_bnd_eq_srf for a face with exactly one boundary, an outer one.
int nu_q_f_bnd_eq_srf(nu_face* face);
