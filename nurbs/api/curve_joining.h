#pragma once
// Joining splines end to start in the convenience interface: matching
// degrees, joining two splines in the given order or after orienting them
// by their touching ends, and joining the splines of a list pairwise.
// Periodic splines (form 2) are refused. Nothing goes to the error hook.
// Cost: a degree raise and a merge, O((n + m) m³) at worst.
struct nu_list;
struct nu_spline;

// Joint smoothing modes: 0, 1 and 2 are NUI_removeMultCnode's spread
// types (0 removes two copies of the joint knot, 1 and 2 spread it); 3
// picks 0 when the tangents at the joint meet at an angle below pi/50, 1
// below pi/20, and otherwise leaves the joint as merged (as -1 does).

// Raises the spline of lower degree (both ends clamped first) one degree
// at a time until both agree. The common degree when they already agree
// or when b was raised; 0 when a was raised; -1 for a null spline or a
// failed raise (a raised copy replaces a spline only once it is built).
int NUI_makeDegreeCompatible(nu_spline* a, nu_spline* b);
// Joins *b onto a's end (a's end taken to meet b's start): the other
// spline made rational when only one is, degrees matched, the joint ends
// clamped, *b merged into a (b destroyed, *b cleared; a gap is bridged by
// dropping b's first control point) and the joint smoothed by mode. *out
// = a. 0; -1 a periodic spline; -2 dimensions differ; -3 a null argument
// or the degrees could not be matched. On failure *b is not consumed and
// *out is null.
int NUI_joinOrderedCurves(nu_spline* a, nu_spline** b, int mode, nu_spline** out);
// Joins copies of a and b (the caller's splines stay unchanged): their
// ends touch when closer than the object tolerance; without touching ends
// and with nearest set the nearest pair of ends is taken (ties to the
// first of start/start, start/end, end/start, end/end). The copies are
// reversed so that a's end meets b's start, then joined by
// NUI_joinOrderedCurves. Its result; -1 a and b are one object; -2 a
// periodic spline; -3 dimensions differ; -4 the ends do not meet; -5 a
// null argument. *out is the new joined spline, null on failure.
int NUI_joinCurves(nu_spline* a, nu_spline* b, int mode, int nearest, nu_spline** out);
// One pass over the list: each entry is tried against every later one
// (NUI_joinCurves); a joined spline is appended as an owned entry and both
// entries are removed (their splines deleted when the list owns them); the
// pass goes on after the second entry and also reaches appended entries.
// 0; -1 no list; -3 fewer than two entries.
int NUI_joinCurveList(nu_list** list, int mode, int nearest);
