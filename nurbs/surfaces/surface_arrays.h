#pragma once
// Surfaces to and from flat arrays of knots, control points and weights:
// the layouts of the kernel's readers (IGES among them) and interfaces, and
// the full-knot, homogeneous layout of a renderer's NURBS surface.
//
// Knot layouts per direction of degree m and n spans:
// - reduced: n + 2m - 1 values, the knots of grid nodes 1 - m .. n + m - 1;
//   index m - 1 is the domain start, index n + m - 1 its end;
// - clamped short (clamp flag set): n + 1 values, the first knot and the
//   knots of nodes 1 .. n; the ends are repeated to full multiplicity;
// - full (renderer output): n + 2m + 1 values, the reduced form with its
//   first and last value repeated once more.
//
// Every builder validates its input before anything is allocated: degrees,
// span counts and the dimension at least 1, the arrays it needs present,
// and each knot vector non-decreasing within its tolerance h
// (NU_tol_knot, times the domain width when that exceeds 1), with a domain
// wider than NU_tol_knot and no run of equal knots longer than the degree.
// They are safe on data read from files: refused input gives null, never a
// crash. Building costs O((nu + mu)(nv + mv) · dim).

struct nu_surface;

// A surface of type stype with the given degrees, spans, rational flags and
// forms. points: (mu + nu)(mv + nv) points of dim doubles, u fastest; when
// ratu or ratv is not 0, weights (same order) gives each point's weight,
// stored as component dim next to the point as given. Knots in reduced
// form; a knot exactly equal to the previous one shares its value. The
// pole flags are set up unless stype is a power form (101, 102, 105). Null
// on refused input (a missing knot, point or needed weight array included).
nu_surface* nu_srf_from_array(int dim, int stype, int mu, int mv, int nu, int nv, int ratu,
                              int ratv, const double* points, const double* weights, int formu,
                              int formv, const double* uknots, const double* vknots);

// As nu_srf_from_array, but a direction whose clamp flag is set reads its
// knots in clamped short form; a knot within NU_tol_knot of the previous
// node's value shares it. The pole flags are always set up.
nu_surface* nu_srf_IGES(int dim, int stype, int mu, int mv, int nu, int nv, int uclamp, int vclamp,
                        int ratu, int ratv, const double* points, const double* weights, int formu,
                        int formv, const double* uknots, const double* vknots);

// As nu_srf_IGES with forms 0, but points run v fastest and, when rational,
// carry their weight inline (dim + 1 doubles each). A null point array
// builds the grid and knots only (control points unset); with points the
// pole and form flags are set up unless stype is a power form.
nu_surface* nu_srf_data(int dim, int stype, int mu, int mv, int nu, int nv, int uclamp, int vclamp,
                        int ratu, int ratv, const double* points, const double* uknots,
                        const double* vknots);

// A surface of type 0, forms 0, from reduced knot arrays (a null array
// gives the uniform knots 0 .. n, clamped) and points of len = dim (+ 1
// when rational) doubles: point (i, j) is read at j · vstride + i · ustride
// (non-positive strides mean len and len · (mu + nu)). Rational input is
// homogeneous (w·x, w): with every weight positive the surface is stored
// with real coordinates (ratu = ratv = 1) and set up; otherwise it keeps
// the homogeneous points as read (flags -1). Polynomial input gets its
// pole, form and plane-type set-ups. Without points: dim 1 gives 0, a
// larger dim (i, j, 0, ...), weight 1 when rational. Null with *status -1
// (mu < 1), -2 (nu < 1), -3 (bad u knots), -4 (mv < 1), -5 (nv < 1), -6
// (bad v knots), -7 (dim < 1); *status 0 on success (status may be null).
nu_surface* nu_srf_array(int mu, int nu, const double* uknots, int mv, int nv,
                         const double* vknots, int ustride, int vstride, const double* points,
                         int dim, int rational, int* status);

// Writes the surface in full knot form: *nuk = nu + 2mu + 1 u knots,
// *nvk = nv + 2mv + 1 v knots, and the (mu + nu)(mv + nv) control points,
// rows of increasing v, points of increasing u, each D = point - P0 (+ b·V
// when b is not 0) of dim doubles; a rational surface writes homogeneous
// points (D·w, w) whatever its storage. A closed surface is written from a
// copy clamped to its domain. P0 and V hold dim doubles (V may be null when
// b is 0). 0; -1 for a null argument or a failed copy.
int nu_renderer_srf(nu_surface* srf, const double* P0, int* nuk, double* uknots, int* nvk,
                    double* vknots, double* points, const double* V, double b);
