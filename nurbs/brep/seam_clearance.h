#pragma once
// Seams kept off the other operand of a Boolean. A face that is closed on
// its own (a whole sphere or torus: every tedge twinned within the face or
// collapsed at a pole) has a seam line, a line of its surface where the
// parametrisation wraps round. Where that line runs along the other
// shell's surface (a ball whose seam meridian lies in a box face through
// its centre), the intersection curve runs along the face's own boundary
// and the segments cannot be tied to either side of it. The face's
// surface is then turned in its closed direction so that another knot line
// becomes the seam: the same point set, the same knots, only the place
// where the period starts moves. Caller's thread; nothing goes to the error
// hook.

struct nu_shell;

// For the shell made of one face closed on its own: every closed parameter
// direction whose seam line has two consecutive samples (of 16 inside the
// other direction's domain) within tol of the other shell gets the first
// interior knot line whose samples are all off it (farther than tol) as
// its seam; no such knot line: unchanged. The face keeps its record,
// flipnorm and type; its surface and natural boundary are rebuilt, and
// the shell's box dropped. The number of directions turned; 0 for other
// shells and null arguments. Cost: per knot line 16 closest points on the
// other shell; the rebuild of one surface and its boundary.
int nu_sh_clear_seam(nu_shell* shell, nu_shell* other, double tol);
