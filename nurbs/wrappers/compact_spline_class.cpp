/*
 * Describes the compact spline to the kernel as a class record whose callbacks forward to the
 * wrapped spline. Slots supplies the common entries, and this code sets the ones for size,
 * display, domain and evaluation. Registration completes the record and enters it in the class
 * table. A record without a compact spline is accepted by the callbacks here.
 */
#include "nurbs/wrappers/compact_spline_class.h"

#include "nurbs/core/spline.h"
#include "nurbs/wrappers/compact_class_slots.h"

namespace {

using Slots = zeNU::compact_class::Slots<nu_compact_spline_rec, zeNU::nuCompactSpline, nu_spline,
                                         NU_COMPACT_SPLINE_ID, NU_SPLINE_ID>;

int sizeRecord(nu_ob* ob)
{
  const zeNU::nuCompactSpline* c = Slots::C(ob);
  long long size = static_cast<long long>(sizeof(nu_compact_spline_rec));
  if (!c) return static_cast<int>(size);
  const int n = c->getSpans(), m = c->getDegree();
  size += static_cast<long long>(sizeof(zeNU::nuCompactSpline)) +
          nu_box_size(as<nu_compact_spline_rec>(ob)->box, c->getDim());
  size += 8LL * ((n + m) * c->getDimh() + n + 2 * m - 1);
  return static_cast<int>(size);
}

int displayRecord(nu_ob* ob)
{
  Slots::KernelCopy k(ob);
  return k.ob ? nu_display_bs(k.kernel()) : 0;
}

int domainRecord(nu_ob* ob, double* domain)
{
  // Set first, so that an empty record reports the domain [0, 0].
  domain[0] = domain[1] = 0.0;
  if (Slots::C(ob)) Slots::C(ob)->getDomain(domain[0], domain[1]);
  return 0;
}

int evalRecord(double t, nu_ob* ob, int side, int n, double** derivs)
{
  // Side 0 counts as right-handed. An empty record leaves derivs untouched and still returns 0.
  if (Slots::C(ob)) Slots::C(ob)->eval_n(t, side >= 0, derivs, n);
  return 0;
}

int noSpans(nu_ob*) { return 0; }
int noSpanVector(nu_ob*, double*) { return 0; }

// Built at compile time, so registration does not depend on the order of static initialisation. It
// is not const because registration writes parent.
constinit nu_class_record compactSplineRecord = []() constexpr {
  nu_class_record r{};
  // fill comes first so that the assignments after it have the last word.
  Slots::fill(r, "NU_COMPACT_SPLINE");
  r.size_of = sizeRecord;
  r.display = displayRecord;
  r.domain = domainRecord;
  r.domain_dim = 1;
  r.eval1 = evalRecord;
  r.span_count = noSpans;
  r.span_vector = noSpanVector;
  return r;
}();

}  // namespace

nu_class_record** nu__register_COMPACT_SPLINE_ID(nu_class_record** table)
{
  compactSplineRecord.parent = NU_POB1_ID;
  table[NU_COMPACT_SPLINE_ID] = &compactSplineRecord;
  return table;
}
