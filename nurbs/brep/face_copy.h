#pragma once
// Deep copies of faces and shells that keep the twin links inside the copy.

struct nu_face;
struct nu_shell;

// A new stand-alone face (a ring of one, no owner): a copy of the surface,
// flipnorm and ftype, every boundary (btype and valid box) and every tedge
// (tolerances, revedge, gcon, mono and a copy of the pedge). A copied tedge
// gets a copy of its own edge; without one, and with flag set, a copy of
// its twin's edge when that twin lies in another face or in none. Twins
// within the face (seams) are linked between the copies; others are not.
// The face's valid box is copied. Null for a null face or a failed copy.
// Cost: the copies.
nu_face* nu_face_copy(nu_face* face, int flag);
// A new shell (a ring of one) with the source's owner and outer holding a
// copy (nu_face_copy with flag 0) of every face; every twin pair of the
// source is linked between the copies (twins outside the shell are not);
// the valid box is copied. Null for a null shell or a failed copy.
nu_shell* nu_sh_copy(nu_shell* shell);
