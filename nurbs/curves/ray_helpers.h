#pragma once
// Closed-form ray helpers: the closest points of two lines, the apex of a
// control triangle and the inner points of a control quadrilateral from two
// end rays, and the middle control point of a circular piece. They never
// fail outright: where no proper construction exists they answer with a
// code and a fallback point (the midpoint of the two origins). Points are
// arrays of dim doubles; O(dim) each.

// Closest points X1 on O1 + s D1 and X2 on O2 + t D2 (unit directions) and
// their distance. 1 for parallel lines (|1 - (D1.D2)²| below
// NU_tol_machsqrt; the feet are then half the projections of the other
// origin), else 0.
int nu_dist_ray_ray(const double* O1, const double* D1, const double* O2, const double* D2,
                    double* dist, double* X1, double* X2, int dim);
// The apex X = O1 + s D1 = O2 - t D2 of the triangle on the base O1 O2
// whose sides leave O1 along D1 and arrive at O2 along D2: 1 when the Gram
// determinant exceeds NU_tol_machsqrt and s, t both exceed NU_tol_dist10;
// otherwise 0 and X the midpoint of O1 and O2.
int nu_tri_rayray(const double* O1, const double* D1, const double* O2, const double* D2,
                  double* X, int dim);
// Nearest points X1 on O1 + s D1 and X2 on O2 - t D2 (3-D) of the least-
// squares apex: 1 when they coincide within NU_tol_dist2 (squared), 2 when
// they pass each other, provided 1 - D1.D2 exceeds NU_tol_machsqrt, s and t
// exceed NU_tol_dist10 and s / (s + t) lies strictly in (0.1, 0.9);
// otherwise 0 and X1 = X2 = the midpoint of O1 and O2.
int nu_quad_rayray(const double* O1, const double* D1, const double* O2, const double* D2,
                   double* X1, double* X2);
// The middle control point X of the circular piece from A to B about the
// vertex (centre) V, in 3-D: the meeting point of the tangents at A and B,
// and *ratio = ((|A - V| + |B - V|) / 2) / |X - V|, the cosine of half the
// piece's angle. *status 0. When |X - V| is below NU_tol_dist2, or A, B and
// V give no plane or tangent, the error hook gets routine 1141, sub-code 1,
// category 904, severity 1, *ratio is 1 and *status 1 (X is then the
// midpoint of A and B when no tangents exist).
void nu_pt_elp_vtx_3d(const double* A, const double* B, const double* V, double* X,
                      double* ratio, int* status);
