#include "nurbs/api/high_level_booleans.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/brep/shell_booleans.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/shell_containment.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"

namespace {

enum class Op { unite, intersect, subtract };

void dropShell(nu_shell*& sh)
{
  nu_ob* ob = O(sh);
  nu_delete(&ob);
  sh = nullptr;
}

nu_shell* shellBoolean(Op op, nu_shell* a, nu_shell* b, int* status)
{
  double tol = 0;
  Nu_get_fitting_tolerance(&tol);
  switch (op) {
    case Op::unite: return nu_sh_union(a, b, tol, status);
    case Op::intersect: return nu_sh_intsect(a, b, tol, status);
    case Op::subtract: return nu_sh_diff(a, b, tol, status);
  }
  return nullptr;
}

// A's shell with B's shell turned inside out as its cavity, in one part.
nu_ob* partWithCavity(nu_shell* a, nu_shell* b)
{
  a->outer = 1;
  nu_sh_flipnrm(b);
  b->outer = -1;
  a->next = a->prev = b;
  b->next = b->prev = a;
  return O(nu_part_sh(a));
}

// The outcome when the shells do not meet, from containment (2 A inside B,
// 1 B inside A, 0 neither): the status, with the kept shell or part in
// *out and the other shell deleted; both deleted when nothing is kept.
int fromContainment(Op op, nu_shell*& a, nu_shell*& b, nu_ob** out)
{
  const int inside = nu_q_sh_in_sh(a, b, 2.0 * nu__hl_object_tolerance());
  const bool subtract = op == Op::subtract;
  if (inside == 0 || (subtract && inside == 2)) {
    dropShell(a);
    dropShell(b);
    return subtract && inside == 0 ? -8 : -7;
  }
  if (subtract) {
    *out = partWithCavity(a, b);
    if (!*out) {
      a->next = a->prev = a;
      b->next = b->prev = b;
      dropShell(a);
      dropShell(b);
    }
    a = b = nullptr;
    return 1;
  }
  // Union keeps the container, intersection the contained.
  const bool keepA = (op == Op::unite) == (inside == 1);
  *out = O(keepA ? a : b);
  if (keepA) {
    a = nullptr;
    dropShell(b);
  } else {
    b = nullptr;
    dropShell(a);
  }
  return inside;
}

int runBoolean(Op op, nu_ob* A, nu_ob* B, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!A || !B) return -2;
  if (nu_compare(A, B) == 0) return -3;
  nu_ob* convertedA = nullptr;
  if (Nu_convert_to_sh(A, &convertedA) != 0 || !convertedA) {
    nu_delete(&convertedA);
    return -4;
  }
  nu_ob* convertedB = nullptr;
  if (Nu_convert_to_sh(B, &convertedB) != 0 || !convertedB) {
    nu_delete(&convertedB);
    nu_delete(&convertedA);
    return -5;
  }
  nu_shell* a = as<nu_shell>(convertedA);
  nu_shell* b = as<nu_shell>(convertedB);
  int status = 0;
  nu_shell* combined = shellBoolean(op, a, b, &status);
  if (status != 0) {
    if (combined) {
      nu_ob* ob = O(combined);
      nu_delete(&ob);
    }
    dropShell(a);
    dropShell(b);
    return -6;
  }
  int code = 0;
  if (combined) {
    // The operands' faces now belong to the result.
    dropShell(a);
    dropShell(b);
    *result = O(combined);
  } else {
    code = fromContainment(op, a, b, result);
    if (code < 0) return code;
  }
  if (!*result) return op == Op::subtract ? -9 : -8;
  const int checked = nu__hl_check_result(result);
  return checked != 0 ? checked : code;
}

}  // namespace

int Nu_bool_union(nu_ob* A, nu_ob* B, nu_ob** result) { return runBoolean(Op::unite, A, B, result); }

int Nu_bool_intersection(nu_ob* A, nu_ob* B, nu_ob** result)
{
  return runBoolean(Op::intersect, A, B, result);
}

int Nu_bool_difference(nu_ob* A, nu_ob* B, nu_ob** result) { return runBoolean(Op::subtract, A, B, result); }
