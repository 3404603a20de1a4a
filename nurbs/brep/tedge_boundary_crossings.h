#pragma once
// Where a tedge of one face meets the boundary of another face: the
// crossings of the tedge's 3-D edge with the edges of the face's boundary
// tedges, delivered as tedge/face intersection points (records:
// core/tedge_face_records.h) so that the tedge/face intersection can merge
// them with the points it finds inside the face.

struct nu_face;
struct nu_tedge;
struct nu_tefxdp;

// Intersects the 3-D curve of te (its edge, or its twin's edge) with the
// edge of every boundary tedge of face within eps (raised to NU_tol_dist)
// and puts the ring of points found, in ascending edge parameter t of te,
// into *holder (null when none). Each point: vid 1, P on te, t, uv and
// uv_tw on te's face and its twin's face with pt and pt_tw (1e11 when te
// lies in no boundary or has no twin); one record for face with its (u,
// v) from the boundary tedge, bte that tedge and bt its edge parameter,
// bdist 0, tan and tan_tw from nu_ff_tan against te's face and its twin's
// face (11111 when absent), and side codes 4 on a side where the two edges
// run together, else 100. Coincident stretches give only their two ends;
// a crossing at a boundary vertex (found on two boundary tedges) gives one
// point carrying the end codes of both. *holder is cleared first: a
// tedge without 3-D curve (or a null tedge or face) gives an empty ring
// and 0. Any number of points is sorted and merged.
//
// Returns 0; on failure 1 with *flag 2 (flag may be null) and routine
// 4347 reported through nu_error with kind 904, severity 2 (status as
// nu_error leaves it): step 1 face's surface not evaluable, 2 te's face's,
// 3 the twin face's, 4 the curve/curve intersection or the distance
// iteration failed, 5 evaluating te failed, 6 evaluating a boundary tedge
// failed. *holder stays null then and the points already made are freed.
// Cost: one curve/curve intersection per boundary tedge.
int nu_x_te_bnd_eps(nu_tedge* te, nu_face* face, double eps, nu_tefxdp** holder, int* flag, int* status);
