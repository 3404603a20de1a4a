#pragma once
// The vertex/edge data of a surface/surface intersection: where the
// coincidences of a corner, edge or span of a span of A with one of a span
// of B are cached, so that neighbouring span pairs, and the second pass over
// B's edges, reuse what the first computed.
//
// A record is reached through four levels keyed by one knot each (u of A, v
// of A, u of B, v of B), compared by identity: a surface shares one double
// among equal knots. Each level is a ring sorted by the knot's address, so
// a search stops at the first larger key. An element's key folds the knots
// of closed directions and collapsed sides onto the surface's canonical
// ones, so every span touching a seam or a pole reaches the same record.
//
// None of these report errors; they may run on one thread per header.

#include "nurbs/cci/working_records.h"

struct nu_surface;
struct nu_snode;

// The key of one element of a span: its two knots, and the parameter
// direction of an edge (0 for edges 0 and 2, running in u; 1 for edges 1
// and 3); 0 for a corner or the span.
struct nu_ve_key {
  const double* u;
  const double* v;
  int dir;
};

// Query states kept in nu_ve_vb::flags, two bits each (0 not computed, 1
// computed; a computed entry may hold null). Add the direction of the edge
// to the VAonEB and VBonEA states, and 2 * (direction of the A edge) + the
// direction of the B edge to the edge/edge states.
enum {
  NU_VE_Q_VASB = 0,
  NU_VE_Q_VBSA = 1,
  NU_VE_Q_VAEB = 2,
  NU_VE_Q_VBEA = 4,
  NU_VE_Q_EAEB = 6,
  NU_VE_Q_EBEA = 10,
};

// The key of corner (0 to 3) of the span at node of srf: the corner's knots
// (corner 0 (u0, v0), 1 (u1, v0), 2 (u1, v1), 3 (u0, v1)); a last knot of a
// closed or periodic direction becomes the first; a corner on a collapsed
// minimum side becomes the surface's first corner, one on a collapsed u
// maximum takes the first v, one on a collapsed v maximum the first u.
// node must be a span node of srf. Constant time.
void nu_ve_vertex_key(const nu_surface* srf, const nu_snode* node, int corner, nu_ve_key* key);

// The key of edge (0 to 3) of the span at node of srf: edges 0 and 3 keyed
// by (u0, v0), edge 1 by (u1, v0), edge 2 by (u0, v1), folded over closed
// directions as above; an edge lying on a collapsed side takes the first
// knot along it. Constant time.
void nu_ve_edge_key(const nu_surface* srf, const nu_snode* node, int edge, nu_ve_key* key);

// The key of the span at node itself: (u0, v0), unfolded. Constant time.
void nu_ve_span_key(const nu_snode* node, nu_ve_key* key);

// The record of element a of A's span with element b of B's span. make 0
// only finds: null when a level is missing (the header's current record
// then stays as it was). make 1 also makes the missing levels and the
// record (every state 0, all data null), making the header's data record
// when it has none. A found or made record becomes the header's current
// one; the search starts from the current record's path, reusing the levels
// whose keys match. H must not be null. Linear in the ring lengths walked.
nu_ve_vb* nu_ve_find(nu_Hspsp* H, const nu_ve_key* a, const nu_ve_key* b, int make);

// The state of query flag (NU_VE_Q_... plus offsets) of record.
int nu_ve_q_flag(const nu_ve_vb* record, int flag);
// Marks query flag of record computed.
void nu_ve_set_flag(nu_ve_vb* record, int flag);
