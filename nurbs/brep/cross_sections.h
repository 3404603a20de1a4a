#pragma once
// Planar cross sections of shells and other objects: the closed curves in
// which a plane cuts a shell, found by intersecting the shell with one
// square planar face (the front half of the Boolean, shell_booleans.h),
// splitting that face by the intersection segments and keeping the
// pieces that lie inside the shell. Caller's thread; not reentrant (the
// face/face code's shared state); temporary records are freed on every
// path.

struct nu_list;
struct nu_ob;
struct nu_shell;

// The sections of shell by the plane through point with the given normal
// (normalised in place), appended to the LIST *curves (created, class
// LIST, when null; each curve owned by the list): one curve per boundary
// of every piece of the plane inside the shell (only the holes of a piece
// that is inside but holds a slit of the shell). *status 0; -1 for a null
// shell, point or normal (result 0); 1 when the plane misses the shell's
// box (result 0, the list untouched) or when no section was found (the
// shell and plane do not cross, result 1); a failed split of the plane
// face gives its status. Result 1 when the section ran. Cost: the
// shell/plane intersection and one face split.
int nu_crvs_csec_sh(nu_shell* shell, double* point, double* normal, double tol, nu_list** curves, int* status);

// The sections of an object by the plane, all appended to the one LIST
// *curves: a LIST's elements in order (recursively), a surface as a
// one-face shell of a copy, a surface list as one shell of faces of
// copies of its surfaces joined along matching edges, a face as a
// one-face shell of a copy, a shell as a copy, a part as each shell of a
// copy in ring order; other classes give nothing. Every temporary shell is
// freed. *status is that of the last section taken (0 when none was);
// -1 with result 0 for a null object, point or normal; otherwise 1.
int nu_crvs_csec_obj(nu_ob* object, double* point, double* normal, double tol, nu_list** curves, int* status);
