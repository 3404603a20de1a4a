#pragma once
// Stitching faces into shells: two tedges of different faces whose 3-D
// edges run along each other within a tolerance become twins (through the
// face matcher jxw_join_face_face), and a face joins a shell when at least
// one such pair is found. Above the matcher sit the choice of the
// orientation in which a face fits a shell, adding a face to a shell,
// joining two shells, finding the faces with unpaired edges, growing
// shells from an unordered collection of surfaces and faces, and grouping
// surfaces and faces into connected sets.
//
// The integer options mode and samples and the three callbacks are those of
// jxw_join_face_face and are handed through unchanged. Nothing here reports
// through the error hook; null shells or faces give 0. Plain calls on the
// caller's thread. A shell that gained faces has its outer flag recomputed
// (nu_sh_set_outer): 0 while it is open, classified once it closes.

#include "nurbs/brep/tedge_overlap.h"

struct nu_face;
struct nu_ob;
struct nu_shell;

// The number of tedges of the face that hold a 3-D edge but have no twin,
// singular tedges (a collapsed side of the surface) left out; with stop
// non-zero 1 at the first such tedge. 0 for a null face.
int nu_n_face_null_twin(nu_face* face, int stop);

// Joins the face to the shell. When the shell has faces the face first
// takes the orientation (flipnorm) in which it fits them best; then it is
// matched against every face of the shell (jxw_join_face_face with tol,
// tol2, mode, samples) and, when any pair was made twins, linked in at the
// end of the shell's face ring with the shell as owner. A shell without
// faces takes the face as its only face. Returns the number of pairs made
// twins, -1 when the face became the empty shell's only face, 0 when
// nothing was joined (the face is then neither linked nor owned, though its
// flipnorm may have been set). out (may be null) is set to null. The
// shell's box is dropped (recomputed on demand) whenever it gained a face,
// and its outer flag recomputed whenever the result is not 0.
// Cost: two counting passes and one joining pass over the shell's faces.
int nu_sh_join_face_e(nu_shell* shell, nu_face* face, double tol, double tol2, int mode, int samples,
                      nu_ob** out);

// Joins shell b into shell a along matching open edges (matcher with
// d = max(tol, NU_tol_dist) both sides, mode 0, 10 samples), trying only
// faces with open edges whose boxes come within d of the other shell's and
// of each other. Returns the number of pairs made twins; 0 or less leaves
// both shells' face rings as they were (0 also for null or equal shells,
// boxes apart, or a shell without open edges; the open-edge faces of both
// may have moved to the front of their rings). On success every face of b
// is owned by a and follows a's faces, b is left without faces, a's box
// is the union of both and a's outer flag is recomputed. out (may be null)
// is set to null.
int nu_sh_join_sh(nu_shell* a, nu_shell* b, double tol, nu_ob** out);

// The number of faces of the shell with open edges (nu_n_face_null_twin).
// Those faces are moved to the front of the face ring, in the reverse of
// ring order; *first is the ring's new first face and *last the first
// open-edge face met (both null when there are none; either pointer may be
// null). 0 for a null shell.
int nu_sh_edge_notwin(nu_shell* shell, nu_face** first, nu_face** last);

// Asked between candidates; non-zero stops the growth.
using nu_topology_abort_fn = int (*)();
// Told of every object placed: its index, the number placed so far and its
// face (null for an object that is neither surface nor face).
using nu_topology_progress_fn = void (*)(int index, int placed, nu_face* face);

// The face matcher's callbacks, handed through (each may be null).
struct nu_match_callbacks {
  jxw_overlap_pre_fn pre = nullptr;
  jxw_overlap_post_fn post = nullptr;
  jxw_before_split_fn before_split = nullptr;
  void* user = nullptr;
};

// Grows shells from the n objects: surfaces (each becomes a face over its
// whole domain that takes the surface over once it joins a shell) and
// faces (used as they are); other objects are passed over. Shell by shell,
// shells[i] (a given shell to extend, or null for a new one started from
// the first face not yet placed) takes in, one at a time, the unplaced face
// whose box meets the shell's within tol: the first such one, or with
// orient set the one of smallest largest gap in its best orientation. A
// face that matched nothing is retried after the others; growth stops when
// a whole round placed nothing. With one_shell set only shells[0] is grown.
// shells, shell_status, shell_index and flipped have room for n entries
// (shells[i] beyond the last used one is left as given); shell_status[i] is
// 2 for a new shell, 1 for an extended given one, 0 when nothing was
// placed in it; shell_index[k] is the shell object k joined (-1 for none);
// flipped[k] is 1 when face k's flipnorm was changed to fit. abort (may be
// null) is set to 1 when abort_query (may be null) asks to stop; shells
// built so far stay. progress may be null. Returns 1 when at least one
// shell was built or extended, else 0 (also for n < 1 or null arrays).
// A face made from a surface that joined no shell is deleted, the caller's
// surface kept. A shell's outer flag is recomputed whenever a face joins
// it, so a shell that closes is classified; so is a seed closed on its own
// (one face twinned across its seam), while any other seed keeps outer
// 0. Cost: per face placed, the orientation tests or joins of the
// candidates against every face of the shell.
int nu_sh_topology_create(int n, nu_ob** objects, int orient, double tol, double tol2, int mode, int samples,
                          int one_shell, nu_shell** shells, int* shell_status, int* shell_index, int* flipped,
                          int* abort, nu_topology_abort_fn abort_query, nu_topology_progress_fn progress,
                          const nu_match_callbacks* callbacks);

// Groups the n objects (surfaces and faces) into sets connected through
// matching edges (tol) without changing them: set[k] (from 1) is the set of
// object k (0 for an object that is neither surface nor face) and
// flipped[k] is 1 when it had to be reversed to join its set. Two faces on
// the same surface join a set without sharing an edge. With check_angle
// set a pair of edges joins only where the faces' normals, sampled at 11
// points along the edge, meet at an angle of at most angle_tol (radians)
// everywhere; a face none of whose pairs passes stays out of the set.
// Returns the number of sets (0 for n < 1 or null arrays). Work copies of
// the objects are matched and deleted. Cost: repeated passes of the
// matcher over the unassigned objects against each set.
int nu_srfobjs_to_connected_sets(int n, nu_ob** objects, double tol, int check_angle, double angle_tol, int* flipped,
                                 int* set);
