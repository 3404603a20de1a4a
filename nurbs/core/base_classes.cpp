// The five abstract base classes: NU_OB, NU_GOB (geometric), NU_POB
// (parametric), NU_POB1 (one parameter) and NU_POB2 (two parameters). Their
// record is only the class identifier; their slots answer the neutral
// values, and an abstract object's file form is its class name alone.

#include "nurbs/core/class_table_internal.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"

namespace {

// Looks the record up by the object's id and hands its parent, name and size to
// nu_check_class_rec. A missing record and a failed check both give 1, the index of the single
// text in the class's check table, so a new failure code here needs a new message there.
int baseCheck(nu_ob* ob)
{
  const nu_class_record* record = nu_get_class_record(ob->id);
  if (!record) return 1;
  return nu_check_class_rec(ob->id, record->parent, nu_name(ob->id), static_cast<int>(sizeof(nu_ob))) ? 1 : 0;
}

// Turns the check into the printing form: 0 when the record is sound, otherwise message 1 goes out
// at the given indent and the answer is 100.
int baseCheckPrint(nu_ob* ob, int indent)
{
  if (baseCheck(ob) == 0) return 0;
  nu_print_message(ob, 1, indent);
  return 100;
}

// These stubs differ only in signature, because each has to match the type of the record slot it
// fills. They ignore their arguments, so they accept an object of whichever base class.
int zero(nu_ob*) { return 0; }
int zero2(nu_ob*, int) { return 0; }
int zeroCompare(nu_ob*, nu_ob*) { return 0; }
int zeroRead(void*, nu_ob*) { return 0; }
int zeroWrite(nu_ob*, void*) { return 0; }
// Serves the next, prev and owner slots alike, so a walk along a base object's links ends at once.
nu_ob* none(nu_ob*) { return nullptr; }
nu_ob* noneIndex(nu_ob*, int) { return nullptr; }
int recordSize(nu_ob*) { return static_cast<int>(sizeof(nu_ob)); }

// The id comes from the caller, which lets one function create all five classes. Only id is set
// here.
nu_ob* createBase(int id)
{
  auto* ob = static_cast<nu_ob*>(nu_al_mem(sizeof(nu_ob)));
  ob->id = id;
  return ob;
}

// Nothing but the class identifier is carried over, since a base object holds no other data to
// copy. Going through nu_create keeps the allocation in the class's own create slot.
nu_ob* copyBase(nu_ob* ob) { return nu_create(ob->id); }

// The size given back must equal the one createBase asked for. The block goes through a local void
// pointer because the hook takes the address of one, so the caller's pointer is cleared
// separately.
int deleteBase(nu_ob** ob)
{
  void* block = *ob;
  nu_dal_mem(&block, sizeof(nu_ob));
  *ob = nullptr;
  return 0;
}

nu_mmbox* noBox(nu_ob*) { return nullptr; }
int zeroBoxGet(nu_ob*, double*, double*) { return 0; }
int zeroBoxSet(nu_ob*, const double*, const double*) { return 0; }
int zeroMirror(nu_ob*, const double*, const double*) { return 0; }
int zeroScale(nu_ob*, const double*, double) { return 0; }
int zeroTransform(nu_ob*, double**) { return 0; }
int zeroTranslate(nu_ob*, const double*) { return 0; }
// Unlike the box and transform stubs, which answer 0 as if done, these answer -1. The output
// arrays are left untouched.
int noClosePoint(nu_ob*, const double*, double*) { return -1; }
int noDomain(nu_ob*, double*) { return -1; }
int noPointOn(nu_ob*, const double*, double, double*) { return -1; }
int zeroActive(nu_ob*, double) { return 0; }
int noEval1(double, nu_ob*, int, int, double**) { return -1; }
int zeroEval2(double, double, nu_ob*, int, int, double**) { return 0; }
// Both counts are written, so a caller looping over spans after this call runs no iterations.
int zeroSpans2(nu_ob*, int* nu, int* nv)
{
  *nu = *nv = 0;
  return 0;
}
int noSpanVector2(nu_ob*, double*, double*) { return -1; }
int zeroSpanVector(nu_ob*, double*) { return 0; }

// Pastes NAME into the identifiers of two string tables and the pair that joins them. Entry 0 is a
// header, so a check code indexes its text directly; the compare table has only the header because
// zeroCompare reports no differences.
#define NU_BASE_MESSAGES(NAME, TEXT)                                               \
  const char* const NAME##_check[] = {                                             \
      "0: 1 (number of valid " #NAME " nu_check() messages)", TEXT};               \
  const char* const NAME##_compare[] = {                                           \
      "0: 0 (number of valid " #NAME " nu_compare() messages)"};                   \
  const nu_message_tables NAME##_messages = {NAME##_check, NAME##_compare};

NU_BASE_MESSAGES(NU_OB, "1: The NU_OB object class record is corrupt.")
NU_BASE_MESSAGES(NU_GOB, "1: The NU_GOB object class record is corrupt.")
NU_BASE_MESSAGES(NU_POB, "1: The NU_POB object class record is corrupt.")
NU_BASE_MESSAGES(NU_POB1, "1: The NU_POB1 class record has been corrupted.")
NU_BASE_MESSAGES(NU_POB2, "1: The NU_POB2 class record has been corrupted.")
#undef NU_BASE_MESSAGES

constexpr nu_class_record baseRecord(const char* name, const nu_message_tables* messages, int id)
{
  nu_class_record r = nu__class_record(name, static_cast<int>(sizeof(nu_ob)), messages);
  r.check = baseCheck;
  r.check_print = baseCheckPrint;
  r.compare = zeroCompare;
  r.copy = copyBase;
  r.create = createBase;
  r.del = deleteBase;
  r.print = zero2;
  r.read = zeroRead;
  r.write = zeroWrite;
  r.next = none;
  r.prev = none;
  r.owner = none;
  r.index = noneIndex;
  r.count = zero;
  r.size_of = recordSize;
  r.display = zero;
  // The slots build up by comparing ids, so the ids must keep their order from NU_OB to NU_POB2.
  // NU_POB_ID, for example, passes this test and the next one but gets no evaluation or span
  // slots.
  if (id >= NU_GOB_ID) {
    r.box = noBox;
    r.boxdel = zero;
    r.box_get = zeroBoxGet;
    r.box_set = zeroBoxSet;
    r.dim = zero;
    r.mirror = zeroMirror;
    r.scale = zeroScale;
    r.transform = zeroTransform;
    r.translate = zeroTranslate;
  }
  if (id >= NU_POB_ID) {
    r.close_point = noClosePoint;
    r.domain = noDomain;
    r.point_on = noPointOn;
    r.domain_dim = id == NU_POB1_ID ? 1 : (id == NU_POB2_ID ? 2 : 0);
  }
  if (id == NU_POB1_ID) {
    r.active = zeroActive;
    r.eval1 = noEval1;
    r.span_count = zero;
    r.span_vector = zeroSpanVector;
  }
  if (id == NU_POB2_ID) {
    r.active = zeroActive;
    r.eval2 = zeroEval2;
    r.span2_count = zeroSpans2;
    r.span2_vector = noSpanVector2;
  }
  return r;
}

// Built at compile time, so the table is ready before any dynamic initialiser runs. It isn't const
// because callers receive a writable pointer into it.
constinit nu_class_record records[5] = {
    baseRecord("NU_OB", &NU_OB_messages, NU_OB_ID),
    baseRecord("NU_GOB", &NU_GOB_messages, NU_GOB_ID),
    baseRecord("NU_POB", &NU_POB_messages, NU_POB_ID),
    baseRecord("NU_POB1", &NU_POB1_messages, NU_POB1_ID),
    baseRecord("NU_POB2", &NU_POB2_messages, NU_POB2_ID),
};

}  // namespace

nu_class_record* nu__base_class_record(int id)
{
  // Entry id - 1 belongs to id, so the table order above must follow the id values. Other ids give
  // null.
  return id >= NU_OB_ID && id <= NU_POB2_ID ? &records[id - 1] : nullptr;
}
