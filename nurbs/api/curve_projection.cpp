/*
 * Projects a spline in one of two ways and gathers the result in two lists, parameter-space
 * splines and 3-D splines. Along the normals, the kernel returns tedges and collectTedges empties
 * them into the lists. Along a direction, splitOnSurface separates the stretches already on the
 * surface, which are pulled back, from the rest, which projectAlong extrudes and intersects. Both
 * ways end in settle, where a non-zero result deletes the lists and the holders keep the null set
 * on entry. A null list stands for an unwanted result.
 */
#include "nurbs/api/curve_projection.h"

#include "nurbs/api/curve_editing.h"
#include "nurbs/api/curve_joining.h"
#include "nurbs/api/spline_lists.h"
#include "nurbs/api/surface_intersections.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/curve_pullback.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using Splines = std::vector<nu_spline*>;

nu_list* newList() { return reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID)); }

void dropList(nu_list*& list)
{
  nu_ob* ob = O(list);
  nu_delete(&ob);
  list = nullptr;
}

void dropSplines(Splines& splines)
{
  for (nu_spline* bs : splines) nu_db_bs(&bs);
  splines.clear();
}

// A curve of a copy of bs split at its tangent breaks.
nu_curve* smoothPieces(nu_spline* bs)
{
  nu_curve* crv = nu_crv_bs(nu_bs_copy(bs, nullptr, nullptr));
  if (crv) nu_crv_split_bs_G1(crv);
  return crv;
}

// Joins a wanted list and hands it over.
void handOver(nu_list* list, nu_list** holder)
{
  if (!holder || !list) return;
  // Mode -1 leaves the joints as merged, and nearest 0 joins only ends that touch within the
  // object tolerance. A list with fewer than two entries is handed over as it is.
  NUI_joinCurveList(&list, -1, 0);
  *holder = list;
}

// On success the wanted lists joined and handed over; on failure deleted.
int settle(int result, nu_list* uv, nu_list* xyz, nu_list** uvOut, nu_list** xyzOut)
{
  if (result != 0) {
    if (uv) dropList(uv);
    if (xyz) dropList(xyz);
    return result;
  }
  handOver(uv, uvOut);
  handOver(xyz, xyzOut);
  return 0;
}

// Moves every entry of from (deleted then) to the end of to, made first
// when null.
void moveEntries(nu_list*& from, nu_list*& to)
{
  if (!from) return;
  if (!to) to = newList();
  nu_link* link = from->link0;
  for (int k = 0; k < from->length; ++k, link = link->next) {
    // The new link takes over the ownership flag, and clearing the old one keeps the object alive
    // when from is deleted below.
    nu_add_link(to, link->object, link->owned);
    link->owned = 0;
  }
  dropList(from);
}

// --- along the normals ----------------------------------------------------

// The pcurves and 3-D edges of the projected tedges into the wanted lists;
// the tedges are deleted.
void collectTedges(nu_tedl*& ring, nu_list* uv, nu_list* xyz)
{
  for (nu_tedl* r : nu_ring::members(ring)) {
    nu_tedge* te = r->tedge;
    if (!te) continue;
    nu_ob* pedge = te->pedge;
    // Pcurve and edge are taken off the tedge before they are deleted here, so that nu_db_tedl
    // does not meet them a second time.
    te->pedge = nullptr;
    nu__add_as_spline(uv, pedge);
    nu_delete(&pedge);
    nu_ob* edge = te->edge;
    te->edge = nullptr;
    nu__add_as_spline(xyz, edge);
    nu_delete(&edge);
  }
  nu_db_tedl(&ring);
}

// --- along a direction ------------------------------------------------------

// Pieces of the spline on the surface and off it.
struct Pieces {
  Splines on, off;
};

// The part of bs on [a, b], whole when smooth, else one part per smooth
// piece; nothing when it cannot be cut out.
void addPiece(nu_spline* bs, double a, double b, Splines& to)
{
  nu_spline* piece = nullptr;
  if (NUI_extractPartOfCurve(bs, nullptr, nullptr, &a, &b, &piece) != 0 || !piece) return;
  if (nu_q_G1(O(piece)) == 1) {
    to.push_back(piece);
    return;
  }
  nu_curve* crv = nu_crv_bs(piece);
  nu_crv_split_bs_G1(crv);
  for (nu_spline* s : nu_ring::members(crv->bs0)) {
    s->next = s->prev = s;
    to.push_back(s);
  }
  // The pieces now belong to the vector. The curve must forget them before it is deleted, or it
  // would take them along.
  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
  nu_db_crv(&crv);
}

// Walks the points where bs meets the surface: each tells whether bs lies
// on the surface just before it (from 0) and just after it (to 0).
Pieces splitOnSurface(nu_spline* bs, nu_surface* srf, double tol)
{
  Pieces pieces;
  nu_curve* crv = smoothPieces(bs);
  nu_xcs_header* h = nu_bld_csxh_eps(O(crv), O(srf), tol, nullptr);
  int status = 0;
  nu_x_crv_srf_eps(h, &status);
  const std::vector<nu_csxd_eps*> points = nu_ring::members(h->data);
  const double first = *bs->node0->t, last = *bs->noden->t;
  if (status != 0 || points.empty()) {
    pieces.off.push_back(nu_bs_copy(bs, nullptr, nullptr));
  } else {
    // e is where the open stretch starts, and inside tells whether it lies on the surface. On [0,
    // 10] with points at 2 (on the surface after it) and 5 (off after it), the walk gives off [0,
    // 2], on [2, 5] and off [5, 10]. A plain crossing, with the surface on neither side, does not
    // cut a stretch that is off.
    double e = first, attemptedEnd = first;
    bool inside = false;
    for (const nu_csxd_eps* p : points) {
      const bool left = p->from == 0, right = p->to == 0;
      if (right && !left) {
        const std::size_t before = (inside ? pieces.on : pieces.off).size();
        addPiece(bs, e, p->t, inside ? pieces.on : pieces.off);
        attemptedEnd = p->t;
        // The start moves on only when a piece was really added. When nothing could be cut out,
        // the next stretch begins at the old e.
        if ((inside ? pieces.on : pieces.off).size() > before) e = p->t;
        inside = true;
      } else if (right && !inside) {
        e = p->t;
        inside = true;
      } else if (!right && inside) {
        addPiece(bs, e, p->t, pieces.on);
        attemptedEnd = p->t;
        e = p->t;
        inside = false;
      }
    }
    // When the last point already closed a stretch at the spline's end, no tail is left to cut.
    if (attemptedEnd != last) addPiece(bs, e, last, inside ? pieces.on : pieces.off);
  }
  nu_db_csxh_eps(&h);
  nu_db_crv(&crv);
  return pieces;
}

// True when the unit tangent at one of the piece's knots runs along dir.
bool alongDirection(nu_spline* bs, const double* dir)
{
  for (nu_cnode* node = bs->node0;; node = node->next) {
    double T[4] = {};
    // dir must have unit length, so that the dot product is 1 or -1 for parallel vectors, up to a
    // few rounding errors. One such knot is enough to leave the whole piece out.
    if (nu_eval1_t(*node->t, O(bs), T) >= 0 && std::fabs(std::fabs(nu_v_dot(T, dir, 3)) - 1) <= 4 * DBL_EPSILON)
      return true;
    if (node == bs->noden || !node->next) return false;
  }
}

// The curves where the extrusion of the piece by L along dir meets the
// surface, into the wanted lists.
void projectAlong(nu_spline* piece, nu_surface* srf, const double* dir, double L, bool wantUV, bool wantXYZ,
                  nu_list*& uv, nu_list*& xyz)
{
  nu_surface* extrusion = nullptr;
  if (NUI_extrudeCurve(piece, dir, L, &extrusion) != 0) return;
  nu_list *pa = nullptr, *pb = nullptr, *c = nullptr;
  if (NUI_intersectSurfaceWithSurface(O(srf), O(extrusion), &pa, &pb, &c) == 0) {
    // moveEntries sets a list it has emptied to null, so the loop below deletes just what was not
    // moved: pb, and pa or c when unwanted.
    if (wantUV) moveEntries(pa, uv);
    if (wantXYZ) moveEntries(c, xyz);
  }
  for (nu_list* l : {pa, pb, c})
    if (l) dropList(l);
  nu_ob* ext = O(extrusion);
  nu_delete(&ext);
}

double fittingTolerance()
{
  double t = 0;
  NUI_getFittingTolerance(&t);
  return t;
}

}  // namespace

int NUI_projectCurveNormal(nu_ob* object, nu_spline* bs, nu_list** uvOut, nu_list** xyzOut)
{
  if (uvOut) *uvOut = nullptr;
  if (xyzOut) *xyzOut = nullptr;
  if (!object || !bs || (object->id != NU_SURFACE_ID && object->id != NU_FACE_ID)) return -2;
  nu_curve* crv = smoothPieces(bs);
  const double t = fittingTolerance();
  nu_list* uv = uvOut ? newList() : nullptr;
  nu_list* xyz = xyzOut ? newList() : nullptr;
  int result = 0;
  if (object->id == NU_SURFACE_ID) {
    nu_face* face = nu_face_srf(reinterpret_cast<nu_surface*>(nu_copy(object)));
    int status = 0;
    nu_tedl* ring = nu_tedls_from_splines_of_crv(face, crv, t, 0, &status);
    nu_db_face(&face);
    if (!ring) result = status != 0 ? -1 : -2;
    collectTedges(ring, uv, xyz);
  } else {
    for (nu_face* face : nu_ring::members(reinterpret_cast<nu_face*>(object))) {
      int status = 0;
      nu_tedl* ring = nu_tedls_from_splines_of_crv(face, crv, t, 1, &status);
      collectTedges(ring, uv, xyz);
    }
  }
  nu_db_crv(&crv);
  return settle(result, uv, xyz, uvOut, xyzOut);
}

int NUI_projectCurveVector(nu_ob* object, nu_spline* bs, double length, double* dir, int both, nu_list** uvOut,
                           nu_list** xyzOut)
{
  if (uvOut) *uvOut = nullptr;
  if (xyzOut) *xyzOut = nullptr;
  nu_surface* srf = nullptr;
  // An object that is not a surface is read as a face, so the caller must pass one of the two.
  if (object) srf = object->id == NU_SURFACE_ID ? reinterpret_cast<nu_surface*>(object)
                                                : reinterpret_cast<nu_face*>(object)->srf;
  if (!srf || !bs || !dir || !bs->node0 || !bs->noden) return -2;
  const double t = fittingTolerance();
  const bool wantUV = uvOut != nullptr, wantXYZ = xyzOut != nullptr;
  Pieces pieces = splitOnSurface(bs, srf, t);

  nu_list* uv = wantUV ? newList() : nullptr;
  nu_list* xyz = wantXYZ ? newList() : nullptr;
  for (nu_spline* piece : pieces.on) {
    nu_spline* back = nullptr;
    if (wantUV && jxw_pullback(O(srf), O(piece), *piece->node0->t, nullptr, nullptr, *piece->noden->t, nullptr,
                               nullptr, t, 10, &back) >= 0 && back)
      nu_add_link(uv, O(back), 1);
    // The piece itself is the 3-D result: the list becomes its owner, or it is deleted when
    // unwanted. Either way the pointers in pieces.on are used up, so the vector is cleared without
    // deleting.
    if (wantXYZ)
      nu_add_link(xyz, O(piece), 1);
    else
      nu_db_bs(&piece);
  }
  pieces.on.clear();

  const double norm = std::sqrt(nu_v_dot(dir, dir, 3));
  // After this (0, 0, 2) reads (0, 0, 1). A zero vector stays as it is, and every piece off the
  // surface is then skipped.
  if (norm > 0)
    for (int k = 0; k < 3; ++k) dir[k] /= norm;
  for (nu_spline* piece : pieces.off) {
    if (norm == 0 || alongDirection(piece, dir)) continue;
    const double L = length != 0 ? length : std::sqrt(nu_box_Xgd2(nu_box(O(piece)), nu_box(O(srf)), 3));
    projectAlong(piece, srf, dir, L, wantUV, wantXYZ, uv, xyz);
    if (both) {
      // dir is the caller's array; the second flip restores it for the next piece and for the
      // caller.
      for (int k = 0; k < 3; ++k) dir[k] = -dir[k];
      projectAlong(piece, srf, dir, L, wantUV, wantXYZ, uv, xyz);
      for (int k = 0; k < 3; ++k) dir[k] = -dir[k];
    }
  }
  dropSplines(pieces.off);

  // One empty wanted list fails the whole call, and settle then deletes the other list too, even
  // if it has entries.
  const int result = (uv && uv->length == 0) || (xyz && xyz->length == 0) ? -3 : 0;
  return settle(result, uv, xyz, uvOut, xyzOut);
}
