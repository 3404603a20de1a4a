#pragma once
// Parameters on a collapsed edge of a surface (a pole: the whole edge is one
// point) carry no information in the parameter along the edge; this moves
// that parameter to the middle of its range so that every point found at a
// pole carries the same parameters.

struct nu_surface;

// With the surface's pole flags (poleu, polev: 0 none, 1 the min edge, 2
// the max edge, 3 both), uv lies on a collapsed v edge when v is within
// NU_tol_knot of the marked first or last v knot; then u becomes the middle
// of the u range and the answer is 1. Otherwise, on a collapsed u edge, v
// becomes the middle of the v range: 1. Else uv is left alone: 0. Null
// surface or uv: 0. Constant time.
int nu_srf_sing_uv(const nu_surface* srf, double* uv);
