#pragma once
// Small geometric primitives: point/line, point/plane, segment/segment,
// parallelogram distances, 2-D segment intersection with a tolerance and the
// midpoint of a circular arc. No allocation, no error reporting.

// Replaces the centre m of the arc from p0 to p1 by the arc's midpoint;
// -1 (m unchanged) when the chord's midpoint is m, else 0. 2-D.
int nu_2d_arc_center_to_midpoint(const double* p0, const double* p1, double* m);
// t = (b-a).(p-a)/|b-a|^2; -1 (t untouched) when a and b coincide. 2-D.
int nu_2dx_cls_pt_line(const double* a, const double* b, const double* p, double* t);
// Intersection of segments p0p1 and q0q1 within tol (a negative tol counts
// as 0): 0 none; 1 one point at parameters (s, t); 2 an overlap from (s, t)
// to (s2, t2). Parameters run 0 to 1 along each segment. Two segments of
// zero length meet when their points lie within tol (result 1 at (0, 0)).
int nu_2dx_segment_segment(const double* p0, const double* p1, const double* q0,
                           const double* q1, double tol, double* s, double* t, double* s2,
                           double* t2);
// |(p-q).nrm|.
double nu_d_pt_to_pln(const double* p, const double* q, const double* nrm, int n);
// Signed distance of p from the plane through q with unit normal nrm; x the
// projection. 3-D.
double nu_d_pt_to_ipl(const double* p, const double* q, const double* nrm, double* x);
// Distance from p to the infinite line ab: x the foot, t its parameter (0 at
// a, 1 at b); flag 1 when a and b coincide (x = a, t = 0), else 0. n is 2 or 3.
double nu_d_pt_to_iln(const double* a, const double* b, const double* p, double* x, double* t,
                      int n, int* flag);
// The same for the segment ab, clamped to its ends (flag 2 when clamped).
double nu_d_pt_to_ln(const double* a, const double* b, const double* p, double* x, double* t,
                     int n, int* flag);
// Squared distance between the segments p + s u (0 <= s <= lenp) and
// q + t v (0 <= t <= lenq), u and v unit. parallel 1 for parallel segments;
// unique 0 when the closest pairs form an overlap from (s, t) to (s2, t2).
double nu_d2_linlin(const double* p, const double* u, double lenp, const double* q,
                    const double* v, double lenq, double* s, double* t, double* s2, double* t2,
                    int* parallel, int* unique, int n);
// Distance between the parallelogram k + alpha u + beta v (0 <= alpha <= a,
// 0 <= beta <= b; u, v unit, nrm its unit normal) and the segment
// p + tau d (0 <= tau <= len, d unit). 3-D.
double nu_d_prl_ln(const double* k, const double* nrm, const double* u, const double* v,
                   double a, double b, const double* p, const double* d, double len);
// Squared distance between that parallelogram and point p; uv receives the
// skew coordinates of the nearest point. 3-D.
double nu_d2_prl_pt(const double* k, const double* u, const double* v, const double* nrm,
                    double a, double b, const double* p, double* uv);
// Distance between q and the projection of p on the plane through q with
// unit normal nrm. 3-D.
double nu_V_proj_clspt_srf(const double* p, const double* q, const double* nrm);
