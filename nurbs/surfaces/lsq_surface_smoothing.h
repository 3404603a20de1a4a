#pragma once
// The surface sampler of least-squares smoothing, walking a surface's cells
// (or the spans along one edge of its domain) at regular sub-steps, in up to
// ten levels run one after the other, and the thin-plate smoothing term
// built on it.

#include "nurbs/curves/lsq_equations.h"

struct nu_snode;

struct nu_haze_srf_level {
  int mode;        // 1 cells; 10 v-min edge, 11 u-max, 12 v-max, 13 u-min
  int first;       // 1 until the level's first sample was reported
  nu_surface* srf;
  nu_snode* cell;  // start of the current u span (along node0's row)
  nu_snode* row;   // start of the current v span (along node0's column)
  double u0, v0;   // the current span starts
  double du, dv;
  double uend, vend;
  int i, j;        // sample within the span or cell (i along u, j along v)
  int a, b;        // samples per span along u and v
};

struct nu_haze_srf_sampler {
  double u, v;  // the current sample
  int state;    // -1 before the first sample, 0 running, 1 finished
  int level;
  int last;
  nu_haze_srf_level levels[10];
};

// Mode 1, 10, 11, 12 or 13: a positive mode starts the sampler afresh with
// this one level, a negative one appends the level. a and b as for splines
// with the surface's u and v degrees and spans (0 default, negative
// degree + |a|). Returns the level's index, or -1 (sampler unchanged) for
// another mode or when ten levels exist.
int nu_haze_srf_init(nu_surface* srf, int a, int b, nu_haze_srf_sampler* hz, int mode);
// Advances: 1 another sample in the same cell or span, -1 the first of a new
// cell or edge span, -2 the first sample of a level, 0 finished. Cells are
// visited along u within a row of cells, rows by increasing v; within a
// cell v runs fastest. Zero-length spans are skipped.
int nu_haze_srf(nu_haze_srf_sampler* hz);

// Soft thin-plate energy w·(|P_uu|² + 2|P_uv|² + |P_vv|²), w = x/(mu·mv),
// at the default cell samples of surface k; *status 1 when the object is not
// a surface, else the largest submission status (stopping at 911).
void nu_haze_srf_smooth(nu_mvls* ls, int k, double x, int* status);
