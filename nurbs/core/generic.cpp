// The generic object interface: guards, status codes and the small matrices
// the generic layer builds itself; the rest is the class slots' work.

#include "nurbs/core/generic.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/vectors.h"

#include <cstring>

namespace {

nu_check_pre_fn preCheck = nullptr;
nu_check_post_fn postCheck = nullptr;

// Null objects and id 0 have no record, so callers need only test the result before using a slot.
const nu_class_record* recordOf(const nu_ob* ob)
{
  if (!ob || ob->id == 0) return nullptr;
  return nu_get_class_record(ob->id);
}

// Limits the box, dimension and transformation calls to classes under NU_GOB_ID; others get the
// caller's failure value even if their record fills the slot.
const nu_class_record* geometricRecord(const nu_ob* ob)
{
  return ob && nu_child(ob->id, NU_GOB_ID) ? recordOf(ob) : nullptr;
}

// The generic failures are negative: -1 null, -2 id 0, -3 an id whose name does not lead back to
// it, -4 no check slot. Anything else comes from the class's own check.
int checkResult(nu_ob* ob)
{
  if (!ob) return -1;
  if (ob->id == 0) return -2;
  if (nu_id(nu_name(ob->id)) != ob->id) return -3;
  const nu_class_record* record = recordOf(ob);
  if (!record || !record->check) return -4;
  return record->check(ob);
}

// A square homogeneous matrix of size rows: stack storage up to 5 rows, the
// memory hooks above.
class Workspace {
public:
  explicit Workspace(int rows) : rows_(rows)
  {
    double* block = local_;
    if (rows > 5) {
      // One block holds the values and then the row pointers. For 6 rows that is 42 doubles: 36
      // values and 6 slots for pointers, which relies on a pointer being no larger than a double.
      bytes_ = sizeof(double) * static_cast<std::size_t>(rows) * (rows + 1);
      heap_ = nu_al_mem(bytes_);
      block = static_cast<double*>(heap_);
      pointers_ = reinterpret_cast<double**>(block + static_cast<std::size_t>(rows) * rows);
    } else {
      pointers_ = localRows_;
    }
    nu_M_init(pointers_, block, rows, rows);
    nu_M_ident(pointers_, rows);
  }
  ~Workspace()
  {
    if (heap_) nu_dal_mem(&heap_, bytes_);
  }
  // A copy would point into the other object's local storage or release the same heap block twice.
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  double** rows() { return pointers_; }

private:
  int rows_;
  double local_[25];
  double* localRows_[5];
  double** pointers_ = nullptr;
  void* heap_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace

int nu_check(nu_ob* ob)
{
  // The callback runs before the guards, so it may receive a null object. The later one sees the
  // result but cannot change it.
  if (preCheck) preCheck(ob);
  int result = checkResult(ob);
  if (postCheck) postCheck(ob, result);
  return result;
}

// Both callbacks are replaced together, and null switches one off. They are shared by all nu_check
// calls.
nu_check_pre_fn nu_check_set_callbacks(nu_check_pre_fn pre, nu_check_post_fn post)
{
  preCheck = pre;
  postCheck = post;
  return pre;
}

int nu_check_debug(nu_ob* ob, int indent)
{
  if (!ob) {
    nu_print_message(ob, -1, indent);
    return 100;
  }
  // These messages do not end the check. An object with id 0 has no record either, so it also gets
  // message -4 and the result 100.
  if (ob->id == 0) nu_print_message(ob, -2, indent);
  else if (nu_id(nu_name(ob->id)) != ob->id) nu_print_message(ob, -3, indent);
  const nu_class_record* record = recordOf(ob);
  if (record && record->check_print) return record->check_print(ob, indent);
  nu_print_message(ob, -4, indent);
  return 100;
}

int nu_check_class_rec(int id, int parent, const char* name, int size)
{
  const nu_class_record* record = nu_get_class_record(id);
  if (!record) return 4;
  // The first mismatch decides the code, in the order parent, size, name; a wrong size therefore
  // hides a wrong name.
  if (record->parent != parent) return 1;
  if (record->size != size) return 3;
  if (!record->name || !name || std::strcmp(record->name, name) != 0) return 2;
  return 0;
}

int nu_compare(nu_ob* a, nu_ob* b)
{
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return -2;
  const nu_class_record* record = recordOf(a);
  if (!record) return -3;
  if (a->id != b->id) return -4;
  if (!record->compare) return -3;
  int result = record->compare(a, b);
  // Positive class codes are moved up by 500, so 7 becomes 507, while 0 and negative codes pass
  // unchanged.
  return result > 0 ? result + 500 : result;
}

nu_ob* nu_copy(nu_ob* ob)
{
  const nu_class_record* record = recordOf(ob);
  return record && record->copy ? record->copy(ob) : nullptr;
}

nu_ob* nu_create(int id)
{
  const nu_class_record* record = id == 0 ? nullptr : nu_get_class_record(id);
  return record && record->create ? record->create(id) : nullptr;
}

int nu_delete(nu_ob** ob)
{
  if (!ob || !*ob) return 0;
  const nu_class_record* record = recordOf(*ob);
  // Without a del slot the object and the caller's pointer are left alone, and the result is still
  // 0.
  if (!record || !record->del) return 0;
  record->del(ob);
  *ob = nullptr;
  return 0;
}

// NAME forms both the function name and the record slot, so the two must be spelled alike. EMPTY
// is returned when the class or slot is absent.
#define NU_GENERIC_QUERY(NAME, TYPE, EMPTY)                                         \
  TYPE nu_##NAME(nu_ob* ob)                                                         \
  {                                                                                 \
    const nu_class_record* record = recordOf(ob);                                   \
    return record && record->NAME ? record->NAME(ob) : EMPTY;                       \
  }

NU_GENERIC_QUERY(next, nu_ob*, nullptr)
NU_GENERIC_QUERY(prev, nu_ob*, nullptr)
NU_GENERIC_QUERY(owner, nu_ob*, nullptr)
NU_GENERIC_QUERY(count, int, 0)
NU_GENERIC_QUERY(display, int, 0)
#undef NU_GENERIC_QUERY

nu_ob* nu_index(nu_ob* ob, int n)
{
  const nu_class_record* record = recordOf(ob);
  return record && record->index ? record->index(ob, n) : nullptr;
}

int nu_size(nu_ob* ob)
{
  const nu_class_record* record = recordOf(ob);
  return record && record->size_of ? record->size_of(ob) : 0;
}

nu_mmbox* nu_box(nu_ob* ob)
{
  const nu_class_record* record = geometricRecord(ob);
  return record && record->box ? record->box(ob) : nullptr;
}

int nu_boxdel(nu_ob* ob)
{
  const nu_class_record* record = geometricRecord(ob);
  return record && record->boxdel ? record->boxdel(ob) : -1;
}

int nu_box_get(nu_ob* ob, double* min, double* max)
{
  const nu_class_record* record = geometricRecord(ob);
  return record && record->box_get ? record->box_get(ob, min, max) : -1;
}

int nu_box_set(nu_ob* ob, const double* min, const double* max)
{
  const nu_class_record* record = geometricRecord(ob);
  return record && record->box_set ? record->box_set(ob, min, max) : -1;
}

int nu_dim(nu_ob* ob)
{
  const nu_class_record* record = geometricRecord(ob);
  return record && record->dim ? record->dim(ob) : -1;
}

int nu_mirror(nu_ob* ob, const double* point, const double* normal)
{
  const nu_class_record* record = geometricRecord(ob);
  // nu_dim gives -1 for objects without a dimension, so this one comparison refuses them as well.
  if (!record || !record->mirror || !point || !normal || nu_dim(ob) < 2) return -1;
  return record->mirror(ob, point, normal);
}

int nu_scale(nu_ob* ob, const double* point, double factor)
{
  const nu_class_record* record = geometricRecord(ob);
  if (!record || !record->scale || !point || nu_dim(ob) < 1) return -1;
  return record->scale(ob, point, factor);
}

int nu_translate(nu_ob* ob, const double* vector)
{
  const nu_class_record* record = geometricRecord(ob);
  if (!record || !record->translate || !vector || nu_dim(ob) < 1) return -1;
  return record->translate(ob, vector);
}

int nu_transform(nu_ob* ob, double** rows)
{
  const nu_class_record* record = geometricRecord(ob);
  int n = nu_dim(ob);
  if (!record || !record->transform || !rows || n < 1) return -1;
  // A homogeneous matrix for dimension n has n + 1 rows, hence the inclusive bound. Only the row
  // pointers can be checked, not their lengths.
  for (int i = 0; i <= n; ++i)
    if (!rows[i]) return -1;
  return record->transform(ob, rows);
}

namespace {

// The (n+1)-row matrix of a 4×4 one: the first n rows and columns, the
// translation column and the homogeneous row.
int transformByFourByFour(nu_ob* ob, const double m[4][4], int n)
{
  Workspace w(n + 1);
  double** rows = w.rows();
  for (int i = 0; i <= n; ++i) {
    // The last row and column come from index 3. For n = 2 the result uses rows and columns 0, 1
    // and 3, leaving out z.
    int si = i < n ? i : 3;
    for (int j = 0; j < n; ++j) rows[i][j] = m[si][j];
    rows[i][n] = m[si][3];
  }
  return nu_transform(ob, rows);
}

}  // namespace

int nu_transform_4x4(nu_ob* ob, const double m[4][4])
{
  int n = nu_dim(ob);
  if (n < 1 || n > 3 || !m) return -1;
  return transformByFourByFour(ob, m, n);
}

int nu_rotate(nu_ob* ob, const double* point, const double* axis, double angle)
{
  // A zero angle succeeds before the arguments are checked, even for a null object.
  if (angle == 0.0) return 0;
  int n = nu_dim(ob);
  if ((n != 2 && n != 3) || !point || !axis) return -1;
  double p[3] = {point[0], point[1], n == 3 ? point[2] : 0.0};
  // A planar object turns about the point, counter-clockwise for a positive
  // angle: its axis is the plane's normal, whatever the caller passed.
  double a[3] = {0.0, 0.0, 1.0};
  if (n == 3) nu_V_copy(axis, a, 3);
  double block[16], *rows[4];
  nu_M_init(rows, block, 4, 4);
  // The angle arrives in degrees: 90 is passed on as about 1.5708 radians.
  nu_H_rot_pt(p, a, angle * 0.017453292519943295, rows);
  double m[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = rows[i][j];
  return transformByFourByFour(ob, m, n);
}

int nu_project(nu_ob* ob, const double* point, const double* normal)
{
  int n = nu_dim(ob);
  if (n < 2 || !point || !normal) return -1;
  Workspace w(n + 1);
  double** rows = w.rows();
  // Builds x - (x·N)N + (P·N)N, which lands on the plane only if normal has unit length. With N =
  // (0, 0, 1) and P = (0, 0, 5), (1, 2, 9) goes to (1, 2, 5). The homogeneous row keeps its
  // identity values from Workspace.
  double pv = nu_v_dot(point, normal, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) rows[i][j] = (i == j ? 1.0 : 0.0) - normal[i] * normal[j];
    rows[i][n] = normal[i] * pv;
  }
  return nu_transform(ob, rows);
}

namespace {

struct Descent {
  int id;
  int firstMessage, lastMessage;
};

// Messages that point at members of the object: the failing member lists.
bool descendsToMembers(int id, int message)
{
  // Both ends of a range count. A class may have several rows, as the shell does, so the search
  // must not stop at the first matching id.
  static const Descent table[] = {
      {NU_CURVE_ID, 8, 10},   {NU_BOUNDARY_ID, 2, 2}, {NU_FACE_ID, 2, 2},  // after the face's surface
      {NU_SHELL_ID, 2, 6},    {NU_SHELL_ID, 15, 17},  {NU_PART_ID, 2, 2},
      {NU_ASSEMBLY_ID, 2, 2},
  };
  for (const Descent& d : table)
    if (d.id == id && message >= d.firstMessage && message <= d.lastMessage) return true;
  return false;
}

const char* memberLabel(int id)
{
  switch (id) {
  case NU_CURVE_ID: return "Bspline";
  case NU_BOUNDARY_ID: return "Tedge";
  case NU_FACE_ID: return "Boundary";
  case NU_SHELL_ID: return "Face";
  case NU_PART_ID: return "Shell";
  case NU_ASSEMBLY_ID: return "Part";
  default: return "";
  }
}

// Declared ahead because reportStep and visitMembers call each other while descending.
int reportStep(nu_ob* ob, int indent, const char* label, int position, std::FILE* file);

void visitMembers(nu_ob* ob, int indent, const char* label, std::FILE* file)
{
  // The count ends the walk when members form a ring, and the null test ends it when a chain is
  // shorter than the count.
  int count = nu_count(ob);
  nu_ob* member = nu_index(ob, 0);
  for (int k = 0; k < count && member; ++k, member = nu_next(member))
    reportStep(member, indent, label, k, file);
}

int reportStep(nu_ob* ob, int indent, const char* label, int position, std::FILE* file)
{
  // Keeps the fill and its terminator within the 41 characters of prefix however deep the nesting
  // goes.
  if (indent > 40) indent = 40;
  char prefix[41];
  std::memset(prefix, ' ', static_cast<std::size_t>(indent));
  prefix[indent] = '\0';

  // Every visited object goes through nu_check, so the callbacks run for it too. One that passes
  // prints nothing and its members are not visited.
  int r = nu_check(ob);
  if (r == 0) return 0;
  const char* m = nu_message(ob, r);
  if (indent == 0)
    std::fprintf(file, "\nERROR IN %s DATA: %s\n", nu_name(nu_id_object(ob)), m);
  else if (position < 0)
    std::fprintf(file, "%s%s: %s\n", prefix, label, m);
  else
    std::fprintf(file, "%s%s %d: %s\n", prefix, label, position, m);

  int id = nu_id_object(ob);
  int inner = indent + 2;
  if (id == NU_TEDGE_ID) {
    auto* te = reinterpret_cast<nu_tedge*>(ob);
    // The message picks which edge to descend into: 13 the 3-D edge, 16 the pedge. Tedges return
    // here, as they have no member list.
    if (r == 13 && nu_edge_of_te(te)) reportStep(nu_edge_of_te(te), inner, "3D Edge", -1, file);
    if (r == 16 && te->pedge) reportStep(te->pedge, inner, "2D Edge", -1, file);
    return 1;
  }
  // Message 2 reports the surface and then also the boundaries through the table; message 11 stops
  // at the surface.
  if (id == NU_FACE_ID && (r == 2 || r == 11) && reinterpret_cast<nu_face*>(ob)->srf)
    reportStep(O(reinterpret_cast<nu_face*>(ob)->srf), inner, "Surface", -1, file);
  if (descendsToMembers(id, r)) visitMembers(ob, inner, memberLabel(id), file);
  return 1;
}

}  // namespace

// Returns 0 when the object passes and 1 after a report, not the check's own code. A null file
// sends the report to stdout.
int jxw_check(nu_ob* ob, std::FILE* file)
{
  return reportStep(ob, 0, "", -1, file ? file : stdout);
}
