#pragma once
// The subdivision criteria of the kernel's face tessellator: whether a
// polygon (a cell of the parameter grid) or an edge is fine enough under
// the set-up's chordal deviation, chord-height ratio, normal deviation,
// longest edge and edge smoothing, whether an inner trimming loop lies
// inside a cell, and the refinement of a polygon's edges against the chord
// tests. Every evaluation failure makes a test pass, so that refinement
// stops rather than loops where the surface cannot be evaluated.
//
// Results of the polygon and edge tests: 0 passed, 1 split in u, 2 split
// in v, 3 split in both.

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_tss_setup;

// The polygon test of the cell [ulo, uhi] x [vlo, vhi]: ftol (the
// polygon's corners against the tangent plane at the cell centre; levels up
// to 2 fail early on the second derivatives there), then the chord-height
// ratio (the same plane test with the ratio times the cell diagonal), then
// the normal deviation; each only when the previous passed. A failing
// polygon of negative level splits in the direction its side corners
// suggest. *umid and *vmid always receive the cell centre. The normal
// callback (null: the surface's own) serves levels above 2.
int nu_tss_poly_check_subd_crit_srf_cb(const nu_tss_obp* context, const nu_tss_poly* poly,
                                       const nu_tss_setup* setup, double ulo, double uhi,
                                       double vlo, double vhi, double* umid, double* vmid,
                                       nu_tss_normal_cb normal, void* user);
int nu_tss_poly_check_subd_crit(const nu_tss_obp* context, const nu_tss_poly* poly,
                                const nu_tss_setup* setup, double ulo, double uhi, double vlo,
                                double vhi, double* umid, double* vmid);
// The edge test: its chord against its midpoint (ftol, and the chord-height
// ratio lowered to the smoothing value on trimming or border edges), its
// length against the longest allowed, its normals against the normal
// deviation. A failing edge asks for a split in u (1) with *mid the middle
// of its u values when it spans more in u than in v, else in v (2) with
// the middle of its v values. Callbacks may be null.
int nu_tss_edge_check_subd_crit_srf_cb(const nu_tss_obp* context, const nu_tss_edge* edge,
                                       const nu_tss_setup* setup, double* mid,
                                       nu_tss_point_cb point, nu_tss_normal_cb normal,
                                       void* user);
int nu_tss_edge_check_subd_crit(const nu_tss_obp* context, const nu_tss_edge* edge,
                                const nu_tss_setup* setup, double* mid);
// 3 when an inner trimming loop of the face lies strictly inside the cell,
// with split values a third of the way into the chosen loop's box (the
// median loop in the direction the loops spread most); else 0. Sets both
// split values to 0 first. Orders the polygon's loop into chains. Never
// fails.
int nu_tss_poly_check_int_bnd(nu_ob* object, nu_tss_poly* poly, double ulo, double uhi, double vlo,
                              double vhi, double* usplit, double* vsplit);
// Splits every edge of the polygon (those it has when called) recursively,
// at most ten levels deep, until its ftol and chord-height ratio chord
// tests pass: a boundary edge at its pcurve's middle, an interior one at
// its uv middle. The number of splits (at most 1023 per edge).
int nu_tss_poly_subd_edges(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                           nu_tss_poly* poly);
