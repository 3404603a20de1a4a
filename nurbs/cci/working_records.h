#pragma once
// The working records of the general surface/surface intersection: common
// normal points and their header, inactive points, span records and span
// pairs of the bispan header, the bispan tree nodes with their candidate
// lists, the vertex/edge coincidence data, and the builders and
// destroyers of these and of the segment rings of the segment header.
// The intersection points and the segment records themselves live with the
// result headers (nurbs/core/intersection_headers.h).
//
// Ownership: a ring is a circular list whose first two fields are next and
// prev, held through a head pointer (null: empty). Builders that take a ring
// append at its end and never set the caller's head: when the ring was
// empty the caller stores the returned record. Every record comes from the
// memory hooks; every destroyer accepts a null head or record, clears the
// caller's pointer and never touches surfaces, their nodes or knots (records
// only point to them). Nothing here reports to the error hook; no record is
// shared between threads.

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"

struct nu_biply;
struct nu_mmbox;
struct nu_ply;
struct nu_snode;
struct nu_surface;
struct nu_Hspsp;
struct nu_spA;

// A pair of points of the two surfaces whose normals are parallel to the
// line joining them.
struct nu_cnormd {
  nu_cnormd* next;
  nu_cnormd* prev;
  int kind;  // from the builder; never copied
  int V_id;
  double Va[3], Vb[3];
  double Na[3], Nb[3];  // unit normals of A at Va and of B at Vb
  double pVa[2], pVb[2];
  double uva[2], uvb[2];  // start parameters of the search that found it
  nu_mmbox* uvboxa;       // 2-D parameter boxes, owned; null until made
  nu_mmbox* uvboxb;
  int samedir;  // 1 when Na . Nb > 0
  double dist;  // (Vb - Va) . Na
};

// The global common-normal search of one intersection: status -1 none for
// this surface pair, 0 not run yet, 1 run (only then the ring is owned).
struct nu_cnormh {
  int status;
  nu_cnormd* cnorm0;
};

// A place where the two surfaces come close at a corner, an edge or a
// singular point of a span pair.
struct nu_inactd {
  nu_inactd* next;
  nu_inactd* prev;
  nu_spAspB* owner;
  int V_id;
  double Va[3], Vb[3];
  double pVa[2], pVb[2];
  double dist;  // |Vb - Va|
  int cornerA, edgeA, cornerB, edgeB;  // 0 to 3 of the span; -1 none
  int singA, singB;
  int type;  // 1 corner/corner, 2 corner/edge, 3 corner/interior, 4 edge/edge, 5 tangential
};

// One span of A with one span of B and everything found for the pair; the
// four rings are owned.
struct nu_spAspB {
  nu_spAspB* next;
  nu_spAspB* prev;
  nu_spA* owner;
  nu_snode* snodeB;
  int reserved;
  nu_xssd* xssd0;
  nu_cnormd* cnorm0;
  void* reserved0;  // never filled; freed as a plain ring
  nu_inactd* inact0;
  void* reserved1;
};

// One span of A inside a bispan header; its span pairs sorted by B's span
// (u knot, then v knot).
struct nu_spA {
  nu_spA* next;
  nu_spA* prev;
  nu_Hspsp* owner;
  nu_snode* snodeA;
  int reserved;
  nu_spAspB* spAspB0;
};

struct nu_xss_node;
struct nu_xss_ve;

// The working header of one surface/surface intersection; a local of the
// pipeline. The surfaces are borrowed, everything else owned.
struct nu_Hspsp {
  nu_surface* srfA;
  nu_surface* srfB;
  double eps;
  double ftol;
  nu_spA* spA0;  // sorted by A's span (u knot, then v knot)
  nu_xss_node* treeA;
  nu_xss_node* treeB;
  nu_xss_ve* ve;
  nu_cnormh* cnormh;
  nu_xssd* xssd0;  // points not yet given to a span pair
};

struct nu_xss_tnode;

// A node of a bispan tree. Edges of a span: 0 v-min, 1 u-max, 2 v-max,
// 3 u-min; corner i starts edge i.
struct nu_xss_node {
  int nu, nv;  // spans covered in u and v (1 and 1 for a leaf)
  int iu, iv;  // index of its first span in u and v
  nu_snode* snode;  // lower-left span
  int id;    // creation order, from 1
  int mark;  // box-overlap mark, 0 outside the preparation
  nu_xss_node* parent;
  nu_xss_node* left;
  nu_xss_node* right;
  nu_mmbox* box;    // 3-D, owned
  nu_biply* biply;  // a leaf's Bezier data, owned; null otherwise
  nu_ply* eply[4];  // a leaf's edge pieces; shared with the neighbour leaf
  int eown[4];      // 1 when this leaf frees eply[i]
  double* corner[4];  // the patch's corner control points (in biply; not owned)
  nu_xss_tnode* tnode0;  // null-ended list of candidate leaves
};

// A leaf of the other tree that may meet this leaf (null-ended list).
struct nu_xss_tnode {
  nu_xss_tnode* next;
  nu_xss_tnode* prev;
  nu_xss_node* node;
  nu_csxd_eps* ecsx[4];  // crossings of edge i with the other leaf's patch; owned
};

// Point on a curve (an edge) found for a vertex.
struct nu_poncrv {
  int at_knot;
  double s;
  double S[3];
  double dS;
  int perp;
  double t;
  double T[3];
  double dT;
};

// Point on a surface found for a vertex.
struct nu_ponsrf {
  int at_u_knot;
  double u;
  nu_poncrv at_u;
  int at_v_knot;
  double v;
  nu_poncrv at_v;
  int perp;
  double uv[2];
  double P[3];
  double dP;
};

// The levels of the vertex/edge data: u knots of A, v knots of A, u knots
// of B (each ring sorted by its shared knot value).
struct nu_ve_knot {
  void* parent;
  nu_ve_knot* prev;
  nu_ve_knot* next;
  const double* knot;
  void* child;  // ring of the next level (nu_ve_knot, or nu_ve_vb under UB)
};

// The last level, v knots of B: the coincidence data of one vertex pair.
// flags: fourteen 2-bit query states, 0 not computed, 1 computed.
struct nu_ve_vb {
  void* parent;
  nu_ve_vb* prev;
  nu_ve_vb* next;
  const double* knot;
  int flags;
  nu_ponsrf* VAonSB;
  nu_ponsrf* VBonSA;
  nu_poncrv* VAonEB[2];
  nu_poncrv* VBonEA[2];
  nu_ccxd_eps* EAxEB[2][2];
  nu_ccxd_eps* EBxEA[2][2];
};

// Vertex/edge data while exceptional bispans are examined.
struct nu_xss_ve {
  nu_ve_knot* UA0;
  nu_ve_vb* current;  // not owned: a member of the tree below UA0
};

// ---- segment rings of the segment header ----------------------------------

// A point segment over the point ring xssd0 (taken over; xssd1 its last
// point) with the side states, appended to ring (a ring of one when ring is
// null). Returns the new segment.
nu_xss_ptseg* nu_bld_xss_ptseg(nu_xss_ptseg* ring, nu_xssd* xssd0, nu_xssd* xssd1, int lhsA, int rhsA,
                               int lhsB, int rhsB);
// A curve segment appended to ring; the three curves (pcrvA and pcrvB may
// be null) are taken over. Returns the new segment.
nu_xss_crvseg* nu_bld_xss_crvseg(nu_xss_crvseg* ring, int V_id0, int V_id1, nu_ob* crv, nu_ob* pcrvA,
                                 nu_ob* pcrvB, int tan0, int tan1, int lhsA, int rhsA, int lhsB, int rhsB);
// A reference point appended to ring; the points and parameter pairs are
// copied (null vectors give zeros). Returns the new point.
nu_xss_refpt* nu_bld_xss_seg_refpt(nu_xss_refpt* ring, int V_id, const double* Va, const double* Vb,
                                   const double* uva, const double* uvb, double dist, int ptype);

// Frees every point of the ring and clears *ring.
void nu_db_xssdl(nu_xssd** ring);
// Unlinks *seg from its ring, frees its point ring and the segment; clears
// *seg. The caller's head of that ring must be moved first when it named
// this segment.
void nu_db_xss_ptseg(nu_xss_ptseg** seg);
// Frees every point segment with its points; clears *ring.
void nu_db_xss_ptsegl(nu_xss_ptseg** ring);
// Frees every curve segment with its three curves; clears *ring.
void nu_db_xss_crvsegl(nu_xss_crvseg** ring);
// Frees every reference point; clears *ring.
void nu_db_xss_refptl(nu_xss_refpt** ring);
// Frees the point segments, curve segments and reference points of the
// header and clears its three heads; the surfaces are left alone. A null
// header does nothing.
void nu_db_Hsegs_contents(nu_xss_header* header);
// The contents as above, then the header record; clears *header.
void nu_db_Hsegs(nu_xss_header** header);

// ---- common-normal points ----------------------------------------------------

// A zeroed common-normal point linked between next and prev (a ring of one
// when both are null): boxes null, kind 0, V_id -1, samedir 0, dist -1.
nu_cnormd* nu_bld_cnormd(nu_cnormd* next, nu_cnormd* prev);
// A fresh point appended to the header's ring (or made its ring). Null
// header: null.
nu_cnormd* nu_add_cnormd(nu_cnormh* header);
// The same for a ring held by *head (null head: null).
nu_cnormd* nu_add_cnormd_refd(nu_cnormd** head);
// A point with these values appended to ring (null vectors give zeros);
// dist (Vb - Va) . Na, samedir Na . Nb > 0; boxes null.
nu_cnormd* nu_bld_cnorm_data_rec(nu_cnormd* ring, int kind, int V_id, const double* Va, const double* Vb,
                                 const double* Na, const double* Nb, const double* pVa, const double* pVb,
                                 const double* uva, const double* uvb);
// Copies V_id, points, normals, parameter pairs, samedir and dist (never
// kind or the links) from source to target; both get their parameter
// boxes when lacking (empty 2-D boxes) and target's box bounds are set to
// source's. Null arguments do nothing.
void nu_copy_cnormd(const nu_cnormd* source, nu_cnormd* target);
// Frees every point with its boxes; clears *ring.
void nu_db_cnorml(nu_cnormd** ring);
// When the header has no common-normal header yet, makes one with an empty
// ring and status 0 for the surface pairs with a global common-normal
// search (cylinder/cylinder, cylinder/cone, cone/cone; sphere with plane,
// planar quadrilateral, cylinder, cone or sphere; torus with those or
// torus; either order), -1 for the others. A second call keeps the first.
void nu_Hspsp_cnormh_init(nu_Hspsp* H);

// ---- inactive points, span records, span pairs --------------------------------

// A zeroed inactive point owned by pair, appended to ring; corners and
// edges -1. Returns it.
nu_inactd* nu_bld_inactd(nu_inactd* ring, nu_spAspB* owner);
// Frees every inactive point; clears *ring.
void nu_db_inactdl(nu_inactd** ring);
// A span record for snodeA appended to ring, owned by H.
nu_spA* nu_bld_spA(nu_spA* ring, nu_Hspsp* owner, nu_snode* snodeA);
// A span pair of owner's span with snodeB appended to ring; its rings empty.
nu_spAspB* nu_bld_spAspB(nu_spAspB* ring, nu_spA* owner, nu_snode* snodeB);
// Frees every span pair with its four rings; clears *ring.
void nu_db_spAspBl(nu_spAspB** ring);
// Frees every span record with its span pairs; clears *ring.
void nu_db_spAl(nu_spA** ring);

// ---- tree nodes, candidates, vertex/edge data --------------------------------

// A candidate record naming node, appended at the end of the null-ended
// list *head (made its first record when empty). Returns it.
nu_xss_tnode* nu_bld_xss_tnode(nu_xss_tnode** head, nu_xss_node* node);
// Frees the null-ended list with every edge crossing ring; clears *head.
void nu_db_xss_tnodel(nu_xss_tnode** head);
// Frees a tree: every node with its box, owned edge pieces, Bezier data and
// candidate list with its edge crossing rings; clears *root.
void nu_xss_db_tree(nu_xss_node** root);
// Frees every level record of the vertex/edge data with each vertex pair's
// point and crossing data, then the record; clears *ve.
void nu_xss_db_ve(nu_xss_ve** ve);

// Frees the span records with all their pairs, both trees, the vertex/edge
// data, the undistributed points and the common-normal header (its ring
// only when its status is 1); clears those fields. Null does nothing.
void nu_db_Hspsp_contents(nu_Hspsp* H);

// ---- span pair lookup ------------------------------------------------------------

// Finds or makes the span pair of A's span snodeA and B's span snodeB in
// the header: the span record of snodeA in H->spA0 (ring sorted ascending
// by the span's u knot value, then v), then the pair of snodeB in its ring
// (sorted the same way by B's span). New records are linked in their sorted
// place, becoming the head when they sort first; they belong to the header
// and go with nu_db_Hspsp_contents. Spans are matched by node identity.
// *out gets the pair (null when H, a node or out is null). Cost: linear in
// the two rings.
void nu_xss_find_AB(nu_Hspsp* H, nu_snode* snodeA, nu_snode* snodeB, nu_spAspB** out);
