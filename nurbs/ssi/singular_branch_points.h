#pragma once
// Intersection data points at a pole: where an edge crossing meets an
// inactive point that is singular on one surface or on both, the curves
// through the singular point are seeded by one data point per transversal
// branch leaving it (singular_points.h finds the branches).
//
// Every point carries the given span pair (may be null) and V_id, ss_tan 0,
// m_seg 0, and s_e_i -2 where its curve starts at the pole or 2 where it
// ends there, with dV the direction of travel along the curve (the unit
// of NB x NA away from the pole) and the parameter directions signed
// alike. A branch is used when it is transversal (cross not 0), of the
// expected kind, not degenerate, and the singular surface's tangency
// function changes sign across it; a branch whose direction repeats one
// already built with the same start/end sense (cosine above
// NU_tol_parall) is skipped. Branch-finder errors leave what was built.
// Points come from the memory hooks in a ring the caller owns. The
// surfaces' current nodes move. Cost: one branch search per
// representation of the regular point (up to four).

struct nu_snode;
struct nu_spAspB;
struct nu_surface;
struct nu_xssd;

// which 1: A is singular on its edge edgeG (0 to 3), B regular at uvR in
// the span at nodeR; which 0: the reverse. V is the regular surface's
// point at uvR. The branches are looked for from every span of the
// regular surface touching uvR (nu_equiv_uv_nodes); each point's datum on
// the regular surface holds that span and parameters, on the singular
// surface the span holding the branch's parameters, with sing 1 there.
// Returns the ring, or null when no branch qualifies or nothing could be
// evaluated (an allocation failure returns what was built).
nu_xssd* nu_bld_xssd_sing1(int which, nu_surface* A, nu_surface* B, nu_snode* nodeR, int edgeG, const double* uvR,
                           nu_spAspB* pair, int V_id);

// A's edge edgeA and B's edge edgeB collapse to one common point: V is the
// mid-point of the two surfaces' poles (each evaluated at the corner of
// its domain on that edge). Both data of every point hold the span holding
// the branch's parameters, with sing 1 on both surfaces: the point is
// singular on each of them. Returns the ring, or null when no branch
// qualifies.
nu_xssd* nu_bld_xssd_singAB(nu_surface* A, nu_surface* B, int edgeA, int edgeB, nu_spAspB* pair, int V_id);
