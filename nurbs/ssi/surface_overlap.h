#pragma once
// The cheap test whether two surfaces can meet at all, run before any
// span of either is converted: their boxes, and for a planar surface its
// plane against the other surface's box.

struct nu_surface;

// 1 when A and B can meet within eps, else 0: 0 when either surface has
// no box or the boxes are apart by more than eps (in A's dimension); 0 when
// one surface is planar within NU_tol_dist and its plane misses the other's
// box by more than eps + NU_tol_dist; otherwise 1. Null surfaces give 0.
// May compute and keep a surface's box; nothing to the error hook.
int nu_xss_q_srf2_ov(nu_surface* A, nu_surface* B, double eps);
