#pragma once
// The curve on a face at a given distance from a curve of the face, found
// by intersecting the face's surface with a half rail tube around the
// curve's pcurve (surfaces/rail_tubes.h) and keeping the pieces inside the
// face.

#include "nurbs/core/curve.h"
#include "nurbs/core/surface.h"

struct nu_face;

// Intersects A with the tube (nu_xss_3cvs with the two tolerances) and takes
// the first intersection curve that has its 3-D curve and both pcurves, as
// one-spline curves running with the rail, split into Bezier spans and
// re-parametrised by the rail's parameter: *crv3d the 3-D curve, *crvA the
// curve in A's parameters. 0 found; 1 nothing found, an intersection status
// (in *status) or a tube pcurve that does not run monotonically along the
// rail (outputs null then).
int nu_xss_rtu_1rail(nu_surface* A, nu_surface* tube, double dtol, double ftol, nu_curve** crv3d,
                     nu_curve** crvA, int* status);

// The 3-D curve on the face at distance d from the curve K (3-D) with the
// pcurve k (in the face surface's parameters, on K's parameter), on the
// side given by mode a (0 or 1) or, with a > 1, on the side of the point Q
// at Q's distance from K. The tube's pieces are cut at the face's
// boundaries (tolerance e) and the inside pieces joined into the result.
// *status: 0 (the result null when no piece lies inside); 1 no
// intersection; 2 the closest point of K to Q or the surface there could
// not be found (a > 1); 3 the boundary breaks failed; 4 missing input.
// *xstatus: the intersection's status.
nu_curve* nu_crv_d_crv_fac(nu_face* face, nu_curve* K, nu_curve* k, int a, const double* Q, double d, double e,
                           int* status, int* xstatus);
