/*
 * Runs the kernel's surface/surface or face/face intersection and sorts the resulting curves into
 * three spline lists: first parameter space, second parameter space and model space. The mixed
 * entry point looks at the object ids and passes the work to the surface pair or face ring
 * function, wrapping a lone surface as a temporary face. Both of those fill a ResultLists, whose
 * model-space list alone decides whether the caller receives all three lists or none. The
 * interference test stands apart and builds no lists.
 */
#include "nurbs/api/surface_intersections.h"

#include "nurbs/api/spline_lists.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/blends/trimmed_surface_intersection.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/interference_check.h"
#include "nurbs/ssi/surface_intersection.h"

namespace {

nu_list* newList() { return reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID)); }

// The deleter takes the address of a generic object pointer, so a local one is passed and the
// caller's typed pointer is nulled separately.
void dropList(nu_list*& list)
{
  nu_ob* ob = O(list);
  nu_delete(&ob);
  list = nullptr;
}

// The three result lists, handed over when the model-space one holds a
// curve and deleted otherwise.
struct ResultLists {
  nu_list* pa = newList();
  nu_list* pb = newList();
  nu_list* c = newList();

  bool handOver(nu_list** outA, nu_list** outB, nu_list** outC)
  {
    // The parameter lists are not checked, so a success can hand over lists of differing lengths.
    if (c->length == 0) {
      dropList(pa);
      dropList(pb);
      dropList(c);
      return false;
    }
    *outA = pa;
    *outB = pb;
    *outC = c;
    return true;
  }
};

void clear(nu_list** pa, nu_list** pb, nu_list** c)
{
  *pa = *pb = *c = nullptr;
}

double tolerance(int (*get)(double*))
{
  double t = 0;
  get(&t);
  return t;
}

}  // namespace

int NUI_intersectSurfaces(nu_surface* A, nu_surface* B, nu_list** pa, nu_list** pb, nu_list** c)
{
  if (!pa || !pb || !c) return -1;
  // Cleared before the inputs are checked, so a null surface also leaves the outputs null.
  clear(pa, pb, c);
  if (!A || !B) return -1;
  nu_xss_header* h = nu_bld_xss_Hsegs(O(A), O(B), tolerance(NUI_getObjectTolerance),
                                      tolerance(NUI_getFittingTolerance), nullptr, nullptr, nullptr);
  int err = 0;
  nu_xss_3cvs(h, 0, &err);
  if (err != 0 || !h->cseg0) {
    nu_db_Hsegs(&h);
    return -1;
  }
  ResultLists lists;
  for (nu_xss_crvseg* seg : nu_ring::members(h->cseg0)) {
    nu__add_as_spline(lists.c, seg->crv);
    nu__add_as_spline(lists.pa, seg->pcrvA);
    nu__add_as_spline(lists.pb, seg->pcrvB);
  }
  // The segments are reached through the header, so it goes only after the walk has read them.
  nu_db_Hsegs(&h);
  return lists.handOver(pa, pb, c) ? 0 : -2;
}

int NUI_intersectTrimmedSurfaces(nu_face* A, nu_face* B, nu_list** pa, nu_list** pb, nu_list** c)
{
  if (!pa || !pb || !c) return -1;
  clear(pa, pb, c);
  const double ftol = tolerance(NUI_getFittingTolerance);
  ResultLists lists;
  // Rings of 2 and 3 faces give 6 kernel calls, all adding to the same lists.
  for (nu_face* fa : nu_ring::members(A))
    for (nu_face* fb : nu_ring::members(B)) {
      nu_tedl *onA = nullptr, *onB = nullptr;
      nu_ff_intersect(fa, fb, ftol, 1, &onA, &onB);
      for (nu_tedl* r : nu_ring::members(onA)) {
        nu__add_as_spline(lists.c, nu_edge_of_te(r->tedge));
        nu__add_as_spline(lists.pa, r->tedge->pedge);
      }
      // Model-space curves come from the pieces on A alone, so an index into pb need not match the
      // same index in c or pa.
      for (nu_tedl* r : nu_ring::members(onB)) nu__add_as_spline(lists.pb, r->tedge->pedge);
      nu_db_tedl(&onA);
      nu_db_tedl(&onB);
    }
  return lists.handOver(pa, pb, c) ? 0 : -1;
}

int NUI_intersectSurfaceWithSurface(nu_ob* X, nu_ob* Y, nu_list** pa, nu_list** pb, nu_list** c)
{
  // The early returns below never reach the functions that clear the outputs; null output pointers
  // are left for those functions to reject.
  if (pa && pb && c) clear(pa, pb, c);
  const bool xSurface = X && X->id == NU_SURFACE_ID, xFace = X && X->id == NU_FACE_ID;
  const bool ySurface = Y && Y->id == NU_SURFACE_ID, yFace = Y && Y->id == NU_FACE_ID;
  if (!xSurface && !xFace) return -1;
  if (xFace && !ySurface && !yFace) return -2;
  if (xSurface && !ySurface && !yFace) return -4;
  if (xSurface && ySurface)
    return NUI_intersectSurfaces(reinterpret_cast<nu_surface*>(X), reinterpret_cast<nu_surface*>(Y), pa, pb, c);
  // A surface meets the face ring as a face over a copy of its whole domain.
  auto asFace = [](nu_ob* ob, nu_face*& temporary) {
    // A caller's own face leaves temporary null, so the cleanup at the end gets only faces built
    // here.
    if (ob->id == NU_FACE_ID) return reinterpret_cast<nu_face*>(ob);
    temporary = nu_face_srf(reinterpret_cast<nu_surface*>(nu_copy(ob)));
    return temporary;
  };
  nu_face *tx = nullptr, *ty = nullptr;
  nu_face* fx = asFace(X, tx);
  nu_face* fy = asFace(Y, ty);
  const int result = fx && fy ? NUI_intersectTrimmedSurfaces(fx, fy, pa, pb, c) : -1;
  nu_db_face(&tx);
  nu_db_face(&ty);
  return result;
}

int NUI_doSurfacesIntersect(nu_ob* A, nu_surface* B)
{
  if (!A || !B) return -1;
  // An object of another kind is merely cast here; its id is rejected on the next line before any
  // member is read.
  nu_surface* a = A->id == NU_FACE_ID ? reinterpret_cast<nu_face*>(A)->srf : reinterpret_cast<nu_surface*>(A);
  if (!a || (A->id != NU_FACE_ID && A->id != NU_SURFACE_ID)) return -1;
  int found = 0, err = 0;
  double uvA[2] = {}, uvB[2] = {};
  // The hit flag, parameter points and error code are dropped; only the return value reaches the
  // caller.
  return nu_xss_intf_chk(a, B, tolerance(NUI_getObjectTolerance), 0, &found, uvA, uvB, nullptr, nullptr, &err);
}
