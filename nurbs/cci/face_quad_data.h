#pragma once
// Face quad data: one span of a face/face intersection curve described by
// its start (index 0), middle (1) and end (2) points, with the span's type
// in 3-D and in each surface's parameter plane. Surface A's parameter data
// sits at [k][0], surface B's at [k][1]. The record only points into
// storage the caller owns (the points of an intersection segment or local
// buffers) and owns nothing itself. The zero-set fitters use the same
// record through init, Qm_add, intv_pl, qtype and pqtype.
//
// Plain calls on the caller's thread; nothing is allocated. The middle-point
// searches overwrite the parameter pair and the P, Pu, Pv, N slots of the
// span data records they are given.

struct nu_srfdat;
struct nu_surface;
struct nu_xssd;

struct nu_fqd {
  int qtype;      // 0 unclassified or unusable, 1 straight, 2 proper conic arc, or a caller's count + 1
  int pqtype[2];  // the span's type in the parameter plane of A and of B (0, 1 straight, 2 proper)
  double* P[3];   // 3-D points
  double* T[3];   // unit 3-D tangents
  double* t[3];   // curve parameters (one double each)
  double* uv[3][2];
  double* duv[3][2];  // the tangent expressed in each parameter plane
};

// Points the middle slots (P, T, uv and duv on A, uv and duv on B) and the
// three parameter slots at the given storage.
void nu_fqd_init(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* t0,
                 double* tm, double* t1, nu_fqd* q);
// Points the middle slots and the middle parameter at the given storage.
void nu_fqd_Qm_add(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* tm,
                   nu_fqd* q);
// Points the start slots at the fields of `start` and the end slots at
// those of `end` (point, tangent, uv and duv on both surfaces).
void nu_fqd_upd(nu_xssd* start, nu_xssd* end, nu_fqd* q);
// The halves of `whole`: first runs from its start to its middle, second
// from its middle to its end (points and parameters alike). The halves'
// middle slots and type codes are left as they were for the caller.
void nu_fqd_split(const nu_fqd* whole, nu_fqd* first, nu_fqd* second);
// Chord-length parameters: t0 = 0, t1 = |Pm - P0| + |P1 - Pm|, tm = t1 / 2.
void nu_fqd_intv_pl(nu_fqd* q);
// The span's type, also stored in qtype: count + 1 when count > 0 and
// use_count is nonzero; otherwise 1 when the middle point lies within tol
// of both end tangent lines and both ends within tol of the middle tangent
// line, else 0.
int nu_fqd_qtype(int count, int use_count, nu_fqd* q, double tol);
// The span's type in the parameter plane of surface `index` (0 A, 1 B),
// stored in pqtype[index]: 1 when both end tangent lines and the middle
// point stay within 10 NU_tol_dist10 of the chord, 2 when they bulge to the
// same side with the middle point strictly inside the triangle of the end
// tangents, else 0 (also when an end direction is square to the chord).
// *status is set (only) when the chord has zero length; pqtype is then
// left alone.
void nu_fqd_pqtype(int index, nu_fqd* q, int* status);
// Finds the middle point on both surfaces in the plane (Q, N), starting
// both (u, v) from the fractions 0.5, 0.25, 0.125, 0.0625 of the cubic
// between the span's end data in turn. On convergence fills Pm (the middle
// of the two surface points), Tm = unit(NB x NA), the middle uv and duv on
// both surfaces and tm = t0 + f (t1 - t0), and returns 1. Returns 0 when no
// start converges, a surface cannot be evaluated there, the normals are
// parallel, or a parameter direction fails (*status then holds that
// failure's status). Cost: at most four two-surface iterations.
int nu_fqd_Qm_set(const double* Q, const double* N, nu_srfdat* A, nu_srfdat* B, nu_fqd* q, int* status);
// The same when one surface is a plane (planar 1: A, 2: B): the middle
// point is where a ray in the plane, square to the chord from P0 + f chord,
// pierces the curved surface; qtype is set from the 3-D span heights
// against tol; tm is placed by the chord lengths to the middle point; the
// point's uv on the plane is found with tol and its duv mapped from Tm.
// The plane's normal (at its domain's middle) is written into its span
// data's N. Returns 1 on success, 0 when the chord runs along the normal,
// no start converges, the point is not on the plane within tol or a
// direction fails (*status then holds that failure's status).
int nu_fqd_Qm_set_pl(int planar, nu_srfdat* A, nu_srfdat* B, nu_surface* srfA, nu_surface* srfB, double tol,
                     nu_fqd* q, int* status);
