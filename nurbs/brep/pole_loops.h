#pragma once
// Holes that touch their face's outer loop at a pole. Where a trimming
// curve runs through a pole of the surface, the loop it closes meets the
// pole in a collapsed tedge (no 3-D edge, no twin) lying along the outer
// loop's own collapsed tedge of that pole: in (u, v) the "hole" then
// shares a piece of the outer loop, and the loops overlap. Such a hole is
// a notch in the outer loop, and this is what the merge makes of it.
// Caller's thread; nothing goes to the error hook.

struct nu_face;
struct nu_shell;

// Merges every inner loop of the face that has a collapsed tedge lying
// along a collapsed tedge of the outer loop (same constant parameter, its
// range inside the outer one's and running against it) into the outer
// loop: the outer tedge keeps the piece before the notch, the inner one is
// moved to the piece after it, and the inner loop's other tedges run
// between them. The number of loops merged; the face's and loops' boxes
// are dropped when any was. Null: 0. O(tedges^2) of the face.
int nu_face_merge_pole_holes(nu_face* face);
// nu_face_merge_pole_holes over every face of the shell (its 3-D box is
// unchanged); the total.
int nu_sh_merge_pole_holes(nu_shell* shell);
