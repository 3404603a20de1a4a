#pragma once
// Booleans of two closed shells, and their front half that stops at the
// intersection segments. A union keeps, of each shell, the pieces outside
// the other (outside being where its normals point) and joins them into
// one shell; flipping a shell's normals turns it into its complement, so
// A ∩ B = ¬(¬A ∪ ¬B) and A − B = ¬(¬A ∪ B).
//
// The union runs a fixed sequence of stages, each followed by a progress
// step of the tick run 6188 (12 steps announced, 11 taken): the tedges of
// each shell against the faces of the other (two steps), the face/face
// data, the new tedge segments, the refinement of the old tedges (two),
// the routing of the segment ends onto the refined tedges (two), the
// combining of the segments at their vertices (two), the trimming and the
// result shell (one). The host sees the run through its tick hook only:
// (0, 12) at the start, (count, 12) after each step (and at the polls of
// the segment stage), (0, 0) at a normal end; a non-zero answer aborts and
// the hook is not called again for the run. A tick run the caller had
// going is cancelled by the union's start (the union then runs without
// progress calls). Not reentrant (the tick run is process-wide).

struct nu_ftes;
struct nu_shell;

// The union of the closed shells A and B; the operands are consumed: on
// success their faces, trimmed in place, make up the result (A's first)
// and both are left without faces. flag non-zero gives every face that
// the trimming cuts a surface restricted to its new boundaries; tol is the
// tolerance of the face/face intersection curves. First an operand made
// of one face closed on itself whose seam runs within tol (at least
// NU_tol_dist10) along the other gets its seam moved to another knot line
// (nu_sh_clear_seam: the same point set, kept whatever follows). Null with *status
// untouched for a null operand; null with status 0 when there is nothing
// to combine (boxes farther apart than 2 NU_tol_dist: no tick run; or no
// intersection curve: the caller decides containment). A failure of stage
// n (1 the tedge/face intersections, 2 the face/face data, 3 the segments,
// 4 the refinement, 5 the routing, 6 the combining, 7 the trimming; an
// abort counts as a failure of the stage whose step saw it) frees all
// working data, sets *status (1 when no stage did), reports
// nu_error(6189, n, 904, 2) and returns null. The operands are not
// restored: they may hold refined tedges and, from stage 7 on, trimmed
// faces; from then on they own every new tedge spliced into their
// boundaries and only the unspliced ones are freed with the segments.
// Cost: dominated by the face/face intersections of the face pairs whose
// boxes meet.
nu_shell* nu_sh_union_t(nu_shell* A, nu_shell* B, int flag, double tol, int* status);
// A ∩ B: both operands flipped, united, the result flipped back. On a
// failure (non-zero status) null at once, the operands left flipped; a
// null result with status 0 flips both back.
nu_shell* nu_sh_intsect_t(nu_shell* A, nu_shell* B, int flag, double tol, int* status);
// A − B: A flipped, united with B, the result flipped back. On a failure
// null at once, A left flipped; a null result with status 0 flips A back.
nu_shell* nu_sh_diff_t(nu_shell* A, nu_shell* B, int flag, double tol, int* status);
// The same with flag 1.
nu_shell* nu_sh_union(nu_shell* A, nu_shell* B, double tol, int* status);
nu_shell* nu_sh_intsect(nu_shell* A, nu_shell* B, double tol, int* status);
nu_shell* nu_sh_diff(nu_shell* A, nu_shell* B, double tol, int* status);

// The front half of the union, for callers that want the intersection as
// tedge segments without trimming: the tedge/face intersections, the
// face/face data, the new tedge segments and their combining (segment ends
// that cannot be attached to an old boundary are tolerated), with no tick
// run and no abort poll but the segment stage's. *result 0 and the
// combined segments in *SA and *SB (per-face records of A and of B, for
// the caller to free with nu_db_ftes); *result 1 when the shells touch
// only at tedges (intersection data but no face/face data). Nothing is
// done for a null argument, a non-empty *SA or *SB on entry, or boxes
// farther apart than 2 NU_tol_dist. A failure of stage n (1 the tedge/face
// intersections, 3 the segments, 4 the combining) frees everything, leaves
// both lists empty, sets *result to -n and reports nu_error(7720, n, 904,
// 2).
void nu_x_shsh(nu_shell* A, nu_shell* B, double tol, nu_ftes** SA, nu_ftes** SB, int* result);
