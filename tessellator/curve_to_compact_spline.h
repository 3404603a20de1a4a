#pragma once
// The conversion of a kernel curve (a chain of splines) into one compact
// spline, so that shell edges and their parameter-space curves are
// evaluated without walking the kernel's node lists.

struct nu_curve;

namespace zeNU {
class nuCompactSpline;
}

namespace zeTess {

// Fills spline with one spline tracing the whole chain of curve: every
// spline of a copy of the chain is raised to the chain's highest degree,
// all of them become rational when any is, the copy is merged into its
// first spline (its form recomputed when more than one was merged) and
// re-parametrised linearly onto curve's own domain. The curve's splines are
// not changed; a form not computed yet (-2) is computed and stored first.
// False, with spline unchanged, for a null curve, a curve whose form is
// negative (also after that computation), one without splines, and when a spline cannot be copied
// or raised (one not clamped at both ends). Cost: that of the kernel
// degree raising and merging, linear in the control points for a fixed
// degree. Kernel memory only through its hooks; one thread per curve.
bool curveToCompactSpline(const nu_curve* curve, zeNU::nuCompactSpline& spline);

}  // namespace zeTess
