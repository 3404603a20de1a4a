#pragma once
// Whole knot vectors of splines: parametrisation over points (chord length,
// uniform, centripetal, or parameters carried by the points), uniform
// knots over an interval, averaged knot steps across a family of splines,
// re-spacing a run of knots by chord length, chord length, knot arrays and
// multiplicities. Knots that are meant to be equal share one stored double;
// the knots a spline held before are released first. No error reports:
// null records give no effect (0 for the measures).

#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"

// type 0 chord length (steps below NU_tol_dist raised to it), 1 uniform, 2
// centripetal (scaled to end at the chord total; one span as type 0), 3 the
// parameter stored after the dim coordinates of each point (falling back to
// type 1 when the parameters do not increase by NU_tol_knot). pts holds
// n + 1 points; the ends are clamped.
void nu_set_bs_kn(nu_spline* bs, nu_cpoint* pts, unsigned type);
// Uniform knots over [a, b]; a periodic spline continues the spacing
// outside the domain (each outer knot in its own double), others clamp.
void nu_set_bs_unif_kn(double a, double b, nu_spline* bs);
// dst's knots from 0 by the mean knot steps of count splines linked by
// next (the first one's shared knots stay shared).
void nu_set_bs_ave_kn(int count, nu_spline* first, nu_spline* dst);
// dst's knots from 0 by the mean control-point distance between successive
// splines of a family of n + 1 (n = dst's span count), clamped.
void nu_set_cnd_ave_kn(nu_spline* first, nu_spline* dst);
// Re-spaces the k knots after the current node by the chord lengths through
// the k points (values written into the existing doubles).
void nu_set_bs_new_kn(nu_spline* bs, int k, nu_cpoint* pts);
// Chord length over each span (two chords per span); 0 for null.
double nu_d_chd_bs(nu_spline* bs);
// All n + 2m - 1 knots into out, out[0] being t(node0): out must have room
// from out[1 - m] to out[n + m - 1].
void nu_kn_bs_to_ary(const nu_spline* bs, double* out);
// The multiplicity of the node's knot (its run of shared doubles).
int nu_mlt_kn_bs(const nu_cnode* node);
