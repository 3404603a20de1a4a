// NU_TRIBEZIER: the object-model slots of a triangular Bezier patch. The
// patch owns its control array; its box lives in the record (no box object).
// Moves leave the patch as it is; evaluation, iso curves and display are the
// triangular-patch code of the surface area.

#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/tribezier_record.h"
#include "nurbs/surfaces/triangular_patches.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char* const checkMessages[] = {
    "0: 2 (number of valid NU_TRIBEZIER nu_check() messages)",
    "1: The NU_TRIBEZIER class record has been corrupted.",
    "2: control point with a non-finite coordinate or weight",
};
const char* const compareMessages[] = {
    "0: 5 (number of valid NU_TRIBEZIER nu_compare() messages)",
    "1: Different ->degree values",
    "2: Different ->dim values",
    "3: Different ->rat values",
    "4: Different ->type values",
    "5: Different control point values",
};
const nu_message_tables messages = {checkMessages, compareMessages};

int pointCount(const nu_tribezier* t)
{
  const int d = static_cast<int>(t->degree);
  return (d + 1) * (d + 2) / 2;
}

int stride(const nu_tribezier* t) { return static_cast<int>(t->dim + t->rat); }

int classFails(nu_tribezier* t)
{
  return nu_check_class_rec(t->id, NU_POB2_ID, "NU_TRIBEZIER", static_cast<int>(sizeof(nu_tribezier)));
}

// The first failing rule: the class record (1), then the control points'
// numbers (2).
int firstFailure(nu_tribezier* t)
{
  if (classFails(t)) return 1;
  if (t->P && t->rat <= 1 && !nu_finite_values(t->P, pointCount(t) * stride(t))) return 2;
  return 0;
}

int checkPatch(nu_ob* ob) { return firstFailure(as<nu_tribezier>(ob)); }

int checkPrintPatch(nu_ob* ob, int indent)
{
  const int rule = firstFailure(as<nu_tribezier>(ob));
  if (!rule) return 0;
  nu_print_message(ob, rule, indent);
  return 100;
}

int compareControlPoints(const nu_tribezier* x, const nu_tribezier* y)
{
  if (!x->P && !y->P) return 0;
  if (!x->P || !y->P) return 5;
  const int n = stride(x);
  for (int k = 0; k < pointCount(x); ++k)
    if (n > 0 && !nu_q_V_equal(x->P + k * n, y->P + k * n, n)) return 5;
  return 0;
}

int comparePatch(nu_ob* a, nu_ob* b)
{
  nu_tribezier* x = as<nu_tribezier>(a);
  nu_tribezier* y = as<nu_tribezier>(b);
  if (x->degree != y->degree) return 1;
  if (x->dim != y->dim) return 2;
  if (x->rat != y->rat) return 3;
  if (x->type != y->type) return 4;
  return compareControlPoints(x, y);
}

void markEmpty(nu_tribezier* t)
{
  std::fill(t->min, t->min + 3, 1.0);
  std::fill(t->max, t->max + 3, -1.0);
}

nu_ob* createPatch(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_tribezier>(NU_TRIBEZIER_ID);
  markEmpty(as<nu_tribezier>(ob));
  return ob;
}

std::size_t arrayBytes(const nu_tribezier* t)
{
  return static_cast<std::size_t>(nu_tribezier_values(t)) * sizeof(double);
}

void freeControlPoints(nu_tribezier* t)
{
  if (!t->P) return;
  void* block = t->P;
  nu_dal_mem(&block, arrayBytes(t));
  t->P = nullptr;
}

int deletePatch(nu_ob** ob)
{
  freeControlPoints(as<nu_tribezier>(*ob));
  nu_slot::freeRecord<nu_tribezier>(ob);
  return 0;
}

// A control array of the patch's size from the memory hook (null when the
// patch has no values).
double* allocateControlPoints(const nu_tribezier* t)
{
  const std::size_t bytes = arrayBytes(t);
  return bytes ? static_cast<double*>(nu_al_mem(bytes)) : nullptr;
}

nu_ob* copyPatch(nu_ob* ob)
{
  nu_tribezier* src = as<nu_tribezier>(ob);
  nu_ob* out = createPatch(NU_TRIBEZIER_ID);
  nu_tribezier* t = as<nu_tribezier>(out);
  t->degree = src->degree;
  t->dim = src->dim;
  t->rat = src->rat;
  t->type = src->type;
  t->P = allocateControlPoints(t);
  if (t->P && src->P) std::memcpy(t->P, src->P, arrayBytes(t));
  std::copy(src->min, src->min + 3, t->min);
  std::copy(src->max, src->max + 3, t->max);
  return out;
}

void printRows(const nu_tribezier* t)
{
  const int n = stride(t);
  int k = 0;
  for (int row = 0; row <= static_cast<int>(t->degree); ++row) {
    for (int b = 0; b <= row; ++b, ++k) {
      nu_printf("[");
      for (int c = 0; c < n; ++c) nu_printf(" %g", t->P[k * n + c]);
      nu_printf(" ]");
    }
    nu_printf("\n");
  }
}

int printPatch(nu_ob* ob, int level)
{
  if (level == 0) return 0;
  nu_tribezier* t = as<nu_tribezier>(ob);
  nu_printf("triangle pointer: 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(t));
  nu_printf("->dim             %d\n", static_cast<int>(t->dim));
  nu_printf("->type            %d\n", static_cast<int>(t->type));
  nu_printf("->degree          %d\n", static_cast<int>(t->degree));
  nu_printf("->rat             %d%s", static_cast<int>(t->rat),
            t->rat ? "  (homogeneous rational)\n" : "  (not rational)\n");
  nu_printf("->P              0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(t->P));
  if (level == 1 || !t->P) return 0;
  printRows(t);
  return 0;
}

int writePatch(nu_ob* ob, void* stream)
{
  nu_tribezier* t = as<nu_tribezier>(ob);
  if (t->dim == 0 || t->degree == 0 || !t->P) return -1;
  const int header[4] = {static_cast<int>(t->dim), static_cast<int>(t->degree),
                         static_cast<int>(t->rat), static_cast<int>(t->type)};
  if (nu_fwrite_ints(header, 4, stream) != 4) return -1;
  const int n = static_cast<int>(nu_tribezier_values(t));
  return nu_fwrite_doubles(t->P, n, stream) == n ? 0 : -1;
}

// The header ints must fit their bit fields: a value that would be cut to
// fit describes some other patch, and a wrong size would misread the array.
bool headerFits(const int* h)
{
  return h[0] >= 1 && h[0] <= 15 && h[1] >= 1 && h[1] <= 255 && (h[2] == 0 || h[2] == 1);
}

int readPatch(void* stream, nu_ob* ob)
{
  nu_tribezier* t = as<nu_tribezier>(ob);
  int header[4];
  if (nu_fread_ints(header, 4, stream) != 4 || !headerFits(header)) return -1;
  nu_tribezier shape{};
  shape.dim = static_cast<unsigned>(header[0]);
  shape.degree = static_cast<unsigned>(header[1]);
  shape.rat = static_cast<unsigned>(header[2]);
  // The values are read before anything is allocated: the claimed size
  // costs nothing that the bytes do not back.
  std::vector<double> values;
  if (!nu__fread_double_array(values, nu_tribezier_values(&shape), stream)) return -1;
  freeControlPoints(t);
  t->dim = shape.dim;
  t->degree = shape.degree;
  t->rat = shape.rat;
  t->type = static_cast<unsigned>(header[3]) & 0xffu;
  t->P = allocateControlPoints(t);
  std::memcpy(t->P, values.data(), arrayBytes(t));
  markEmpty(t);
  return 0;
}

int sizePatch(nu_ob* ob) { return static_cast<int>(64 + 8 * nu_tribezier_values(as<nu_tribezier>(ob))); }

int boxdelPatch(nu_ob* ob)
{
  markEmpty(as<nu_tribezier>(ob));
  return 0;
}

int boxDim(const nu_tribezier* t) { return std::min(static_cast<int>(t->dim), 3); }

// Grows the empty box over every control point, each divided by its weight
// when the patch is rational (a zero weight counts as 1).
void computeBox(nu_tribezier* t)
{
  const int n = stride(t), m = boxDim(t);
  for (int k = 0; k < pointCount(t); ++k) {
    const double* p = t->P + k * n;
    double w = t->rat ? p[t->dim] : 1.0;
    if (w == 0) w = 1.0;
    for (int c = 0; c < m; ++c) {
      const double x = p[c] / w;
      if (k == 0 || x < t->min[c]) t->min[c] = x;
      if (k == 0 || x > t->max[c]) t->max[c] = x;
    }
  }
}

int boxGetPatch(nu_ob* ob, double* min, double* max)
{
  nu_tribezier* t = as<nu_tribezier>(ob);
  if (t->max[0] < t->min[0] && t->P && pointCount(t) > 0) computeBox(t);
  const int m = boxDim(t);
  if (min) std::copy(t->min, t->min + m, min);
  if (max) std::copy(t->max, t->max + m, max);
  return 0;
}

int boxSetPatch(nu_ob* ob, const double* min, const double* max)
{
  nu_tribezier* t = as<nu_tribezier>(ob);
  const int m = boxDim(t);
  if (min) std::copy(min, min + m, t->min);
  if (max) std::copy(max, max + m, t->max);
  return 0;
}

int dimPatch(nu_ob* ob) { return static_cast<int>(as<nu_tribezier>(ob)->dim); }

int mirrorPatch(nu_ob*, const double*, const double*) { return 0; }
int scalePatch(nu_ob*, const double*, double) { return 0; }
int transformPatch(nu_ob*, double**) { return 0; }
int translatePatch(nu_ob*, const double*) { return 0; }

int displayPatch(nu_ob* ob) { return nu_display_tri(as<nu_tribezier>(ob)); }

// The generic two-parameter protocol up to order 2 (its output order S, Su,
// Sv, Suu, Suv, Svv is the patch evaluator's): 0, or -1 when the patch
// cannot give the order asked.
int evalPatch(double u, double v, nu_ob* ob, int, int n, double** out)
{
  if (n < 0 || n > 2) return -1;
  double* slot[6] = {};
  for (int k = 0; k < (n + 1) * (n + 2) / 2; ++k) slot[k] = out[k];
  const nu_tri_derivs d = {slot[0], slot[1], slot[2], slot[3], slot[4], slot[5]};
  return nu_eval_tri(u, v, as<nu_tribezier>(ob), n, &d) < 0 ? -1 : 0;
}

// Direction 1: the curve u = value (over v), 2: v = value (over u).
nu_ob* isoPatch(nu_ob* ob, double value, int direction)
{
  if (direction != 1 && direction != 2) return nullptr;
  return O(nu_bs_tri_new(as<nu_tribezier>(ob), value, direction == 1 ? 1 : 2));
}

int domainPatch(nu_ob*, double* out)
{
  out[0] = 0, out[1] = 0, out[2] = 1, out[3] = 1;
  return 0;
}

int spanCountPatch(nu_ob*, int* nu, int* nv)
{
  if (nu) *nu = 1;
  if (nv) *nv = 1;
  return 0;
}

int spanVectorPatch(nu_ob*, double* u, double* v)
{
  if (u) u[0] = 0, u[1] = 1;
  if (v) v[0] = 0, v[1] = 1;
  return 0;
}

constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_TRIBEZIER", static_cast<int>(sizeof(nu_tribezier)), &messages);
  r.check = checkPatch;
  r.check_print = checkPrintPatch;
  r.compare = comparePatch;
  r.copy = copyPatch;
  r.create = createPatch;
  r.del = deletePatch;
  r.print = printPatch;
  r.read = readPatch;
  r.write = writePatch;
  r.size_of = sizePatch;
  r.display = displayPatch;
  r.boxdel = boxdelPatch;
  r.box_get = boxGetPatch;
  r.box_set = boxSetPatch;
  r.dim = dimPatch;
  r.mirror = mirrorPatch;
  r.scale = scalePatch;
  r.transform = transformPatch;
  r.translate = translatePatch;
  r.domain = domainPatch;
  r.domain_dim = 2;
  // active stays empty: the slot takes one parameter and is called for
  // one-parameter objects only; a patch's (u, v) is classified by
  // nu_tribezier_active (core/triangle_domain.h).
  r.span2_count = spanCountPatch;
  r.span2_vector = spanVectorPatch;
  r.eval2 = evalPatch;
  r.onetwo = isoPatch;
  return r;
}();

}  // namespace

nu_class_record** nu__register_TRIANGLE_ID(nu_class_record** table)
{
  record.parent = NU_POB2_ID;
  table[NU_TRIBEZIER_ID] = &record;
  return table;
}
