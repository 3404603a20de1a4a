#pragma once
// Evaluation of up to two kernel surfaces redirected to compact copies of
// them: while a surface is registered, core's nu_eval2_n (through the
// evaluation hook this file installs, core/parametric.h) evaluates its
// compact copy on the registration's own evaluator instead of walking the
// node grid. The hook is installed exactly while a surface is registered.
//
// One process-wide registration exists, without a lock: it serves one
// thread's work at a time. It owns its evaluators (taken from the surface
// pool) while armed; the surfaces and compact copies stay the caller's and
// must outlive the registration.

#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_evaluator.h"

struct nu_surface;

namespace zeNU {

struct nu_eval2_compact_surfaces {
  const nu_surface* surfaceA = nullptr;
  const nu_surface* surfaceB = nullptr;
  const nuCompactSurface* compactA = nullptr;
  const nuCompactSurface* compactB = nullptr;
  nuCompactSurfaceEval* evaluatorA = nullptr;
  nuCompactSurfaceEval* evaluatorB = nullptr;
};

// The sides of the knot lines of a quadrant: 1 right in u and v, 2 left in
// u and right in v, 3 left in both, 4 right in u and left in v; any other
// quadrant (0, "no preference") evaluates as 1.
void quadrantSides(int quadrant, bool& rightU, bool& rightV);

// Returns both evaluators to the pool and clears the registration.
void nu_eval2_compact_srf_reset();
// Reset, then registers s with its compact copy c (and an evaluator sized
// for s); a null s or c leaves that slot clear.
void nu_eval2_compact_srf_set(const nu_surface* s, const nuCompactSurface* c);
void nu_eval2_compact_srf_set(const nu_surface* s1, const nuCompactSurface* c1, const nu_surface* s2,
                              const nuCompactSurface* c2);
// Reset, then the registration becomes saved and owns its evaluators.
void nu_eval2_compact_srf_set(nu_eval2_compact_surfaces& saved);
// A copy of the registration; with detach the registration is cleared
// without returning its evaluators, which then belong to the copy (to be
// handed back with set(saved)).
nu_eval2_compact_surfaces nu_eval2_compact_srf_get(bool detach);

}  // namespace zeNU
