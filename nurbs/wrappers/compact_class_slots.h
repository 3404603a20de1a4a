#pragma once
// The slots shared by the kernel classes that wrap a compact object
// (NU_COMPACT_SURFACE, NU_COMPACT_SPLINE): the wrapper record holds one
// reference on its compact object (ref on storing, unref on delete) and
// owns its cached kernel box. In object files a record is a presence flag
// followed by the equivalent kernel object (toNU), written with nu_write;
// the reader refuses a kernel object that fails the lenient check or that
// the compact class cannot hold, and one that the writer would not write
// back as it came: toNU joins knots closer than a tolerance relative to
// the largest knot (and spreads or removes what that leaves too close or
// too multiple), so a record is read only when the kernel object made from
// its compact object keeps every knot and control point and passes the
// same tests (what is read is written unchanged and reads again).
// Geometry goes to the kernel through a temporary kernel copy; moves do
// nothing; a record without a compact object answers 0, null or zeros.

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/lenient_check.h"

#include <algorithm>
#include <cstdio>

namespace zeNU::compact_class {

// What a compact object can hold: a compact surface keeps at most four
// coordinates, three when they come with a weight (a homogeneous kernel
// surface becomes one of one more dimension); a compact spline any number.
inline bool holds(const nu_surface* s)
{
  const bool homogeneous = s->ratu == -1 || s->ratv == -1;
  const bool rational = !homogeneous && (s->ratu == 1 || s->ratv == 1);
  const int dim = s->dim + (homogeneous ? 1 : 0);
  return dim <= (rational ? 3 : 4);
}
inline bool holds(const nu_spline*) { return true; }

// Whether two compact objects hold the same numbers: the same shape and
// every knot and control-point value alike.
inline bool sameNumbers(const nuCompactSpline& a, const nuCompactSpline& b)
{
  if (a.getSpans() != b.getSpans() || a.getDegree() != b.getDegree() || a.getDimh() != b.getDimh() ||
      a.getNumCVs() != b.getNumCVs())
    return false;
  const int m = a.getDegree();
  return std::equal(a.knots(-m), a.knots(-m) + a.getNumKnots(), b.knots(-m)) &&
         std::equal(a.CV(0), a.CV(0) + a.getNumCVs() * a.getDimh(), b.CV(0));
}
inline bool sameNumbers(const nuCompactSurface& a, const nuCompactSurface& b)
{
  if (a.getUSpans() != b.getUSpans() || a.getVSpans() != b.getVSpans() || a.getUDegree() != b.getUDegree() ||
      a.getVDegree() != b.getVDegree() || a.getDimh() != b.getDimh() || a.getNumUCVs() != b.getNumUCVs() ||
      a.getNumVCVs() != b.getNumVCVs())
    return false;
  const int mu = a.getUDegree(), mv = a.getVDegree();
  if (!std::equal(a.knotsU(-mu), a.knotsU(-mu) + a.getNumUKnots(), b.knotsU(-mu)) ||
      !std::equal(a.knotsV(-mv), a.knotsV(-mv) + a.getNumVKnots(), b.knotsV(-mv)))
    return false;
  for (int j = 0; j < a.getNumVCVs(); ++j)
    if (!std::equal(a.CV(0, j), a.CV(0, j) + a.getNumUCVs() * a.getDimh(), b.CV(0, j))) return false;
  return true;
}

// Record: {int id; Compact* compact; nu_mmbox* box;}; Kernel: the kernel
// record type of Compact::toNU, of class KernelId.
template <class Record, class Compact, class Kernel, int Id, int KernelId>
struct Slots {
  static Compact* C(nu_ob* ob) { return as<Record>(ob)->compact; }

  // Stores a new compact object in the record, which takes a reference.
  static void hold(nu_ob* ob, Compact* compact)
  {
    as<Record>(ob)->compact = compact;
    compact->ref();
  }

  // A kernel copy of the compact object for the duration of one call.
  struct KernelCopy {
    explicit KernelCopy(nu_ob* ob) : ob(C(ob) ? O(C(ob)->toNU()) : nullptr) {}
    ~KernelCopy() { nu_delete(&ob); }
    KernelCopy(const KernelCopy&) = delete;
    KernelCopy& operator=(const KernelCopy&) = delete;
    Kernel* kernel() const { return reinterpret_cast<Kernel*>(ob); }
    nu_ob* ob;
  };

  static int sound(nu_ob*) { return 0; }
  static int soundPrint(nu_ob*, int) { return 0; }
  static int notComparable(nu_ob*, nu_ob*) { return -5; }
  static nu_ob* create(int id) { return nu_slot::newRecord<Record>(id); }

  static nu_ob* copy(nu_ob* ob)
  {
    if (!C(ob)) return nullptr;
    nu_ob* copied = nu_create(Id);
    if (copied) hold(copied, new Compact(*C(ob)));
    return copied;
  }

  static int del(nu_ob** ob)
  {
    Record* r = as<Record>(*ob);
    if (r->compact) {
      nu_db_mmbox(&r->box, r->compact->getDim());
      r->compact->unref();
    }
    nu_slot::freeRecord<Record>(ob);
    return 0;
  }

  static int print(nu_ob* ob, int)
  {
    if (C(ob)) C(ob)->print(stdout);
    return 0;
  }

  static int write(nu_ob* ob, void* stream)
  {
    const int present = C(ob) ? 1 : 0;
    if (nu_fwrite_ints(&present, 1, stream) != 1) return -1;
    if (!present) return 0;
    KernelCopy k(ob);
    return nu_write(k.ob, stream);
  }

  // Whether a kernel object may become a compact one: sound (everything
  // that evaluates or samples it relies on ordered knots and a whole
  // record) and its coordinates fitting.
  static bool acceptable(Kernel* kernel) { return zeNU::nu_check(kernel) == 0 && holds(kernel); }

  static int read(void* stream, nu_ob* ob)
  {
    int present = 0;
    if (nu_fread_ints(&present, 1, stream) != 1) return -1;
    if (!present) return 0;
    nu_ob* kernel = nu__read_of_class(stream, KernelId);
    if (!kernel) return -1;
    const bool sound = acceptable(reinterpret_cast<Kernel*>(kernel));
    Compact* compact = sound ? new Compact(reinterpret_cast<const Kernel*>(kernel)) : nullptr;
    nu_delete(&kernel);
    if (!compact) return -1;
    hold(ob, compact);
    // What the writer makes of it must be what was read, and readable.
    KernelCopy written(ob);
    if (!written.ob || !acceptable(written.kernel()) || !sameNumbers(*compact, Compact(written.kernel()))) {
      as<Record>(ob)->compact = nullptr;
      compact->unref();
      return -1;
    }
    return 0;
  }

  static nu_mmbox* box(nu_ob* ob)
  {
    Compact* c = C(ob);
    if (!c) return nullptr;
    if (!as<Record>(ob)->box) as<Record>(ob)->box = nu_bld_mmbox(c->getDim());
    if (as<Record>(ob)->box) c->getBoundingBox(as<Record>(ob)->box->min, as<Record>(ob)->box->max);
    return as<Record>(ob)->box;
  }

  static int boxdel(nu_ob* ob)
  {
    if (C(ob)) C(ob)->modified();
    return 0;
  }

  static int boxGet(nu_ob* ob, double* min, double* max)
  {
    nu_mmbox* b = nu_box(ob);
    return b ? nu_slot::getBox(b, nu_dim(ob), min, max) : -1;
  }

  static int noBoxSet(nu_ob*, const double*, const double*) { return 0; }
  static int noMirror(nu_ob*, const double*, const double*) { return 0; }
  static int noScale(nu_ob*, const double*, double) { return 0; }
  static int noTransform(nu_ob*, double**) { return 0; }
  static int noTranslate(nu_ob*, const double*) { return 0; }
  static int dim(nu_ob* ob) { return C(ob) ? C(ob)->getDim() : 0; }

  static int closePoint(nu_ob* ob, const double* point, double* params)
  {
    KernelCopy k(ob);
    return k.ob ? nu_close_point(k.ob, point, params) : 0;
  }

  static int pointOn(nu_ob* ob, const double* point, double tol, double* params)
  {
    KernelCopy k(ob);
    return k.ob ? nu_point_on(k.ob, point, tol, params) : 0;
  }

  static int inactive(nu_ob*, double) { return 0; }

  // The slots both classes fill the same way.
  static constexpr void fill(nu_class_record& r, const char* name)
  {
    r = nu__class_record(name, static_cast<int>(sizeof(Record)), nullptr);
    r.check = sound;
    r.check_print = soundPrint;
    r.compare = notComparable;
    r.copy = copy;
    r.create = create;
    r.del = del;
    r.print = print;
    r.read = read;
    r.write = write;
    r.box = box;
    r.boxdel = boxdel;
    r.box_get = boxGet;
    r.box_set = noBoxSet;
    r.dim = dim;
    r.mirror = noMirror;
    r.scale = noScale;
    r.transform = noTransform;
    r.translate = noTranslate;
    r.close_point = closePoint;
    r.point_on = pointOn;
    r.active = inactive;
  }
};

}  // namespace zeNU::compact_class
