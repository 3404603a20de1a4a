#pragma once
// The lower levels of the boundary representation: a face (NU_FACE) is a
// surface trimmed by a ring of boundaries (NU_BOUNDARY), the first one
// outer; a boundary is a ring of trimmed edges (NU_TEDGE), each pairing a
// 2-D curve in the face surface's parameters (the pedge) with a 3-D edge
// held by it or by its twin on the neighbouring face. A shell (core/parts.h)
// is a ring of faces. Every level owns what it holds; a tedge owns neither
// its twin nor its ring neighbours. Every ring is circular through next and
// prev; a ring of one points to itself.
//
// The builders create the objects through nu_create and link them; they do
// not check allocation results. The destroyers accept null pointers and
// null records. Nothing here reports through the error hook.

#include "nurbs/core/box_record.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parts.h"

struct nu_sub_str;
struct nu_surface;
struct nu_boundary;
struct nu_face;

struct nu_tedge {
  int id;  // NU_TEDGE_ID
  nu_tedge* next;
  nu_tedge* prev;
  nu_boundary* owner;
  nu_ob* edge;  // 3-D edge (a one-parameter object) held by this tedge, or null
  double e_tol;
  int revedge;  // 1 runs against the edge's parameter (pedge t = -edge t), else 0
  int gcon;     // continuity across the twin, -2 .. 2; -1 not known
  nu_ob* pedge; // the edge in the surface's (u, v) parameters, dimension 2
  int mono;
  double pe_tol;
  nu_tedge* twin;
  unsigned long long serial;  // creation order (nu_next_serial); the identity ordered rings sort by
};

struct nu_boundary {
  int id;  // NU_BOUNDARY_ID
  nu_boundary* next;
  nu_boundary* prev;
  nu_face* owner;
  int btype;  // 0 outer (counter-clockwise), 1 inner (clockwise), -1 unclassified, -2 closed loop
  nu_tedge* te0;
  nu_mmbox* box;  // two-dimensional, in the surface's parameters
};

struct nu_face {
  int id;  // NU_FACE_ID
  nu_face* next;
  nu_face* prev;
  nu_shell* owner;
  nu_surface* srf;
  int flipnorm;  // 1 when the face's normal is the surface's reversed
  int ftype;
  nu_sub_str* sub;
  nu_boundary* ob;  // first boundary, the outer one
  nu_mmbox* box;    // in the surface's dimension
  unsigned long long serial;  // creation order (nu_next_serial); the identity ordered rings sort by
};

// Identity order of tedges and of faces, which working rings keyed by a
// record are sorted by: the creation serial, then the address for records
// made outside the class layer (serial 0). Records never move, so the order
// of two records is fixed for their lifetime and does not depend on where
// the allocator put them.
template <class Record>
bool nu_identity_before(const Record* a, const Record* b)
{
  const unsigned long long sa = a ? a->serial : 0, sb = b ? b->serial : 0;
  if (sa != sb) return sa < sb;
  return reinterpret_cast<unsigned long long>(a) < reinterpret_cast<unsigned long long>(b);
}

// A tedge linked before next (between prev and next, after prev alone, or
// a ring of one), owned by owner, with the given fields; a given twin and
// the new tedge point at each other. Takes over edge and pedge.
nu_tedge* nu_bld_te(nu_tedge* next, nu_tedge* prev, nu_boundary* owner, nu_ob* edge, double e_tol,
                    int revedge, int gcon, int mono, nu_ob* pedge, double pe_tol, nu_tedge* twin);
// A boundary linked as above holding the tedge ring (each tedge gets it as
// owner); box null.
nu_boundary* nu_bld_bnd(nu_boundary* next, nu_boundary* prev, nu_face* owner, int btype, nu_tedge* tedges);
// A face linked as above holding the surface and the boundary ring (each
// boundary gets it as owner); box and sub-structures null.
nu_face* nu_bld_face(nu_face* next, nu_face* prev, nu_shell* owner, nu_surface* srf, int flipnorm,
                     int ftype, nu_boundary* boundaries);
// A shell linked as above holding the face ring (each face gets it as
// owner); box null.
nu_shell* nu_bld_sh(nu_shell* next, nu_shell* prev, nu_part* owner, int outer, nu_face* faces);

// nu_delete of the record; *p becomes null.
void nu_db_te(nu_tedge** te);
void nu_db_bnd(nu_boundary** bnd);
void nu_db_face(nu_face** face);
// Deletes every member of the ring from first along next until the walk
// returns to first, clearing each member's links before its nu_delete; the
// caller's pointer is not changed. Null: nothing.
void nu_db_face_l(nu_face* first);
void nu_db_te_l(nu_tedge* first);

// The tedge's own 3-D edge, else its twin's, else null (null for null).
nu_ob* nu_edge_of_te(const nu_tedge* te);
// The face that owns the tedge's boundary; null when either link is missing.
nu_face* nu_face_of_te(const nu_tedge* te);
// The tedge's pedge; the face's surface (null for null).
nu_ob* nu_pedge_of_te(const nu_tedge* te);
nu_surface* nu_srf_of_face(const nu_face* face);

// The display slot of faces (defined with the face class): each boundary,
// then the face's iso-curves; -1 when any display failed or face is not a
// face.
int nu_display_face(nu_ob* face);
