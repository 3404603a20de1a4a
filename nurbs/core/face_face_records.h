#pragma once
// The records of face/face intersection data: intersection points
// (nu_ffxd) in a ring per pair of faces (nu_fAfBxd), the pairs in a ring
// under one head (nu_ffxdh); tedge-list records (nu_tedl), one ring per
// face of a pair walked in step; spline triples (nu_ffxdl) that become
// tedge lists. Plain records from the memory hooks; destroyers accept null
// and clear the caller's pointer. Vertex ids are small positive ints from
// a counter the caller owns. The operations on them: nurbs/brep.

struct nu_face;
struct nu_tedge;
struct nu_spline;

// One intersection point of a face pair.
struct nu_ffxd {
  nu_ffxd* next;
  nu_ffxd* prev;
  int vid_a, vid_b;  // vertex id as seen from face A and from face B
  double P[3];
  double dir[3];     // unit direction of the intersection curve
  int kind;          // < 0 a piece starts here (runs along dir), > 0 one ends; 2 ordinary, 3 singular
  int ptype;         // contact: 0 transversal, the tangency code, 2 end of an overlap
  double uv_a[2], uv_b[2];
  double duv_a[2], duv_b[2];  // dir in the parameter plane of face A and of face B
  int rev_a, rev_b;           // a tedge through the point on that face needs its pcurve reversed
  nu_tedge* te_a;             // boundary tedge of face A holding the point, or null
  nu_tedge* te_b;
  double t_a, t_b;            // the point's parameter on te_a and te_b
  int on_a, on_b;             // nonzero (1 or -1) when the point lies on te_a / te_b
};

// One face pair with its ring of points.
struct nu_fAfBxd {
  nu_fAfBxd* next;
  nu_fAfBxd* prev;
  nu_face* faceA;
  nu_face* faceB;
  nu_ffxd* points;  // null when none
};

// The ring of face pairs, sorted by face identity, the smallest first.
struct nu_ffxdh {
  nu_fAfBxd* first;
};

// One piece of a face/face intersection on one face: the new tedge (owned)
// with the data of its two ends.
struct nu_tedl {
  nu_tedl* next;
  nu_tedl* prev;
  int vid_start, vid_end;
  int on_start, on_end;      // on-edge flags of the ends
  nu_tedge* tedge;
  int kind_start, kind_end;  // contact codes of the ends
  int side, side2;
  nu_tedge* te_start;        // boundary tedge holding the start point, or null
  double pe_t_start;         // its parameter on te_start's pedge
  double t_start;            // on te_start's 3-D edge
  double tw_t_start;         // on the pedge of te_start's twin
  double tw_uv_start[2];     // (u, v) there
  nu_tedge* te_end;
  double pe_t_end;
  double t_end;
  double tw_t_end;
  double tw_uv_end[2];
};

// A spline triple: a piece as a 3-D spline and its two parameter-space
// splines, singly linked, newest first. The splines are owned.
struct nu_ffxdl {
  nu_ffxdl* next;
  nu_spline* edge;
  nu_spline* pcrv_a;
  nu_spline* pcrv_b;
  int vid_start, vid_end;
  int kind_start, kind_end;
  int side, side2;  // of the face A tedge; the face B tedge gets their negatives
  int gcon;
  double e_tol;
  double pe_tol_a, pe_tol_b;
};

// A copy of fields (its links ignored) inserted before next, or a ring of
// one.
nu_ffxd* nu_bld_ffxd(nu_ffxd* next, const nu_ffxd& fields);
// Frees every record of the ring (or chain) holding *first.
void nu_db_ffxdl(nu_ffxd** first);
// A pair inserted before next, or a ring of one.
nu_fAfBxd* nu_bld_fAfBxd(nu_fAfBxd* next, nu_face* faceA, nu_face* faceB, nu_ffxd* points);
// Frees the pair's point ring and the pair (unlinked from its ring).
void nu_db_fAfBxd(nu_fAfBxd** record);
void nu_db_fAfBxdl(nu_fAfBxd** first);
nu_ffxdh* nu_bld_ffxdh(nu_fAfBxd* first);
// Frees every face pair and the head: 0; 1 for a null argument.
int nu_db_ffxdh(nu_ffxdh** head);

// A tedge-list record: a ring of one, every other field zero.
nu_tedl* nu_bld_tedl();
// Unlinks and frees every record of the ring holding *ring and deletes
// each record's tedge (nu_db_te); *ring ends null. Null does nothing.
void nu_db_tedl(nu_tedl** ring);
