#pragma once
// Overlap curves of coincident surfaces for the segment header: where two
// surfaces coincide over a region, the pieces of each domain boundary that
// lie on the other surface bound the region. Each becomes a curve segment
// with its 3-D curve, a curve in each parameter space and sides 10 (the
// normals agree) or -10 (they point apart) on the side of the region, with
// a point segment of its two end points; boundary ends that touch the
// other surface's boundary become reference points.
//
// Boundary curves and their coinciding pieces come from nu_xss_ovl_exe
// (boundary_overlaps.h). Records come from the memory hooks and belong to
// the header. Not thread-safe for shared surfaces (boxes, descriptions,
// current nodes).

struct nu_ob;
struct nu_xss_crvseg;
struct nu_xss_header;

// Adds the overlap curves of hs's surfaces (tolerance hs->eps, sampling
// and projection with hs->ftol): pieces of A's edges that coincide with a
// piece of B's (or, when edges_only is 0, that run inside B), then pieces
// of B's edges running inside A, each confirmed at five samples (points
// within ftol, normals parallel); then reference points for ends of A's
// pieces on B's boundary that no point segment ends at. *err: 0; the
// status of the boundary matching, of a point-on-surface test or of a
// projection, which stops the function at once (what was added stays).
// The result carries no information.
int nu_xss_ovl_3cvs(nu_xss_header* hs, int edges_only, int* err);

// The older overlap builder (no caller uses it): 0 when the surface boxes
// are apart by more than hs->eps; otherwise the scheme of nu_xss_ovl_3cvs
// with these differences: a piece is made into an overlap segment only
// when some of its five samples have normals that are not parallel, a
// piece whose samples are all parallel counts as a fully coincident edge
// and ends the edge loops, the three curves are turned to run along
// N_B x N_A, and the end points carry ss_tan and sides 0. 1 when exactly
// one overlap segment was made and no coincident edge counted; otherwise
// the header's rings are freed and the result is 2. -1 for a null header
// or surface, or a failure of a stage (what was added stays).
int nu_xss_3cvs_bibez_e(nu_xss_header* hs);

// One overlap curve: its two end points (identifiers shared with an end of
// an existing point segment within hs->eps, else ++*counter), the point
// segment of the two and the curve segment holding the three curves (taken
// over; pcrvA, pcrvB on the 3-D curve's parameter range). edgeA, edgeB: the
// domain edge (0 to 3) the curve runs along on each surface, -1 inside it;
// orientation 1 gives ss_tan 2, anything else -2. Returns the curve
// segment; the header's ring heads are set when they were empty.
nu_xss_crvseg* nu_xss_ovl_seg(nu_xss_header* hs, nu_ob* crv, nu_ob* pcrvA, nu_ob* pcrvB, int edgeA, int edgeB,
                              int* counter, int orientation);
