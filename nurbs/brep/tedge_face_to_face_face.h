#pragma once
// From the tedge/face points of two shells (core/tedge_face_records.h: the
// tedges of shell A met on the faces of shell B, and the reverse) to
// face/face points (core/face_face_records.h): at every point the local
// direction tests (edge_face_directions.h) decide which ends of face/face
// intersection segments lie there, and each end becomes one nu_ffxd in
// the ring of its face pair. Ends at one place share a vertex id from the
// caller's counter (a new id is the counter plus one, stored back), so the
// segment stages can join segments through the point.
//
// A record's A fields always describe the face of shell A, its B fields the
// face of shell B; dir is unit(n_B x n_A) at transversal ends (the faces'
// effective normals), kind 2 where the segment running along dir ends at
// the point, -2 where it starts (3 / -3 at singular tedges). Points change
// only by taking vertex ids, by the hit used becoming their first hit and
// by crossing points moving to one common 3-D point. Not reentrant on one
// pair of sets; nothing is allocated but the records added.

struct nu_ffxdh;
struct nu_tefxdh;

// Turns every point of dataA (tedges of shell A on faces of shell B) and of
// dataB (the reverse) into face/face points added to head, then gives the
// records of each vertex id from 1 to *counter one 3-D point: the mean of
// their P (ids that no record carries are passed over). both: at a vertex
// and on the other face's boundary, also the face across the edge is
// examined (0: only the tedge's own face, unless the twin lies in the same
// face). Points inside an edge on a face interior always examine both
// faces along the edge.
//
// Returns 0 when every point was handled; otherwise the case of the last
// point whose handling failed (1 edge inside on a face inside, 3 crossing
// of two edges, 4 edge inside at a vertex of the other shell, 5 vertex on
// a face inside, 6 vertex on vertex, 7 singular tedge). Callers must treat
// a nonzero result as face/face data with ends missing. Each failed point
// is also reported as a warning to nu_error (routine 6872, the case as
// step, kind 904, severity 1); the walk goes on, so both sets are always
// finished and averaged. Null sets or head: 0, nothing done. Cost: one
// local test per point and face pair, plus the vertex-id look-ups.
int nu_tef_to_ff(nu_tefxdh* dataA, nu_tefxdh* dataB, int* counter, nu_ffxdh* head, int both);

// The records of edge pieces that lie in the other shell's face, for face/
// face intersection rebuilding its boundary points: for each tedge T of own
// (holding edge E) and each pair of consecutive points p, q with a hit h on
// a face B whose piece after p lies on B's surface (side_a 3; with swap 0
// also 4 along a boundary tedge of B that holds its own edge) and a hit h'
// of q on B before it (side_b equal), a record at p (the piece's start
// along T) and one at q; p at a pole of T's face is passed over. A point
// without vid gets a new id, given as well to every point of own and other
// without id within NU_tol_dist. swap 0: records added for (T's face, B);
// swap 1 (own is face B of the intersection): A and B data exchanged
// (nu_xff_rev_ffxd) and added for (B, T's face). Returns the first entry
// of own (own itself when it has none); null when a parameter direction
// failed (status set, the run stopped at once) or for null arguments.
void* nu_tef_to_ff_eof(nu_tefxdh* own, nu_tefxdh* other, int* counter, nu_ffxdh* head, int swap, int* status);
