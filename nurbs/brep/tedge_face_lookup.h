#pragma once
// Look-ups in tedge/face intersection data (core/tedge_face_records.h) and
// the pass that makes the two data sets of one Boolean agree at shared
// vertices. Look-ups answer null (or 0) instead of failing; none of them
// allocates or reports through the error hook.

#include "nurbs/core/tedge_face_records.h"

// The entry of the tedge (of its twin when the tedge holds no edge of its
// own but has a twin), or null. The walk stops at the first entry whose
// tedge follows it in identity order. Linear in the entry count.
nu_tefxde* nu_tefxde_find(nu_tedge* te, nu_tefxdh* head);

// The point of the tedge's entry nearest the tedge's end (end 0) or start
// (any other value) as the tedge runs in its face: along increasing t when
// its face's flipnorm equals its revedge, else against it. Null when there
// is no head, entry or point.
nu_tefxdp* nu_tefxdp_find_end(int end, nu_tedge* te, nu_tefxdh* head);

// The point's first face record for the face; on a surface closed or
// periodic in u or v (a nonzero form) its uv must also lie within
// NU_tol_knot of uv in each coordinate, which tells apart the two sides of
// a seam. Null when none matches or an argument is null.
nu_tefxd* nu_tefxd_find(nu_face* face, const double* uv, nu_tefxdp* point);

// The reciprocal point: on the boundary tedge of the point's first record,
// in the other set, the first point whose t lies within NU_tol_knot of that
// record's bt, provided its own first record's bt lies within
// 1000 NU_tol_knot of the point's t and one of its records lies on te; that
// record becomes the point's first (the ring is rotated). Null otherwise.
nu_tefxdp* nu_tefxdp_find(nu_tedge* te, nu_tefxdp* point, nu_tefxdh* other);

// The vertex id of the vertex V where tedge A (point pA) ends and tedge B
// (point pB) starts: pA's vid, else pB's, else the first nonzero vid met
// at V rotating backwards from A through the twins around V and, only when
// that rotation ends at an open boundary, forwards from B. 0 when none is
// known or when A is B or pA is pB. Linear in the tedges around V times
// the entry count.
int nu_find_V_id(nu_tedge* A, nu_tefxdp* pA, nu_tedge* B, nu_tefxdp* pB, nu_tefxdh* head);

// For every point of either set that lies on an end of its own tedge's
// edge and whose records lie within NU_tol_dist of an end of a boundary
// tedge of the other shell, every point of the other set within NU_tol_dist
// of it in 3-D snaps its t to the nearer end of its tedge's edge and the
// boundary parameters of its records on the first tedge's face snap to
// their edge ends (upper ends on ties). Two passes, the second with the
// sets exchanged; an empty first set ends the whole operation. Quadratic
// in the point counts.
void nu_tefxhs_consistent(nu_tefxdh* set1, nu_tefxdh* set2);
