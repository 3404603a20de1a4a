#pragma once
// Compatible least-squares fitting of several curves: one output spline per
// input (a spline, a point set, or the surface image of an edge's
// parameter-space curve), each fitted within a tolerance by the refining
// least-squares fit, all sharing one knot vector (same degree, span count
// and knots): whenever a fit adds knots to its output, every other output
// gets them too and the earlier outputs are fitted again. A separate
// operation moves structurally similar splines onto their averaged knots
// and corrects their shapes.
//
// Status codes: 0 success; 1 bad arguments; 2 incompatible or missing
// outputs; 3 a first-pass fit failed; 4 a second-pass fit failed or changed
// the span count (the operations' own entries below say where they differ).
// Outputs that an operation builds are destroyed again (entries cleared)
// when it fails; outputs the caller gave are left as last fitted. Work
// storage is freed on every path; nothing goes to the error hook. The fits
// sample each input span by its arc length (6 to 60 samples for degrees up
// to 2, 2m to 20m above); each fit costs a least-squares solve per
// refinement pass. Inputs are trusted (counts match the arrays).

struct nu_spline;
struct nu_tedge;

// Fits a outputs to the a input splines (all of one dimension; degree >=
// 1). outs: a entries, all given (mutually compatible, re-parametrised onto
// [0, 1] first) or all null, when the operation builds them: periodic
// splines of max(degree + 1, 4) uniform spans when every input is
// periodic, else single-span splines, on [0, 1]. The samples are taken at
// chord-length parameters; each output passes through its input's end
// points with its end tangents (the start only for a periodic output).
// The outputs end on [0, mean sample chord length]. tol below NU_tol_dist
// means 1000 NU_tol_dist. A span-count change in the second pass refines
// the others again (at most twice) instead of failing.
int nu_bs_cmp_lsq_fit_bs(int a, nu_spline** ins, double tol, int degree, nu_spline** outs);
// The same for compatible inputs onto the required compatible outputs whose
// domain equals the inputs' (within NU_tol_knot), at the inputs' own
// parameters; the domain is kept. Status 3 a domain differs (nothing
// fitted); 4 a first-pass fit failed; 5 a second-pass fit failed or changed
// the span count.
int nu_bs_cmp_lsq_fit_cmp_bs(int a, nu_spline** ins, double tol, nu_spline** outs);
// Fits the required compatible outputs to a point sets: npts[i] >= 2
// points pts[i][k] (the outputs' dimension), at normalised chord-length
// parameters, through each set's first and last points. kinds (null, or
// per set null or two ints) and ends (per set two vectors) add per end a
// hard direction (kind 1) or a hard normal (kind 2). tol is used as given.
// Status 1 also for a set of fewer than two points or a missing output.
int nu_bs_cmp_lsq_fit_psets(int a, const int* npts, double*** pts, int** kinds, double*** ends, double tol,
                            nu_spline** outs);
// Fits the required compatible outputs to point sets with soft directions
// and normals (dirs, nmls: null, or per set null or one vector pointer per
// point) within tol, angdir (radians) and angnml (|cos|); hard (null, or per
// set null or one flag per point) makes the flagged points, with their
// directions and normals, hard conditions. A tolerance below NU_tol_dist
// is replaced (tol by 1000 NU_tol_dist, the angles by one degree).
int nu_bs_cmp_lsq_fit_psets_dirs_nmls(int a, const int* npts, double*** pts, double*** dirs, double*** nmls,
                                      int** hard, double tol, double angdir, double angnml, nu_spline** outs);
// Fits 3-D outputs to the surface images of the parameter-space curves of
// the tedges pair[0] and pair[1] (the second may be null: one output),
// each oriented as its face runs (the first against the face's normal
// flip, the second with it), through the edge's end points with its end
// tangents. outs: as for nu_bs_cmp_lsq_fit_bs (built: single-span 3-D
// splines of the degree). Status 1 also for a tedge without a curve edge,
// pedge or face surface.
int nu_bs_pair_cmp_lsq_fit_te(nu_tedge* const* pair, double tol, int degree, nu_spline** outs);
// Moves a >= 2 splines of one dimension and degree, all periodic or none
// (status 1 otherwise), each with simple knots only and one common span
// count (status 2 otherwise), onto their averaged knots: the inputs are
// re-parametrised in place onto the averaged domain (also when the
// operation fails), each output is a copy on the averaged knots whose shape
// is corrected (knots added where needed, up to 128 n + 1 spans) until it
// lies within tol of its input across the input's tangents, and finally
// every output gets the union of all outputs' knots. Inputs that already
// share their knots come back as copies. outs (a entries) are overwritten;
// status 3 when a correction fails (all outputs destroyed).
int nu_bs_cmp_lsq_fit_sim_bs(int a, nu_spline** ins, double tol, nu_spline** outs);
