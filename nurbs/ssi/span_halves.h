#pragma once
// Splitting one span of a span pair under resolution: the working record of
// a span (its surface, its span node and its Bezier patch, halved as often
// as the resolution asks), the split of a record's patch into a lower and
// an upper half at a parameter of one direction, and the distribution of a
// pair's intersection points to the two halves.
//
// Patches come from the bi-Bezier pool (nurbs/core/pools.h) and go back to
// it; a rational patch is split once in homogeneous form and each half
// turned back into real coordinates. Failures go to the error hook with
// category 904, severity 2 and to *status. Plain calls on the caller's
// thread; the pool follows the kernel's lock hooks.

#include "nurbs/core/intersection_headers.h"

struct nu_snode;
struct nu_surface;

// The working record of one span of the pair being resolved; a local of the
// resolving call.
struct nu_xss_spwork {
  int split_count;  // 0; 1 in the lower half of a split
  int split_dir;    // -1; in the lower half of a split its direction (0 u, 1 v)
  nu_surface* srf;  // the surface whose span this is (borrowed)
  nu_snode* snode;  // the span's lower-left node in srf's grid (borrowed)
  // The span as a real bi-Bezier patch; node0 and noden give its parameter
  // box. At the top level the leaf's patch (borrowed: the caller clears it
  // before nu_xss_spwork_free); owned in the halves of a split.
  nu_surface* patch;
  nu_surface* hpatch;  // homogeneous copy of a rational patch, made at its first split; owned
};

// Sets srf and snode, count 0, direction -1, both patches null. A null
// record does nothing.
void nu_xss_spwork_init(nu_xss_spwork* rec, nu_surface* srf, nu_snode* snode);

// Returns patch and hpatch to the bi-Bezier pool and clears them. A
// borrowed patch must be cleared by the caller first. Null does nothing.
void nu_xss_spwork_free(nu_xss_spwork* rec);

// Splits parent's patch at x in direction (0 u, 1 v): lower receives the
// part below x, upper the part above, both with parent's surface and span
// node, owned patches and the pole flags of the edges they keep; lower gets
// split count 1 and this direction, upper count 0 and direction -1.
// A rational parent gets its homogeneous copy on first use (kept with the
// parent). Both halves (which must hold no patches) are initialised first
// and left empty on failure (null halves: sub-code 2, nothing touched):
// *status 5880 (error hook: routine 5880, sub-code 1) when x lies within
// NU_tol_knot of a knot of the span in that direction, or of an end of the
// parent's patch there, or outside that patch; sub-code 2 for a direction
// other than 0 and 1 or a parent without a patch; *status 1 when a patch
// cannot be copied or split. Cost: two patch copies and one de Casteljau
// split.
void nu_xss_spwork_split(nu_xss_spwork* parent, nu_xss_spwork* lower, nu_xss_spwork* upper, int direction,
                         double x, int* status);

// Moves every point of *ring to *lower or *upper by its parameter in
// direction (0 u, 1 v) on surface (0 A, 1 B): below x - NU_tol_knot to the
// lower ring, above x + NU_tol_knot to the upper ring, otherwise to the
// lower ring with a copy (nu_xssd_copy) appended to the upper ring. Both
// outputs start empty; *ring ends empty. A surface or direction other than
// 0 and 1 with a non-empty ring reports routine 5878 (sub-code 1 for the
// surface, 2 for the direction) and leaves *ring as it was. Linear in the
// ring.
void nu_xssdl_split(nu_xssd** ring, int surface, int direction, double x, nu_xssd** lower, nu_xssd** upper,
                    int* status);
