#pragma once
// Cutting a polygon of the kernel's face tessellator along one iso line of
// the surface, u = w (direction 0) or v = w (direction 1), into a low part
// (parameter at most w) and a high part, and choosing where a
// criterion-driven cut runs so that it does not graze polygon corners.
//
// Edges made along an iso line carry no tedge; both their end records hold
// the line's direction (0.0 or 1.0) in s and the line's index in its
// parameter list in t, and halves of such an edge keep them.

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_tss_setup;

// Cuts *poly along the line at list[index]: splits its edges where they
// cross the line, moves the edges below the line into a new polygon (the
// low part; flag the polygon count; the level of both goes up by one
// unless negative) and closes both parts with twin edge pairs along the
// line. *low and *high receive the parts, either null when empty; a line
// within NU_tol_knot of the polygon's box (trimming curves included) hands
// the whole polygon to one side. *poly is cleared when the polygon was
// emptied and returned to its pool. grid (rows of the initial grid's
// points, or null) gives the points of interior splits while the level is
// negative. Returns 0.
int nu_tss_poly_split_iso(nu_tss_setup* setup, nu_tss_mesh* mesh, const nu_tss_obp* context,
                          nu_tss_poly** poly, int direction, const double* list, int index,
                          nu_tss_poly** low, nu_tss_poly** high, double*** grid,
                          nu_tss_point_cb callback, void* user);
// Splits one edge of poly where it crosses the line at w (index in its
// list): a boundary edge at the first crossing of its pcurve strictly
// inside its pcurve range; an interior edge only when it runs across the
// line (both ends at the same other coordinate) and w lies strictly between
// its ends. Returns 0 whether or not it split.
int nu_tss_edge_split_iso(nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_edge* edge,
                          const nu_tss_obp* context, nu_tss_poly* poly, int direction, int index,
                          double w, double*** grid, nu_tss_point_cb callback, void* user);
// The cut positions inside the cell: for u the first of u low + f (u high -
// u low), f = 0.5, 0.45, 0.55, 0.475, 0.525, that keeps clear of the
// polygon's corners, else the middle; the same for v.
void nu_tss_iso_split_values(double* v, const nu_tss_poly* poly, double ulo, double uhi,
                             double vlo, double vhi, double* u);
// 0 when the line at x (direction 0: u = x) passes closer than 1e-6 (high
// - low) but farther than NU_tol_knot from a corner, or runs through a
// corner where the outline only touches it; else 1.
int nu_tss_q_iso_split_clear(const nu_tss_poly* poly, int direction, double x, double low,
                             double high);
