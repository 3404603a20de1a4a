#pragma once
// Tedge lists of a face/face intersection (nu_tedl, core/face_face_records.h):
// rings of new tedges, one ring on face A and one on face B walked in step
// (the n-th records of both describe one piece; the face A tedge holds the
// 3-D edge). Building a record, reversing a piece, filling the end data of
// each piece from the face pair's intersection points and orienting the
// pcurves. Nothing reports a status; null arguments do nothing.

#include "nurbs/core/face_face_records.h"

// A new record with the given fields, the others zero, linked between prev
// (before it) and next (after it); with only one neighbour it goes before
// next or after prev (the rest of that ring stays intact); with none it is
// a ring of one. The record owns the tedge.
nu_tedl* nu_bld_tedl_data(nu_tedl* next, nu_tedl* prev, int vid_start, int vid_end, nu_tedge* tedge, int kind_start,
                          int kind_end, int side, int side2);

// Appends the ring add at the end of *ring (which takes it when empty).
void nu_tedl_join(nu_tedl** ring, nu_tedl* add);

// Reverses the direction of the record's pcurve, toggles the tedge's
// revedge (0 to 1, anything else to 0) and exchanges the start and end
// data (vid, on, kind, te, t). The 3-D edge is untouched.
void nu_tedl_rev_pe(nu_tedl* record);

// Reverses every piece of the pair of rings: its 3-D edge and both pcurves
// run the other way over the same domain; the face A record's vid and
// kind of start and end are exchanged and copied to the face B record.
void nu_xff_tedl_rev(nu_tedl* ringA, nu_tedl* ringB);

// For every piece, the pair's point with vid_a equal to the record's
// vid_start, a negative kind and a direction within NU_tol_ortho of the
// edge's start tangent gives te_start, t_start, on_start (face A data to
// the face A record, face B data to the face B record); likewise at the
// end with vid_end and a positive kind. Nothing for a null pair, a pair
// without points or an empty face A ring. Always 0.
int nu_xff_tedls_ote(nu_fAfBxd* pair, nu_tedl** ringA, nu_tedl** ringB);

// Orients the pcurves of every piece: the point matched at the start (as
// above), else at the end, reverses the face A record's pcurve when its
// rev_a is set and the face B record's when its rev_b is set; with no
// point matched the face A pcurve is reversed when face A's flipnorm is set
// and the face B pcurve when face B's flipnorm is not set.
void nu_xff_tedls_pe(nu_fAfBxd* pair, nu_tedl** ringA, nu_tedl** ringB);
