#pragma once
// Local first- and second-order answers at a point of one or two surfaces:
// the direction of two surfaces' intersection from their normals, the
// parameter direction of a 3-D direction on a surface, and the tangent-
// plane shape of a surface (principal and asymptotic directions and
// curvatures, and the class of the point).
//
// Parameter directions are unit (du, dv) pairs. Pairs of principal or
// asymptotic directions follow one order: du >= 0 (du = 0 only for
// (0, 1)), the first of two has the smaller slope dv/du, (0, 1) counting as
// the largest. Straight-line code: nothing is allocated, re-entrant; the
// error hook runs on the caller's thread.

struct nu_srfdat;
struct nu_surface;

// T = the unit vector along N1 x N2 and 0 when the surfaces cross; when
// |N1 x N2| is at most NU_tol_machsqrt they touch: T = 0 and +1 when the
// normals agree (N1.N2 > 0), else -1. N1, N2 need not be unit.
int nu_set_ssx_dir(const double* N1, const double* N2, double* T);
// The unit (du, dv) whose 3-D image du Su + dv Sv is the least-squares fit
// of T, snapped to (±1, 0) or (0, ±1) within NU_tol_mach10. Where the
// parametrisation degenerates: one vanishing partial gives the other
// axis, signed by T. *status 0, or (after reporting routine 5241 with that
// sub-code, category 904, severity 2 to the error hook; the status set
// afterwards wins) 2 when both partials vanish, 3 when they are parallel,
// 1 when no usable direction exists (T normal to the surface or zero; sub-
// code 4 or 1). pdir is not meaningful on failure.
void nu_set_ssx_pdir(const double* T, const double* Su, const double* Sv, double* pdir, int* status);
// The principal directions from the fundamental forms (E, F, G; L, M, N):
// their count (0, 1 or 2) in d1 (and d2). 0 with *status 1 when a
// direction could not be normalised; a count of 0 with status 0 means no
// real direction.
int nu_set_princ_pdir(double E, double F, double G, double L, double M, double N, double* d1, double* d2,
                      int* status);
// The asymptotic directions from L, M, N: the count of distinct ones
// (0 at an elliptic point), a1 and a2 both written for counts 1 and 2.
// 0 with *status 1 when a direction could not be normalised.
int nu_set_asym_pdir(double L, double M, double N, double* a1, double* a2, int* status);
// The tangent-plane shape of the record's surface at its (u, v): the
// record's P, Pu, Pv receive the point and partials, N the unit normal;
// k the principal curvatures (positive where the surface bends towards
// the normal), pdir2 / pdir3 the principal directions in parameter space
// and in 3-D, adir2 / adir3 the asymptotic ones (pairs in the order
// above). bipow (may be null) is a bi-power patch of the span to evaluate
// instead of the surface. Returns 1 when both principal curvatures are
// non-zero and of one sign, -1 when of opposite signs, 0 otherwise (also
// on failure: *status 1 or 2 when principal or asymptotic directions
// failed, 3 or 4 when their 3-D images could not be normalised; a
// degenerate normal returns 0 with status 0 and nothing else written).
int nu_set_tan_pl(nu_srfdat* record, nu_surface* bipow, double* k, double pdir3[][3], double pdir2[][2],
                  double adir3[][3], double adir2[][2], int* status);
