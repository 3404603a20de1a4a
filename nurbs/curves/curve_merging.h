#pragma once
// Restructuring a curve's splines: splitting at knots where the curve is
// not tangent-continuous, merging tangent-continuous or meeting neighbours,
// and one spline for a whole curve. Nothing goes to the error hook.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"

// Splits splines at interior knots of full multiplicity where the one-sided
// tangents differ by more than NU_tol_parall: the number of splits.
int nu_crv_split_bs_G1(nu_curve* crv);
// Merges neighbouring splines that join with G1 continuity (degrees raised
// and rational forms matched first); the pair last spline / bs0 is never
// merged. Form and box are left as they are.
void nu_crv_merge_bs_G1(nu_curve* crv);
// Merges neighbouring splines that meet (nu_bs_tmerge), recomputes the
// form (-1 when a pair could not be merged or a merge closed a spline) and
// shifts the curve to start at t0.
void nu_crv_bs_merge(double t0, nu_curve* crv);
// One spline for the whole curve, worked on a copy (the curve unchanged):
// degrees raised to the highest, all rational when one is. When a join
// could not be merged (a gap, a closed piece) the spline returned still
// heads a ring holding the unmerged rest. Null for a curve without splines.
nu_spline* nu_bs_crv(const nu_curve* crv);
