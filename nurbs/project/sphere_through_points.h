#pragma once
// Spheres (centre and radius) through one to four 3-D points, with a
// given centre, radius or side hint, by construction type. Constant time;
// nothing is allocated; nothing goes to the error hook.

// pts[0 .. k) are 3 doubles each (k by type); centre (3 doubles) and
// *radius are inputs where the type reads them and outputs:
//  1  p0, c:           r = |p0 - c|
//  2  p0, c, r:        c = p0 + r (p0 - c) / |p0 - c| (fails when p0 = c)
//  3  p0, p1:          c their midpoint, r half their distance
//  4  p0, p1, c, r:    with m the midpoint and q = |p0 - m|: q >= r gives
//                      c = m, r = q; else c on the bisector plane at
//                      distance sqrt(r² - q²) from m towards the hint c
//                      (fails when p0 = p1 or the hint lies on the chord's
//                      line)
//  5  p0, p1, p2:      the circle through them: its centre and radius
//  6  p0, p1, p2, c, r: the circle's centre when its radius exceeds r;
//                      else moved along the circle's normal by
//                      sqrt(r² - r3²) to the side of the hint c
//  7  p0, p1, p2, c:   c moved onto the circle's axis, r = |p0 - c|
//  8  p0 .. p3:        the sphere through the four points (fails when they
//                      are coplanar)
// Returns 0 on success, 1 on failure (also for other types and when the
// three points of types 5 to 7 give no circle).
int nu_cen_rad_sph_thru_pts(const double* const* pts, double* centre, double* radius, int type);
