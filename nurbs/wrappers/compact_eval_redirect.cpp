/*
 * Answers evaluations of up to two registered kernel surfaces from their compact copies. One
 * registration is shared by the functions that set, read or clear it, and each change ends in
 * armHook, so that the hook matches what is registered. A detaching get, followed later by set
 * with the saved copy, lets a caller lend the registration to other work and then restore it.
 */
#include "nurbs/wrappers/compact_eval_redirect.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"

namespace zeNU {

namespace {

nu_eval2_compact_surfaces registration;

// nu_eval2_n's hook while a surface is registered: the registered surfaces
// evaluated on their compact copies.
bool evaluateRegistered(double u, double v, nu_ob* ob, int quadrant, int n, double** out, int* status)
{
  const auto* surface = reinterpret_cast<const nu_surface*>(ob);
  // Slot A goes first; when both slots name the same surface, B serves only if A's copy cannot.
  for (int k = 0; k < 2; ++k) {
    const nu_surface* s = k ? registration.surfaceB : registration.surfaceA;
    const nuCompactSurface* c = k ? registration.compactB : registration.compactA;
    nuCompactSurfaceEval* e = k ? registration.evaluatorB : registration.evaluatorA;
    // A compact copy that could not hold its surface leaves it to the kernel.
    if (!s || s != surface || !c || !e || c->isEmpty()) continue;
    bool rightU = true, rightV = true;
    quadrantSides(quadrant, rightU, rightV);
    c->eval_n(*e, u, v, rightU, rightV, out, n);
    *status = 0;
    return true;
  }
  return false;
}

// The hook installed exactly while the registration holds a surface.
void armHook()
{
  const bool armed = registration.surfaceA || registration.surfaceB;
  nu_eval2_hook_set(armed ? evaluateRegistered : nullptr);
}

}  // namespace

void quadrantSides(int quadrant, bool& rightU, bool& rightV)
{
  rightU = quadrant != 2 && quadrant != 3;
  rightV = quadrant != 3 && quadrant != 4;
}

void nu_eval2_compact_srf_reset()
{
  // Must precede the clearing below, which drops the pointers to the evaluators.
  returnSurfaceEvalCtx(registration.evaluatorA);
  returnSurfaceEvalCtx(registration.evaluatorB);
  registration = nu_eval2_compact_surfaces{};
  armHook();
}

void nu_eval2_compact_srf_set(const nu_surface* s, const nuCompactSurface* c)
{
  nu_eval2_compact_srf_set(s, c, nullptr, nullptr);
}

void nu_eval2_compact_srf_set(const nu_surface* s1, const nuCompactSurface* c1, const nu_surface* s2,
                              const nuCompactSurface* c2)
{
  nu_eval2_compact_srf_reset();
  if (s1 && c1) {
    registration.surfaceA = s1;
    registration.compactA = c1;
    registration.evaluatorA = getSurfaceEvalCtx(s1);
  }
  if (s2 && c2) {
    registration.surfaceB = s2;
    registration.compactB = c2;
    registration.evaluatorB = getSurfaceEvalCtx(s2);
  }
  armHook();
}

// saved should come from a detaching get: a plain copy shares its evaluators with the live
// registration, and the reset here would return them to the pool before they are registered again.
void nu_eval2_compact_srf_set(nu_eval2_compact_surfaces& saved)
{
  nu_eval2_compact_srf_reset();
  registration = saved;
  // The registration owns the evaluators now.
  saved.evaluatorA = saved.evaluatorB = nullptr;
  armHook();
}

nu_eval2_compact_surfaces nu_eval2_compact_srf_get(bool detach)
{
  const nu_eval2_compact_surfaces copy = registration;
  if (detach) {
    registration = nu_eval2_compact_surfaces{};
    armHook();
  }
  return copy;
}

}  // namespace zeNU
