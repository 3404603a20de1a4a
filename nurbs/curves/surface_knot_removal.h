#pragma once
// Knot removal on surfaces, one direction at a time: the one-sided inverse
// of a single Boehm insertion applied to every line of the control net, its
// deviation as a test, the knot whose removal changes the surface least,
// and greedy reduction. Removal applies no tolerance itself: callers test
// first. Points combine in homogeneous form (real rational points are
// converted there and back). Work areas are sized from the surface (no
// degree or width limit). No error hook is called.

#include "nurbs/core/surface.h"

// The knot of the current node's column (dir 0) or row (otherwise): test
// not 0 returns the deviation (largest over the lines of the sum of
// absolute coordinate differences between the recomputed last point and the
// stored one) and changes nothing; test 0 removes one copy of the knot (the
// first line of its run goes, the m - 1 lines after it take the recomputed
// points), drops the box and makes the unext (vnext) of the node current at
// the call the current node, returning 0. *status 1 (result 0, nothing
// changed) for mode other than -1, a null surface, or a current node whose
// knot is not strictly inside the domain; else 0.
double nu_srf_rem_kn(nu_surface* srf, int dir, int mode, int test, int* status);
// The smallest test deviation over every distinct interior u knot (which 1
// or 3) and v knot (2 or 3); ties go to the earlier trial (u first, lower
// knots first). The winner's node becomes current and *dir_out is 0 (u) or
// 1 (v); with no trial the current node is restored. 9999999.99 when
// nothing was tried or for a null surface.
double nu_srf_rem_kn_dist(nu_surface* srf, int which, int* dir_out);
// Removes, walking the interior knots of the chosen directions (which 1 u,
// 2 v, 3 both) from low to high, every copy whose deviation is strictly
// below tol (a removed copy is followed by a test of the next copy). The
// current node ends at node0. *status 0, or 1 when a test failed.
void nu_srf_rem_kn_red(nu_surface* srf, double tol, int which, int* status);
// Greedy reduction: removes the best knot while its deviation is below
// 1e-4 times the box diagonal. 0 done, -1 for a null surface or a failed
// removal.
int nu_srf_rem_kn_mult(nu_surface* srf);
