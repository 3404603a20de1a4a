#pragma once
// Faces made tangent-continuous inside: a face on a whole surface is split
// along the interior knot lines across which the surface's normal turns,
// the creases becoming twinned tedges with gcon 0; a shell of such faces
// made from a surface; and the rational curves of a face's tedges replaced
// by polynomial cubics. Caller's thread; records owned by the caller;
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

// Replaces the rational 3-D edges (do_edges) and pedges (do_pedges) of
// every tedge of the face by polynomial cubic splines: one Hermite cubic
// (end points and end derivatives) per span, spans halved until the cubic
// of every span is, at a quarter, half and three quarters, within
// tol_edge of the edge (a pedge: within 1 % of the surface's range in u and
// v, and its surface points within tol_pedge). A curve without rational
// splines is left alone; one that still misses after ten passes stays as
// it was. *edges_done and *pedges_done (either may be null) count the
// curves replaced. The number of curves left rational by failure; -1 for
// a null face or one without boundaries. Cost: three closest-point
// searches per span and pass.
int nu_f_te_nr(nu_face* face, int do_edges, int do_pedges, double tol_edge, double tol_pedge, int* edges_done,
               int* pedges_done);
