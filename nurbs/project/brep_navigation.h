#pragma once
// Small walks and queries over the boundary-representation tree (shell,
// face, boundary, tedge; core/brep_records.h): the n-th face of a shell,
// the next and previous tedge that carries a 3-D edge, singular, natural
// and definition-class tests of tedges and boundaries, the span count of a
// boundary, a free list of boundary records and setters over all tedges
// of a face. Sides of a parameter domain [umin, umax] x [vmin, vmax] are
// numbered counter-clockwise: 0 v = vmin, 1 u = umax, 2 v = vmax, 3 u = umin.
// Nothing here reports through the error hook; null or unsuitable input
// gives null, 0 or -1 as stated.

#include "nurbs/core/brep_records.h"

#include <vector>

struct nu_curve;
struct nu_spline;

// The splines of a one-parameter object: a curve's ring in order, a spline
// itself; empty otherwise.
std::vector<nu_spline*> nu__splines_of(nu_ob* ob);

// The n-th face (from 1) of the shell's ring; null for n < 1, a null shell
// or a ring of fewer than n faces.
nu_face* nu_face_no_sh(int n, nu_shell* shell);
// The next (previous) tedge in the face's true orientation (ring order,
// reversed when the face's flipnorm is set) whose nu_edge_of_te is not
// null; the start itself when the walk comes back to it; null for a null
// tedge, a tedge without boundary or face, or a broken ring.
nu_tedge* nu_te_next_true(nu_tedge* te);
nu_tedge* nu_te_prev_true(nu_tedge* te);

// 1 + the surface side on which a singular tedge lies (a twinless tedge
// without any 3-D edge whose pedge is one non-rational degree-1 span along
// a collapsed side), else 0. With check set the segment must run along the
// side's own parameter in the counter-clockwise direction. The 3-D point
// of the singularity goes to P when P is not null. Moves the surface's
// current node to node0.
int nu_q_te_sing(nu_tedge* te, int check, double* P);
// The side 0 .. 3 whose whole length the tedge's pedge covers; -1 otherwise
// or for a broken tedge/boundary/face/surface chain.
int nu_q_te_nat(nu_tedge* te);
// 1 when the tedge is a slot edge: its continuity code is -2 and its twin
// belongs to the same boundary; 0 otherwise or for null.
int nu_q_te_slot(const nu_tedge* te);
// 0 unless the boundary is the natural rectangle of its face's surface
// domain; then 1 (counter-clockwise) or -1 (clockwise) when every pe_tol is
// exactly 0, else 2 or -2.
int nu_q_bnd_nat(nu_boundary* bnd);
// The same test against the rectangle box (umin, vmin, umax, vmax): each
// tedge's pedge starts with one non-rational degree-1 span and runs, from
// that span's first control point to the pedge's last, along one side of
// the box (corners matched within 100 NU_tol_mach (|min| + |max|) per
// coordinate), every side once, all one way round. 0 for null.
int nu__bnd_rect_sense(nu_boundary* bnd, const double* box);
// The number of spans of non-zero length over the splines of all pedges of
// the boundary; 0 for null.
int nu_n_sp_in_bnd(nu_boundary* bnd);
// Which of the tedge's curves is exact: 1 the 3-D edge (e_tol 0), 2 its own
// pedge, 3 the twin's pedge, 4 none of them, 5 a tedge in no face, 6 a
// crease with inexact curves; 0 for null. May compute the twins' gcon.
int nu_def_tedge(nu_tedge* te);

// A boundary whose tedge ring is tedges: the first record of the free list
// (its box deleted, face null, made a ring of one; btype and the tedges'
// owners untouched) or, for an empty list, a new one with btype -1 owning
// the tedges.
nu_boundary* nu_bnd_get(nu_tedge* tedges, nu_boundary** free_list);
// Unlinks the boundary from its ring and appends it to the free list;
// returns it (null for null).
nu_boundary* nu_bnd_put(nu_boundary* bnd, nu_boundary** free_list);
// Removes the boundary from the ring (unchanged when it is not a member),
// clears its tedge ring and puts it on the free list; the ring's new first
// member.
nu_boundary* nu_bnd_del(nu_boundary* bnd, nu_boundary* ring, nu_boundary** free_list);
// Deletes every record of the free list (not their tedges); the list
// becomes null.
void nu_bnd_ret(nu_boundary** free_list);
// Takes the boundary out of its ring, leaving it a ring of one; when it was
// its owner face's first boundary the face's pointer moves on (to null when
// it was alone). Null: nothing.
void nu__bnd_leave_face(nu_boundary* bnd);
// Gives the side-th tedge (0-based from te0) of the boundary the 3-D curve
// of the surface's side as its edge (e_tol 0, revedge 0); the curve, null
// for a collapsed side or missing input. A former own edge is deleted.
nu_curve* nu_bnd_add_e(int side, nu_boundary* bnd, nu_surface* srf);
// Sets e_tol and pe_tol of every tedge of every boundary of the face.
void nu_set_face_tol(nu_face* face, double e_tol, double pe_tol);

// Prepares every tedge of the boundary whose mono is 0 for tessellation and
// ray casting (nu_tes_pre_bnd on that tedge alone, with the surface of the
// boundary's face), dropping the boundary's cached box when any was
// prepared. *status is cleared first (status may be null); the first
// failure stops with result 0 and the status of nu_tes_pre_bnd (routine
// 6156 through nu_error); tedges prepared before it keep their new pedges
// and mono 1. Otherwise the number of tedges prepared; 0 for null.
int nu_set_bnd_mono(nu_boundary* bnd, int* status);
// nu_set_bnd_mono on every boundary of the face: the sum, 0 on failure (the
// first failing boundary stops) or for null.
int nu_set_face_mono(nu_face* face, int* status);
