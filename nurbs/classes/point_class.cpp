// NU_POINT: a single point of any dimension. Its box is a pair of pointers
// into its own coordinates, so it follows every change of the point.

#include "nurbs/core/boxes.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/vectors.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Implements the operations of a point and collects them in a class record for the generic layer.
// The coordinates in array are the only geometric data: the box merely points at them, so moves
// change the coordinates in place and never touch the box. Moves, display and box queries first
// ask whether there are coordinates and otherwise refuse or answer null. The same move functions
// also serve bare coordinate arrays through nu_slot::apply, which wraps them in a temporary point.
// The display hook is shared by all points.
nu_point_display_fn displayHook = nullptr;

const char* const checkMessages[] = {
    "0: 6 (number of valid NU_POINT nu_check() messages)",
    "1: The NU_POINT object class record is corrupt.",
    "2: ->dim < 0",
    "3: ->dim > 0 but ->array is NULL",
    "4: ->dim equals 0, but ->array is not NULL",
    "5: ->box is incorrectly set",
    "6: non-finite coordinate",
};
const char* const compareMessages[] = {
    "0: 5 (number of valid NU_POINT nu_compare() messages)",
    "1: Different dimensions.",
    "2: First point has a NULL ->array pointer.",
    "3: Second point has a NULL ->array pointer.",
    "4: Points have different values.",
    "5: Bounding boxes have different values",
};
const nu_message_tables messages = {checkMessages, compareMessages};

bool hasCoordinates(const nu_point* p) { return p->dim > 0 && p->array; }

// Both ends alias the coordinates, so the box must not outlive the array or be kept when the array
// is replaced. The caller makes sure no box is lost, as the old pointer is overwritten.
void makeBox(nu_point* p)
{
  p->box = static_cast<nu_mmbox*>(nu_al_mem(sizeof(nu_mmbox)));
  p->box->min = p->box->max = p->array;
}

// Releases the pair of pointers only; the coordinates belong to the point and are freed by
// deletePoint.
void freeBox(nu_point* p)
{
  if (!p->box) return;
  void* block = p->box;
  nu_dal_mem(&block, sizeof(nu_mmbox));
  p->box = nullptr;
}

// Each test ends the walk only if fail() says so; otherwise the next one runs. Later tests
// therefore cannot rely on earlier ones having passed, which is why the finite test asks for
// coordinates again.
int walkCheck(nu_point* p, nu_slot::Report& r)
{
  if (nu_check_class_rec(p->id, NU_GOB_ID, "NU_POINT", static_cast<int>(sizeof(nu_point))) &&
      r.fail(1))
    return r.result();
  if (p->dim < 0 && r.fail(2)) return r.result();
  if (p->dim > 0 && !p->array && r.fail(3)) return r.result();
  if (p->dim == 0 && p->array && r.fail(4)) return r.result();
  // Code 6 is tested ahead of 5, so bad coordinates are reported before a bad box.
  if (hasCoordinates(p) && !nu_finite_values(p->array, p->dim) && r.fail(6)) return r.result();
  if (nu_box_check(p->box, p->dim) != 0 && r.fail(5)) return r.result();
  return r.result();
}

int checkPoint(nu_ob* ob)
{
  nu_slot::Report r{ob, false};
  return walkCheck(as<nu_point>(ob), r);
}

// Same walk as checkPoint; only the Report differs, with its second field set and an indent given.
int checkPrintPoint(nu_ob* ob, int indent)
{
  nu_slot::Report r{ob, true, indent};
  return walkCheck(as<nu_point>(ob), r);
}

int comparePoint(nu_ob* a, nu_ob* b)
{
  nu_point* x = as<nu_point>(a);
  nu_point* y = as<nu_point>(b);
  if (x->dim != y->dim) return 1;
  // Points of equal dimension 0 are equal without a look at their arrays.
  if (x->dim <= 0) return 0;
  if (!x->array) return 2;
  if (!y->array) return 3;
  return nu_q_V_equal(x->array, y->array, x->dim) ? 0 : 4;
}

nu_ob* createPoint(int)
{
  return nu_slot::newRecord<nu_point>(NU_POINT_ID);
}

int deletePoint(nu_ob** ob)
{
  nu_point* p = as<nu_point>(*ob);
  freeBox(p);
  // The size freed is taken from dim, so dim must not change while the array exists.
  if (p->array) nu_dal_dbl(&p->array, p->dim);
  nu_slot::freeRecord<nu_point>(ob);
  return 0;
}

nu_ob* copyPoint(nu_ob* ob)
{
  nu_point* src = as<nu_point>(ob);
  // Refused before anything is allocated, so there is nothing to undo.
  if (src->dim < 0 || (src->dim > 0 && !src->array)) return nullptr;
  nu_point* p = as<nu_point>(createPoint(NU_POINT_ID));
  p->dim = src->dim;
  if (src->dim > 0) {
    p->array = nu_al_dbl(src->dim);
    nu_V_copy(src->array, p->array, src->dim);
    // The source's box points into the source's coordinates, so the copy gets a box of its own
    // instead of that pointer.
    if (src->box) makeBox(p);
  }
  return O(p);
}

int printPoint(nu_ob* ob, int level)
{
  nu_point* p = as<nu_point>(ob);
  nu_printf("point pointer: 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(p));
  nu_printf("->dim          %d\n", p->dim);
  nu_printf("->array        0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(p->array));
  nu_printf("->box          0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(p->box));
  if (level == 1) return 0;
  // A failing box print is kept for the answer, yet the coordinates are still printed.
  int result = nu_box_print(p->box, p->dim) == 0 ? 0 : -1;
  if (hasCoordinates(p)) {
    nu_printf("(");
    for (int i = 0; i < p->dim; ++i) nu_printf(" %g", p->array[i]);
    nu_printf(" )\n");
  }
  return result;
}

int writePoint(nu_ob* ob, void* stream)
{
  nu_point* p = as<nu_point>(ob);
  if (p->dim < 0 || (p->dim > 0 && !p->array)) return -1;
  if (nu_fwrite_ints(&p->dim, 1, stream) != 1) return -1;
  if (p->dim == 0) return 0;
  if (nu_fwrite_doubles(p->array, p->dim, stream) != p->dim) return -1;
  // Only a flag is stored, since the box has no values of its own. A boxed point (1, 2, 3) is
  // written as the int 3, three doubles and the int 1; dimension 0 is the single int 0.
  int hasBox = p->box ? 1 : 0;
  return nu_fwrite_ints(&hasBox, 1, stream) == 1 ? 0 : -1;
}

int readPoint(void* stream, nu_ob* ob)
{
  nu_point* p = as<nu_point>(ob);
  int dim = 0;
  if (nu_fread_ints(&dim, 1, stream) != 1 || dim < 0) return -1;
  if (dim == 0) return 0;
  std::vector<double> values;
  if (!nu__fread_double_array(values, dim, stream)) return -1;
  int hasBox = 0;
  if (nu_fread_ints(&hasBox, 1, stream) != 1 || (hasBox != 0 && hasBox != 1)) return -1;
  // The point is changed only from here on, once everything has been read and tested, so a failed
  // read leaves it as it was.
  p->dim = dim;
  p->array = nu_al_dbl(dim);
  nu_V_copy(values.data(), p->array, dim);
  if (hasBox) makeBox(p);
  return 0;
}
int dimPoint(nu_ob* ob) { return as<nu_point>(ob)->dim; }

// A point of dimension 3 with a box counts 16 + 24 + 8 = 48.
int sizePoint(nu_ob* ob)
{
  nu_point* p = as<nu_point>(ob);
  int size = 16;
  if (hasCoordinates(p)) size += 8 * p->dim;
  if (p->box) size += 8;
  return size;
}

int displayPoint(nu_ob* ob)
{
  nu_point* p = as<nu_point>(ob);
  if (!displayHook || !hasCoordinates(p)) return -1;
  // Missing coordinates show as 0 and those past the third are dropped: (4, 5) is shown at (4, 5,
  // 0).
  double x[3] = {0, 0, 0};
  for (int i = 0; i < p->dim && i < 3; ++i) x[i] = p->array[i];
  return displayHook(x[0], x[1], x[2], 1.0);
}

nu_mmbox* boxPoint(nu_ob* ob)
{
  nu_point* p = as<nu_point>(ob);
  // Made on first request and then kept; the point still owns it. A point without coordinates or
  // box answers null.
  if (!p->box && hasCoordinates(p)) makeBox(p);
  return p->box;
}

// The box can stay, because it cannot go stale: it reads the live coordinates.
int boxdelPoint(nu_ob*) { return 0; }

int boxGetPoint(nu_ob* ob, double* min, double* max)
{
  nu_point* p = as<nu_point>(ob);
  if (!hasCoordinates(p)) return -1;
  if (min) nu_V_copy(p->array, min, p->dim);
  if (max) nu_V_copy(p->array, max, p->dim);
  return 0;
}

// Refused, because setting the box would mean overwriting the coordinates.
int boxSetPoint(nu_ob*, const double*, const double*) { return -1; }

int mirrorPoint(nu_ob* ob, const double* q, const double* v)
{
  nu_point* p = as<nu_point>(ob);
  if (!hasCoordinates(p)) return -1;
  double* x = p->array;
  double s = 0;
  // The whole sum must be taken before x changes. It gives a reflection for a v of length 1, which
  // is not enforced here: q = (0, 0), v = (1, 0), x = (3, 2) give s = -3 and x = (-3, 2).
  for (int i = 0; i < p->dim; ++i) s += (q[i] - x[i]) * v[i];
  nu_V_peq(2.0 * s, v, x, p->dim);
  return 0;
}

int scalePoint(nu_ob* ob, const double* q, double s)
{
  nu_point* p = as<nu_point>(ob);
  if (!hasCoordinates(p)) return -1;
  // Scales the distance from q, which itself stays fixed: q = 1, s = 2 and a coordinate 4 give 1 +
  // 2 * 3 = 7.
  for (int i = 0; i < p->dim; ++i) p->array[i] = q[i] + s * (p->array[i] - q[i]);
  return 0;
}

int transformPoint(nu_ob* ob, double** rows)
{
  nu_point* p = as<nu_point>(ob);
  if (!hasCoordinates(p)) return -1;
  // Each result depends on all the old coordinates, so they are copied before the array is
  // overwritten.
  std::vector<double> in(p->array, p->array + p->dim);
  return nu_H_apply(rows, in.data(), p->array, p->dim, p->dim);
}

int translatePoint(nu_ob* ob, const double* d)
{
  nu_point* p = as<nu_point>(ob);
  if (!hasCoordinates(p)) return -1;
  nu_V_peq(1.0, d, p->array, p->dim);
  return 0;
}

constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_POINT", static_cast<int>(sizeof(nu_point)), &messages);
  r.check = checkPoint;
  r.check_print = checkPrintPoint;
  r.compare = comparePoint;
  r.copy = copyPoint;
  r.create = createPoint;
  r.del = deletePoint;
  r.print = printPoint;
  r.read = readPoint;
  r.write = writePoint;
  r.count = dimPoint;
  r.size_of = sizePoint;
  r.display = displayPoint;
  r.box = boxPoint;
  r.boxdel = boxdelPoint;
  r.box_get = boxGetPoint;
  r.box_set = boxSetPoint;
  r.dim = dimPoint;
  r.mirror = mirrorPoint;
  r.scale = scalePoint;
  r.transform = transformPoint;
  r.translate = translatePoint;
  return r;
}();

}  // namespace

nu_class_record** nu__register_POINT_ID(nu_class_record** table)
{
  record.parent = NU_GOB_ID;
  table[NU_POINT_ID] = &record;
  return table;
}

// Returns the old hook so that a caller can put it back. With a null hook displayPoint answers -1.
nu_point_display_fn nu__set_point_display(nu_point_display_fn fn)
{
  nu_point_display_fn previous = displayHook;
  displayHook = fn;
  return previous;
}

// Works on the caller's array in place. The functions called here neither make a box nor free
// anything, which the temporary record depends on: a box made in it would be lost on return.
int nu_slot::apply(double* coordinates, int dim, const Move& move)
{
  // A point record borrowed for one call: it owns nothing.
  nu_point p{NU_POINT_ID, dim, nullptr, coordinates};
  nu_ob* ob = O(&p);
  switch (move.kind) {
  case Move::Display: return displayPoint(ob);
  case Move::Mirror: return mirrorPoint(ob, move.point, move.vector);
  case Move::Scale: return scalePoint(ob, move.point, move.factor);
  case Move::Transform: return transformPoint(ob, move.rows);
  case Move::Translate: return translatePoint(ob, move.vector);
  }
  // Reached only by a kind outside the five cases.
  return -1;
}
