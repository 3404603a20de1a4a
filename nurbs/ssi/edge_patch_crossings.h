#pragma once
// Where the intersection curves of two surfaces enter and leave the span
// pairs: every owned edge span of each leaf of a bispan tree is intersected
// with the patches of its candidate leaves in the other tree, fed with the
// cached corner and edge coincidences (vertex_edge_queries.h). The
// crossings (t on the edge in the leaf's span knots, uv on the other patch,
// dist the distance of the two points) become the candidate's ecsx[edge]
// ring, owned by the candidate record. In find-one mode the first clean
// transversal crossing ends the walk: the interference check.
//
// The header's trees must be prepared (bispan_trees.h). Screening by boxes,
// caps and cakes comes before each exact intersection; each shared edge
// span is intersected once per candidate, by the leaf that owns it. One
// thread per header. Failures go to *status: -1 when the host's abort hook
// asks to stop (asked once per leaf that may meet the other surface),
// otherwise the first service's status; rings stored before stay.

#include "nurbs/cci/working_records.h"

// Makes the header's vertex/edge data (empty) and runs the walks over A's
// edges and, when *status stays 0, over B's edges in normal mode. The data
// stays with the header for the caller to free (nu_xss_db_ve).
void nu_xss_g_exbi_all(nu_Hspsp* H, double eps, int* status);

// The walk over the leaves of tree A against the patches of B (tolerance
// NU_tol_dist + eps). find_one non-zero stops at the first crossing that
// is transversal with dist < eps: *found 1, uvA the point of the edge, uvB
// the crossing's parameters on B. *found 0 otherwise (found, uvA and uvB
// may be null when find_one is 0). A tree without leaves does nothing.
void nu_xss_g_exbi_eA(nu_Hspsp* H, double eps, int find_one, int* found, double* uvA, double* uvB, int* status);

// The same over tree B against the patches of A; uvA and uvB keep their
// meaning (uvB the edge point, uvA the crossing's parameters on A).
void nu_xss_g_exbi_eB(nu_Hspsp* H, double eps, int find_one, int* found, double* uvA, double* uvB, int* status);
