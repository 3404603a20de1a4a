#pragma once
// Classification of pairs of analytic surfaces (plane, cylinder, cone,
// sphere)
// by how they meet, from their analytic descriptions: the infinite or
// axis-bounded geometry, never the patch boundaries (the plane pair alone
// looks at the patch corners). Each classifier returns a small code and the
// geometry of the answer: points, lines, circle centres and radii, tangency
// points. The pair solvers trim that answer to the patches; the analytic
// face pairs of the boundary representation read the same codes and
// outputs, so both are an interface.
//
// Points and vectors are 3 doubles. An output is written only on the paths
// whose code names it; read it according to the code. The "sense" of a
// description is +1 when the surface normal points away from the axis or
// centre, -1 when towards it; where two surfaces touch along a line or
// circle it tells whether their normals agree there or oppose.
//
// Two curved surfaces of radii p and q count as tangent when a distance
// falls within K = max(NU_tol_dist, NU_tol_dist2 / (4 (p + q))) of the
// tangency value; a plane and a sphere of radius R within
// max(NU_tol_dist, NU_tol_dist2 / (8 R)).
//
// None of these functions allocates, locks or keeps state; all are safe on
// any finite input and cost a constant amount of arithmetic (plus, for
// nu_xss_plpl_typ, the description lookup, which may compute and attach a
// description to the surface: not thread-safe for a shared surface).

#include "nurbs/surfaces/analytic_descriptions.h"

struct nu_surface;

// Codes of nu_xss_plpl_typ.
enum {
  NU_PLPL_FAIL = -1,
  NU_PLPL_NONE = 0,
  NU_PLPL_LINE = 1,
  NU_PLPL_COINCIDENT = 2,
};

// Two plane patches (types 1 or 21). Parallel planes (|NA.NB| >
// NU_tol_parall) give 2 when every corner of each patch (first control
// point, next along u, next along v, last) lies within tol of the other
// plane, else 0; *dev receives the largest corner distance (0 for crossing
// planes). Crossing planes give 0 when neither patch has corners on both
// sides of the other plane, else 1 with a point of the common line in
// point and its unit direction (NB x NA) in dir. -1 when a direction cannot
// be formed or either surface has no plane description (*err from the
// lookup). No argument may be null.
int nu_xss_plpl_typ(nu_surface* A, nu_surface* B, double tol, double* point, double* dir, double* dev, int* err);

// Codes of nu_xss_cycy_typ.
enum {
  NU_CYCY_NONE = 0,
  NU_CYCY_CURVE = 1,
  NU_CYCY_TANGENT_POINT = 2,
  NU_CYCY_TANGENT_AGREE = 3,
  NU_CYCY_TANGENT_OPPOSE = 4,
  NU_CYCY_TWO_LINES = 5,
  NU_CYCY_COINCIDENT = 6,
};

// Two cylinders. Parallel axes: 6 when they coincide within tol over the
// common axis range (*dev = mean axis distance + radius difference); a
// tangent line (3 normals agree, 4 oppose) from s1 to e1 along d1; two
// lines (5) s1-e1 along d1 and s2-e2 along d2, exactly one of them
// reversed so that both run the way the senses give; 0 when nested or
// apart or the axis ranges do not overlap. Crossing axes: 1 (a general
// curve, also whenever the closest points of the axes lie outside either
// axis segment), 2 with the tangent point in tpt, or 0. *dev is 0 unless
// the axes are parallel. No argument may be null.
int nu_xss_cycy_typ(const nu_pro_cyl* A, const nu_pro_cyl* B, double tol, double* s1, double* e1, double* d1,
                    double* s2, double* e2, double* d2, double* tpt, double* dev);

// Codes of nu_xss_plcy_typ.
enum {
  NU_PLCY_FAIL = -1,
  NU_PLCY_NONE = 0,
  NU_PLCY_ELLIPSE = 1,
  NU_PLCY_CIRCLE = 2,
  NU_PLCY_TANGENT_AGREE = 3,
  NU_PLCY_TANGENT_OPPOSE = 4,
  NU_PLCY_TWO_LINES = 5,
};

// A plane against a cylinder. Axis parallel to the plane: a tangent line
// (3 normals agree, 4 oppose) s1-e1 along d1, or two lines (5) s1-e1 along
// d1 and s2-e2 along d2 = -d1, each running the way the cylinder's sense
// gives. Otherwise an ellipse (1) or a circle (2, axis perpendicular) with
// centre (where the axis meets the plane, or the foot of the nearer end
// centre on the plane when that lies outside the axis segment). 0 when
// both end centres lie farther than r + tol on one side, or when that foot
// lies farther than r + tol from the axis line; -1 when a line direction
// cannot be formed. No argument may be null.
int nu_xss_plcy_typ(const nu_pro_pln* P, const nu_pro_cyl* C, double tol, double* s1, double* e1, double* d1,
                    double* s2, double* e2, double* d2, double* centre);

// Codes of nu_xss_plcn_typ.
enum {
  NU_PLCN_FAIL = -1,
  NU_PLCN_NONE = 0,
  NU_PLCN_ELLIPSE = 1,
  NU_PLCN_CIRCLE = 2,
  NU_PLCN_PARABOLA = 3,
  NU_PLCN_HYPERBOLA = 4,
  NU_PLCN_TANGENT_AGREE = 5,
  NU_PLCN_TANGENT_OPPOSE = 6,
  NU_PLCN_TWO_LINES = 7,
  NU_PLCN_APEX = 8,
  NU_PLCN_TOUCHING_POINT = 9,
};

// A plane against a cone (its description guarantees r1 < r2). Axis
// across the plane: a circle (2) about the special point where the axis
// meets it, or the apex point (8) when the plane passes through an end of
// radius below tol; 0 when it misses the axis segment. Otherwise each end
// circle is placed against the plane (the apex instead of a small end of
// radius below tol): 0 when both lie on one side; a touching point (9) in
// special; a tangent generator (5 normals agree, 6 oppose) s1-e1 along d1;
// two generators (7) s1-e1 and s2-e2, each running the way the cone's sense
// gives; the apex (8) when the plane holds it and misses the large end;
// else a conic, 1 ellipse, 3 parabola, 4 hyperbola, by the cone's slope and
// the plane's tilt (within NU_tol_mach10 of a generator's: parabola), with
// special where the axis meets the plane within the axis segment, or the
// mean of the end-circle points found. -1 when both radii are below tol, a
// direction cannot be formed or the circle codes admit no answer. No
// argument may be null.
int nu_xss_plcn_typ(const nu_pro_pln* P, const nu_pro_cne* K, double tol, double* s1, double* e1, double* d1,
                    double* s2, double* e2, double* d2, double* special);

// Codes of nu_xss_cysp_typ.
enum {
  NU_CYSP_NONE = 0,
  NU_CYSP_CURVE = 1,
  NU_CYSP_TANGENT_POINT = 2,
  NU_CYSP_TANGENT_AGREE = 3,
  NU_CYSP_TANGENT_OPPOSE = 4,
  NU_CYSP_FIRST_CIRCLE = 5,
  NU_CYSP_SECOND_CIRCLE = 6,
  NU_CYSP_TWO_CIRCLES = 7,
};

// A cylinder against a sphere. c1 first receives the foot of the sphere's
// centre on the axis. Centre off the axis: 1 (a general curve), 2 with the
// tangent point in tpt, or 0. Centre on the axis: a tangent circle of
// centre c1 (3 normals agree, 4 oppose) when the radii are equal; circles
// of the cylinder's radius (5 the first only, centre c1; 6 the second
// only, centre c2; 7 both) when the sphere is larger, ordered along the
// axis by the senses, each kept only where its centre lies within the axis
// segment (tol); else 0. No argument may be null.
int nu_xss_cysp_typ(const nu_pro_cyl* C, const nu_pro_sph* S, double tol, double* c1, double* c2, double* tpt);

// Codes of nu_xss_spsp_typ.
enum {
  NU_SPSP_NESTED = 0,
  NU_SPSP_APART = 1,
  NU_SPSP_INTERNAL_TANGENT = 2,
  NU_SPSP_EXTERNAL_TANGENT = 3,
  NU_SPSP_COINCIDENT = 4,
  NU_SPSP_CIRCLE = 5,
};

// Two spheres. dir first receives CB - CA and *dev = |CB - CA| + |RB - RA|:
// 4 when *dev < tol; 0 when concentric with different radii or one lies
// inside the other; 1 when apart. Otherwise dir is made unit and *radius 0;
// 2 (internal) or 3 (external tangency) with the tangent point in point;
// 5 a circle of centre point and *radius > 0 in the plane with normal dir
// (negated when the senses are equal), *codeA and *codeB the
// nu_circ_sph_typ codes of the circle on A and on B. No argument may be
// null.
int nu_xss_spsp_typ(const nu_pro_sph* A, const nu_pro_sph* B, double tol, double* dev, double* point, double* dir,
                    double* radius, int* codeA, int* codeB);

// Codes of nu_xss_plsp_typ (1 to 3 are those of nu_circ_sph_typ).
enum {
  NU_PLSP_NONE = 0,
  NU_PLSP_CIRCLE = 1,
  NU_PLSP_LATITUDE = 2,
  NU_PLSP_MERIDIAN = 3,
  NU_PLSP_TANGENT_POINT = 4,
};

// A plane against a sphere: point receives the centre's foot on the plane
// (the circle centre or the tangent point). 1, 2 or 3 for a circle of
// *radius (general, latitude, meridian of the sphere); 4 for a tangent
// point; 0 when they miss. *radius is 0 unless a circle. No argument may be
// null.
int nu_xss_plsp_typ(const nu_pro_pln* P, const nu_pro_sph* S, double tol, double* point, double* radius);

// Codes of nu_circ_sph_typ.
enum {
  NU_CIRC_GENERAL = 1,
  NU_CIRC_LATITUDE = 2,
  NU_CIRC_MERIDIAN = 3,
};

// How a circle (centre, unit normal) lies on the sphere: 2 a latitude
// circle (normal along the pole axis within the angle tolerance atol), 3 a
// meridian (both poles within dtol of the circle's plane), else 1. No
// argument may be null.
int nu_circ_sph_typ(const nu_pro_sph* S, const double* centre, const double* normal, double dtol, double atol);
