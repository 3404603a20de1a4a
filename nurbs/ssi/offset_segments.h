#pragma once
// Contact segments of an offset-surface intersection: the fillet code
// intersects two offset surfaces of two base surfaces (the same
// parametrisation) and needs, along each intersection curve, the matching
// points and unit tangents on the base surfaces (the centre curve of a
// rolling ball and its two contact rails). The general intersection runs
// up to the point segments; every point segment becomes one or more
// segments of contact points, cut where the curve or either contact
// tangent turns abruptly at a bispan boundary.
//
// Rings are circular lists whose first two fields are next and prev, held
// by a head pointer. Records come from the memory hooks; destroyers accept
// null and clear the caller's pointer. Surfaces named by the header are
// borrowed. Plain calls on the caller's thread; current nodes move.

#include "nurbs/core/intersection_headers.h"

struct nu_Hspsp;
struct nu_snode;
struct nu_spline;
struct nu_surface;

// A contact point's data on one base surface.
struct nu_xood_pdat {
  nu_snode* node;
  double pV[2];
  double dpV[2];
  double P[3];  // the base surface's point at pV
  double T[3];  // unit tangent of the base along dpV (du Su + dv Sv)
  int sing, udir, vdir, pc_on_s, lhs, rhs;
};

// One point of a contact segment.
struct nu_xood {
  nu_xood* next;
  nu_xood* prev;
  int kind;
  int V_id, ss_tan, s_e_i;
  double V[3];
  double dV[3];
  int m_seg;
  nu_xood_pdat pdA, pdB;
};

// One contact segment: its point ring (owned) in curve order, the side
// values of the point segment it came from, and slots the fillet code
// fills (owned, freed with the segment).
struct nu_xoo_seg {
  nu_xoo_seg* next;
  nu_xoo_seg* prev;
  nu_xood* xood0;
  nu_xood* xood1;  // the last point, a member of the ring
  int lhsA, rhsA, lhsB, rhsB;
  int spare0, spare1;
  nu_spline* rail[5];
  nu_surface* srf;
};

// The offset-intersection header (the caller's).
struct nu_xoo_header {
  nu_surface* baseA;  // contact points are evaluated on the bases
  nu_surface* baseB;
  nu_surface* srfA;  // the surfaces intersected
  nu_surface* srfB;
  double eps;
  double ftol;
  nu_xoo_seg* oseg0;
};

// Intersects h->srfA with h->srfB with eps = max(h->eps, NU_tol_dist) up to
// the point segments, filling the caller's bispan and segment headers
// (left filled: free them with nu_db_Hspsp_contents and
// nu_db_Hsegs_contents), and appends one ring of contact segments per
// point segment to h->oseg0. *flag is the point identifier counter of the
// stages. *err 0, or the status of the first stage that failed (segments
// appended before stay). Surfaces that cannot meet give nothing.
void nu_xoo_segs(nu_xoo_header* h, int* flag, nu_Hspsp* Hspsp, nu_xss_header* Hsegs, int* err);

// The contact segments of one point segment (null for a segment without
// points): its points converted in order into one segment with its four
// sides, then cut wherever two copies of one point at a bispan boundary
// (same V_id, an end followed by a start) carry a tangent of the curve or
// of either base that turns by more than the parallel tolerance.
nu_xoo_seg* nu_pseg_to_oseg(nu_surface* baseA, nu_surface* baseB, const nu_xss_ptseg* seg);

// A new one-point ring converted from x (nu_copy_xd_to_od).
nu_xood* nu_xssd_to_xood(nu_surface* baseA, nu_surface* baseB, const nu_xssd* x, int kind);
// Fills target from x (identifier, codes, point, direction, per surface
// the span, parameters and their direction, flags and sides), kind, m_seg
// 0, and per base its point and unit tangent at x's parameters; makes
// target a one-point ring.
void nu_copy_xd_to_od(nu_surface* baseA, nu_surface* baseB, const nu_xssd* x, nu_xood* target, int kind);
// Links the ring points before the head of *ring (at its end), or makes it
// the ring when *ring is null.
void nu_xood_insert(nu_xood** ring, nu_xood* points);
// A new segment over xood0 (xood1 its last point) appended to ring (a ring
// of one when null), the spare ints 0 and the surface slot null; the five
// rail splines (any null) are taken over. Returns it.
nu_xoo_seg* nu_bld_xoo_seg(nu_xoo_seg* ring, nu_xood* xood0, nu_xood* xood1, int lhsA, int rhsA, int lhsB,
                           int rhsB, nu_spline* const* rails);
// Frees every point; clears *ring.
void nu_db_xoodl(nu_xood** ring);
// Unlinks the segment from its ring, frees its points, rails and surface,
// then the segment; clears *seg. The caller moves a ring head naming it.
void nu_db_xoo_seg(nu_xoo_seg** seg);
// Frees every segment; clears *ring.
void nu_db_xoo_segl(nu_xoo_seg** ring);
