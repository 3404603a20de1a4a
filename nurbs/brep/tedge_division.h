#pragma once
// Division of a trimmed edge at a parameter of its 3-D edge: the edge and
// the pedge are both cut, a new tedge takes one part, and both parts keep
// pedge parameter = edge parameter (its negation for a reversed tedge).
// Also the tolerance of a face estimated from the gaps between consecutive
// tedges of its boundaries. Plain calls on the caller's thread.

struct nu_tedge;
struct nu_face;

// Divides the tedge, and its twin when it has one, at edge parameter t
// (of the tedge's own edge, else its twin's). The tedge keeps the part of
// its pedge at or after t in its own direction; a new tedge built before
// it (after it when revedge is 1) takes the other part, and the same is
// done on the twin, the two new tedges becoming twins. The part of the
// edge before t goes to the new tedge of whichever side held the edge,
// the holder keeping the rest. Every pedge is re-parametrised to match
// the edge ranges ([-t1, -t0] for a reversed one); gcon of all four
// becomes -1. Returns 1 when divided; 0 with *status 0 when t lies at an
// end of the edge, the tedge has no edge, or the tedge is null; 0 with
// *status 1 when the pedge parameters cannot be found or a pedge cannot be
// divided. Nothing changes unless the result is 1 (working copies are
// released on every path). status must not be null. Cost: two pedge
// parameter searches and a few curve copies.
int nu_te_divide(nu_tedge* te, double t, int* status);

// Divides the tedge alone at edge parameter t (its twin is not touched):
// a new tedge before it (after it when revedge is 1) takes the edge's part
// before t and the matching pedge part, with the tedge's boundary, e_tol,
// pe_tol, mono, revedge and gcon (computed when not yet known) and no
// twin. When pe_tol > NU_tol_mach the pedge junction is snapped onto the
// surface point of the edge at t (exactly on a plane, else by a Newton
// projection from the junction; a failed projection keeps the junction).
// Returns 1 when divided, else 0 with nothing changed: a null tedge, a
// tedge without an edge of its own (dividing its twin's edge would leave
// the twin broken), t at an end of the edge or a failed division. *status
// (may be null) is that of the plane computation, else 0; a non-zero one
// ends the operation. Nothing goes to the error hook but the plane's.
int nu_te_div_cof(double t, nu_tedge* te, int* status);

// tol raised to twice the largest gap between the end of a tedge and the
// start of the next one in each boundary ring (the last back to the
// first) when that gap exceeds it. A null face, a face without boundaries
// or a tedge whose ends cannot be evaluated keeps the value reached so
// far; a tedge without pedge ends the walk there. O(tedges) evaluations.
double nu_face_calc_tolerance(nu_face* face, double tol);
