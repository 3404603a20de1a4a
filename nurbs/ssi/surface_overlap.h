#pragma once
// The cheap test whether two surfaces can meet at all, run before any
// span of either is converted: their boxes, and for a planar surface its
// plane against the other surface's box; and the shortcut for two planar
// surfaces lying in one plane.

struct nu_surface;
struct nu_xss_3d_header;

// 1 when A and B can meet within eps, else 0: 0 when either surface has
// no box or the boxes are apart by more than eps (in A's dimension); 0 when
// one surface is planar within NU_tol_dist and its plane misses the other's
// box by more than eps + NU_tol_dist; otherwise 1. Null surfaces give 0.
// May compute and keep a surface's box; nothing to the error hook.
int nu_xss_q_srf2_ov(nu_surface* A, nu_surface* B, double eps);

// The coplanar case of the header's two surfaces: when they can meet
// within eps (nu_xss_q_srf2_ov), A is planar within NU_tol_dist and every
// control point of B lies in A's plane within NU_tol_dist, the overlap
// curves and end-to-end touching points are written into the header
// (nu_xss_ovl_cvs) and the answer is 1, also when that stage set *err
// (what it appended stays). Otherwise 0 with the header untouched: a null
// header, a surface missing or not a surface, or surfaces not coplanar.
// *err 0 unless the overlap stage failed.
int nu_xss_plnr_ovl(nu_xss_3d_header* h, double eps, int* err);
