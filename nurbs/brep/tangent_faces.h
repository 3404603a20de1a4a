#pragma once
// Faces made tangent-continuous inside: a face on a whole surface is split
// along the interior knot lines across which the surface's normal turns,
// the creases becoming twinned tedges with gcon 0; and a shell of such
// faces made from a surface. Caller's thread; records owned by the caller;
// nothing goes to the error hook.

struct nu_face;
struct nu_shell;
struct nu_surface;

// Splits the face at the first interior knot line (u lines before v lines)
// where the one-sided unit normals of its surface differ by more than half
// a degree (dot below NU_tol_parall), at the middle of every span across
// and at every knot crossing, then recurses on both parts, so that every
// face left is tangent-continuous inside. The face must carry the
// boundary nu_face_srf makes (one outer loop along the domain's sides,
// counter-clockwise from the side v = vmin; a side may be several straight
// tedges). A split keeps [min, line] on the face (its surface divided) and
// puts a new face on the rest after it in the ring, same flipnorm, ftype
// and owner; the crease is a tedge holding the surface's iso-curve and its
// twin, both gcon 0 and mono 1; the parts of a divided side tedge (and
// of its twin) keep its gcon. A side that cannot be divided at the line leaves that face
// unsplit. 0 when done (also for fewer than two spans both ways); -1 when
// the surface's spans cannot be read. Cost: two normals per span and knot
// crossing of every interior line, and one surface division per crease.
int nu_make_face_G1(nu_face* face);

// A shell of the tangent-continuous faces (nu_make_face_G1) of the face
// nu_face_srf makes from *srf, which is taken over (*srf cleared). outer is
// 1 when the surface closes in u and in v (closed or periodic, or both
// edges of the direction collapsed), else 0. Null, the pointer untouched,
// for a null address or a record that is not a surface.
nu_shell* nu_shell_srf(nu_surface** srf);
