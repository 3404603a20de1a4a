#pragma once
// Whether and where two free tedges (no twin, each holding its own 3-D
// edge) of two faces run along each other within a tolerance, as the
// sewing of faces into shells needs it: each tedge cut into up to three
// pieces at the points where the other one begins or ends, and the pieces
// of the two that match. Plain calls on the caller's thread; nothing goes
// to the error hook.

struct nu_tedge;
struct nu_surface;

// The overlap of tedges A (row 0) and B (row 1), in four arrays: counts,
// the pieces of each (1 to 3); matches, per piece the matching piece (from
// 1) of the other tedge, 0 for none; edge_params and pedge_params, the
// piece boundaries (start, up to two split points, end) in the tedges' own
// parameters (their edges' parameters, negated for a reversed tedge) and on
// their pedges.

// Callbacks of the overlap search and the joining; user is the caller's
// value handed through. flipA and flipB are the faces' flip-normal flags,
// mode the search mode. pre may do the search itself: it fills the
// arrays, *max_dev and *count and returns non-zero, which ends the search
// with *count. post sees the outcome of the built-in search, also when it
// found nothing (then a deviation of 0 and a count of 0).
using jxw_overlap_pre_fn = int (*)(void* user, nu_tedge* teA, nu_tedge* teB, int flipA, int flipB, int mode,
                                   int* counts, int (*matches)[3], double (*edge_params)[4],
                                   double (*pedge_params)[4], double* max_dev, int* count);
using jxw_overlap_post_fn = void (*)(void* user, nu_tedge* teA, nu_tedge* teB, int flipA, int flipB, int mode,
                                     const int* counts, const int (*matches)[3], const double (*edge_params)[4],
                                     const double (*pedge_params)[4], double max_dev, int count);
// Called for a tedge that is about to be cut into more than one piece.
using jxw_before_split_fn = void (*)(void* user, nu_tedge* tedge);

// Fills the four arrays and returns the number of matched piece pairs, 0 when
// none. Both tedges need a face, no twin, their own edge and a pedge, else
// 0 at once (no callbacks). surfA, surfB: the faces' surfaces when null.
// tolA (raised to NU_tol_dist plus both tedges' tolerances) bounds the
// distance of matching points; tolB (at most tolA) decides which points
// coincide. Ends of one tedge are placed on the other; unless both ends of
// one lie on the other, the two must cross over with neither touching the
// other's end (a pair that only shares a vertex gives 0). Pieces shorter
// than NU_tol_knot in edge or pedge parameter give 0. A pair of pieces
// matches when its ends correspond (start with start when the flip flags
// differ, else crossed) and test points of each, taken on its pedge mapped
// through its surface, lie within tolA of the other's surface at the
// pedge parameter matching them. mode 1 tests samples + 1 points on every
// pedge span; any other mode the eighths of the piece. Both pieces shorter
// than 0.00001 never match. max_dev (may be null) receives the largest
// distance measured in matched pairs. The faces are not changed. Cost: a
// closest-point search on the other edge, surface and pedge per test
// point.
int jxw_get_te_overlap(nu_tedge* teA, nu_tedge* teB, int* counts, int (*matches)[3], double (*edge_params)[4],
                       double (*pedge_params)[4], double tolA, double tolB, int mode, int samples, nu_surface* surfA, nu_surface* surfB, double* max_dev, jxw_overlap_pre_fn pre,
                       jxw_overlap_post_fn post, void* user);
