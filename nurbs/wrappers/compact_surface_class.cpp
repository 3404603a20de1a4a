/*
 * Fills the kernel's class record for compact surfaces with functions for size, display, domain
 * and evaluation, and enters it in the class table. Slots::C gives each function the wrapped
 * surface, and every use of it is guarded against null. Evaluation and domain work on the compact
 * data directly, while display goes through a kernel copy.
 */
#include "nurbs/wrappers/compact_surface_class.h"

#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_class_slots.h"
#include "nurbs/wrappers/compact_eval_redirect.h"

namespace {

using Slots = zeNU::compact_class::Slots<nu_compact_surface_rec, zeNU::nuCompactSurface, nu_surface,
                                         NU_COMPACT_SURFACE_ID, NU_SURFACE_ID>;

// The record, the surface object, the cached box and the surface's data at
// 8 bytes per double: every stored control-point value and the kernel's
// knot counts.
int sizeRecord(nu_ob* ob)
{
  const zeNU::nuCompactSurface* c = Slots::C(ob);
  long long size = static_cast<long long>(sizeof(nu_compact_surface_rec));
  if (!c) return static_cast<int>(size);
  size += static_cast<long long>(sizeof(zeNU::nuCompactSurface)) +
          nu_box_size(as<nu_compact_surface_rec>(ob)->box, c->getDim());
  // One bicubic span with dimh 3 counts 4 × 4 × 3 + 6 + 6 = 60 doubles, so 480 bytes; the compact
  // block itself has two more knots per direction.
  size += 8LL * (static_cast<long long>(c->getNumUCVs()) * c->getNumVCVs() * c->getDimh() +
                 c->getUSpans() + 2 * c->getUDegree() - 1 + c->getVSpans() + 2 * c->getVDegree() - 1);
  return static_cast<int>(size);
}

int displayRecord(nu_ob* ob)
{
  Slots::KernelCopy k(ob);
  return k.ob ? nu_display_srf(k.kernel()) : 0;
}

int domainRecord(nu_ob* ob, double* domain)
{
  domain[0] = domain[1] = domain[2] = domain[3] = 0.0;
  // The low ends come first, then the high ends: u in [0, 1] and v in [2, 5] give 0, 2, 1, 5.
  if (Slots::C(ob)) {
    Slots::C(ob)->getUDomain(domain[0], domain[2]);
    Slots::C(ob)->getVDomain(domain[1], domain[3]);
  }
  return 0;
}

int evalRecord(double u, double v, nu_ob* ob, int quadrant, int n, double** derivs)
{
  bool rightU = true, rightV = true;
  zeNU::quadrantSides(quadrant, rightU, rightV);
  if (Slots::C(ob)) Slots::C(ob)->eval_n(u, v, rightU, rightV, derivs, n);
  return 0;
}

int noSpans(nu_ob*, int*, int*) { return 0; }
int noSpanVector(nu_ob*, double*, double*) { return 0; }

constinit nu_class_record compactSurfaceRecord = []() constexpr {
  nu_class_record r{};
  // fill comes first because the assignments below replace or complete what it sets.
  Slots::fill(r, "NU_COMPACT_SURFACE");
  r.size_of = sizeRecord;
  r.display = displayRecord;
  r.domain = domainRecord;
  r.domain_dim = 2;
  r.eval2 = evalRecord;
  r.span2_count = noSpans;
  r.span2_vector = noSpanVector;
  return r;
}();

}  // namespace

nu_class_record** nu__register_COMPACT_SURFACE_ID(nu_class_record** table)
{
  compactSurfaceRecord.parent = NU_POB2_ID;
  table[NU_COMPACT_SURFACE_ID] = &compactSurfaceRecord;
  return table;
}
