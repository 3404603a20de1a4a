#pragma once
// Common-normal points of two surfaces of any type, searched span pair by
// span pair: a pair of points Va on A and Vb on B whose normals are
// parallel (either sense) and whose connecting vector runs along them or is
// shorter than 0.01 NU_tol_dist. Such pairs are where the distance between
// the surfaces is locally extremal, so the touching points of two surfaces
// are among them. Starts come from the edge crossings already found for the
// span pair, the middle of both patches and, when one patch is planar, the
// extremal control points of the other; each start runs a Newton iteration
// on the spans' Bezier patches. Also the small tests on common-normal
// records used when the points are distributed to span pairs.
//
// Records come from the memory hooks; rings follow working_records.h (the
// caller holds the head). Errors of the normal-cone test and of the start
// guesses are left in the caller's status; nothing goes to the error hook
// from here. Plain calls on the caller's thread.

#include "nurbs/cci/working_records.h"

struct nu_surface;

// Searches the span pair's Bezier patches (the leaves of H's two trees for
// the pair's spans) for common-normal points. *ring is set to the ring of
// accepted points (null when none; owned by the caller); *id is advanced by
// one for each accepted point, whose V_id is the new value. Returns their
// number. *err receives the status of the normal-cone test or of the start
// guesses; when it is set, or a leaf is missing (*err 1), the result is 0
// and *ring null. Cost: one Newton run of at most 100 steps per start; the
// starts are the edge crossings of the pair plus at most
// nu_cnor_start_count(PA, PB) interior ones.
int nu_find_cnorm(nu_Hspsp* H, nu_spAspB* pair, nu_cnormd** ring, int* id, int* err);

// Runs the Newton iteration from (uvA, uvB) on patches PA and PB and tests
// the result: normals parallel within 1 - 0.01 NU_tol_machsqrt, points
// closer than 0.01 NU_tol_dist or joined along A's normal. An accepted
// point that duplicates no member of *ring (nu_q_cnorm_dup with
// NU_tol_dist) is appended to *ring (made the ring when empty) with V_id
// ++*id; returns 1 then, else 0. The starts are read only.
int nu_find_cnorm_guess(nu_surface* PA, nu_surface* PB, const double* uvA, const double* uvB,
                        nu_cnormd** ring, int* id);

// The number of interior start pairs nu_cnor_start_uv can produce for the
// two patches: 1 plus (mu - 1)(mv - 1) of the patch a planar partner's
// control net is scanned on (the larger of the two when both qualify).
// Size the start arrays from it. 0 for a null patch.
int nu_cnor_start_count(nu_surface* PA, nu_surface* PB);

// Fills uA, vA, uB, vB (capacity entries each) with interior start pairs:
// entry 0 the middles of both domains; when one patch is a plane or a
// planar quadrilateral, one pair more per interior control point of the
// other patch that is extremal in height over the plane (its parameters
// from a ray along the plane's normal, the plane's from the control
// point's foot). Returns the number of pairs (at least 1). Returns 0 with
// *err set when the plane projection reports an error or when capacity is
// smaller than nu_cnor_start_count (then *err 2 and nothing is written
// beyond capacity).
int nu_cnor_start_uv(nu_surface* PA, nu_surface* PB, double* uA, double* vA, double* uB, double* vB,
                     int capacity, int* err);

// Newton iteration towards a common normal from uvA on A and uvB on B
// (both updated; kept in each surface's domain). eps_d bounds the change
// of each surface point (sum of absolute coordinate differences) and eps_p
// that of its parameters between two steps. Returns the iteration k
// (1 .. n) at which both settled, n when they did not within n iterations
// (n itself when n < 1, with no step), -2 when the first system is
// singular, -1 when two steps in a row were clamped or singular. No
// allocation.
int nu_cnor_srf_it(nu_surface* A, double* uvA, nu_surface* B, double* uvB, double eps_d, double eps_p,
                   int n);

// Whether the normal cones of the two patches allow parallel normals: 1
// when they may, 0 when they exclude them, -1 with *err the status when a
// sub-patch tree cannot be built (the trees are kept by the records).
int nu_xss_q_cnorm(nu_biply* A, nu_biply* B, int* err);

// 1 when p duplicates a member of ring (other than p itself): their
// parameter boxes on A, or on B, overlap within NU_tol_knot, or both Va and
// Vb lie within tol of the member's. 0 for an empty ring. Makes missing
// boxes of the records compared.
int nu_q_cnorm_dup(nu_cnormd* p, nu_cnormd* ring, double tol);

// Makes whichever parameter box of p is missing as a point box at pVa or
// pVb; existing boxes are kept. Null does nothing.
void nu_ck_cnorm_uvboxes(nu_cnormd* p);

// How p's parameter boxes meet the span of nodeA on A and of nodeB on B
// (within NU_tol_knot): 0 neither, 1 only A's, 2 only B's, 3 both but not
// both strictly inside, 4 both strictly inside. Makes missing boxes.
int nu_q_cnorm_nodes_overlap(nu_cnormd* p, const nu_snode* nodeA, const nu_snode* nodeB);
