#pragma once
// Parameter maps of a tedge: a parameter of its 3-D edge, or a 3-D point,
// to the parameters of the same point on the pedges of the tedge and of its
// twin (the curves are fitted separately, so one value names different
// points on them). Plain calls on the caller's thread; nothing goes to the
// error hook. Outputs written before a failure stay written.

struct nu_tedge;

// t is a parameter of the tedge's 3-D edge (its own, else its twin's);
// t_pedge and t_twin_pedge (each may be null) receive the parameters on the
// tedge's and the twin's pedge. Without any edge the pedge carries the
// tedge's own parameter: t_pedge = t and, when asked for, t_twin_pedge = -t
// with result -1. Otherwise each side starts from its pedge at t (-t when
// it runs reversed), projects the edge point onto its surface and that
// point onto its pedge (a global projection when the local answer lies
// farther than max(pe_tol + e_tol, NU_tol_dist) from the edge point); a
// missing twin ends the work with 0. -1 for a broken tedge/boundary/face/
// surface chain, a failed evaluation or projection.
int jxw_pedge_t_at_edge_t(nu_tedge* tedge, double t, double* t_pedge, double* t_twin_pedge);
// The global closest parameter of point on the tedge's 3-D edge (into
// t_edge when not null), then jxw_pedge_t_at_edge_t at it when either pedge
// value is wanted. -1 without an edge or when the search fails.
int jxw_tedge_t_at_P3D(nu_tedge* tedge, const double* point, double* t_edge, double* t_pedge,
                       double* t_twin_pedge);
