#pragma once
// Coincidences of the corners and edges of two leaves of the bispan trees,
// cached in the header's vertex/edge data (vertex_edge_lookup.h) so that
// every span pair touching a corner or edge, and the second pass over B's
// edges, reuses what was computed once. LA is a leaf of tree A, LB one of
// tree B, both with Bezier data (biply, corners, edge pieces).
//
// Each query looks its record up without making it; a computed entry is
// returned as stored. Otherwise it computes: nothing found marks an
// existing record computed with null data and returns null; something found
// makes the record, stores a copy (owned by the data, freed with
// nu_xss_db_ve) and marks it computed. Returned data belongs to the
// vertex/edge data. A service's status ends the query with null and that
// status in *status. One thread per header.

#include "nurbs/cci/working_records.h"
#include "nurbs/project/point_on_patches.h"

// Corner c of LA on edge j of LB within eps: only when the corner passes
// the cap screening of the edge span (nothing looked up otherwise); found
// when the nearest end lies within eps, or a perpendicular foot does.
// Stored in VAonEB[direction of j].
const nu_poncrv* nu_xss_exbi_vaeb(nu_Hspsp* H, nu_xss_node* LA, int c, nu_xss_node* LB, int j, double eps,
                                  int* status);
// Corner c of LB on edge i of LA: the twin, stored in VBonEA[direction of i].
const nu_poncrv* nu_xss_exbi_vbea(nu_Hspsp* H, nu_xss_node* LB, int c, nu_xss_node* LA, int i, double eps,
                                  int* status);

// Corner c of LA on LB's patch within eps: the point-on test of the patch's
// analytic type (plane, cylinder, cone, sphere, torus, planar
// quadrilateral), else the span test fed with the corner's results on LB's
// four edges. Found when a knot-line hit qualifies as above or the point
// settles on the patch within eps. Stored in VAonSB.
const nu_ponsrf* nu_xss_exbi_vasb(nu_Hspsp* H, nu_xss_node* LA, int c, nu_xss_node* LB, double eps, int* status);
// Corner c of LB on LA's patch: the twin, stored in VBonSA.
const nu_ponsrf* nu_xss_exbi_vbsa(nu_Hspsp* H, nu_xss_node* LB, int c, nu_xss_node* LA, double eps, int* status);

// Edge i of LA against edge j of the candidate tB's leaf (tB in LA's list):
// when the span across B's edge j is a candidate of LA listed before tB,
// the edges were met before and only the stored answer is returned (an
// existing uncomputed entry becomes computed with null). Otherwise the
// edges' intersection within NU_tol_dist + eps (s on A's edge, t on B's),
// fed with the four corner/edge results; a non-empty ring is stored in
// EAxEB[direction of i][direction of j]; an empty one leaves the record
// untouched (null).
nu_ccxd_eps* nu_xss_exbi_eaeb(nu_Hspsp* H, nu_xss_node* LA, int i, nu_xss_tnode* tB, int j, double eps,
                              int* status);
// Edge j of LB against edge i of LA for the second pass: looked up only. A
// computed EBxEA entry is returned; otherwise it is marked computed and,
// when the first pass computed EAxEB, that ring moves over with s and t, A
// and B exchanged (s then on B's edge). Null without a record.
nu_ccxd_eps* nu_xss_exbi_ebea(nu_Hspsp* H, nu_xss_node* LB, int j, nu_xss_node* LA, int i);

// Conversions between the cached records and the point-on tests' records.
void nu_poncrv_from_hit(const nu_pt_on_hit* hit, nu_poncrv* out);
void nu_hit_from_poncrv(const nu_poncrv* in, nu_pt_on_hit* hit);
void nu_srf_hit_from_ponsrf(const nu_ponsrf* in, nu_srf_hit* hit);
