#pragma once
// The zero-set engine: the curves on a surface S(u, v) along which a scalar
// function f vanishes, f given per span as a derived Bezier patch
// (cci/derived_patches.h). This file holds the engine's records and run
// state, the gathering of the roots on span corners and edges, the root
// builders that resolution uses again when it splits spans, and freeing.
//
// The engine runs on a segment header (NU_XSS_HEADER) whose fields are
// re-purposed: srfA the derived-function record (nu_zero_fn), srfB the
// surface in homogeneous rational form, eps and ftol the tolerance, pseg0
// the point segments gathering builds, cseg0 the curves fitting makes.
// Every root is a pair of data points at one place with one direction: an
// end member (s_e_i 1, 2 at a singular root) and a start member (-1, -2),
// in a two-point ring of their own point segment (appended to pseg0 and
// made its head). A regular root's parameter direction is unit (fv, -fu),
// so that f is positive to the left of the zero curve; its 3-D direction
// is unit(du Su + dv Sv); the derived patch's node goes into pdA.node.
// Surface B's point data is not used by the engine, except its sing flag,
// which marks a member listed in some bispan.
//
// Not re-entrant: the grids and scratch arrays are file-scope state of one
// run (gather ... ungather). Memory from the hooks; the scratch arrays are
// released by the kernel's clean-up list.

#include "nurbs/cci/derived_patches.h"

struct nu_surface;
struct nu_xss_header;
struct nu_xssd;

// The derived-function record of one run (held in the header's srfA).
struct nu_zero_fn {
  nu_zero_fn_cb fn;
  void* data;
};

// A singly linked list node naming one listed member p of the pair (end,
// start).
struct nu_zero_ref {
  nu_zero_ref* next;
  nu_xssd* p;
  nu_xssd* end;
  nu_xssd* start;
};

// A bispan: its parameter rectangle, the derived patch over it (owned; null
// when the callback returned null) and the roots where f's zero curves
// enter or leave it (newest first).
struct nu_zero_bisp {
  double umin, vmin, umax, vmax;
  nu_surface* patch;
  nu_zero_ref* list;
};

// The run state: NU x NV spans, grids indexed by iu * NV + iv.
struct nu_zero_run {
  int NU, NV;
  nu_zero_bisp** bisp;
  nu_surface** derived;  // the bispans' derived patches (not owned separately)
  nu_surface** span;     // the spans' Bezier patches, owned
};

// The state of the current run (never null).
nu_zero_run* nu_zero_state();

// Builds the grids for the header's surface and gathers the roots of every
// bispan into the header's point segments and the bispans' lists. 0; 1
// when the surface or record is missing or a grid cannot be made (nothing
// gathered, the grids empty).
int nu_zero_gather(nu_xss_header* header);
// Frees the grids, the remaining list nodes and the patches. The point
// segments stay in the header.
void nu_zero_ungather();

// The roots on one edge of the span grid (along u when u_dir is non-zero,
// else along v) between the lower and upper bispan (either null): pairs are
// made and offered to both. Returns 1 when the edge is itself a zero curve
// from which branches leave (not on a pole side of span_patch), else 0.
int nu_zero_edge_roots(int u_dir, nu_zero_bisp* lower, nu_zero_bisp* upper, nu_surface* span_patch,
                       nu_xss_header* header, int* status);
// Offers the pair (end, start) to the bispan: the end member
// is listed unless its direction enters through a side it lies on, the
// start member unless it leaves through one; singular members (2, -2) are
// never listed; a point outside by more than NU_tol_dist changes nothing.
void nu_zero_bisp_add(nu_xssd* end, nu_xssd* start, nu_zero_bisp* bisp);
// The pairs of a root at (u, v) of the derived patch: 1 for a regular root,
// up to 4 at a saddle, 0 at an isolated extremum or (status 1) when a
// direction cannot be formed. out[2k] receives pair k's end member,
// out[2k + 1] its start member (room for 8).
int nu_zero_ssxd_pair(double u, double v, nu_surface* derived, nu_surface* span_patch, nu_xssd** out,
                      nu_xss_header* header, int* status);
