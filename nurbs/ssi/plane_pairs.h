#pragma once
// Exact intersection of two planar quadrilateral patches (plane surfaces
// whose corners are their first control point, the next along u, the one
// diagonal to it and the next along v): one straight segment where the
// planes cross, the boundary of the common region where they coincide.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

// A segment slot: start and end point.
struct nu_pl_seg {
  double start[3];
  double end[3];
};

// Clips the patches against each other into slots (room for 8): crossing
// planes give their common line clipped to both quadrilaterals; coplanar
// patches give every edge of one clipped to the other, degenerate and
// repeated segments removed and the rest chained end to start. *count 0 to
// 8, never 2 (two opposite copies of a shared edge report one). Points
// equal within NU_tol_dist in L1 distance. 3-D; neither surface may be null.
void nu_pl_pl_segs(nu_surface* A, nu_surface* B, nu_pl_seg* slots, int* count);

// The pair in header->srfA, header->srfB: no segment adds nothing; one
// segment of zero length adds its midpoint to x_pts; otherwise one curve of
// line splines (one per segment, in chain order, its form marked for
// recomputation) goes to x_crvs for one segment, to x_crvs_ov for several
// (the boundary of the overlap). Lists are built when absent. Returns 1,
// 0 for a null header.
int nu_x_pl_pl(nu_xss_3d_header* header);
