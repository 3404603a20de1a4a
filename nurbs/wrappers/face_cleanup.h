#pragma once
// Clean-up of faces and shells after reading or building: the curves of
// every boundary are made exactly continuous and every parameter-space
// curve (pcurve) gets the domain of its tedge's 3-D edge, so the
// tessellator can walk a boundary without gaps.
//
// For each tedge in ring order: its pcurve (and its twin's) has every
// spline marked open, consecutive splines made contiguous in parameter,
// clamped at both ends and joined at the midpoint of a gap (first two
// coordinates), and its end set to the start of the next tedge's pcurve;
// an edge the tedge holds gets the same treatment except the last step
// (its forms are reset only on a boundary that is not a single closed
// curve), and then both pcurves take the edge's domain [e0, e1], or
// [-e1, -e0] for a tedge with revedge. Splines change in place; their
// boxes are dropped. Homogeneous control points are moved as points (the
// weights stay).
//
// Null records are left alone; a face is expected to have at least one
// boundary, each with at least one tedge. Cost: linear in the control
// points of the face's curves. Caller's thread; the records are the
// caller's.

struct nu_face;
struct nu_shell;

namespace zeNU {

void nuCleanupFace(nu_face* face);
// nuCleanupFace on every face of the shell's ring.
void nuCleanupShell(nu_shell* shell);

}  // namespace zeNU
