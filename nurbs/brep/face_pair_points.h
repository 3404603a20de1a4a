#pragma once
// Face/face intersection points (nu_ffxd, core/ring_records.h) collected
// per pair of faces (nu_fAfBxd) in a ring sorted by face identity: finding
// or inserting a pair, adding points, exchanging the two faces' data of a
// point, finding points by vertex id and direction, the point's distance
// tolerance, dropping points on face boundaries, and lists of the distinct
// points of a pair with their directions and vertex ids. None of these
// reports a status; null arguments return at once with nothing done.
// Records come from the memory hooks.

#include "nurbs/core/ring_records.h"

#include <array>
#include <vector>

struct nu_face;

// Points and directions of the listing helpers; each grows its vectors to
// the room it needs, so a caller never sizes them.
using nu_xyz_list = std::vector<std::array<double, 3>>;

// The pair (A, B) of the ring *head, made in its sorted place when missing
// (ascending identity of face A, then of face B; nu_identity_before); the
// head moves to a new smallest pair. (A, B) and (B, A) are two pairs.
// Null for null faces or head. Linear in the ring.
nu_fAfBxd* nu_fAfBxd_get(nu_face* A, nu_face* B, nu_fAfBxd** head);

// Appends the single record (its links are overwritten) at the end of the
// point ring of the pair (A, B), made when missing. Returns the record when
// the pair already had points, else the pair (whose ring is the record).
void* nu_ffxd_add(nu_face* A, nu_face* B, nu_ffxd* record, nu_fAfBxd** head);

// Exchanges the face A and face B data of the point (vid, uv, duv, rev,
// te, t, on); kind becomes -kind; with negate set, dir, duv_a and duv_b
// are negated after the exchange. Applied twice with the same flag it
// restores the point. Null does nothing. Always 0.
int nu_xff_rev_ffxd(nu_ffxd* point, int negate);

// The first point of the ring whose vid_a is vid, whose kind has the
// strict sign of sign (zero never matches) and whose dir has a dot product
// with dir greater than 1 - tol; null when none.
nu_ffxd* nu_ffxd_find_dV(int vid, int sign, const double* dir, nu_ffxd* ring, double tol);

// The largest of NU_tol_dist and the e_tol and pe_tol of te_a and te_b
// where present; NU_tol_dist for null.
double nu_ffxd_dtol(const nu_ffxd* point);

// Removes from every pair the points on a boundary tedge (on_a or on_b
// nonzero) unless |kind| is 3; a pair left without points is freed and the
// head moves on (null when no pair is left).
void nu_ffxh_rem_eof(nu_ffxdh* head);

// Appends the P of every point of the pair at index *count, advancing
// *count only for a point farther than squared distance 1e-12 from every
// earlier entry. points is grown to *count plus the pair's point count
// first: the room always comes from the pair itself.
void nu_pts_fAfBxd(const nu_fAfBxd* pair, nu_xyz_list& points, int* count);

// Sets *count to 0 and lists the distinct points of the pair in ring order
// (the first occurrence within squared distance 1e-12 wins): P, dir
// (negated when the two faces' flipnorm flags differ) and vid_a. The
// vectors are grown to the pair's point count.
void nu_list_PTVid(const nu_fAfBxd* pair, nu_xyz_list& points, nu_xyz_list& directions, std::vector<int>& vids,
                   int* count);

// Evaluator of a curve piece: (t, object, point out, tangent out); its
// result is not read.
using nu_xff_eval_fn = int (*)(double t, void* object, double* P, double* T);

// Vertex ids of the two ends of the piece from a to b: for a, then b, the
// point and the tangent (negated when a > b: the piece runs against its
// parameter) are written at index *count;
// an earlier entry within squared distance 1e-12 gives its id, else the
// counter advances, its new value is the id, stored in vids, and *count
// advances. The vectors grow as needed. Returns the id of b's end.
int nu_xff_Vid_calc(double a, double b, nu_xff_eval_fn eval, void* object, nu_xyz_list& points,
                    nu_xyz_list& directions, std::vector<int>& vids, int* count, int* counter, int* vid_start,
                    int* vid_end);

// Sorts the records in place, ascending by key(context, P of the record),
// with the library's heap sort (not stable). Fewer than two: unchanged.
// The context travels through the sort: no process-wide state.
void nu_xff_sort_pts(nu_ffxd** records, double (*key)(void* context, const double* P), void* context, int count);

// Removes near-duplicates from an ascending array in place: the first value
// stays, each later one stays (moved down) only when it exceeds the last
// value kept by more than 1e-7; *count becomes the number kept. Fewer than
// two values: unchanged.
void nu_rem_dup_reals(double* values, int* count);
