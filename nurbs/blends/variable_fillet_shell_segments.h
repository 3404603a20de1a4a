#pragma once
// A sharp edge of a shell as the spine of a variable fillet: the edge
// between a tedge's face and its twin's becomes a one-segment spine list
// with the two faces as its sides. A plain call on the caller's thread;
// nothing goes to the error hook.

struct nu_tedge;
struct wq_vfi_ve;

// The one-record segment list of the tedge's edge: obj A the tedge's face,
// obj B the twin's face (both stay the shell's), the spine a copy of the
// 3-D edge shifted to start at 0, no pcurves. Both sides are +1 when the
// faces' oriented normals N (at the middle of the tedge's pcurve) and N2
// (at the middle of the twin's) turn about the oriented edge direction T
// so that (N2 x N) . T > 0, else -1: the ball lies on the side of the
// normals from which the edge is a valley. The tedge's continuity flag is
// recomputed first. Writes "testing null pcrv\n" when the spine copy was
// made and then "no pcrvA; no pcrvB\n" through the print hook. Null for a
// tedge without twin, a tangent-continuous edge, missing faces or
// surfaces, a failed evaluation or a failed copy. The list belongs to the
// caller. Cost: the continuity test and two surface evaluations.
wq_vfi_ve* wq_vfi_sh_ve(nu_tedge* tedge);
