#pragma once
// The parameters of a 3-D point on a planar surface, exactly: a plane is
// affine in (u, v), so the point's offset from the surface's first control
// point, measured along the two parameter directions, is a 2x2 linear
// system. Plain calls on the caller's thread.

struct nu_srfdat;

// The record holds the planar surface (srf), the (u, v) output (uv), the
// 3-D point to map (P) and the plane's parameter direction vectors A (Pu)
// and B (Pv), as nu_srfd_init_pl leaves them before P is set to the point.
// Solves [A.A, A.B; A.B, B.B] (du, dv) = ((P - O).A, (P - O).B) with O the
// surface's first control point and writes uv = first knot pair + (du, dv);
// a point off the plane gets the parameters of its foot. A singular system
// (parallel or vanishing directions) reports routine 6095, sub-code 1,
// category 904, severity 2 through the error hook (setting *status as the
// hook does) and leaves uv untouched. A null record, surface or vector
// does nothing. O(1).
void nu_pVofV_pl(nu_srfdat* r, int* status);
