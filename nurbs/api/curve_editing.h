#pragma once
// Editing services of the convenience interface on splines, curves and
// curve lists: a copy of a run of spans, head-to-tail orientation of a
// curve's splines, reversing the curves of a list, one curve per spline,
// scaling knots, the part of a spline between two parameters or points,
// and the extrusion of a spline into a surface. New objects belong to the
// caller (nu_delete). Nothing goes to the error hook. Cost: linear in the
// nodes, a closest-point search per point for the extraction.
struct nu_crvs_list;
struct nu_curve;
struct nu_list;
struct nu_spline;
struct nu_surface;

// A new open spline of k spans with bs's dimension, degree and rational
// form: the nodes from m - 1 before bs's current node (node0 when there is
// none) on, control points and knots copied, shared knots shared again.
// Null for k < 1, a null spline or too few nodes after the current one.
nu_spline* NUI_curveSubCopy(int k, nu_spline* bs);
// Reverses splines of the curve so that each ends where the next starts:
// consecutive splines touch where their end points lie closer than the
// object tolerance. The form is computed again. 0 (a curve of one spline
// is left alone); -1 when two consecutive splines do not touch (the
// earlier pairs stay oriented) or for null.
int NUI_orientSplines(nu_curve* crv);
// Reverses every curve of the list (nu_crv_dir_rev), keeping the list's
// order; other objects are left alone. 0 (also for null).
int NUI_reverseListOfCurves(nu_list* list);
// *out: a curve list holding the curve itself when it has one spline, or
// new curves each holding a copy of one spline in ring order. 0; -1 for a
// null curve or out.
int NUI_convertCurveToCurveList(nu_curve* crv, nu_crvs_list** out);
// Every distinct knot of the spline is multiplied by factor (scaling
// about 0).
void NUI_scaleSplineKnots(nu_spline* bs, double factor);
// *out = the part of bs from *t1 to *t2. With *t1 == *t2 the parameters
// are those of the points of bs nearest to P1 and P2 (bs->dim doubles
// each). An open spline takes the parameters in increasing order; a closed
// one (end point on its start) keeps the given order, and *t2 < *t1 gives
// the part through the seam (the end piece joined with the start piece).
// The parameters used are written back. 0; -1 points missing when needed;
// -2 both points project to one parameter; -3 a parameter outside the
// domain; -4 the pieces could not be made. *out is null on failure.
int NUI_extractPartOfCurve(nu_spline* bs, const double* P1, const double* P2, double* t1, double* t2,
                           nu_spline** out);
// *out = the extrusion of the 3-D spline by distance × dir (dir as given,
// not normalised), its v parameter on [0, 1]. 0; -1 null spline, direction
// or out; -2 not 3-D; -3 |distance| <= NU_tol_dist; -4 zero direction; -5
// not built.
int NUI_extrudeCurve(nu_spline* bs, const double* dir, double distance, nu_surface** out);
