#pragma once
// A surface fitted to a chain of point sets whose points carry their
// surface parameters, each set with its own tolerances and weights (made by
// wq_buildPointSet, chained by wq_addPointSet). Drives the point-set fitting
// engine (brep/face_from_boundary.h) in passes of fit, check and
// refinement. The caller's sets are only read: the engine works on a copy
// of the chain. Plain calls on the caller's thread.

struct nu_pnt_set;
struct nu_surface;

// Limits of the passes. log is accepted for callers that keep one; the
// engine writes no log.
struct wq_psets_settings {
  int passes;  // pass limit
  int maxu;    // largest number of spans in u
  int maxv;    // largest number of spans in v
  void* log;
  int spare;
};

// Fits a surface to the first n sets of the chain: smoothing x (the
// engine's x), parameter surface psrf for sets without parameters, the
// start and shape surface S, side flags as the engine's four edge rows
// (may be null), settings (null: 20 passes, 1200 spans in u and in v).
// The sets' interpolated points and normals (tolerance below NU_tol_mach)
// size the engine's hard data. Passes stop before fitting once the spans in
// u times the spans in v reach 1200, either span count exceeds its limit,
// or the previous check was within tolerance; a pass fits, checks and,
// unless within tolerance or the last pass, refines.
// Outputs, set to -1, 0 and null on entry: *max_error the largest distance
// of the last check (0 when no pass ran), *within its verdict, *out the
// fitted surface (the caller's; with no pass, the engine's surface after
// set-up). 0; -20 releasing the engine failed (the surface is still
// handed out); -1 a null output; 1 out of memory; else the first non-zero
// status of an engine step (no surface). Cost: per pass one sparse
// least-squares solve and one check per point.
int wq_srf_from_psets_uv(int n, const nu_pnt_set* sets, double x, nu_surface* psrf, nu_surface* S,
                         int* side_flags, const wq_psets_settings* settings, double* max_error, int* within,
                         nu_surface** out);
