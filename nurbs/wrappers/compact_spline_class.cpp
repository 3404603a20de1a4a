#include "nurbs/wrappers/compact_spline_class.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"

#include <cstdio>

namespace {

nu_compact_spline_rec* R(nu_ob* ob) { return reinterpret_cast<nu_compact_spline_rec*>(ob); }
zeNU::nuCompactSpline* C(nu_ob* ob) { return R(ob)->compact; }

int sound(nu_ob*) { return 0; }
int soundPrint(nu_ob*, int) { return 0; }
int notComparable(nu_ob*, nu_ob*) { return -5; }

nu_ob* createRecord(int id) { return nu_slot::newRecord<nu_compact_spline_rec>(id); }

nu_ob* copyRecord(nu_ob* ob)
{
  if (!C(ob)) return nullptr;
  nu_ob* copy = nu_create(NU_COMPACT_SPLINE_ID);
  R(copy)->compact = new zeNU::nuCompactSpline(*C(ob));
  R(copy)->compact->ref();
  return copy;
}

int deleteRecord(nu_ob** ob)
{
  nu_compact_spline_rec* r = R(*ob);
  if (r->compact) nu_db_mmbox(&r->box, r->compact->getDim());
  if (r->compact) r->compact->unref();
  nu_slot::freeRecord<nu_compact_spline_rec>(ob);
  return 0;
}

int printRecord(nu_ob* ob, int)
{
  if (C(ob)) C(ob)->print(stdout);
  return 0;
}

int writeRecord(nu_ob* ob, void* stream)
{
  const int present = C(ob) ? 1 : 0;
  if (nu_fwrite_ints(&present, 1, stream) != 1) return -1;
  if (!present) return 0;
  nu_ob* kernel = reinterpret_cast<nu_ob*>(C(ob)->toNU());
  const int r = nu_write(kernel, stream);
  nu_delete(&kernel);
  return r;
}

int readRecord(void* stream, nu_ob* ob)
{
  int present = 0;
  if (nu_fread_ints(&present, 1, stream) != 1) return -1;
  if (!present) return 0;
  nu_ob* kernel = nu__read_of_class(stream, NU_SPLINE_ID);
  if (!kernel) return -1;
  R(ob)->compact = new zeNU::nuCompactSpline(reinterpret_cast<nu_spline*>(kernel));
  R(ob)->compact->ref();
  nu_delete(&kernel);
  return 0;
}

nu_ob* none(nu_ob*) { return nullptr; }
nu_ob* noIndex(nu_ob*, int) { return nullptr; }
int zeroCount(nu_ob*) { return 0; }

int sizeRecord(nu_ob* ob)
{
  const zeNU::nuCompactSpline* c = C(ob);
  long long size = static_cast<long long>(sizeof(nu_compact_spline_rec));
  if (!c) return static_cast<int>(size);
  const int n = c->getSpans(), m = c->getDegree();
  size += static_cast<long long>(sizeof(zeNU::nuCompactSpline)) + nu_box_size(R(ob)->box, c->getDim());
  size += 8LL * ((n + m) * c->getDimh() + n + 2 * m - 1);
  return static_cast<int>(size);
}

int displayRecord(nu_ob* ob)
{
  if (!C(ob)) return 0;
  nu_spline* bs = C(ob)->toNU();
  const int r = nu_display_bs(bs);
  nu_db_bs(&bs);
  return r;
}

nu_mmbox* boxRecord(nu_ob* ob)
{
  zeNU::nuCompactSpline* c = C(ob);
  if (!c) return nullptr;
  if (!R(ob)->box) R(ob)->box = nu_bld_mmbox(c->getDim());
  if (R(ob)->box) c->getBoundingBox(R(ob)->box->min, R(ob)->box->max);
  return R(ob)->box;
}

int boxdelRecord(nu_ob* ob)
{
  if (C(ob)) C(ob)->modified();
  return 0;
}

int boxGetRecord(nu_ob* ob, double* min, double* max)
{
  nu_mmbox* box = nu_box(ob);
  return box ? nu_slot::getBox(box, nu_dim(ob), min, max) : -1;
}

int noBoxSet(nu_ob*, const double*, const double*) { return 0; }
int noMirror(nu_ob*, const double*, const double*) { return 0; }
int noScale(nu_ob*, const double*, double) { return 0; }
int noTransform(nu_ob*, double**) { return 0; }
int noTranslate(nu_ob*, const double*) { return 0; }
int dimRecord(nu_ob* ob) { return C(ob) ? C(ob)->getDim() : 0; }

int domainRecord(nu_ob* ob, double* domain)
{
  domain[0] = domain[1] = 0.0;
  if (C(ob)) C(ob)->getDomain(domain[0], domain[1]);
  return 0;
}

int inactive(nu_ob*, double) { return 0; }

int evalRecord(double t, nu_ob* ob, int side, int n, double** derivs)
{
  if (C(ob)) C(ob)->eval_n(t, side >= 0, derivs, n);
  return 0;
}

int noSpans(nu_ob*) { return 0; }
int noSpanVector(nu_ob*, double*) { return 0; }
nu_ob* noDivide(nu_ob*, double) { return nullptr; }

constinit nu_class_record compactSplineRecord = []() constexpr {
  nu_class_record r{};
  r.name = "NU_COMPACT_SPLINE";
  r.size = static_cast<int>(sizeof(nu_compact_spline_rec));
  r.check = sound;
  r.check_print = soundPrint;
  r.compare = notComparable;
  r.copy = copyRecord;
  r.create = createRecord;
  r.del = deleteRecord;
  r.print = printRecord;
  r.read = readRecord;
  r.write = writeRecord;
  r.next = none;
  r.prev = none;
  r.owner = none;
  r.index = noIndex;
  r.count = zeroCount;
  r.size_of = sizeRecord;
  r.display = displayRecord;
  r.box = boxRecord;
  r.boxdel = boxdelRecord;
  r.box_get = boxGetRecord;
  r.box_set = noBoxSet;
  r.dim = dimRecord;
  r.mirror = noMirror;
  r.scale = noScale;
  r.transform = noTransform;
  r.translate = noTranslate;
  r.domain = domainRecord;
  r.domain_dim = 1;
  r.active = inactive;
  r.eval1 = evalRecord;
  r.span_count = noSpans;
  r.span_vector = noSpanVector;
  r.divide = noDivide;
  return r;
}();

}  // namespace

nu_class_record** nu__register_COMPACT_SPLINE_ID(nu_class_record** table)
{
  compactSplineRecord.parent = NU_POB1_ID;
  table[NU_COMPACT_SPLINE_ID] = &compactSplineRecord;
  return table;
}
