#pragma once
// Repairs and reorientations of surfaces and faces in the convenience
// interface: weights set back to 1, u and v exchanged on a surface or a
// ring of faces, a face's u direction reversed with its trims, and edges
// collapsed into poles. Everything works in place. Nothing goes to the
// error hook. Cost: linear in the control points (and the trims).

#include "nurbs/core/object.h"

struct nu_face;
struct nu_spline;
struct nu_surface;

// Every control point gets weight 1 when force is set or its weight is 0
// or negative (a homogeneous point with a positive weight keeps its place:
// its coordinates are divided by the old weight). 1 when some weight
// changed; 0 when none did, or the surface is null or not rational.
int NUI_fixWeights(nu_surface* S, int force);
// The same for a spline: 1, 0; -1 for a null or non-rational spline.
int NUI_fixCurveWeights(nu_spline* bs, int force);

// A surface is transposed; for a face every face of its ring is transposed
// with its trims (nu_face_transpose_u_and_v), each distinct surface once.
// 0; -1 for any other object.
int NUI_flipSurface(nu_ob* X);
// Reverses the surface's u direction (domain [a, b] becomes [-b, -a]) and
// with it every trim: each pedge is mirrored by u -> -u and reversed, each
// 3-D edge curve reversed, each boundary run the other way round (links
// exchanged) and its box dropped. 0; -1 for a null face or surface.
int NUI_reverseFaceInU(nu_face* F);

// Collapses edges into poles: code 1 the min edge, 2 the max edge, 3 both
// (ucode for the u-min and u-max edges, vcode for v-min and v-max); every
// control point of a collapsed edge moves to the edge's mean point
// (weights unchanged). The box is dropped and the form and pole flags
// recomputed. 1 poles forced; 0 for a null surface or both codes 0.
int NUI_forcePoles(nu_surface* S, int ucode, int vcode);
