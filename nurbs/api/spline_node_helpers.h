#pragma once
// Helpers over the node list of one spline in the convenience interface:
// the ends of the list, finding a node by its knot, stepping from control
// vertex to control vertex, comparing two splines' control vertices, one
// derivative, and whether the control polygon lies in a plane (with that
// plane's normal) or the tangents' average normal. A control vertex at a
// knot value means one whose NUI_cvMultiplicity there is above 0.
// Nothing goes to the error hook.

#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"

// The first node of the spline's list (from node0 along prev): for degree
// m, m - 1 nodes before node0. Null for a null spline or one without
// node0.
nu_cnode* NUI_getFirstNode(const nu_spline* bs);
// The first node from node0 on whose knot equals t exactly (so the domain
// start gives node0, not a leading node); null when none or for null.
nu_cnode* NUI_findNode(const nu_spline* bs, double t);
// Walking back from the node before node: the first node whose knot value
// has a control vertex, when that node carries a control point (a node
// without one ends the walk). Without a find: null, or with wrap set the
// first such node walking back from the last node. Null for null input.
// Cost: one multiplicity query per node walked.
nu_cnode* NUI_getPrevCV(nu_cnode* node, nu_spline* bs, int wrap);
// Walking forward from the node after node: the first node whose knot
// value has a control vertex; without one node0 when wrap is set, else
// null. Null for null input.
nu_cnode* NUI_getNextCV(nu_cnode* node, nu_spline* bs, int wrap);
// 1 when both splines have the same dimension and, walking from node0 in
// step, control points within the object tolerance (sum of absolute
// coordinate differences) and knots within the knot tolerance until both
// lists end or a node lacks a control point; 0 otherwise (one list ending
// first). With compare_rational set the rational flags must agree and the
// weights are compared too; otherwise only the dim coordinates as stored.
int NUI_areCVsEqual(const nu_spline* a, const nu_spline* b, int compare_rational);
// The k-th derivative at t (from the right at a knot) into out (3 doubles;
// coordinates past the dimension 0): the evaluation's status; three zeros
// and 0 when k exceeds the degree; -1 for null input or negative k.
int NUI_getNthDerivative(nu_spline* bs, double t, int k, double* out);
// The unit normal (3 doubles) of the least-squares plane through the tips
// of the unit tangents at t0 + i (t1 - t0) / 10, i = 0 .. 9, of a 3-D spline
// or curve on [t0, t1]. 0; -1 for a missing domain, a failed evaluation or
// a failed or ill-determined fit (tangent tips on a line).
int NUI_getAverageNormal(nu_ob* ob, double* normal);

// The last node of the spline's list (from noden along next): the node of
// the last control point. Null for a null spline or one without noden.
nu_cnode* NUI_getLastNode(const nu_spline* bs);

// Whether the control points of bs lie in one plane, within tol of the
// plane through the first control point (a homogeneous point is divided by
// its weight; a spline of fewer than three dimensions lies in z = 0).
// Returns 1 planar, with the plane's unit normal in normal (3 doubles): the
// normal of the first three points that are not collinear, negated for a
// closed or periodic spline whose polygon turns counter-clockwise about it;
// 0 not planar or a null spline; -1 fewer than three control points or all
// on one line (within NU_tol_dist); -2 all coincide with the first. normal
// is written only for 1 and 0 after a non-collinear triple. NU_tol_dist is
// tol while the points are tested against the plane and has its old value
// again on every return. Cost: linear in the control points. Not for two
// threads at once (NU_tol_dist is process-wide).
int NUI_isCurvePlanar(nu_spline* bs, double tol, double* normal);
