#pragma once
// Spline triples (nu_ffxdl, core/face_face_records.h): pieces of a
// face/face intersection as a 3-D spline with its two parameter-space
// splines, pushed onto a singly linked list, merged where one piece
// continues another, and turned into the paired tedge lists of the two
// faces. Records come from the memory hooks; the splines pass into the new
// curves. Nothing reports a status; null arguments do nothing.

#include "nurbs/core/face_face_records.h"

// A new triple with these fields pushed at the front of *head (its splines
// are taken over); returns it.
nu_ffxdl* nu_ffxdl_add_bs(nu_spline* edge, nu_spline* pcrv_a, nu_spline* pcrv_b, int vid_start, int vid_end,
                          int kind_start, int kind_end, int side, int side2, int gcon, double e_tol, double pe_tol_a,
                          double pe_tol_b, nu_ffxdl** head);

// Merges the pieces that continue one another and returns the list. X
// continues Y when Y's vid_end is X's vid_start, Y's kind_end and X's
// kind_start are 0, the pcurve ends of Y meet the pcurve starts of X within
// 1e-10 on both faces, and the three splines of each agree pairwise in
// degree and rationality; X's splines are then joined onto Y's
// (nu_bs_merge), Y takes X's vid_end and kind_end, and X is freed. The list
// is combined from its end, so a list without any merge comes back
// reversed. Null gives null. Quadratic in the list length.
nu_ffxdl* nu_ffxdl_reorder(nu_ffxdl* list);

// Consumes the list: every triple becomes two new twin tedges (revedge 0,
// no owner, mono 0, the triple's gcon and e_tol; the face A tedge holds a
// new 3-D curve of the edge spline and a pcurve of pcrv_a with pe_tol_a,
// the face B tedge no edge and a pcurve of pcrv_b with pe_tol_b) and two
// tedge-list records (vids and kinds of the triple, side and side2 on face
// A, their negatives on face B), each made the new head of its ring, so
// the rings come out in the reverse order of the list.
void nu_ffxdl_to_tedl(nu_ffxdl* list, nu_tedl** ringA, nu_tedl** ringB);
