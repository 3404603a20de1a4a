/*
 * Intersects two faces and delivers the result as two rings of records, one for each face, in
 * which records at the same position describe the same piece. nu_xff_eps collects the points where
 * the tedges of either face meet the other face, and nu_xff_tedls turns them into pieces: by a
 * closed form for a known pair of surface types, otherwise by a general surface intersection.
 * Afterwards directions are corrected, piece ends are tied to the points, and stretches along
 * boundary tedges still missing are added. Both rings must therefore be reversed, extended and
 * walked together.
 */
#include "nurbs/brep/face_face_intersection.h"

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/cone_face_pairs.h"
#include "nurbs/brep/conic_face_pairs.h"
#include "nurbs/brep/face_loops_from_curves.h"
#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/face_pair_segments.h"
#include "nurbs/brep/straight_face_pairs.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/brep/tedge_face_sweep.h"
#include "nurbs/brep/tedge_face_to_face_face.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/singular_points.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/ssi/analytic_coincidence.h"
#include "nurbs/ssi/common_point_iteration.h"
#include "nurbs/ssi/surface_intersection.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/intersection_directions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTreeRoutine = 6187;

// The values stay below 8 so that a * 8 + b is a distinct key for each ordered pair in
// runAnalytic: Plane with Torus is 13, Cylinder with Plane 17.
enum Type { General = 0, Plane = 1, Cylinder = 2, Cone = 3, Sphere = 4, Torus = 5 };

// ---- small helpers -----------------------------------------------------------

template <class Fn>
void eachPoint(nu_fAfBxd* pair, Fn fn)
{
  // The successor is read before fn runs, and fn ends the walk by returning false.
  if (nu_ffxd* p = pair->points) do {
      nu_ffxd* next = p->next;
      if (!fn(p)) return;
      p = next;
    } while (p && p != pair->points);
}

template <class Fn>
void eachRecord(nu_tedl* ring, Fn fn)
{
  // Here the successor is read after fn, so fn must leave the record alive with its link intact;
  // reversePiece restores the links for this reason.
  if (nu_tedl* r = ring) do fn(r), r = r->next;
    while (r && r != ring);
}

Type typeOf(nu_surface* srf)
{
  switch (nu_get_srf_type(srf)) {
    case NU_PLANE:
    case NU_PLNQUAD: return Plane;
    case NU_CYLINDER: return Cylinder;
    case NU_CONE: return Cone;
    case NU_SPHERE: return Sphere;
    case NU_TORUS: return Torus;
    default: return General;
  }
}

// Takes over the object: a spline is wrapped, a curve passed through, and anything else deleted
// with null returned.
nu_curve* asCurve(nu_ob* ob)
{
  if (!ob) return nullptr;
  if (ob->id == NU_SPLINE_ID) return nu_crv_bs(reinterpret_cast<nu_spline*>(ob));
  if (ob->id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(ob);
  nu_delete(&ob);
  return nullptr;
}

// A curve copy of a one-parameter object (its caller's).
nu_curve* curveCopy(nu_ob* ob) { return ob ? asCurve(nu_copy(ob)) : nullptr; }

bool unitTangent(nu_ob* edge, double t, double* T)
{
  double P[4], D[4];
  return edge && nu_eval1_1(t, edge, P, D) == 0 && nu_V_unit_eps(D, T, 3, 0) != 0;
}

// The effective normal of the face, that is the surface normal turned round when flipnorm is set.
bool faceNormal(nu_face* f, const double* uv, double* N)
{
  if (nu_eval2_normal(uv[0], uv[1], O(f->srf), 0, N) != 0) return false;
  if (f->flipnorm) nu_V_neg(N, N, 3);
  return true;
}

// Either tedge of a piece may hold the 3-D edge; a's is preferred.
nu_ob* edgeOfPiece(const nu_tedl* a, const nu_tedl* b)
{
  if (a->tedge && a->tedge->edge) return a->tedge->edge;
  return b && b->tedge ? b->tedge->edge : nullptr;
}

// ---- exchanging the faces of a pair --------------------------------------------

void exchange(nu_fAfBxd* pair)
{
  // The point records carry separate data for A and B, so they must be exchanged along with the
  // faces. The exchange is done in place on the caller's pair and has to be undone by a second
  // call.
  std::swap(pair->faceA, pair->faceB);
  eachPoint(pair, [](nu_ffxd* p) {
    nu_xff_rev_ffxd(p, 1);
    return true;
  });
}

// ---- analytic pairs ------------------------------------------------------------

// Runs the closed-form routine of the pair of types: 1 when it counts as
// handled (a routine of the "always" kind, or one that returned nonzero),
// 0 when there is no routine or it gave the pair to the general way.
int runAnalytic(Type a, Type b, int* counter, nu_fAfBxd* pair, double tol, nu_tedl** rA, nu_tedl** rB, int* status)
{
  // A routine called with the faces exchanged fills the rings in exchanged
  // order; its pieces are reversed and the faces exchanged back afterwards.
  auto swapped = [&](auto call, bool reverseAlways) {
    // The rings are passed as rB, rA because the routine now sees face B as its first face.
    // Exchanging the faces also turns the direction of the intersection, hence the reversal. With
    // reverseAlways it happens even when a status was set.
    exchange(pair);
    const int r = call(rB, rA);
    if (reverseAlways || *status == 0) nu_xff_tedl_rev(*rB, *rA);
    exchange(pair);
    return r;
  };
  switch (a * 8 + b) {
    case Plane * 8 + Plane: nu_te_pln_pln(pair, tol, rA, rB); return 1;
    case Plane * 8 + Cylinder:
      return swapped([&](nu_tedl** x, nu_tedl** y) { nu_te_cyl_pln(pair, tol, x, y, status); return 1; }, true);
    case Plane * 8 + Cone:
      return swapped([&](nu_tedl** x, nu_tedl** y) { nu_te_cne_pln(pair, tol, x, y, status); return 1; }, false);
    case Plane * 8 + Sphere:
      return swapped([&](nu_tedl** x, nu_tedl** y) { nu_te_sph_pln(counter, pair, tol, x, y, status); return 1; },
                     false);
    case Cylinder * 8 + Plane: nu_te_cyl_pln(pair, tol, rA, rB, status); return 1;
    case Cylinder * 8 + Cylinder: return nu_te_cyl_cyl(pair, rA, rB, status) != 0;
    case Cylinder * 8 + Cone: return nu_te_cyl_cne(pair, rA, rB, status) != 0;
    case Cylinder * 8 + Sphere:
      return swapped([&](nu_tedl** x, nu_tedl** y) { return nu_te_sph_cyl(pair, tol, x, y, status) != 0; }, false);
    case Cone * 8 + Plane: nu_te_cne_pln(pair, tol, rA, rB, status); return 1;
    case Cone * 8 + Cylinder:
      return swapped([&](nu_tedl** x, nu_tedl** y) { return nu_te_cyl_cne(pair, x, y, status) != 0; }, false);
    case Cone * 8 + Cone: return nu_te_cne_cne(pair, rA, rB, status) != 0;
    case Cone * 8 + Sphere:
      return swapped(
          [&](nu_tedl** x, nu_tedl** y) { return nu_te_sph_cne(counter, pair, tol, x, y, status) != 0; }, false);
    case Sphere * 8 + Plane: nu_te_sph_pln(counter, pair, tol, rA, rB, status); return 1;
    case Sphere * 8 + Cylinder: return nu_te_sph_cyl(pair, tol, rA, rB, status) != 0;
    case Sphere * 8 + Cone: return nu_te_sph_cne(counter, pair, tol, rA, rB, status) != 0;
    case Sphere * 8 + Sphere: nu_te_sph_sph(counter, pair, tol, rA, rB, status); return 1;
    case Torus * 8 + Plane: return nu_te_tor_pln(counter, pair, tol, rA, rB, status) != 0;
    case Plane * 8 + Torus:
      return swapped(
          [&](nu_tedl** x, nu_tedl** y) { return nu_te_tor_pln(counter, pair, tol, x, y, status) != 0; }, false);
    default: return 0;
  }
}

// Looks at both surfaces at every point until one is singular, whichever surface led to the call.
// One point at a cone's apex is thus enough to rule out the closed form.
bool singularAt(nu_fAfBxd* pair)
{
  bool any = false;
  eachPoint(pair, [&](nu_ffxd* p) {
    any = nu_q_srf_singular_pt(pair->faceA->srf, p->uv_a, nullptr) ||
          nu_q_srf_singular_pt(pair->faceB->srf, p->uv_b, nullptr);
    return !any;
  });
  return any;
}

// True for a cone with a cylinder, a sphere or another cone, in either order. Pairs with a plane
// are not included, so their directions are taken as the closed form gives them.
bool coneOrdered(Type a, Type b)
{
  return (a == Cylinder && b == Cone) || (a == Sphere && b == Cone) || (a == Cone && b == Cylinder) ||
         (a == Cone && b == Cone) || (a == Cone && b == Sphere);
}

// ---- the general way -----------------------------------------------------------

// The surface/surface intersection of the two whole surfaces, its point
// segments tied to the pair and fitted. Every working record is freed on
// every path.
void generalWay(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** rA, nu_tedl** rB, int* status)
{
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;
  const nu_mmbox* boxA = nu_box(O(sA));
  const nu_mmbox* boxB = nu_box(O(sB));
  // Without overlapping boxes the rings stay empty and no status is set.
  if (!boxA || !boxB || !nu_box_Xover(boxA, boxB, tol, 3)) return;
  nu_xss_3d_header* h = nu_bld_ssxh(O(sA), O(sB), nullptr, nullptr, nullptr, tol);
  nu_Hspsp H{};
  nu_xss_header segs{};
  // The tolerance may be coarser than NU_tol_dist but not finer.
  const double eps = std::max(tol, NU_tol_dist);
  nu_init_Hspsp_Hsegs(h, eps, &H, &segs);
  const int resolved = nu_xss_psegs(&H, &segs, 0, eps, counter, status);
  if (*status == 0 && (!H.treeA || !H.treeB)) {
    nu_error(kTreeRoutine, 1, 904, 2, status);
  } else if (resolved && *status == 0) {
    // Pieces are fitted only when the tying of the segments answers 0 or less without a status; a
    // positive answer leaves the rings empty.
    if (nu_xff_psegs(pair, &segs, &H, eps, status) <= 0 && *status == 0)
      nu_xff_te_psegs(pair->faceA, pair->faceB, &H, &segs, rA, rB, status);
  }
  nu_db_ssxh(&h);
  // H and segs live on the stack, so only their contents are freed, while h is freed as a whole.
  nu_db_Hspsp_contents(&H);
  nu_db_Hsegs_contents(&segs);
}

// ---- the direction check -------------------------------------------------------

void reversePiece(nu_tedl* a, nu_tedl* b)
{
  // nu_xff_tedl_rev works on whole rings, so the two records are cut out for the call. The
  // neighbours' links still point at them, and putting back their own four links restores both
  // rings.
  nu_tedl* nextA = a->next;
  nu_tedl* prevA = a->prev;
  nu_tedl* nextB = b->next;
  nu_tedl* prevB = b->prev;
  // Reverse this one piece alone: make both records rings of one.
  a->next = a->prev = a;
  b->next = b->prev = b;
  nu_xff_tedl_rev(a, b);
  a->next = nextA, a->prev = prevA;
  b->next = nextB, b->prev = prevB;
}

// Compares the edge's tangent with the direction derived from the two surface normals and reverses
// the piece when they oppose. The first place that can be evaluated decides; when none can, the
// piece stays as it is.
void checkDirection(nu_fAfBxd* pair, nu_tedl* a, nu_tedl* b)
{
  nu_ob* edge = edgeOfPiece(a, b);
  if (!edge || !a->tedge || !b->tedge) return;
  double dom[2];
  if (nu_domain(edge, dom) != 0) return;
  nu_face* fA = pair->faceA;
  nu_face* fB = pair->faceB;
  // The direction below comes from the surfaces' normals. One flipped face turns it round, two
  // flipped faces cancel out.
  const double sign = fA->flipnorm != fB->flipnorm ? -1.0 : 1.0;
  struct Place {
    double t;
    bool middle;
  };
  Place places[3];
  int n = 0;
  // Ends of kind 0 are tried before the middle, which is the last resort.
  if (a->kind_start == 0) places[n++] = {dom[0], false};
  if (a->kind_end == 0) places[n++] = {dom[1], false};
  places[n++] = {0.5 * (dom[0] + dom[1]), true};
  for (int i = 0; i < n; ++i) {
    const Place& at = places[i];
    double uvA[3] = {}, uvB[3] = {};
    // The pcurve of a reversed tedge runs on the negated edge parameter: for an edge over [2, 5]
    // it covers [-5, -2], and edge parameter 2 is found at -2.
    const double tA = a->tedge->revedge ? -at.t : at.t;
    const double tB = b->tedge->revedge ? -at.t : at.t;
    bool ok = nu_eval1_0(tA, a->tedge->pedge, uvA) == 0 && nu_eval1_0(tB, b->tedge->pedge, uvB) == 0;
    // In the middle the two pcurves need not give exactly the same 3-D point, so both uv pairs are
    // first iterated to a common point of the surfaces.
    if (ok && at.middle) {
      double PA[3], PB[3], dist = 0;
      ok = nu_eval2_0(uvA[0], uvA[1], O(fA->srf), PA) == 0 && nu_eval2_0(uvB[0], uvB[1], O(fB->srf), PB) == 0 &&
           nu_uvuv_to_ss_it(fA->srf, fB->srf, uvA, uvB, PA, PB, uvA, uvB, PA, PB, &dist) > 0;
    }
    double NA[3], NB[3], D[3], T[3];
    // A direction of zero length, as where the surfaces are tangent, counts as a failure and
    // passes the decision to the next place.
    ok = ok && nu_eval2_normal(uvA[0], uvA[1], O(fA->srf), 0, NA) == 0 &&
         nu_eval2_normal(uvB[0], uvB[1], O(fB->srf), 0, NB) == 0 && nu_set_ssx_dir(NB, NA, D) == 0 &&
         nu_v_len2(D, 3) > 0 && unitTangent(edge, at.t, T);
    if (!ok) {
      if (at.middle) return;
      continue;
    }
    if (sign * nu_v_dot(D, T, 3) < 0) reversePiece(a, b);
    return;
  }
}

// ---- pieces along shared boundary tedges --------------------------------------

// The search along tedge T on one side (A when sideA) for s's partner.
nu_ffxd* searchSide(nu_fAfBxd* pair, const nu_ffxd* s, nu_tedge* T, bool sideA, int d)
{
  // Returns the nearest point of positive kind beyond s in direction d. With s at 0.2, d = 1 and
  // candidates at 0.1, 0.5 and 0.9 the answer is the one at 0.5. NU_tol_knot keeps out points at
  // the parameter of s itself.
  const double x = sideA ? s->t_a : s->t_b;
  nu_ffxd* best = nullptr;
  double bestT = 0;
  eachPoint(pair, [&](nu_ffxd* p) {
    if (p == s || p->kind <= 0) return true;
    const bool on = sideA ? (p->on_a && p->te_a == T) : (p->on_b && p->te_b == T);
    if (!on) return true;
    const double t = sideA ? p->t_a : p->t_b;
    if (d > 0 && t > x + NU_tol_knot && (!best || t < bestT)) best = p, bestT = t;
    if (d < 0 && t < x - NU_tol_knot && (!best || t > bestT)) best = p, bestT = t;
    return true;
  });
  return best;
}

// Finds the point where a stretch starting at s along a boundary tedge ends. A tedge of A with an
// edge takes precedence, and B's is then not tried even if the search finds nothing. The travel
// direction is usually also written into s->dir, so the call changes the record.
nu_ffxd* partnerOf(nu_fAfBxd* pair, nu_ffxd* s)
{
  nu_face* fA = pair->faceA;
  nu_face* fB = pair->faceB;
  if (s->on_a && s->te_a && nu_edge_of_te(s->te_a)) {
    double T[3];
    if (!unitTangent(nu_edge_of_te(s->te_a), s->t_a, T)) return nullptr;
    // With equal flags the stretch follows the edge's own direction, otherwise it runs against it
    // and the search goes towards smaller parameters.
    const bool forward = s->te_a->revedge == fA->flipnorm;
    if (!forward) nu_V_neg(T, T, 3);
    nu_V_copy(T, s->dir, 3);
    return searchSide(pair, s, s->te_a, true, forward ? 1 : -1);
  }
  if (s->on_b && s->te_b && nu_edge_of_te(s->te_b)) {
    double NA[3], NB[3], T[3];
    if (!faceNormal(fA, s->uv_a, NA) || !faceNormal(fB, s->uv_b, NB) ||
        !unitTangent(nu_edge_of_te(s->te_b), s->t_b, T))
      return nullptr;
    const double c = nu_v_dot(NA, NB, 3);
    int d = 0;
    if (std::fabs(c) > NU_tol_ortho) {
      // For B's tedge the faces' normals matter too. If they oppose each other and the flags are
      // equal, the stretch follows the edge (d = 1); if they agree, it runs against it (d = -1).
      // Unequal flags exchange the two cases.
      d = ((c < 0) == (fB->flipnorm == s->te_b->revedge)) ? 1 : -1;
      nu_V_aA(d, T, s->dir, 3);
    } else {
      // Nearly perpendicular normals give no dependable sign, so the direction already stored in
      // the point chooses.
      d = nu_v_dot(T, s->dir, 3) > 0 ? 1 : -1;
    }
    return searchSide(pair, s, s->te_b, false, d);
  }
  return nullptr;
}

// The boundary tedge both points lie on, with its parameters: A's first.
nu_tedge* sharedTedge(const nu_ffxd* s, const nu_ffxd* e, double* ts, double* tend, bool* onA)
{
  const bool sameA = s->on_a && e->on_a && s->te_a && s->te_a == e->te_a;
  const bool sameB = s->on_b && e->on_b && s->te_b && s->te_b == e->te_b;
  if (sameA) {
    *onA = true, *ts = s->t_a, *tend = e->t_a;
    return s->te_a;
  }
  if (sameB) {
    *onA = false, *ts = s->t_b, *tend = e->t_b;
    return s->te_b;
  }
  return nullptr;
}

// Tests a single point of the stretch against every piece so far; with ts = 2 and tend = 4 it lies
// at 3.26. If it is within tol of a piece, the whole stretch counts as covered. Without a shared
// edge or a point the answer is false.
bool covered(const nu_ffxd* s, const nu_ffxd* e, nu_tedl* ringA, nu_tedl* ringB, double tol)
{
  double ts = 0, tend = 0;
  bool onA = false;
  nu_tedge* T = sharedTedge(s, e, &ts, &tend, &onA);
  nu_ob* edge = T ? nu_edge_of_te(T) : nullptr;
  double P[4];
  if (!edge || nu_eval1_0(0.37 * ts + 0.63 * tend, edge, P) != 0) return false;
  bool found = false;
  nu_tedl* b = ringB;
  eachRecord(ringA, [&](nu_tedl* a) {
    nu_ob* pe = edgeOfPiece(a, b);
    // Advanced before the early return below, so that b keeps step with a for every record.
    b = b ? b->next : nullptr;
    if (found || !pe) return;
    nu_curve* crv = curveCopy(pe);
    double t = 0, Q[4];
    int st = 0;
    if (crv && nu_cls_pt_crv(crv, P, &t, &st) == 1 && nu_eval1_0(t, O(crv), Q) == 0 && nu_v_dist(P, Q, 3) < tol)
      found = true;
    nu_db_crv(&crv);
  });
  return found;
}

// The part of a curve between the parameters a and b, running from a to b.
nu_curve* stretch(nu_ob* ob, double a, double b)
{
  nu_curve* whole = curveCopy(ob);
  if (!whole) return nullptr;
  // The trim gets its bounds in ascending order and the direction is restored afterwards: from 0.8
  // to 0.2 means trimming to [0.2, 0.8] and reversing.
  nu_curve* part = nu_crv_trim(whole, std::min(a, b), std::max(a, b));
  nu_db_crv(&whole);
  if (!part) return nullptr;
  if (a > b) nu_crv_rev_dir(part);
  return part;
}

void trimEnds(nu_curve* crv)
{
  if (!crv->bs0) return;
  nu_spline* first = crv->bs0;
  nu_spline* last = first->prev;
  nu_bs_end_trim(*first->node0->t, *first->noden->t, first);
  if (last != first) nu_bs_end_trim(*last->node0->t, *last->noden->t, last);
}

// Consumes its argument: the caller may use only the returned curve. If merging fails, the curve
// comes back with its several splines.
nu_curve* oneSpline(nu_curve* crv)
{
  if (!crv || !crv->bs0 || crv->bs0->next == crv->bs0) return crv;
  nu_spline* bs = nu_bs_crv(crv);
  if (!bs) return crv;
  nu_db_crv(&crv);
  return nu_crv_bs(bs);
}

// The pcurve on the other face: the 3-D curve made a boundary there.
nu_curve* pcurveOnOther(nu_curve* c3, nu_face* face, double tol)
{
  int st = 0;
  nu_boundary* bnd = nu_bnd_bseg_cof(c3, face, tol, tol, &st);
  if (!bnd) return nullptr;
  nu_curve* joined = nullptr;
  if (nu_tedge* te = bnd->te0) do {
      if (nu_curve* p = curveCopy(te->pedge)) {
        // The first pcurve becomes joined itself and must survive; later ones are combined into it
        // and then freed.
        joined = joined ? nu_crv_combine(joined, p) : p;
        if (joined != p) nu_db_crv(&p);
      }
      te = te->next;
    } while (te && te != bnd->te0);
  nu_ob* b = O(bnd);
  nu_delete(&b);
  joined = oneSpline(joined);
  if (!joined) return nullptr;
  double d3[2], dp[2];
  nu_domain(O(c3), d3);
  // The pcurve has to span the whole 3-D curve within NU_tol_knot. For a curve over [0, 1], a
  // pcurve ending at 0.8 is refused.
  if (nu_domain(O(joined), dp) != 0 || joined->form == -1 || dp[0] > d3[0] + NU_tol_knot ||
      dp[1] < d3[1] - NU_tol_knot) {
    nu_db_crv(&joined);
    return nullptr;
  }
  return joined;
}

// The piece along the boundary tedge shared by s and e, appended to the
// rings of one (their own end data filled and pcurves oriented).
bool sharedPiece(nu_fAfBxd* pair, const nu_ffxd* s, const nu_ffxd* e, double tol, nu_tedl** oneA, nu_tedl** oneB)
{
  const bool sameA = s->on_a && e->on_a && s->te_a && s->te_a == e->te_a;
  const bool sameB = s->on_b && e->on_b && s->te_b && s->te_b == e->te_b;
  nu_tedge* T = nullptr;
  bool fromA = true;
  if (sameA) {
    T = s->te_a;
    // When the points share a tedge on both faces, the one with the smaller edge tolerance
    // supplies the curve, and B's wins a tie.
    if (sameB && s->te_b->e_tol <= s->te_a->e_tol) T = s->te_b, fromA = false;
  } else if (sameB) {
    T = s->te_b, fromA = false;
  }
  nu_ob* edge = T ? nu_edge_of_te(T) : nullptr;
  if (!edge) return false;
  const double ts = fromA ? s->t_a : s->t_b;
  const double tend = fromA ? e->t_a : e->t_b;
  nu_curve* c3 = stretch(edge, ts, tend);
  if (!c3) return false;
  trimEnds(c3);
  // Moving the ends onto the stored points makes neighbouring pieces meet there exactly. This
  // precedes pcurveOnOther, which works from the corrected curve.
  nu_crv_mod_soe(c3, 0, 0.0, s->P);
  nu_crv_mod_soe(c3, 1, 0.0, e->P);

  // For a reversed tedge the edge stretch from 0.2 to 0.6 is the pcurve stretch from -0.2 to -0.6,
  // still running from s to e.
  const double sgn = T->revedge ? -1.0 : 1.0;
  nu_curve* own = oneSpline(stretch(T->pedge, sgn * ts, sgn * tend));
  nu_face* other = fromA ? pair->faceB : pair->faceA;
  nu_curve* across = own ? pcurveOnOther(c3, other, tol) : nullptr;
  if (!own || !across) {
    nu_db_crv(&c3);
    nu_db_crv(&own);
    nu_db_crv(&across);
    return false;
  }
  nu_curve* pA = fromA ? own : across;
  nu_curve* pB = fromA ? across : own;
  nu_crv_mod_soe(pA, 0, 0.0, s->uv_a);
  nu_crv_mod_soe(pA, 1, 0.0, e->uv_a);
  nu_crv_mod_soe(pB, 0, 0.0, s->uv_b);
  nu_crv_mod_soe(pB, 1, 0.0, e->uv_b);
  double d3[2];
  nu_domain(O(c3), d3);
  // The tedge's own pcurve may be on negated parameters, so both pcurves are set to begin where
  // the 3-D curve does. The three curves are then given to the new records and not freed here.
  nu_crv_re_par(d3[0], pA);
  nu_crv_re_par(d3[0], pB);
  nu_tedl_app_piece(c3, pA, tol, tol, pB, tol, tol, 2, s->vid_a, e->vid_a, s->ptype, e->ptype, 3, 0, 3, 0, oneA,
                    oneB);
  return true;
}

// Pieces along shared boundary tedges for every start point with a
// partner, skipping stretches already covered. Returns the count added.
int sharedTedgePieces(nu_fAfBxd* pair, double tol, nu_tedl** rA, nu_tedl** rB, bool tieEnds, int* status)
{
  int added = 0;
  eachPoint(pair, [&](nu_ffxd* s) {
    // Only points of negative kind start a stretch; searchSide looks for those of positive kind as
    // ends.
    if (s->kind >= 0) return true;
    nu_ffxd* e = partnerOf(pair, s);
    if (!e || covered(s, e, *rA, *rB, tol)) return true;
    nu_tedl *oneA = nullptr, *oneB = nullptr;
    // A stretch that cannot be built is passed over without setting a status.
    if (!sharedPiece(pair, s, e, tol, &oneA, &oneB)) return true;
    if (tieEnds) {
      // Tied before joining, while the rings hold only the new piece, so records already tied are
      // not processed again.
      nu_xff_tedls_ote(pair, &oneA, &oneB);
      nu_xff_tedls_pe(pair, &oneA, &oneB);
    }
    // Once joined, the piece takes part in the covered test for the remaining start points.
    nu_tedl_join(rA, oneA);
    nu_tedl_join(rB, oneB);
    ++added;
    return *status == 0;
  });
  return added;
}

void freeRings(nu_tedl** rA, nu_tedl** rB)
{
  nu_db_tedl(rA);
  nu_db_tedl(rB);
}

}  // namespace

void nu_x_fac_fac_eps(nu_xff_header* h, int* status) { nu_xff_eps(h, 1, status); }

void nu_xff_eps(nu_xff_header* h, int rebuild, int* status)
{
  // This return and the next leave *status and the header's rings as they were.
  if (!h || !h->fA || !h->fB || h->fA == h->fB) return;
  const nu_mmbox* boxA = nu_box(h->fA);
  const nu_mmbox* boxB = nu_box(h->fB);
  if (!boxA || !boxB || !nu_box_Xover(boxA, boxB, std::max(2 * NU_tol_dist, h->ftol), 3)) return;
  *status = 0;
  auto* A = reinterpret_cast<nu_face*>(h->fA);
  auto* B = reinterpret_cast<nu_face*>(h->fB);

  nu_tefxdh* setA = nu_bld_tefxdh(nullptr);
  nu_tefxdh* setB = nu_bld_tefxdh(nullptr);
  nu_ffxdh* ff = nullptr;
  int counter = 0;
  nu_x_te_faces_eps(h->fA, h->fB, 0, 1, setA, status);
  if (*status == 0) nu_x_te_faces_eps(h->fB, h->fA, 0, 1, setB, status);
  if (*status == 0) {
    nu_tefxhs_consistent(setA, setB);
    ff = nu_bld_ffxdh(nullptr);
    nu_tef_to_ff(setA, setB, &counter, ff, 0);
    if (rebuild) {
      // Replaces one group of points: the existing ones are removed and then built anew from the
      // two sets, once in each order.
      nu_ffxh_rem_eof(ff);
      nu_tef_to_ff_eof(setA, setB, &counter, ff, 0, status);
      if (*status == 0) nu_tef_to_ff_eof(setB, setA, &counter, ff, 1, status);
    }
  }
  if (*status == 0) {
    nu_fAfBxd* pair = nullptr;
    if (nu_fAfBxd* p = ff->first) do {
        if (p->faceA == A && p->faceB == B) pair = p;
        p = p->next;
      } while (!pair && p && p != ff->first);
    // Faces may meet without any tedge being involved, for instance in a closed curve inside both.
    // An empty pair lets the surfaces be intersected all the same. It is freed here, whereas a
    // found pair belongs to ff.
    nu_fAfBxd* empty = pair ? nullptr : nu_bld_fAfBxd(nullptr, A, B, nullptr);
    // The old rings must go first, since nu_xff_tedls overwrites both pointers without freeing
    // them.
    nu_db_tedl(&h->nteAdp);
    nu_db_tedl(&h->nteBdp);
    nu_xff_tedls(&counter, pair ? pair : empty, h->ftol, &h->nteAdp, &h->nteBdp, status);
    nu_db_fAfBxd(&empty);
  }
  nu_db_tefxdh(&setA);
  nu_db_tefxdh(&setB);
  nu_db_ffxdh(&ff);
}

// *status must be 0 on entry, or the function stops before any intersection. The result counts
// only the pieces added by the last pass along shared tedges, not all pieces in the rings.
int nu_xff_tedls(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** ringA, nu_tedl** ringB, int* status)
{
  *ringA = *ringB = nullptr;
  if (!pair || !pair->faceA || !pair->faceB || !pair->faceA->srf || !pair->faceB->srf) return 0;
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;

  // Coincident analytic surfaces: only the shared boundary tedges.
  double dev = 0;
  int err = 0;
  const bool overlap = nu_xss_q_spec_ov(sA, sB, NU_tol_dist, &dev, &err) == 1;
  if (err) *status = err;
  if (*status) return 0;
  if (overlap) {
    sharedTedgePieces(pair, tol, ringA, ringB, false, status);
    if (*status) return 0;
  }

  Type a = typeOf(sA);
  Type b = General;
  // Turning either type into General is enough to skip the closed form; b is not even looked up
  // when a is already ruled out.
  if ((a == Cone || a == Sphere) && singularAt(pair)) {
    a = General;
  } else {
    b = typeOf(sB);
    if ((b == Cone || b == Sphere) && singularAt(pair)) b = General;
  }

  bool analytic = false;
  if (!overlap && a != General && b != General) {
    const int handled = runAnalytic(a, b, counter, pair, tol, ringA, ringB, status);
    if (handled) {
      // A closed-form result stands if the pair has no points, or if it gave pieces without a
      // status. If points exist but no piece was found, or the routine failed, its status is
      // cleared and the general way gets the pair.
      if (!pair->points || (*status == 0 && *ringA)) {
        analytic = true;
      } else {
        *status = 0;
        freeRings(ringA, ringB);
      }
    }
  }
  if (*status) return 0;
  if (!overlap && !analytic) {
    freeRings(ringA, ringB);
    generalWay(counter, pair, tol, ringA, ringB, status);
    if (*status) return 0;
  }

  if (analytic && coneOrdered(a, b)) {
    nu_tedl* rb = *ringB;
    eachRecord(*ringA, [&](nu_tedl* r) {
      if (rb) checkDirection(pair, r, rb), rb = rb->next;
    });
  } else if (!overlap && !analytic && pair->faceA->flipnorm != pair->faceB->flipnorm) {
    // The general way follows the surfaces' normals; the closed forms
    // already follow the faces' own.
    nu_xff_tedl_rev(*ringA, *ringB);
  }
  nu_xff_tedls_ote(pair, ringA, ringB);
  nu_xff_tedls_pe(pair, ringA, ringB);
  // Runs for every pair that gets this far, also after the first pass for coincident surfaces; the
  // covered test keeps stretches already present from being added twice.
  return sharedTedgePieces(pair, tol, ringA, ringB, true, status);
}
