#pragma once
// Point sets for surface fitting: sample points with optional normals and
// surface parameters, a weight per point and per normal, the deviations of
// the last check and the set's tolerances. The same record is the sample
// block of a boundary piece of the face-from-boundary fit
// (brep/face_from_boundary.h), so both are walked alike.
//
// Points, normals and parameters are arrays of n pointers to 3, 3 and 2
// doubles; a null entry of the normal array is a point without a normal.

struct nu_pnt_set {
  int n;          // number of points
  double** pts;   // n points (a point set: the caller's; a sample block: owned)
  double** nrm;   // n unit normals or null (a point set: the caller's)
  double** uv;    // n parameter pairs or null (owned)
  double* t;      // a sample block: n curve parameters (owned); a point set: null
  double w0;      // weight of the set or the boundary
  double* w;      // n per-point weights (owned)
  double* wn;     // n per-normal weights, only with normals (owned)
  double* dev;    // n signed deviations, -99 before the first check (owned)
  double dtol;    // distance tolerance
  double atol;    // normal-angle tolerance (sine of the angle)
  double frac;    // fraction of the points that must pass a check
  nu_pnt_set* next;  // next set of a chain; null in a sample block
};

// A new point set of n points (negative counts as 0). points and normals
// are kept as the caller's (either may be null); parameters, when given, are
// copied into one owned block with a pointer array (entries of a null
// parameter pointer become (0, 0)). Every per-point weight is weight, every
// normal weight too (only with normals), every deviation -99. Null when
// memory runs out. Costs O(n).
nu_pnt_set* nu_bld_pnt_set(int n, double** points, double** normals, double** params, double weight,
                           double dtol, double atol, double frac);
// Appends set after the last set of the chain starting at *first; a null
// *first makes set the chain. 0, or 1 for a null argument.
int nu_add_pnt_set(nu_pnt_set* set, nu_pnt_set** first);
// Frees what a point set owns (parameters, weights, normal weights,
// deviations) and the record, leaving the caller's points and normals; the
// next set is not touched. *set becomes null; a null set does nothing.
void nu_free_pnt_set(nu_pnt_set** set);

// n pointers into one new block of n * width doubles (zeroed when src is
// null, else copied from src, null entries giving zeros); null for n < 1 or
// when memory runs out. nu_dal_pnt_block releases such an array (the block
// hangs off entry 0) and clears the pointer.
double** nu_al_pnt_block(int n, int width, double** src);
void nu_dal_pnt_block(double*** rows, int n, int width);
