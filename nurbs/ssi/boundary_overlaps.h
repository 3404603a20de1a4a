#pragma once
// Where two surfaces coincide over a region, their intersection is the part
// of each domain boundary lying on the other surface. The boundary curves
// of both domains are built, divided where they meet each other's corners
// and crossings, paired where pieces lie on each other, and gathered as
// overlap curves and end-to-end touching points.
//
// Domain edges: 0 v = vmin, 1 u = umax, 2 v = vmax, 3 u = umin. Arrays of
// four curves (3-D iso-curves) and four parameter lines (2-D, the same
// parameter) are indexed by edge; an entry is null where the edge is
// collapsed (a pole) or empty. Not thread-safe for shared surfaces.

#include "nurbs/core/intersection_headers.h"

struct nu_curve;
struct nu_spline;
struct nu_surface;
struct nu_ccxd_eps;
struct nu_crvs_list;

// One pair of coinciding boundary pieces, in a ring. The pieces belong to
// the boundary curves, not to the element. sense: 1 the pieces run the
// same way, -1 opposite.
struct nu_srf_exel {
  nu_srf_exel* next;
  nu_srf_exel* prev;
  int edgeA;
  nu_spline* splineA;
  nu_spline* psplineA;
  int edgeB;
  nu_spline* splineB;
  nu_spline* psplineB;
  int sense;
};

// Appends an element to the ring *list (a null *list starts one); returns
// the element. Memory from nu_al_mem.
nu_srf_exel* nu_bld_srf_exel(nu_srf_exel** list, int edgeA, nu_spline* splineA, nu_spline* psplineA, int edgeB,
                             nu_spline* splineB, nu_spline* psplineB, int sense);
// Frees every element (never the pieces) and clears *list; null accepted.
void nu_db_srf_exel(nu_srf_exel** list);
// The element holding piece on side 0 (A) or 1 (B) with the given sense;
// null when none (also for a null list).
nu_srf_exel* nu_exe_f_bs(nu_srf_exel* list, const nu_spline* spline, int side, int sense);

// The domain [uv[0], uv[1]] x [uv[2], uv[3]] of the surface.
void nu_srf_dom_corners(const nu_surface* srf, double* uv);

// The four boundary curves and parameter lines of the surface (new, the
// caller's), null for a collapsed or empty edge. loop 0: edges 2 and 3 are
// reversed (a counter-clockwise loop); loop 1: edges 0 and 1 instead.
void nu_srf_bnd_crvs(nu_surface* srf, int loop, nu_curve** crvs, nu_curve** lines);

// Relative orientation of two surfaces: 1 same side, -1 opposite, 0 unknown.
// Non-analytic pairs compare their normals at the domain middles (1 or 0,
// 0 also when an evaluation fails); two planes compare their analytic
// normals (1 or -1); a cylinder, cone, sphere or torus first compares the
// orientation signs of both descriptions when both are set; else 0.
// *status is set from the description lookup.
int nu_q_srf2_same_side(nu_surface* A, nu_surface* B, int* status);

// Divides every existing curve (and its line at the same parameter) whose
// box holds the point within eps, whose ends are both farther than eps from
// it and on which the point lies within eps. Null entries are skipped.
void nu_bnd_crvs_split_pt(nu_curve** crvs, nu_curve** lines, const double* point, double eps);

// Divides a curve at parameter t keeping the curve record (one more piece);
// nothing when t is at an end or outside.
void nu_bnd_crv_div(nu_curve* crv, double t);

// 1 when the crossing c (of the ring it is in) of curves CA and CB should
// divide them: within max(tol, NU_tol_dist) of each other, away from all
// four ends, with A meeting B (md_A_to_B set) and not parallel, and no ring
// neighbour at the same place with a smaller |dist|. Else 0.
int nu_q_ccxd_split_ok(const nu_ccxd_eps* c, nu_curve* CA, nu_curve* CB, double tol);

// 1 when the point lies within eps of the end of a piece of one of the four
// curves: end receives that end (3 doubles), pend the end of the matching
// line piece (2 doubles). Null entries are skipped; 0 when none.
int nu_q_pt_cvs_bse(const double* point, double eps, nu_curve** crvs, nu_curve** lines, double* end, double* pend);

// 1 when the point lies within eps of the start of a curve of the list or
// of the end of any of its pieces; 0 otherwise (also for a null list).
int nu_q_pt_on_crvl_ends(const double* point, double eps, const nu_crvs_list* list);

// Builds the boundary curves of both surfaces (B's loop runs the other way
// when the relative sense is unknown, *sense then 1, else 0), divides them
// at each other's corners and crossings and returns the ring of coinciding
// pieces (null when none). The sixteen curves and the ring are the
// caller's, also on a status. *status: from the curve/curve intersection or
// the direction test (the ring built so far is returned).
nu_srf_exel* nu_xss_ovl_exe(nu_surface* A, nu_surface* B, nu_curve** crvsA, nu_curve** crvsB, nu_curve** linesA,
                            nu_curve** linesB, double eps, int* sense, int* status);

// Overlap curves of the header's two surfaces appended (as one-piece
// curves) to x_crvs_ov and touching points to x_pts (lists built when
// absent; the header owns them). 1 on success; 0 on a status (what was
// appended stays) or a null header.
int nu_xss_ovl_cvs(nu_xss_3d_header* header, double eps, int* status);
