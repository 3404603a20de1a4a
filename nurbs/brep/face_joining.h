#pragma once
// Sewing two faces together along the boundary edges they share: free
// tedges (no twin, an own 3-D edge) of the two faces that run along each
// other are cut where the overlap begins or ends, the overlapping pieces
// become twins sharing one 3-D edge, and the vertices at the ends of the
// pieces are trued up. Plain calls on the caller's thread; nothing goes to
// the error hook.

#include "nurbs/brep/tedge_overlap.h"

struct nu_face;

// Joins every free tedge of faceA whose box comes within max(1000
// NU_tol_dist, tolA) of faceB's box with every free tedge of faceB
// (jxw_get_te_overlap with tolA, tolB raised to NU_tol_dist, mode and
// samples; callers use mode 0 with 5 or 10 samples). Boundaries of
// negative type are passed over, each on its own. Returns the number of
// twin pairs made; with test_only set, the number found, and the faces are
// not changed. 0 for null or equal faces or faces without boundaries.
// max_dev (may be null) receives the largest deviation measured; pre and
// post go to the overlap search, before_split sees each tedge about to be
// cut; user is handed to all three (each may be null).
// A joined tedge that ran against its edge gets the edge reversed (flag
// cleared); a cut tedge keeps its first piece (gcon -1) and gets the others
// as new tedges after it, every edge piece re-parametrised onto its pedge
// piece. Of a matched pair the piece with the smaller e_tol (A's on a tie)
// keeps its edge; the other's is deleted, its reversed flag set when the
// faces' flip flags are equal, its pedge re-parametrised onto the kept
// edge's domain, and the pair's gcon computed. Then the start vertex of
// every piece of A and the end of its last piece are trued up
// (jxw_true_up_vertex). A pair whose cut fails is left as it was.
// Cost: the overlap searches of all pairs of free tedges near each other.
int jxw_join_face_face(nu_face* faceA, nu_face* faceB, double tolA, double tolB, int mode, int samples,
                       int test_only, double* max_dev, jxw_overlap_pre_fn pre, jxw_overlap_post_fn post,
                       jxw_before_split_fn before_split, void* user);
