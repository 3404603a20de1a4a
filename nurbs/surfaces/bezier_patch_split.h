#pragma once
// Splitting a bi-Bezier patch (one span each way) in two at a parameter of
// one direction by de Casteljau's construction: the patch keeps the upper
// part, a second patch of the same degrees and point width receives the
// lower part. Procedural patches keep their procedural data on both parts.

#include "nurbs/core/surface.h"

// Splits at t in u (v): for stype 104 (Bezier on the unit interval) t is the
// fraction of the domain, otherwise the parameter (fraction 0 for a domain
// shorter than NU_tol_knot). The second patch receives the rational flags,
// dimension, the other direction's domain and [start, c]; the first keeps
// [c, end]. Points stored as (x, w) are split in homogeneous form. Both
// boxes become stale. A procedural patch goes through nu_Bezs_prc_spl. 1;
// 0 for a null patch or second patch, or a second patch whose degrees or
// point width differ from the first's (nothing changed then).
int nu_Bezs_spl_u(nu_surface* srf, double t, nu_surface* second);
int nu_Bezs_spl_v(nu_surface* srf, double t, nu_surface* second);

// The procedural split, direction 0 (u) or else v: the second patch's
// attached data are destroyed, both nets split as plain patches, the second
// gets a procedural record with the same parameter, kind, owner, payload
// and table, and both nets are recomputed from the procedure. 0; 1 without
// procedural data (or a refused split).
int nu_Bezs_prc_spl(nu_surface* srf, int direction, double t, nu_surface* second);
