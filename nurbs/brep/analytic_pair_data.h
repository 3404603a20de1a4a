#pragma once
// The data a closed-form face/face piece needs before it becomes a pair of
// tedges: how the two surfaces' normals stand at its ends, on which side of
// the piece each face lies and whether the faces are tangent along it; the
// order of two intersection points along a direction; and the points where
// the iso-curves of both surfaces' knots meet the other surface. Normals
// are the surfaces' own (a face's flipnorm is not applied). Plain calls on
// the caller's thread; nothing is kept.

#include "nurbs/brep/face_pair_points.h"

struct nu_face;
struct nu_fAfBxd;
struct nu_ffxd;
struct nu_spline;
struct nu_surface;

// The unit normal at (u, v) (nu_eval_srf_0_n, the point discarded), negated
// when the evaluation answers 0 and flip is set. The evaluation's result.
int nu_eval_srf_flipn(double u, double v, nu_surface* srf, int flip, double* normal);

// End data of the 3-D spline piece over its whole domain, from its points
// at the first knot, the middle and the last knot located on face A's and
// face B's surfaces (nu_pt_on_srf at 1e-7): *start / *end 1 when the two
// normals there agree within 1e-7 (|1 - nA.nB|), -1 when opposite, else 0.
// Returns 1 when the faces cross at the middle (*sideA +1 and *sideB -1
// when nA . (nB x T) > 0 with T the tangent there, else -1 and +1;
// *tangent 0), 0 when they are tangent there (*tangent 1, the side codes
// untouched) or when locating a point failed (*status the locator's; the
// other outputs untouched). Six surface evaluations, six locations.
int nu_xff_spx_data(nu_spline* bs, nu_face* A, nu_face* B, int* start, int* end, int* sideA, int* sideB, int* tangent,
                    int* status);

// The same for the piece from a to b given by an evaluator (t, context,
// point out, tangent out); for a > b the piece runs against t and the
// tangents are negated.
int nu_xff_edge_data(double a, double b, nu_xff_eval_fn eval, void* context, nu_face* A, nu_face* B, int* start,
                     int* end, int* sideA, int* sideB, int* tangent, int* status);

// Orders two intersection points: with d = (q.P - p.P) . p.dir, p comes
// first when forward is set and d > 0, or forward is clear and d < 0;
// otherwise (d = 0 included) q comes first.
void nu_xff_dir_chk(int forward, nu_ffxd* p, nu_ffxd* q, nu_ffxd** first, nu_ffxd** second);

// The points where the iso-curves at the distinct knots of face A's surface
// S1 (every u knot from the domain's first to its last, then every v knot)
// meet S2 within NU_tol_dist, then those of S2's knots meeting S1: the 3-D
// point, its (u, v) on S1 (uvA) and on S2 (uvB), the parameters on the
// iso-curve's own surface located with nu_pt_on_srf at 1e-7. A point
// counts only when it lies in the face of the surface it was found on
// (nu_bnd_active, a point on a pedge included) and no earlier one lies
// within a summed squared distance of 1e-12 over the point and both (u, v).
// The arrays hold capacity entries; the number of points is returned. A
// point beyond the capacity stops the call with routine 6873, step 1,
// kind 904, severity 2 reported through nu_error (nothing is written past
// the arrays); a failing intersection or location stops it with that
// status. Cost: one curve/surface intersection per distinct knot.
int nu_x_ss_knot_crvs(nu_surface* S1, nu_surface* S2, double (*points)[3], double (*uvA)[2], double (*uvB)[2],
                      int capacity, nu_fAfBxd* pair, int* status);
