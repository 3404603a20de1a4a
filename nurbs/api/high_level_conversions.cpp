#include "nurbs/api/high_level_conversions.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/high_level_joins.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <vector>

namespace {

// Deeper nesting of one-member lists than any caller builds: a list that
// (indirectly) holds itself.
constexpr int kMaxListNesting = 64;

// --- lists of one member ---------------------------------------------------

// The object behind nested lists of exactly one member: the first object
// that is not such a list (a list of another length stays). Null for a
// missing member or nesting beyond kMaxListNesting.
nu_ob* unwrapSingleMemberLists(nu_ob* ob)
{
  for (int depth = 0; ob && ob->id == NU_LIST_ID; ++depth) {
    nu_list* list = as<nu_list>(ob);
    if (list->length != 1) return ob;
    if (depth == kMaxListNesting || !list->link0) return nullptr;
    ob = list->link0->object;
  }
  return ob;
}

// The curves of a curve list, from its first node.
std::vector<nu_curve*> curvesOf(nu_crvs_list* list)
{
  std::vector<nu_curve*> out;
  nu_crvs* node = list->crvs0;
  for (int k = 0; node && k < list->n; ++k, node = node->next) {
    out.push_back(node->crv);
    if (node->next == list->crvs0) break;
  }
  return out;
}

// --- curves ----------------------------------------------------------------

nu_curve* curveCopyOf(nu_ob* oneParameter)
{
  if (!oneParameter) return nullptr;
  if (oneParameter->id == NU_SPLINE_ID) {
    nu_ob* copy = nu_copy(oneParameter);
    return copy ? nu_crv_bs(as<nu_spline>(copy)) : nullptr;
  }
  if (oneParameter->id == NU_CURVE_ID) return as<nu_curve>(nu_copy(oneParameter));
  return nullptr;
}

// The tedge's 3-D curve in the tedge's own direction (reversed, the
// parameters negated, when the edge is used reversed), or null.
nu_curve* curveOfTedge(nu_tedge* te)
{
  nu_curve* crv = curveCopyOf(nu_edge_of_te(te));
  if (crv && te->revedge) nu_crv_rev_dir(crv);
  return crv;
}

// The tedge stands for a piece of the boundary's outline: not a seam (a
// twin in the same boundary), and with a twin or a 3-D curve of its own.
bool contributesToOutline(const nu_tedge* te, const nu_boundary* bnd)
{
  if (te->twin) return te->twin->owner != bnd;
  return te->edge != nullptr;
}

int curveOfBoundary(nu_boundary* bnd, nu_curve** out)
{
  std::vector<nu_tedge*> ring;
  if (!bnd->te0 || !nu_ring::ringMembers(bnd->te0, ring)) return -6;
  nu_curve* crv = nullptr;
  for (nu_tedge* te : ring) {
    if (!contributesToOutline(te, bnd)) continue;
    nu_curve* piece = curveOfTedge(te);
    if (!piece) {
      nu_db_crv(&crv);
      return -5;
    }
    if (!crv) {
      crv = piece;
      continue;
    }
    nu_crv_combine(crv, piece);
    nu_db_crv(&piece);
  }
  if (!crv) return -5;
  *out = crv;
  return 0;
}

int curveOf(nu_ob* ob, nu_curve** out);

// A list of several members joined on a copy into one object, which is
// then converted.
int curveOfJoinedList(nu_ob* list, nu_curve** out)
{
  nu_ob* joined = nu_copy(list);
  if (!joined) return -3;
  if (Nu_join_list(&joined) != 0 || !joined || joined->id == NU_LIST_ID) {
    nu_delete(&joined);
    return -3;
  }
  const int status = curveOf(joined, out);
  nu_delete(&joined);
  return status == 0 ? 0 : -3;
}

int curveOf(nu_ob* ob, nu_curve** out)
{
  ob = unwrapSingleMemberLists(ob);
  if (!ob) return -3;
  switch (ob->id) {
    case NU_LIST_ID:
      return as<nu_list>(ob)->length > 1 ? curveOfJoinedList(ob, out) : -3;
    case NU_SPLINE_ID:
    case NU_CURVE_ID:
      *out = curveCopyOf(ob);
      return *out ? 0 : -3;
    case NU_CRVS_LIST_ID: {
      const std::vector<nu_curve*> curves = curvesOf(as<nu_crvs_list>(ob));
      if (curves.size() != 1) return -3;
      *out = curveCopyOf(O(curves.front()));
      return *out ? 0 : -3;
    }
    case NU_TEDGE_ID:
      *out = curveOfTedge(as<nu_tedge>(ob));
      return *out ? 0 : -3;
    case NU_BOUNDARY_ID:
      return curveOfBoundary(as<nu_boundary>(ob), out);
    default:
      return -3;
  }
}

// Form recomputed and splines split at tangent breaks, then the check.
int finishCurve(nu_curve* crv, nu_ob** result)
{
  crv->form = -2;
  if (!crv->bs0 || nu_get_form_crv(crv) == -2) {
    nu_db_crv(&crv);
    return -9;
  }
  nu_crv_split_bs_G1(crv);
  *result = O(crv);
  return nu__hl_check_result(result);
}

void deleteSplineRing(nu_spline* bs)
{
  for (nu_spline* s : nu_ring::members(bs)) {
    nu_ob* ob = O(s);
    nu_delete(&ob);
  }
}

// Check message of a spline that is sound but for a tangent break.
constexpr int kSplineNotG1 = 31;

// --- surfaces and faces ----------------------------------------------------

// What a conversion answers for a shell without exactly one face, and for
// an element that is not a face.
struct ShellCodes {
  int count, element;
};

int soleFaceOf(nu_shell* sh, ShellCodes codes, nu_face** face)
{
  std::vector<nu_face*> faces;
  if (!nu_ring::ringMembers(sh->face, faces) || faces.size() != 1) return codes.count;
  if (faces.front()->id != NU_FACE_ID) return codes.element;
  *face = faces.front();
  return 0;
}

int surfaceOf(nu_ob* ob, nu_surface** out)
{
  ob = unwrapSingleMemberLists(ob);
  if (!ob) return -3;
  nu_face* face = nullptr;
  switch (ob->id) {
    case NU_SURFACE_ID:
      *out = as<nu_surface>(nu_copy(ob));
      return *out ? 0 : -3;
    case NU_SHELL_ID:
      if (const int status = soleFaceOf(as<nu_shell>(ob), {-4, -5}, &face)) return status;
      break;
    case NU_FACE_ID:
      face = as<nu_face>(ob);
      break;
    default:
      return -3;
  }
  if (nu_q_f_bnd_eq_srf(face) != 1) return -3;
  *out = as<nu_surface>(nu_copy(O(face->srf)));
  if (!*out) return -3;
  if (face->flipnorm) nu_srf_trns(*out);
  return 0;
}

int faceOf(nu_ob* ob, nu_face** out)
{
  nu_face* face = nullptr;
  switch (ob->id) {
    case NU_SURFACE_ID: {
      nu_ob* copy = nu_copy(ob);
      *out = copy ? nu_face_srf(as<nu_surface>(copy)) : nullptr;
      if (*out) return 0;
      nu_delete(&copy);
      return -4;
    }
    case NU_FACE_ID:
      face = as<nu_face>(ob);
      break;
    case NU_SHELL_ID:
      if (const int status = soleFaceOf(as<nu_shell>(ob), {-7, -6}, &face)) return status;
      break;
    default:
      return -3;
  }
  *out = as<nu_face>(nu_copy(O(face)));
  return *out ? 0 : -5;
}

int shellOf(nu_ob* ob, nu_shell** out)
{
  ob = unwrapSingleMemberLists(ob);
  if (!ob) return -3;
  switch (ob->id) {
    case NU_SURFACE_ID:
    case NU_FACE_ID: {
      nu_ob* face = nullptr;
      if (Nu_convert_to_face(ob, &face) != 0) return -4;
      *out = nu_sh_face(as<nu_face>(face));
      if (*out) return 0;
      nu_delete(&face);
      return -3;
    }
    case NU_SHELL_ID:
      *out = as<nu_shell>(nu_copy(ob));
      return *out ? 0 : -6;
    default:
      return -3;
  }
}

// --- flips -----------------------------------------------------------------

bool flippable(nu_ob* ob, int depth)
{
  if (!ob) return false;
  switch (ob->id) {
    case NU_LIST_ID: {
      if (depth == kMaxListNesting) return false;
      nu_list* list = as<nu_list>(ob);
      nu_link* k = list->link0;
      for (int i = 0; i < list->length; ++i, k = k->next)
        if (!k || !flippable(k->object, depth + 1)) return false;
      return true;
    }
    case NU_SPLINE_ID:
    case NU_CURVE_ID:
    case NU_CRVS_LIST_ID:
    case NU_SURFACE_ID:
    case NU_FACE_ID:
    case NU_SHELL_ID:
    case NU_PART_ID:
    case NU_ASSEMBLY_ID:
      return true;
    default:
      return false;
  }
}

void flipShells(nu_part* part)
{
  for (nu_shell* sh : nu_ring::members(part->oshell)) nu_sh_flipnrm(sh);
}

// Flips an object that flippable() accepted.
void flip(nu_ob* ob)
{
  switch (ob->id) {
    case NU_LIST_ID: {
      nu_list* list = as<nu_list>(ob);
      nu_link* k = list->link ? list->link : list->link0;
      for (int i = 0; i < list->length; ++i, k = k->next) {
        // The list never changes what it only refers to.
        if (!k->owned) {
          k->object = nu_copy(k->object);
          k->owned = 1;
        }
        if (k->object) flip(k->object);
      }
      nu_boxdel(ob);
      break;
    }
    case NU_SPLINE_ID:
      nu_bs_dir_rev(as<nu_spline>(ob));
      break;
    case NU_CURVE_ID:
      nu_crv_dir_rev(as<nu_curve>(ob));
      break;
    case NU_CRVS_LIST_ID:
      for (nu_curve* crv : curvesOf(as<nu_crvs_list>(ob)))
        if (crv) nu_crv_dir_rev(crv);
      break;
    case NU_SURFACE_ID:
      nu_srf_trns(as<nu_surface>(ob));
      break;
    case NU_FACE_ID:
      nu_face_trns(as<nu_face>(ob));
      break;
    case NU_SHELL_ID:
      nu_sh_flipnrm(as<nu_shell>(ob));
      break;
    case NU_PART_ID:
      flipShells(as<nu_part>(ob));
      break;
    case NU_ASSEMBLY_ID:
      for (nu_part* part : nu_ring::members(as<nu_assembly>(ob)->part0)) flipShells(part);
      break;
    default:
      break;
  }
}

}  // namespace

int Nu_convert_to_crv(nu_ob* ob, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!ob) return -2;
  nu_curve* crv = nullptr;
  if (const int status = curveOf(ob, &crv)) return status;
  return finishCurve(crv, result);
}

int Nu_convert_to_bs(nu_ob* ob, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!ob) return -2;
  nu_spline* bs = nullptr;
  if (ob->id == NU_SPLINE_ID) {
    bs = as<nu_spline>(nu_copy(ob));
    if (!bs) return -3;
  } else {
    nu_ob* crv = nullptr;
    if (Nu_convert_to_crv(ob, &crv) != 0) return -3;
    bs = nu_bs_crv(as<nu_curve>(crv));
    nu_delete(&crv);
    if (!bs) return -3;
    // Splines that would not merge stay in a ring behind the first: no one
    // spline stands for the curve.
    if (bs->next && bs->next != bs) {
      deleteSplineRing(bs);
      return -3;
    }
  }
  *result = O(bs);
  if (!Nu_get_check_status()) return 0;
  const int flaw = nu_check(*result);
  if (flaw == 0) return 0;
  if (flaw == kSplineNotG1) return 1;
  nu_delete(result);
  return -99;
}

int Nu_convert_to_srf(nu_ob* ob, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!ob) return -2;
  nu_surface* srf = nullptr;
  if (const int status = surfaceOf(ob, &srf)) return status;
  *result = O(srf);
  nu_box(*result);
  return nu__hl_check_result(result);
}

int Nu_convert_to_face(nu_ob* ob, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!ob) return -2;
  const bool list = ob->id == NU_LIST_ID;
  nu_face* face = nullptr;
  if (list) {
    ob = unwrapSingleMemberLists(ob);
    if (!ob || ob->id == NU_LIST_ID) return -8;
  }
  if (const int status = faceOf(ob, &face)) return list ? -8 : status;
  *result = O(face);
  return nu__hl_check_result(result);
}

int Nu_convert_to_sh(nu_ob* ob, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!ob) return -2;
  nu_shell* sh = nullptr;
  if (const int status = shellOf(ob, &sh)) return status;
  *result = O(sh);
  return nu__hl_check_result(result);
}

int Nu_flip_direction(nu_ob** ob)
{
  if (!ob || !*ob) return -1;
  if (!flippable(*ob, 0)) return -2;
  flip(*ob);
  return 0;
}
