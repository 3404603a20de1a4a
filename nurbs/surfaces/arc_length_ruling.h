#pragma once
// Splines made compatible by arc length, and the ruled surface through
// them. The copies share one knot vector on which equal parameters mark
// points at (nearly) equal fractions of each spline's length, so that the
// rulings of the surface join corresponding points of its splines.
//
// Results are new records owned by the caller; the inputs are only read.
// No error goes through the error hook: bad input gives null, a length
// measurement or location that did not converge sets the status to 1 (the
// result is still returned). Single-threaded; inputs are trusted kernel
// records.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/arc_length.h"

// Re-knots a clamped spline by arc length: its first knot becomes 0, its
// last 1, and every span boundary the fraction of the spline's length up to
// it, taken from lengths, the spline's arc-length cache (nu_lbs_of after
// nu_len_bs; one record per span of non-zero knot width, in order). The
// shape is unchanged only where every interior knot has full multiplicity
// (Bezier-span form); otherwise the parametrisation within spans changes.
// A span shorter than a millionth of the total counts as that much, so
// that no two knots meet; a spline of no length keeps the proportions of
// its knot widths. *smallest becomes the smaller of itself and the
// smallest span fraction. The spline's sub-structures go (lengths among
// them, when it is the spline's own cache). Nothing happens for a null
// argument, unclamped ends, or a record that does not list this spline's
// spans. O(spans).
void nu_bs_Bez_to_pc_al(nu_lbs* lengths, nu_spline* bs, double* smallest);

// Copies of the list's splines (nbs of them from bs0) in a new circular
// list, in list order, on one shared knot vector over [0, mean length]:
// each copy traces its spline, in Bezier-span form, raised to the largest
// degree and made rational (in the first rational input's form) when any
// input is. Knots are placed at the arc-length fractions where any spline
// has a span boundary, and intervals are halved until the parameters of
// equal fractions at an interval's middle and quarter points spread less
// than 0.9 × tol (tol is a fraction of length; <= 0 means 0.05). *status
// (may be null) 0, 1 when a measurement or location did not converge.
// Null for a null list, one not 3-D, fewer than two splines, a spline
// missing or without nodes, or a knot that could not be placed. A list of
// zero-length splines keeps the domain [0, 1]. The caller owns the list
// (nu_db_bs_loop). Cost: spans × refinements × arc-length locations.
nu_spline* nu_bs_cmp_albs(nu_curve* list, double tol, int* status);

// The surface linear in v between consecutive splines of the list, their
// arc-length compatible copies (nu_bs_cmp_albs) as rows: u runs along the
// splines over [0, mean length], v across them, and each ruling joins
// points at equal fractions of length. Null and *status (may be null) as
// nu_bs_cmp_albs gives them. A new surface owned by the caller.
nu_surface* nu_srf_rul_albs(nu_curve* list, double tol, int* status);
