#pragma once
// The quad data of the intersection curve fitters: one stretch of a traced
// intersection curve between two points, with the tangents, curve
// parameters and the parameter points and directions on both surfaces at
// its start (0), middle (m) and end (1). Every slot points into storage
// owned by the caller, so the two halves of a quad share their parent's
// data and only the middle slots of each half need fresh storage.

struct nu_qdata {
  int qtype;  // 0 general, 1 straight, 2 end tangent rays meet, 3 they pass each other
  double *P0, *Pm, *P1;  // points (3 doubles)
  double *T0, *Tm, *T1;  // unit tangents
  double *t0, *tm, *t1;  // curve parameters (one double)
  double *uv0[2], *uvm[2], *uv1[2];     // (u, v) on surface A ([0]) and B ([1])
  double *duv0[2], *duvm[2], *duv1[2];  // (du, dv) of the curve on A and B
};

// Points the quad's middle slots at the seven given arrays, in order: Pm,
// Tm, (u, v) and (du, dv) on surface A, the same on B, and tm. Nothing is
// copied or checked; quad must not be null.
void nu_set_Qm(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* tm,
               nu_qdata* quad);
