#pragma once
// Least-squares refit of one surface to meet several neighbouring surfaces
// along its sides: S's four sides are sampled piece by piece along the
// neighbours' edges (cci/side_sampling.h), each pair of opposite
// sides is fitted by compatible boundary splines
// (surfaces/boundary_spline_fits.h), and the point-set surface fitter
// (brep/face_from_boundary_drivers.h) fits the side samples, S's
// interior grid and the pieces' junction points on their Coons surface.
//
// Side description: per side k (0 v-min, 1 u-max, 2 v-max, 3 u-min),
// pieces[k] >= 1 pieces listed in the side's direction, neighbours[k][j]
// (may be null; never two neighbourless pieces in a row) and codes[k][j],
// the piece's continuity: 0 positions, 1 with the neighbour's normals, 2 or
// more with six offset samples into the neighbour. Nothing goes to the
// error hook; everything the refit allocates is freed on every path.

struct nu_surface;

// Refits S within the distance tolerance dt and the angle tolerance at
// (radians; values below NU_tol_dist mean 1000 NU_tol_dist and 0.017), at
// most 100 by 100 spans. hint (may be null, no singular edge) gives the
// starting boundary splines (its own edges); without it they are single
// spans of S's degrees (cubic below 2). errors receives the fitter's two
// error measures. 0 with *out; 1 bad input (a negative code included); 2 a
// side cannot be sampled; 3 the boundary pairs cannot be fitted; 4 no
// Coons surface; 5 S's interior cannot be sampled; 6 the point sets do not
// add up; 7 a junction point lies on no edge of the starting surface; 8 the
// point-set fitter failed (errors and *out as it left them). For 1 to 7
// the outputs are untouched.
int nu_srf_lsq_refit_to_srfs(nu_surface* S, const int* pieces, nu_surface** const* neighbours, int* const* codes,
                             double dt, double at, nu_surface* hint, double* errors, nu_surface** out);
