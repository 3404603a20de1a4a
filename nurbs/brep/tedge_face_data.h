#pragma once
// Tedge/face intersection data (records: core/tedge_face_records.h): the
// builders and destroyers of data sets, entries, points and face records,
// and the insertion of one tedge's new points into a set with merging of
// duplicates. Every record comes from nu_al_mem and goes back through
// nu_dal_mem with its size. Builders insert before the given ring member
// (between it and its prev, so before the first member means at the end),
// or make a ring of one for a null member; they do not check allocation.
// Destroyers accept a null reference or a reference to null and clear it.
// Nothing here is safe for concurrent use of one set.

#include "nurbs/core/tedge_face_records.h"

// The placeholder stored in bte while the boundary tedge of a point is not
// yet determined: a unique static tedge-sized record (no edge, no twin,
// serial 0) that is never a real tedge.
nu_tedge* nu_bte_undetermined();

// A new set holding first (callers pass null).
nu_tefxdh* nu_bld_tefxdh(nu_tefxde* first);
// A new entry of the tedge with the point ring pts (may be null).
nu_tefxde* nu_bld_tefxde(nu_tefxde* before, nu_tedge* te, nu_tefxdp* pts);
// A new point. P null gives 1e20 in every coordinate; uv4 holds uv then
// uv_tw, null gives 1e20 in all four. sing null; aux, sdir, aux2 zero.
nu_tefxdp* nu_bld_tefxdp(nu_tefxdp* before, int vid, const double* P, const double* uv4, double t,
                         double pt, double pt_tw, nu_tedge* piece, nu_tefxd* fxl);
// A new face record; uv null gives 1e20 in both. sdir zero and bdist 0
// are left for the caller.
nu_tefxd* nu_bld_tefxd(nu_tefxd* before, nu_face* face, const double* uv, int tan, int tan_tw, int side_b,
                       int side_a, nu_tedge* bte, double bt);

// Unlinks the record from its ring and frees it; 0. A point whose fxl is
// this record must be re-pointed by the caller.
int nu_db_tefxd(nu_tefxd** record);
// Frees the point's singular-point record and every face record of its
// ring, unlinks and frees the point; returns null. An entry whose pts is
// this point must be re-pointed by the caller.
nu_tefxdp* nu_db_tefxdp(nu_tefxdp** point);
// Frees every point of the ring as nu_db_tefxdp does; 0.
int nu_db_tefxdpl(nu_tefxdp** ring);
// Frees every point of the entry, unlinks and frees the entry; 0.
int nu_db_tefxde(nu_tefxde** entry);
// Frees every entry and the set; 0.
int nu_db_tefxdh(nu_tefxdh** head);

// Enters the ring of new points *pts (ascending t) under the tedge te as
// given (the caller passes the tedge that holds the 3-D edge): finds or
// makes its entry in identity order, installs the ring on an entry without
// points, else merges it into the entry's points: a new point within
// 1000 NU_tol_knot of an existing point's t is merged into it (its face
// records appended after the existing ones; when the first records of both
// lie on boundary tedges and the new one's bt is within NU_tol_knot of an
// end of its boundary edge, the existing point takes the new point's P,
// aux, t, pt and pt_tw and its boundary parameters snap to their edge
// ends), the others go into place in t order. *pts ends null: every point
// is consumed. With a null head or tedge the points stay with the caller
// and routine 6896, step 1, kind 904, severity 2 is reported through
// nu_error, which sets *status (status may be null). Linear in the entry count plus the two point counts.
void nu_tefxd_add(nu_tedge* te, nu_tefxdp** pts, nu_tefxdh* head, int* status);

// The domain [d0, d1] of the tedge's 3-D edge (its own, else its twin's):
// 1; 0 when there is none (null or the placeholder).
int nu__te_edge_domain(const nu_tedge* te, double* domain);
// The end of the domain nearer to t; the upper end on a tie.
double nu__nearer_end(double t, const double* domain);
