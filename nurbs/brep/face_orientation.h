#pragma once
// Orientation edits of faces and shells: flipping a shell's normals,
// transposing a face's parameters, reversing one parameter direction or one
// boundary. Every edit keeps the rings consistent: a reversed tedge ring has
// its members' next and prev swapped and each pedge reversed (with a 3-D
// curve, own or twin's: direction and parameters negated and revedge
// toggled; without one: direction only, domain kept). Boxes are caches: a
// valid one is updated in place. Caller's thread; records owned by the
// caller; nothing goes to the error hook.

struct nu_boundary;
struct nu_face;
struct nu_shell;

// Toggles every face's flipnorm and negates outer; the new outer. 0 and
// nothing changed for a null shell or one without faces. O(faces).
int nu_sh_flipnrm(nu_shell* shell);
// Every face with flipnorm set is transposed (nu_face_trns) and gets
// flipnorm 0, so the effective normals stay. Null: nothing.
void nu_sh_no_flipnrm(nu_shell* shell);
// Swaps u and v of the face's surface, reverses every boundary ring and
// swaps coordinates 0 and 1 of every pedge and of the spline, pedge and
// boundary boxes; flipnorm is kept, so the effective normal reverses. Every
// tedge's gcon (and its twin's) is reset to -1 and the edges are
// re-parametrised (nu_face_re_par, its status ignored). Null (or no surface):
// nothing. Cost: the surface grid and every pedge.
void nu_face_trns(nu_face* face);
// As nu_face_trns, but the surface is transposed only when flag is set
// (flag 0: the caller has transposed it already) and flipnorm is toggled so
// the effective normal is kept; gcon is untouched. 0, or 1 when the face or
// its surface is null.
int nu_face_transpose_u_and_v(nu_face* face, int flag);
// Reverses parameter direction index (0 u, 1 v) of the face: with flag set
// the surface is reversed in that direction and its range set back to its
// old [a, b]; every boundary ring is reversed; coordinate index c of every
// pedge control point becomes (a + b) - c and boxes are mirrored the same
// way; flipnorm is toggled. 0, or 1 when the face or its surface is null
// (or index is not 0 or 1).
int nu_face_dir_rev_u_or_v(nu_face* face, int index, int flag);
// Gives every tedge with a 3-D curve (own or twin's) parameters from 0:
// first every pedge is made monotone (nu_set_face_mono; a non-zero *status
// ends the operation there). Then an unpaired tedge with revedge 1 has its
// edge reversed (revedge 0); the edge is shifted to start at 0 and the
// pedge, and the twin's, shifted to match: [0, L] with revedge 0, [-L, 0]
// with revedge 1. Tedges without a 3-D curve are left alone. Null face:
// nothing; status may be null. Cost: the monotone step plus O(tedges).
void nu_face_re_par(nu_face* face, int* status);
// Reverses the boundary's tedge ring and swaps btype 0 and 1 (other values
// stay). 0, or 1 for null.
int nu_bnd_dir_rev(nu_boundary* bnd);
