#pragma once
// Face/face pairs of elementary surfaces whose common curve is straight:
// two planes, two cylinders with parallel axes, and the rulings or
// generators where a plane meets a cylinder or a cone. The pieces come from
// the pair's intersection points (nu_fAfBxd, core/face_face_records.h): a
// start point (kind < 0) on the line takes the nearest end point (kind > 0)
// ahead of it, and each piece becomes two twin tedges (the face A one
// holding the 3-D line) with one nu_tedl record appended to each face's
// ring. A pair without a piece leaves the rings as they were, so that the
// caller's general method can run. Plain calls on the caller's thread;
// records come from the memory hooks.

struct nu_curve;
struct nu_fAfBxd;
struct nu_ffxd;
struct nu_tedl;

// Builds every piece on the line through X with unit direction D. A point
// is on the line when, with d = P - X, s = d.D and L = |d|, L^2 - s^2 <=
// dtol^2 max(1, L^2) and dir.D >= ptol; s is its position. For every start
// point on the line (ring order) the end point on the line with the
// smallest position beyond s + NU_tol_dist (the first on a tie) closes the
// piece; end points are not used up. gcon and the side codes go to every
// piece (sideA, side2A on face A's record). Quadratic in the point count.
void nu_tedls_linear(nu_fAfBxd* pair, const double* X, const double* D, double dtol, double ptol, int gcon, int sideA,
                     int side2A, int sideB, int side2B, nu_tedl** tedlA, nu_tedl** tedlB);

// The straight piece from start to end appended to both rings: the 3-D
// line on [0, L] (L = |P_end - P_start|), on each face the straight line
// between the points' (u, v) on [0, L] (the exact rational pcurve on a
// planar quadrilateral), each face's tolerance the larger distance of the
// ends from its surface at their (u, v) (0 below NU_tol_mach10, else at
// least NU_tol_dist). Nothing when L < NU_tol_dist or a curve cannot be
// built (the curves built are destroyed).
void nu_tedl_ffxd_lin(const nu_ffxd* start, const nu_ffxd* end, int gcon, int sideA, int side2A, int sideB,
                      int side2B, nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB);

// Appends one piece to both rings: the twin tedges (TA holding edge, both
// revedge 0, mono 0, no owner, the given gcon and tolerances) and a record
// at the end of each ring with the vertex ids, the kinds and the side
// codes (A's, then B's). Takes over the three curves.
void nu_tedl_app_piece(nu_curve* edge, nu_curve* pcrvA, double eTolA, double peTolA, nu_curve* pcrvB, double eTolB,
                       double peTolB, int gcon, int vidStart, int vidEnd, int kindStart, int kindEnd, int sideA,
                       int side2A, int sideB, int side2B, nu_tedl** tedlA, nu_tedl** tedlB);

// Two planes (types PLANE or PLNQUAD): the pieces on their common line,
// directed along nB x nA (effective normals), codes 1, -1 on A and -1, 1
// on B. Parallel planes give nothing. Nothing for a pair without points.
void nu_te_pln_pln(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB);

// Two cylinders. Returns 0 when their axes are not parallel (the general
// method's case), else 1: a touching line gives tangent pieces (gcon 1,
// codes +-2 by which way each face's normal points and the radii), two
// rulings transversal pieces (gcon 0); other configurations nothing. A
// status from the analytic data: 1 with *status set.
int nu_te_cyl_cyl(nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// The straight cases of a cylinder or cone A against a plane B, from the
// classifier's answer: tangent set for a touching ruling s1-e1 (agree set
// when the surface normals agree along it), clear for two rulings through
// s1 along d1 and s2 along d2. sense is A's normal sense. The tangent
// pieces run along the ring's first point's dir with gcon 1; A's code is -2
// when its effective normal points away from the axis, else 2, B's the
// negative of A's when (agree and equal flipnorm flags) or (not agree and
// different ones), else the same. Two rulings: both directions negated
// when the flipnorm flags are equal; codes 1, -1 and -1, 1, gcon 0.
void nu_te_pln_rulings(nu_fAfBxd* pair, int tangent, int agree, int sense, const double* s1, const double* e1,
                       const double* d1, const double* s2, const double* d2, nu_tedl** tedlA, nu_tedl** tedlB);
