#pragma once
// Trimming a face's surface down to the region its outer loop uses, and
// re-parametrising a face's surface with all its tedges kept in step: the
// pedges follow the new (u, v) and every pedge keeps meeting its 3-D edge at
// the same parameter (pedge t = edge t, or -t with revedge). Plain calls on
// the caller's thread; nothing goes to the error hook.

struct nu_face;
struct nu_surface;

// Trims the face's surface in place to its outer loop's (u, v) box
// (nu_srf_sub_trim). When less than half of the old u range or of the old v
// range is left, the face is re-parametrised onto [0, mean chord length] in
// each direction (nu_face_chv_ln) and the result is 1; otherwise 0 (also for
// a null face, a face without surface or outer loop).
int nu_face_sub_trim(nu_face* face);

// Trims the face's surface in place to its outer loop's (u, v) box widened:
// in u by 0.02 of its width on both sides when u_margin is non-zero, else
// out to the surrounding knots (nu_adjust_trim_srf_knot_down / _up); the
// same in v. Nothing for a null face or one without surface or outer loop.
void nu_face_sub_trim_natural(nu_face* face, int u_margin, int v_margin);

// The largest domain knot of the surface not above x in u (direction 0) or
// v (direction 1); x when every knot lies above x (or for a null surface).
double nu_adjust_trim_srf_knot_down(nu_surface* srf, double x, int direction);
// The smallest domain knot not below x; x when every knot lies below x.
double nu_adjust_trim_srf_knot_up(nu_surface* srf, double x, int direction);

// Maps the face's surface linearly onto [a, b] in u (direction 0) or v
// (direction 1) and moves every pedge's coordinate in that direction with
// it. A tedge with a 3-D edge gets the edge re-parametrised by chord length
// from its first knot and its pedge onto the same range (negated and
// reversed with revedge); a twin on another face gets its pedge onto that
// range too, so the pair still meets its edge. A tedge without edge whose
// pedge is one straight polynomial span across the direction (constant u
// for direction 1, constant v for direction 0) gets the range [a, b].
// Boundary boxes are dropped. 1 done; 0 for a null face or surface, or an
// old range shorter than NU_tol_knot (then only the surface may change).
int nu_face_chv_ln(nu_face* face, double a, double b, int direction);
