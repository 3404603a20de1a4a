#pragma once
// Exact intersection of two curve spans as polynomial pieces: closed-form
// pairs first, otherwise overlap and end-contact detection followed by a
// descent of both pieces' cap trees with Newton iterations. Results are
// plain curve/curve entries (s on the first piece, t on the second).

#include "nurbs/core/ring_records.h"

struct nu_ply;
struct nu_scv_tr;

// Adds the intersections of the spans of two curve span tree leaves to
// header's list (interval pairs kept together). A leaf whose box still
// bounds its control points gets its Bezier's box, and a pair whose
// refreshed boxes lie apart stops there. *status 0; 1 the closed-form pair
// reported an error, 2 the tree intersection did (nothing is added then).
// Both pieces are built and freed here.
void nu_ss_intr_cc(nu_scv_tr* leafA, nu_scv_tr* leafB, nu_ccxh* header, int dim, int* status);

// Overlaps and end contacts into list (cleared first), then, when neither
// decides, the descent of both cap trees. Returns the overlap answer (1
// overlap intervals found, -1 the pieces only touch at a common end or one
// is degenerate) when non-zero, else 0. *status 0; 1 the overlap analysis
// failed, 2 a split failed, 3 a piece's tree could not be built.
int nu_ssx_tr(nu_ccxh* list, nu_ply* A, nu_ply* B, int* status);

// End contacts of the pieces, and where several are tangent and the
// pieces coincide between them, overlap intervals (entry flag 1 on the
// interval's first entry): 1, -1 for a touch at a common end only (or a
// degenerate piece), else 0 with every flag 0. *status 1 when a piece has
// no control point off the touching end.
int nu_ssx_ovlp(nu_ccxh* list, nu_ply* A, nu_ply* B, int* status);

// 1 when the pieces meet at (s, t) within NU_tol_dist with tangents whose
// angle's sine is at most 8 NU_tol_dist / sqrt(D) (D the squared box
// diagonals of both Bezier forms summed).
int nu_ssx_q_tan(nu_ply* A, nu_ply* B, double s, double t);

// A new plain entry: s and t snapped to their piece's end parameters
// within NU_tol_knot, the point of the piece of lower degree.
nu_ccxd* nu_ssx_to_ccxd(double s, double t, nu_ply* A, nu_ply* B);
