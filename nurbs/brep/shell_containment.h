#pragma once
// Whether a 3-D point lies inside a closed shell, whether one shell lies
// inside another, and the outer flag of a closed shell from its geometry.
// All three cast straight segments from a point inside a face and read the
// segment's crossings with the shell's faces, as the tedge/face
// intersection (nu_x_te_face_eps) reports them, reached through the hook
// below so that a caller (a test) can put a stand-in in its place.
//
// The temporary segment is a tedge without face that holds a straight
// 3-D line from the segment's start (parameter 0) to its end (parameter
// 1); it is destroyed before each call returns. Not for concurrent use.

#include <vector>

struct nu_face;
struct nu_shell;
struct nu_tedge;

// One crossing of a segment with a face, as the tedge/face intersection
// records it: the point, its parameter on the segment, the side codes of
// the segment just before and just after it (+1 / -1 on the front / back
// of the face, the front being where the face's normal points (reversed by
// flipnorm); +2 / -2 the same touching tangentially; 3 lying on the face's
// surface; 4 running along a boundary tedge of the face; 0 nothing there)
// and whether the point lies on a boundary edge of the face.
struct nu_seg_cross {
  double P[3];
  double t;
  int side_b;
  int side_a;
  int on_edge;
};

// The crossings of the segment tedge with the face within tol, appended to
// *out in ascending t: 0, or non-zero when the intersection failed (the
// face is then taken as not crossed).
using nu_seg_face_x_fn = int (*)(nu_tedge* segment, nu_face* face, double tol, std::vector<nu_seg_cross>* out);

// Installs the segment/face intersection (null: the tedge/face
// intersection, the default); returns the hook installed before.
nu_seg_face_x_fn nu_seg_face_x_set(nu_seg_face_x_fn fn);

// 1 when P lies inside the closed shell, 0 outside or undecided, -1 on the
// shell (within NU_tol_dist of a face). 0 at once for a null shell or P,
// a point outside the shell's box widened by tol, or a shell with open
// edges. Otherwise segments run from P to a point inside a face (at most
// 21 tries, a try abandoned when its nearest crossing is ambiguous), the
// side of the nearest crossing deciding; inverted for a shell whose outer
// flag is negative. Cost: a closest-point search over the faces, then per
// try one segment/face intersection per face whose box the segment meets.
int nu_q_pt_in_sh(const double* P, nu_shell* shell, double tol);

// Sets the outer flag of a closed shell whose flag is 0: 1 when a segment
// leaving a face along its normal (reversed by flipnorm) crosses the
// shell an odd number of times or never (counting the face it leaves), -1
// when it crosses an even number of times. A shell without faces or with
// open edges gets 0; a non-zero flag is left alone; no face with an
// inside point or 21 abandoned tries (a crossing
// lying on an edge or along a face) leave 0, so that a later call tries
// again. Nothing for null.
void nu_sh_set_outer(nu_shell* shell);

// 2 when shell A lies inside B, 1 when B lies inside A, 0 neither, either
// missing, boxes apart or undecided: a point of each (the start of the
// 3-D edge of the first tedge of the first face, or the surface point at
// the start of its pedge) tested with nu_q_pt_in_sh.
int nu_q_sh_in_sh(nu_shell* a, nu_shell* b, double tol);
