#pragma once
// Everyday constructors and editors of the boundary representation: a face
// from a whole surface, a shell from a face ring or a surface, a part from
// a shell ring; the continuity marks of a face's tedges; adding a face to a
// face ring and taking a face out of its shell. Caller's thread; records
// owned by the caller; nothing goes to the error hook.
//
// Whether a closed shell faces out (outer 1) or bounds a void (-1) needs
// point-in-shell classification, which these editors do not have: they set
// outer to 0 when the shell is open (a tedge without a twin) and otherwise
// leave it as it was.

struct nu_face;
struct nu_part;
struct nu_shell;
struct nu_surface;

// A new face (no next, prev or owner; flipnorm 0, ftype 0) taking over the
// surface, bounded by its whole domain (four tedges with 3-D edges, those
// of a closed direction seam twins). Ends that are not fully multiple are
// clamped at the domain ends first (a periodic form becomes closed). Null
// for a null surface. Cost: the clamping and the boundary curves.
nu_face* nu_face_srf(nu_surface* srf);
// A new shell (no next, prev or owner) holding the face's ring; outer 0
// unless told otherwise (see above). Null for a null face.
nu_shell* nu_sh_face(nu_face* face);
// nu_sh_face(nu_face_srf(srf)); null for a null surface.
nu_shell* nu_sh_srf(nu_surface* srf);
// A new part record holding the shell's ring (each shell's owner becomes
// the part). Null for a null shell.
nu_part* nu_part_sh(nu_shell* shell);
// Marks tedges' continuity as not computed (gcon -1), walking every tedge
// of every boundary (a boundary without tedges ends the walk): mode 1 only
// tedges without a twin; mode 2 every tedge whose gcon is not -2; any other
// mode every tedge and its twin. Null: nothing.
void nu_reset_face_gcon(nu_face* face, int mode);
// Links face into the ring whose first face is *first: an empty ring gets
// the face alone (its owner untouched); otherwise it goes at the ring's end
// and takes the first face's owner. The face; null arguments change
// nothing.
nu_face* nu_f_add_to_loop(nu_face* face, nu_face** first);
// Takes face out of shell: twins in other faces are unlinked (the side
// without an edge gets its own copy of the other's), seam twins stay; the
// face becomes a lone ring without owner, gcon marks are reset (mode 2),
// the shell box is dropped and outer refreshed. 1 extracted; 0 when the
// shell is null, has no faces or does not hold the face, and 0 when it was
// the only face (the shell's ring is then emptied and the face's owner
// cleared). O(tedges of the face) plus the outer refresh.
int nu_face_ext(nu_shell* shell, nu_face* face);

// The outer refresh of the editors above: 0 when some tedge of the shell
// has no twin, otherwise outer unchanged. Null: nothing.
void nu_sh_refresh_open(nu_shell* shell);
