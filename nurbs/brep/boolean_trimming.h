#pragma once
// Trimming the two shells of a Boolean along their combined segments
// (segment_combining.h) and joining what is left into the result shell.
// Each face that received segments gets them spliced into its boundary
// loops: a segment leaving the old boundary at a recorded tedge o takes
// over the run after o, and gives it back at its end tedge e; the old
// tedges so cut off are freed, and the faces beyond them (reached through
// twins) are deleted with every face connected to them. The new loops are
// classified and sorted into outer and inner boundaries, possibly making
// several faces (nested_boundaries.h). Failures go through nu_error with
// kind 904 and severity 2.

struct nu_ftes;
struct nu_shell;

// Trims every face named by a per-face record of the ring *faces. flag is
// passed to the face rebuild (nu_face_bndn_t's shrink: a face that is cut
// has its surface restricted to the box of its new boundaries). Once a
// segment is spliced, every one of its records gives up its tedge (the
// tedge belongs to the face), so freeing the records afterwards, with
// either flag of nu_db_ftes, never frees a boundary tedge. *status 0, or
// set by routine 6125 with its step: 1 preparing a new chain for
// tessellation failed, 2 a segment starting on the boundary does not end
// on it or an inner segment is not closed, 3 an inner loop could not be
// added to the boundary tree, 5 a new chain could not be made a boundary,
// 6 the remaining old boundaries could not be placed, 7 the face rebuild
// failed, 8 an inner loop could not be classified, 9 a cut-off chain runs
// into a new chain or a chain link is broken. The pass stops at the first
// failure after freeing its working lists and the inner loops of new tedges
// it had placed for the failing face; a failure once the spliced chains
// are being made boundaries (steps 5 and 6) leaves every chain with the
// face, as a boundary of its own unless one of the face's boundaries runs
// along it (the shell is then partly trimmed). The records are not freed here. Cost: per face linear in its
// tedges plus the classification and nesting of its loops; the deletion
// of discarded faces is quadratic in the shell's faces.
void nu_sh_trim_t(nu_ftes** faces, int flag, int* status);

// The result shell of a Boolean: trims A with *SA when it holds records,
// then B with *SB likewise (nu_sh_trim_t with flag); a status set there
// ends with null. With no records on either side the shells do not
// intersect: null, status 0. Otherwise A's face ring and B's are spliced
// into one ring (A's faces first) held by a new shell (nu_bld_sh) whose
// outer flag is classified (nu_sh_set_outer); A and B are left without
// faces. A shell left without a face ring (step 1) or a ring without its
// prev link (step 2) frees both record lists without their tedges,
// clears *SA and *SB and reports nu_error(6124, step, 904, 2): null. On
// success the caller frees *SA and *SB (either flag; their records no
// longer hold the spliced tedges).
nu_shell* nu_sh_new_te_t(nu_shell* A, nu_shell* B, nu_ftes** SA, nu_ftes** SB, int flag, int* status);
