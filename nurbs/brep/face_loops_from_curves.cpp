// Loops of faces from 3-D curves and parameter-plane curves; replacing and
// adding a face's loops; faces from parameter-plane curves.

#include "nurbs/brep/face_loops_from_curves.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/face_surface_trimming.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/brep/tedge_chain_lists.h"
#include "nurbs/cci/bispan_pullback.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/bispan_edge_records.h"
#include "nurbs/project/boundary_preparation.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/space_curves_of_pcurves.h"
#include "nurbs/surfaces/sub_surfaces.h"

#include <cmath>
#include <vector>

namespace {

// ---- rings of loops -------------------------------------------------------


// Deletes every loop of the ring (and its tedges).
void deleteLoops(nu_boundary* ring)
{
  // The range is a list taken before the loop starts, so a boundary can leave its ring and be
  // deleted without upsetting the walk.
  for (nu_boundary* b : nu_ring::members(ring)) {
    nu__bnd_leave_face(b);
    nu_db_bnd(&b);
  }
}

// bnd (a ring of one) takes old's place in the face's ring; old is deleted.
void replaceLoop(nu_face* face, nu_boundary* old, nu_boundary* bnd)
{
  bnd->owner = face;
  if (!old) {
    face->ob = bnd;
    return;
  }
  // The new loop is linked in behind the old one first and the old one leaves afterwards, so holes
  // keep their places. With a lone outer loop the ring is briefly old, bnd and then bnd alone.
  bnd->prev = old;
  bnd->next = old->next;
  old->next->prev = bnd;
  old->next = bnd;
  // The head moves before the old loop leaves, so the face does not start its ring at a boundary
  // about to be deleted.
  if (face->ob == old) face->ob = bnd;
  nu__bnd_leave_face(old);
  old->owner = nullptr;
  nu_db_bnd(&old);
}

// 1 when some tedge of the face's outer loop has its twin in another loop.
bool outerSharedWithOthers(nu_face* face)
{
  int other = 0;
  if (face->ob) nu_q_bnd_has_neigh(face->ob, &other);
  return other != 0;
}

// ---- tedges from fitted splines --------------------------------------------

nu_curve* curveOfSpline(nu_spline* bs)
{
  nu_curve* c = nu_crv_bs(bs);
  c->form = nu_get_form_bs(bs);
  return c;
}

// Splines form a ring, so the one before the first is the last. The cast relies on the pedge being
// a curve, as it is for tedges built here.
nu_spline* lastSplineOf(nu_tedge* te) { return reinterpret_cast<nu_curve*>(te->pedge)->bs0->prev; }
nu_spline* firstSplineOf(nu_tedge* te) { return reinterpret_cast<nu_curve*>(te->pedge)->bs0; }

// The tedge of one spline of a curve on the face; null with *status set.
nu_tedge* fittedTedge(nu_spline* bs, nu_surface* srf, nu_bsxbi* grid, double tol, double tol2, int* status)
{
  int made = 0, st = 0;
  nu_spline* pbs = nu_pebs_ebs_srf_fit(bs, srf, grid, tol, tol2, &made, &st);
  // Three things count as failure: a status, a negative made, or no spline. A spline that came
  // with a failure is freed here, and a failure without a status of its own is reported as 1.
  if (st || made < 0 || !pbs) {
    if (pbs) nu_db_bs(&pbs);
    *status = st ? st : 1;
    return nullptr;
  }
  // The edge gets a copy of the spline, so deleting the tedge leaves the caller's curve whole.
  nu_curve* edge = curveOfSpline(nu_bs_copy(bs, nullptr, nullptr));
  nu_curve* pedge = curveOfSpline(pbs);
  return nu_bld_te(nullptr, nullptr, nullptr, O(edge), tol, 0, -1, 0, O(pedge), made ? tol2 : 0.0, nullptr);
}

// Joins the pcurve of the last tedge to that of the first when their ends lie
// within a quarter of the surface's domain each way; true when joined.
bool closeUp(nu_tedge* first, nu_tedge* last, nu_surface* srf)
{
  nu_spline* a = lastSplineOf(last);
  nu_spline* b = firstSplineOf(first);
  double P[3] = {}, Q[3] = {}, dom[2] = {};
  if (nu_domain(O(a), dom) != 0 || nu_evalb1_0(dom[1], O(a), P) < 0) return false;
  if (nu_domain(O(b), dom) != 0 || nu_eval1_0(dom[0], O(b), Q) < 0) return false;
  const double width = *srf->noden->u - *srf->node0->u, height = *srf->noden->v - *srf->node0->v;
  // On a domain 4 wide in u the ends must be less than 1 apart. A pcurve running once round a seam
  // from u = 0 to u = 4 has a gap of 4 and stays open, since pulling its ends together would
  // distort it.
  if (!(std::fabs(P[0] - Q[0]) < width / 4 && std::fabs(P[1] - Q[1]) < height / 4)) return false;
  nu_bs_align(a, b);
  // Aligning moves spline ends, so the boxes held by both pedges no longer fit and are dropped.
  nu_boxdel(last->pedge);
  nu_boxdel(first->pedge);
  return true;
}

// ---- loops offered to a face ------------------------------------------------

// A new loop from the working curves, or null.
nu_boundary* loopOf(nu_face* face, nu_curve* c3, nu_curve* c2, double tol, double tol2)
{
  int failed = 0;
  return nu_bnd_crv_pcrv(face, c3, c2, tol, tol2, &failed);
}

// The parameter-plane copy of a curve and its 3-D image; *status 1 when the
// mapping reported a problem or gave nothing.
struct WorkingCurves {
  nu_curve* c2 = nullptr;
  nu_curve* c3 = nullptr;
  ~WorkingCurves()
  {
    nu_db_crv(&c2);
    nu_db_crv(&c3);
  }
};

// A reported problem does not stop the work if an image was made. When no image came back, the
// status set here is replaced by build_failed in offerLoop, because no loop can be built from a
// null curve.
void prepareCurves(WorkingCurves& w, nu_curve* uv, nu_surface* srf, double tol, int* status)
{
  w.c2 = nu_crv_copy(uv, nullptr);
  if (w.c2 && w.c2->dim == 3) nu_crv_dim_down(w.c2, 2);
  int st = 0;
  w.c3 = w.c2 ? nu_crv_srf_xyz_uv(srf, w.c2, tol, &st) : nullptr;
  if (st || !w.c3) *status = 1;
}

// Offers the loop of the working curves to the face through offer (outer or
// inner); on the answer 2 both curves are reversed and the loop offered
// again. build_failed: the status code when no loop could be built.
template <class Offer>
void offerLoop(nu_face* face, WorkingCurves& w, double tol, double tol2, int build_failed, Offer offer,
               int* status)
{
  // Two rounds are enough, since reversing turns the loop to the other orientation. An answer of 2
  // in the second round is treated as a refusal, status 3.
  for (int round = 0; round < 2; ++round) {
    nu_boundary* loop = loopOf(face, w.c3, w.c2, tol, tol2);
    if (!loop) {
      *status = build_failed;
      return;
    }
    const int r = offer(face, loop);
    if (r == 0) return;
    // A refused loop still belongs to this function, so it is deleted before a reversed one is
    // built. The working curves survive, as the loop was made from copies.
    deleteLoops(loop);
    if (r != 2 || round == 1) {
      *status = 3;
      return;
    }
    // Both curves are turned together, because the loop builder cuts them at the same parameters
    // and needs them to run alike.
    nu_crv_rev_dir(w.c2);
    nu_crv_rev_dir(w.c3);
  }
}

}  // namespace

nu_boundary* nu_bnd_bseg_cof(nu_curve* curve, nu_face* face, double tol, double tol2, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  *status = 0;
  if (!curve || !face || !face->srf || !curve->bs0) return nullptr;
  nu_surface* srf = face->srf;
  nu_bsxbi* grid = nu_bld_bsxbi(srf);
  std::vector<nu_tedge*> tes;
  bool ok = true;
  for (nu_spline* bs : nu_ring::members(curve->bs0)) {
    nu_tedge* te = fittedTedge(bs, srf, grid, tol, tol2, status);
    if (!te) {
      ok = false;
      break;
    }
    tes.push_back(te);
  }
  // The grid serves the fits of all splines and is released once, before the outcome is looked at,
  // so success and failure both free it.
  nu_db_bsxbi(0, &grid);
  if (!ok) {
    // No boundary holds these tedges yet, so each is deleted by itself.
    for (nu_tedge* te : tes) nu_db_te(&te);
    return nullptr;
  }

  // Splines that do not join cannot share a loop. A curve of three such splines gives a ring of
  // three loops, which callers recognise by loop->next differing from loop.
  if (nu_get_form_crv(curve) < 0) {
    nu_boundary* ring = nullptr;
    for (nu_tedge* te : tes) {
      nu_boundary* b = nu_bld_bnd(nullptr, nullptr, face, -1, te);
      nu_ring::appendToRing(ring, b);
    }
    return ring;
  }

  nu_tedge* first = tes.front();
  for (std::size_t k = 1; k < tes.size(); ++k) {
    // Neighbouring pcurves were fitted separately and may miss each other slightly, so each pair
    // is aligned while the run is strung together in curve order.
    nu_bs_align(lastSplineOf(tes[k - 1]), firstSplineOf(tes[k]));
    nu_boxdel(tes[k - 1]->pedge);
    nu_boxdel(tes[k]->pedge);
    nu_ring::appendToRing(first, tes[k]);
  }
  const int form = nu_get_form_crv(curve);
  // Joining last to first is tried for closed curves alone (form 1 or more). An open curve, or one
  // whose pcurve ends lie far apart, keeps btype -1.
  const bool joined = form >= 1 && closeUp(first, tes.back(), srf);
  nu_boundary* loop = nu_bld_bnd(nullptr, nullptr, face, joined ? -2 : -1, first);
  for (nu_tedge* te : tes) {
    // Preparation comes after all aligning, so it sees the final pcurves. Each tedge is passed as
    // a run of one.
    nu_tes_pre_bnd(te, te, srf, status);
    if (*status) {
      // The loop holds the tedges by now, so deleting it frees them as well.
      deleteLoops(loop);
      return nullptr;
    }
  }
  return loop;
}

nu_boundary* nu_bnd_crv_pcrv(nu_face* face, nu_curve* C3, nu_curve* C2, double tol, double tol2, int* failed)
{
  int own_failed = 0;
  if (!failed) failed = &own_failed;
  *failed = 1;
  if (!face || !C3 || !C2 || !C3->bs0 || !C2->bs0) return nullptr;
  if (nu_get_form_crv(C3) < 0 || nu_get_form_crv(C2) < 0) return nullptr;
  nu_curve* w2 = nu_crv_copy(C2, nullptr);
  nu_curve* w3 = nu_crv_copy(C3, nullptr);
  nu_tedge* first = nullptr;
  bool ok = w2 && w3;
  while (ok && w2->nbs > 1) {
    // The cut is at the end of the first (u, v) spline, and the same t is used on the 3-D curve,
    // so both must share their parametrisation. With three splines, two rounds cut off the first
    // two pieces and the remainder becomes the third tedge.
    const double t = *w2->bs0->noden->t;
    nu_curve* p2 = nu_crv_div(w2, t);
    nu_curve* p3 = nu_crv_div(w3, t);
    // Getting the curve itself back means nothing was split off. Such a result must not be freed
    // here, because w2 and w3 are deleted further down.
    if (!p2 || !p3 || p2 == w2 || p3 == w3) {
      if (p2 != w2) nu_db_crv(&p2);
      if (p3 != w3) nu_db_crv(&p3);
      ok = false;
      break;
    }
    nu_ring::appendToRing(first, nu_bld_te(nullptr, nullptr, nullptr, O(p3), tol, 0, -1, 0, O(p2), tol2, nullptr));
  }
  if (ok) {
    nu_ring::appendToRing(first, nu_bld_te(nullptr, nullptr, nullptr, O(w3), tol, 0, -1, 0, O(w2), tol2, nullptr));
    // The last tedge has taken the remainders over, so the deletes below must find null pointers.
    w2 = w3 = nullptr;
  }
  nu_db_crv(&w2);
  nu_db_crv(&w3);
  if (!first) return nullptr;
  // The loop is built even after a failed cut, so that the pieces already made can be deleted
  // through it.
  nu_boundary* loop = nu_bld_bnd(nullptr, nullptr, face, 0, first);
  int status = 0;
  if (ok) nu_tes_pre_bnd(first, first->prev, face->srf, &status);
  if (!ok || status) {
    deleteLoops(loop);
    return nullptr;
  }
  *failed = 0;
  return loop;
}

int nu_face_ob_bseg(nu_face* face, nu_boundary* bnd)
{
  if (!face || !bnd) return 1;
  if (outerSharedWithOthers(face)) return 1;
  int status = 0;
  const int type = nu_q_bnd_type_x(bnd, &status);
  if (status || type < 0) return 1;
  if (type == 1) return 2;
  bnd->btype = 0;
  // A loop that is already the outer one just has its type reset. Going on would delete it as the
  // old loop.
  if (bnd == face->ob) return 0;
  // The loop may still sit in a ring, so it is unlinked before its links are overwritten.
  nu__bnd_leave_face(bnd);
  replaceLoop(face, face->ob, bnd);
  if (face->srf && face->srf->stype == NU_PLANE) {
    if (const nu_mmbox* box = nu_box(O(bnd))) nu_srf_pln_rebld(face->srf, box->min, box->max);
  }
  nu_boxdel(O(face));
  return 0;
}

int nu_face_ib_bseg(nu_face* face, nu_boundary* bnd)
{
  if (!face || !bnd || !face->ob) return 3;
  int status = 0;
  const int type = nu_q_bnd_type_x(bnd, &status);
  if (status || type < 0) return 1;
  if (type == 0) return 2;
  // Unlinking waits until the loop has been accepted, so a refused loop keeps its ring and owner.
  nu__bnd_leave_face(bnd);
  bnd->btype = 1;
  bnd->owner = face;
  nu_ring::appendToRing(face->ob, bnd);
  return 0;
}

int nu_face_ob_new_cof(nu_curve* curve, nu_face* face, double tol, double tol2, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  nu_boundary* loop = nu_bnd_bseg_cof(curve, face, tol, tol2, status);
  if (!loop) return 1;
  // A ring of several loops cannot be one outer boundary. On any non-zero answer the loops were
  // not taken over and are deleted here.
  const int r = loop->next != loop ? 1 : nu_face_ob_bseg(face, loop);
  if (r != 0) deleteLoops(loop);
  return r;
}

int nu_face_ib_new_cof(nu_curve* curve, nu_face* face, double tol, double tol2, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  *status = 0;
  // A face without boundaries is answered before the costly fits are made.
  if (face && !face->ob) return 3;
  nu_boundary* loop = nu_bnd_bseg_cof(curve, face, tol, tol2, status);
  if (!loop) return 1;
  int r = 1;
  if (loop->next == loop) {
    int st = 0;
    const int type = nu_q_bnd_type_x(loop, &st);
    // Classifying here gives 1 for an unreadable loop and 2 for a counter-clockwise one (type 0).
    // The rest go on to be linked in.
    r = st || type < 0 ? 1 : type == 0 ? 2 : nu_face_ib_bseg(face, loop);
  }
  if (r != 0) deleteLoops(loop);
  return r;
}

void nu_face_ob_del(nu_face* face, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  if (!face || !face->ob || !face->ob->owner) {
    *status = 1;
    return;
  }
  if (outerSharedWithOthers(face)) {
    *status = 2;
    return;
  }
  // The replacement is built before the old loop is touched, so a failure leaves the face as it
  // was.
  nu_boundary* natural = nu_bld_srf_bnd(face->srf, 1);
  if (!natural) {
    *status = 1;
    return;
  }
  replaceLoop(face, face->ob, natural);
  nu_boxdel(O(face));
  *status = 0;
}

nu_face* nu_face_crv_uv_arr_t(nu_surface* srf, int n, nu_curve** curves, double tol, double tol2, int sub_trim,
                              int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  *status = 0;
  nu_face* face = nu_face_srf(srf);
  if (!face || n <= 0 || !curves) return face;
  if (curves[0]) {
    WorkingCurves w;
    prepareCurves(w, curves[0], face->srf, tol, status);
    offerLoop(face, w, tol, tol2, 2, nu_face_ob_bseg, status);
  }
  // Holes are taken from the last to the second and each goes to the end of the ring. With n = 4
  // and all accepted, curves[3], curves[2] and curves[1] follow the outer loop in that order.
  for (int k = n - 1; k >= 1; --k) {
    if (!curves[k]) continue;
    WorkingCurves w;
    prepareCurves(w, curves[k], face->srf, tol, status);
    offerLoop(face, w, tol, tol2, 4, nu_face_ib_bseg, status);
  }
  // Trimming comes last because it cuts the surface to the outer loop, which must be in place by
  // then.
  if (sub_trim) nu_face_sub_trim(face);
  return face;
}
