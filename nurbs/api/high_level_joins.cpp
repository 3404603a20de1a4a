#include "nurbs/api/high_level_joins.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/predicates.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <vector>

namespace {

// Stitching options handed to the face matcher: plain matching, ten
// samples along each edge pair.
constexpr int kMatchMode = 0;
constexpr int kMatchSamples = 10;

// --- curves ----------------------------------------------------------------

struct CurveEnds {
  std::vector<double> start, end;
  explicit CurveEnds(nu_curve* crv) : start(static_cast<std::size_t>(crv->dim)), end(start)
  {
    nu_set_pt_soe_crv(crv, 0, start.data());
    nu_set_pt_soe_crv(crv, 1, end.data());
  }
};

// Which of the two curves run against the join, decided by which ends
// meet; false when no end of A meets an end of B.
bool orientForJoin(nu_curve* a, nu_curve* b, bool* closed)
{
  const double tol = nu__hl_object_tolerance();
  const int dim = a->dim;
  auto meets = [&](const std::vector<double>& x, const std::vector<double>& y) {
    return nu_q_dist(x.data(), y.data(), tol, dim) != 0;
  };
  const CurveEnds A(a), B(b);
  bool reverseA = false, reverseB = false;
  if (meets(A.start, B.start)) {
    (meets(A.end, B.end) ? reverseB : reverseA) = true;
  } else if (meets(A.start, B.end) && !meets(A.end, B.start)) {
    reverseA = reverseB = true;
  } else if (meets(A.end, B.end)) {
    reverseB = true;
  } else if (!meets(A.end, B.start)) {
    return false;
  }
  if (reverseA) nu_crv_dir_rev(a);
  if (reverseB) nu_crv_dir_rev(b);
  // Joined end to start, the curve closes when A's start meets B's end.
  *closed = meets(reverseA ? A.end : A.start, reverseB ? B.start : B.end);
  return true;
}

bool curveLike(int id)
{
  return id == NU_SPLINE_ID || id == NU_CURVE_ID || id == NU_TEDGE_ID || id == NU_BOUNDARY_ID;
}

// --- lists -----------------------------------------------------------------

int memberCount(nu_ob* ob)
{
  return ob->id == NU_LIST_ID ? as<nu_list>(ob)->length : as<nu_crvs_list>(ob)->n;
}

// A general list owning the curves of the curve list, which is deleted.
nu_list* listTakingOverCurves(nu_ob* ob)
{
  nu_crvs_list* curves = as<nu_crvs_list>(ob);
  nu_list* list = as<nu_list>(nu_create(NU_LIST_ID));
  nu_crvs* node = curves->crvs0;
  for (int k = 0; node && k < curves->n; ++k, node = node->next) {
    if (node->crv) nu_add_link(list, O(node->crv), 1);
    node->crv = nullptr;
    if (node->next == curves->crvs0) break;
  }
  nu_delete(&ob);
  return list;
}

void removeLink(nu_list* list, nu_link* k)
{
  list->link = k;
  nu_del_link(list);
}

// The first member after x that joins with it: the joined object and the
// partner, or null.
nu_ob* joinWithLater(nu_list* list, nu_link* x, nu_link** partner)
{
  for (nu_link* y = x->next; y != list->link0; y = y->next) {
    nu_ob* joined = nullptr;
    if (Nu_join(x->object, y->object, &joined) == 0 && joined) {
      *partner = y;
      return joined;
    }
    nu_delete(&joined);
  }
  return nullptr;
}

// One pass from the head: every member is tried against those after it;
// a joined pair is replaced by its join at the end, and the member after
// the first of the pair takes its place. Every join shortens the list, so
// the pass ends.
void joinMembers(nu_list* list)
{
  nu_link* x = list->link0;
  while (x) {
    nu_link* y = nullptr;
    if (nu_ob* joined = joinWithLater(list, x, &y)) {
      list->link = list->link0->prev;
      nu_add_link(list, joined, 1);
      nu_link* next = x->next == y ? y->next : x->next;  // the join itself at worst
      removeLink(list, x);
      removeLink(list, y);
      x = next;
      continue;
    }
    x = x->next;
    if (x == list->link0) break;
  }
  list->link = list->link0;
}

}  // namespace

int Nu_join(nu_ob* A, nu_ob* B, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!A || !B) return -2;
  const int a = A->id, b = B->id;
  if (curveLike(a) && curveLike(b)) return Nu_join_crv_crv(A, B, result);
  const bool bFaceOrShell = b == NU_FACE_ID || b == NU_SHELL_ID;
  switch (a) {
    case NU_SURFACE_ID:
      if (b == NU_SURFACE_ID) return Nu_join_srf_srf(A, B, result);
      if (bFaceOrShell) return Nu_join_face_sh(A, B, result);
      break;
    case NU_FACE_ID:
      if (b == NU_SURFACE_ID) return Nu_join_face_sh(B, A, result);
      if (bFaceOrShell) return Nu_join_face_sh(A, B, result);
      break;
    case NU_SHELL_ID:
      if (b == NU_SURFACE_ID || bFaceOrShell) return Nu_join_sh_sh(A, B, result);
      break;
    default:
      break;
  }
  return -3;
}

int Nu_join_crv_crv(nu_ob* A, nu_ob* B, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!A || !B) return -2;
  if (A == B) return -3;
  nu_ob *a = nullptr, *b = nullptr;
  if (Nu_convert_to_crv(A, &a) != 0) return -4;
  if (Nu_convert_to_crv(B, &b) != 0) {
    nu_delete(&a);
    return -5;
  }
  nu_curve *ca = as<nu_curve>(a), *cb = as<nu_curve>(b);
  bool closed = false;
  if (nu_get_form_crv(ca) != 0 || nu_get_form_crv(cb) != 0 || ca->dim != cb->dim ||
      !orientForJoin(ca, cb, &closed)) {
    nu_delete(&a);
    nu_delete(&b);
    return -6;
  }
  nu_crv_combine(ca, cb);
  nu_delete(&b);
  if (closed) ca->form = 1;
  *result = a;
  return nu__hl_check_result(result);
}

int Nu_join_srf_srf(nu_ob* A, nu_ob* B, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!A || !B) return -2;
  if (A->id != NU_SURFACE_ID) return -3;
  if (B->id != NU_SURFACE_ID) return -4;
  return -5;
}

int Nu_join_face_sh(nu_ob* F, nu_ob* S, nu_ob** result)
{
  if (!result) return -1;
  // A result that holds S keeps it until the joined shell replaces it, so
  // a failed join loses nothing of the caller's.
  const bool holdsS = S && *result == S;
  if (!holdsS) *result = nullptr;
  if (!F || !S) return -2;
  nu_ob *face = nullptr, *shell = nullptr;
  if (Nu_convert_to_face(F, &face) != 0) return -3;
  if (Nu_convert_to_sh(S, &shell) != 0) {
    nu_delete(&face);
    return -4;
  }
  const double tol = nu__hl_object_tolerance();
  nu_shell* sh = as<nu_shell>(shell);
  nu_face* f = as<nu_face>(face);
  int joined = nu_sh_join_face_e(sh, f, 2 * tol, tol, kMatchMode, kMatchSamples, nullptr);
  if (joined == 0) {
    nu_face_trns(f);
    joined = nu_sh_join_face_e(sh, f, 2 * tol, tol, kMatchMode, kMatchSamples, nullptr);
  }
  if (joined == 0) {
    nu_delete(&face);
    nu_delete(&shell);
    return -5;
  }
  if (const int status = nu__hl_check_result(&shell)) return status;
  if (holdsS) nu_delete(result);
  *result = shell;
  return 0;
}

int Nu_join_sh_sh(nu_ob* A, nu_ob* B, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!A || !B) return -2;
  nu_ob *a = nullptr, *b = nullptr;
  if (Nu_convert_to_sh(A, &a) != 0) return -3;
  if (Nu_convert_to_sh(B, &b) != 0) {
    nu_delete(&a);
    return -4;
  }
  const double tol = 2 * nu__hl_object_tolerance();
  nu_shell *sa = as<nu_shell>(a), *sb = as<nu_shell>(b);
  int joined = nu_sh_join_sh(sa, sb, tol, nullptr);
  if (joined <= 0) {
    nu_sh_flipnrm(sb);
    joined = nu_sh_join_sh(sa, sb, tol, nullptr);
  }
  if (joined <= 0) {
    nu_delete(&a);
    nu_delete(&b);
    return -5;
  }
  *result = a;
  const int status = nu__hl_check_result(result);
  nu_delete(&b);
  return status;
}

int Nu_join_list(nu_ob** holder)
{
  if (!holder || !*holder) return -1;
  nu_ob* ob = *holder;
  if (ob->id != NU_LIST_ID && ob->id != NU_CRVS_LIST_ID) return -2;
  if (memberCount(ob) < 2) return -3;
  if (ob->id == NU_CRVS_LIST_ID) *holder = O(listTakingOverCurves(ob));
  nu_list* list = as<nu_list>(*holder);
  joinMembers(list);
  if (list->length == 0) {
    nu_delete(holder);
    return -4;
  }
  int status = 1;
  if (list->length == 1) {
    nu_link* only = list->link0;
    nu_ob* object = only->owned ? only->object : nu_copy(only->object);
    only->owned = 0;
    nu_delete(holder);
    *holder = object;
    status = 0;
  }
  if (const int check = nu__hl_check_result(holder)) return check;
  return status;
}
