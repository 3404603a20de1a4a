#pragma once
// Where a curve drawn on a face crosses one tedge of the face or runs
// along it, as a sorted list of crossing records (crossing_records.h).
// Two passes feed it: the 3-D curve against the tedge's 3-D edge, and the
// pcurve against the pedge. Each pass's points are cleaned (stretches
// along the tedge confirmed by probes, curve and tedge ends marked,
// duplicates at the ends and at a closed edge's seam removed, very short
// stretches collapsed) and made into records carrying the parameters and
// points on every curve involved; the parameter-space pass gives the
// crossings, the 3-D pass the stretches. A tedge without a 3-D edge (along
// a pole) gives at most one record, at the pole. Nothing goes to the error
// hook; the intersection results made on the way are freed.

struct nu_2cvxbnd;
struct nu_curve;
struct nu_tedge;

// pcurve: a 2-D curve in the (u, v) of the surface of the tedge's face;
// curve3: its 3-D image on the surface, parametrised alike (either may be
// null, not both; without a pcurve only the pole record of a singular
// tedge can result). tol: a 3-D distance. Returns a new list owned by the
// caller, or null when nothing was found, the input is unusable (no
// curve, no tedge, pedge, boundary, face or surface) or the boxes are
// apart (the pcurve's from the pedge's by more than a tenth of the
// domain's smaller side, the 3-D curve's from the edge's by more than 2
// tol). A failed intersection drops its pass; a point whose parameters
// cannot be mapped onto every curve makes no record. Cost: two tolerant
// curve/curve intersections and a few closest-point searches per point.
nu_2cvxbnd* nu_pcrv_x_te(nu_curve* pcurve, nu_curve* curve3, nu_tedge* te, double tol);
