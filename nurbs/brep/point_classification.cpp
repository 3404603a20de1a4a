/*
 * Decides where parameter points lie relative to trimmed faces and finds nearest points on faces
 * and shells. Activity is a parity count: an upward half-line is crossed with the pedges of the
 * outer loop, then of the holes. The signed distance takes another path: tedges whose edge box is
 * within reach give a 3-D foot point and direction, the nearest one wins, and the parity count
 * answers only when no edge qualifies. The face search takes the surface's nearest point if the
 * activity test accepts it, else falls back on the edges, and the shell search repeats it face by
 * face.
 */
#include "nurbs/brep/point_classification.h"

#include "nurbs/brep/boundary_rays.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/distance_iterations.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/project/plane_iterations.h"
#include "nurbs/project/point_on_curves.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Routine number passed to nu_error by tedgeDistance, with code 1 for an unknown tedge kind and
// code 2 for a failed surface evaluation.
constexpr int kRoutineDistance = 4336;

// An invalid box answers false, the same as a miss. nu_q_uv_bnd therefore tests validity first, so
// that a loop without a box is still counted, while nu_bnd_active takes false as lying outside
// that loop.
bool inBox2(const nu_mmbox* box, double u, double v)
{
  const double uv[2] = {u, v};
  return nu_q_box_valid(box) && nu_box_Vin(uv, box, 2);
}

// The knot tolerance of a loop, scaled by the size and place of its u range.
double loopTolerance(const nu_mmbox* box)
{
  if (!nu_q_box_valid(box)) return NU_tol_knot;
  const double umin = box->min[0], umax = box->max[0];
  // The factor is the distance of the range's middle from 0 plus its width, and never less than 1.
  // A u range of 10 to 14 gives 12 + 4 = 16 knot tolerances.
  return NU_tol_knot * std::max(1.0, std::fabs(umin + umax) / 2 + (umax - umin));
}

// Whether the pedge's box can meet the upward half-line from (u, v).
bool pedgeReachesRay(nu_tedge* te, double u, double v, double tol)
{
  // Without a valid box nothing can be ruled out, so an existing pedge is kept for the exact test
  // and only a missing one is dropped.
  nu_mmbox* box = te->pedge ? nu_box(te->pedge) : nullptr;
  if (!nu_q_box_valid(box)) return te->pedge != nullptr;
  // There is no test against the lower v bound, because a box wholly above the point still meets
  // the half-line. The u range is widened by tol so that a pedge ending just beside the ray is
  // still examined.
  return box->max[1] >= v && box->min[0] - tol <= u && u <= box->max[0] + tol;
}

// ---- An active point of a face -------------------------------------------

// The dyadic fractions 1/2, 1/4, 3/4, 1/8, 3/8, ... for i = 2, 3, 4, ...
double dyadicFraction(int i)
{
  // c becomes the smallest power of two not below i and serves as the denominator; the odd
  // numerators 1, 3, 5, ... follow in order. For i = 5, c = 8 and b = 4 give (10 - 8 - 1) / 8 =
  // 1/8; for i = 8 the result is 7/8.
  int c = 1;
  while (c < i) c *= 2;
  const int b = c / 2;
  return static_cast<double>(2 * i - 2 * b - 1) / c;
}

// Copies the first coordinate of each listed point, so the caller can free the list before using
// the values. A null list gives an empty vector.
std::vector<double> listValues(const nu_cp_list* list)
{
  std::vector<double> out;
  if (!list) return out;
  const nu_cpoint* p = list->cp1;
  for (int i = 0; i < list->n && p; ++i, p = p->next) out.push_back(p->P[0]);
  return out;
}

// The widest pair of consecutive crossings (first-second, third-fourth,
// ...) of one line: true with its two values when the count is even, at
// least 2 and the pair is at least sqrt(gap2) long.
bool widestInsidePair(const std::vector<double>& cross, double gap2, double* a, double* b)
{
  // Inside and outside alternate along the line, so an odd count leaves the pairing ambiguous and
  // the line is given up.
  if (cross.size() < 2 || cross.size() % 2 != 0) return false;
  double best = -1;
  // Stepping by two skips the gaps between inside pieces. Crossings 0, 1, 4, 9 are compared as 0
  // to 1 and 4 to 9, and the second pair wins; 1 to 4 is a gap and is not considered.
  for (std::size_t k = 0; k + 1 < cross.size(); k += 2) {
    const double d = cross[k + 1] - cross[k];
    if (d * d > best) {
      best = d * d;
      *a = cross[k];
      *b = cross[k + 1];
    }
  }
  // Both sides are squared lengths. The outputs may already have been written when this is false,
  // so they count only on a true result.
  return best >= gap2;
}

// One line of constant u (axis 0) or v (axis 1) through the face: true with
// the inside point of its widest segment.
bool sampleLine(nu_face* face, int axis, double x, double gap2, double* u, double* v, int* on)
{
  nu_cp_list *cross = nullptr, *contact = nullptr;
  int flag = 0;
  if (axis == 0)
    nu_x_bnd_rayu(x, face->ob, &cross, &contact, &flag);
  else
    nu_x_bnd_rayv(x, face->ob, &cross, &contact, &flag);
  // Raised even if this line then yields no inside point, and not cleared here, so the flag
  // gathers over all lines tried by nu_uv_f_act.
  if (contact && contact->n > 0 && on) *on = 1;
  const std::vector<double> values = listValues(cross);
  nu_db_cpl(&cross);
  nu_db_cpl(&contact);
  double a = 0, b = 0;
  if (!widestInsidePair(values, gap2, &a, &b)) return false;
  // Slightly off the middle, towards the upper end: the pair 4 to 9 gives 1.92 + 4.68 = 6.6 rather
  // than 6.5.
  const double inside = 0.48 * a + 0.52 * b;
  *u = axis == 0 ? x : inside;
  *v = axis == 0 ? inside : x;
  return true;
}

// ---- Signed distance to the nearest trimming edge ------------------------

// The distance of the face point P(u, v) from one tedge.
struct EdgeDistance {
  nu_tedge* te = nullptr;
  double t = 0, tp = 0;  // edge and pedge parameters
  double Q[3] = {}, T[3] = {};
  double dist = 1e11;
  bool valid = false;
};

// The tolerance comes from the tedge that holds the edge. A tedge without its own edge defers to
// its twin, and one with neither edge nor twin uses its own value.
double holderTolerance(const nu_tedge* te)
{
  return te->edge || !te->twin ? te->e_tol : te->twin->e_tol;
}

// The tedge runs against its edge: the pedge parameter is -t.
double pedgeParameter(const nu_tedge* te, double t) { return te->revedge ? -t : t; }

// Leaves both outputs untouched on failure.
bool edgeDomain(nu_ob* edge, double* lo, double* hi)
{
  double d[2] = {};
  if (nu_domain(edge, d) != 0) return false;
  *lo = d[0];
  *hi = d[1];
  return true;
}

// The point of the 3-D edge within eps of P: the interior candidate unless
// it is missing or strictly farther than the nearer span end.
bool findEdgePoint(nu_ob* edge, const double* P, double eps, nu_pt_on_hit* hit, double* t)
{
  *hit = {};
  int found = 0;
  if (edge->id == NU_CURVE_ID)
    found = nu_pt_on_crv_eps(P, reinterpret_cast<nu_curve*>(edge), nullptr, eps, hit);
  else if (edge->id == NU_SPLINE_ID)
    found = nu_pt_on_bs_eps(P, reinterpret_cast<nu_spline*>(edge), eps, hit);
  if (!found) return false;
  const bool useEnd = hit->end_hit && (!hit->in_hit || hit->in_dist > hit->end_dist);
  *t = useEnd ? hit->end_t : hit->in_t;
  return true;
}

// Q is written even when the derivative is too short to normalise; the false result then means
// that T cannot be used.
bool unitEdgeTangent(nu_ob* edge, double t, double* Q, double* T)
{
  double D[3] = {};
  if (nu_eval1_1(t, edge, Q, D) < 0) return false;
  return nu_V_unit_eps(D, T, 3, NU_tol_mach) == 1;
}

// Kind 1: the edge's point and tangent, the tangent turned the tedge's way.
bool edgeExact(nu_tedge* te, nu_ob* edge, double t, double* Q, double* T)
{
  if (!unitEdgeTangent(edge, t, Q, T)) return false;
  if (te->revedge) nu_V_neg(T, T, 3);
  return true;
}

// Kinds 2 and 3: the point of side's pedge on side's surface nearest P,
// and the pedge's direction there mapped into 3-D.
bool pedgeExact(nu_tedge* side, const double* P, double* tp, double* Q, double* T)
{
  nu_face* face = nu_face_of_te(side);
  nu_surface* srf = nu_srf_of_face(face);
  if (!srf || !side->pedge) return false;
  double uv[2] = {};
  // tp is both the starting guess and the refined result, and uv receives the matching surface
  // parameters.
  if (!nu_md_pebs_pt_it(P, side, tp, uv, 1)) return false;
  double c[2] = {}, dc[2] = {}, Su[3] = {}, Sv[3] = {};
  if (nu_eval1_1(*tp, side->pedge, c, dc) < 0) return false;
  if (nu_eval2_1(uv[0], uv[1], O(srf), Q, Su, Sv) < 0) return false;
  double D[3];
  // Chain rule: the pedge direction (du, dv) becomes du Su + dv Sv, so a pedge running straight
  // along v gets the direction of Sv. No turn for revedge is needed, as the pedge already runs the
  // tedge's way.
  nu_V_aApbB(dc[0], Su, dc[1], Sv, D, 3);
  return nu_V_unit_eps(D, T, 3, NU_tol_mach) == 1;
}

// Kind 6: the point of the intersection of both faces' surfaces nearest P,
// found from both pedges moved into the edge's normal plane at t.
bool creaseExact(nu_tedge* te, nu_ob* edge, double t, const double* P, double* Q, double* T)
{
  nu_tedge* tw = te->twin;
  nu_surface* sa = nu_srf_of_face(nu_face_of_te(te));
  nu_surface* sb = nu_srf_of_face(nu_face_of_te(tw));
  if (!tw || !sa || !sb || !te->pedge || !tw->pedge || te->pedge->id != NU_CURVE_ID ||
      tw->pedge->id != NU_CURVE_ID)
    return false;
  double E[3] = {}, Te[3] = {};
  if (!unitEdgeTangent(edge, t, E, Te)) return false;
  double uvA[2] = {}, PA[3] = {}, AuA[3] = {}, AvA[3] = {}, NA[3] = {};
  double uvB[2] = {}, PB[3] = {}, AuB[3] = {}, AvB[3] = {}, NB[3] = {};
  nu_srfdat a{}, b{};
  // The records are tied to these local arrays, so the iterations below leave the current normals
  // in NA and NB, which the cross product then reads. The arrays must outlive both records.
  nu_set_srfdat(sa, uvA, PA, AuA, AvA, NA, nullptr, nullptr, &a);
  nu_set_srfdat(sb, uvB, PB, AuB, AvB, NB, nullptr, nullptr, &b);
  double ta = pedgeParameter(te, t), tb = pedgeParameter(tw, t);
  if (!nu_x_pecrv_pln_it(sa, reinterpret_cast<nu_curve*>(te->pedge), &ta, E, Te, uvA, &a, NU_tol_dist)) return false;
  if (!nu_x_pecrv_pln_it(sb, reinterpret_cast<nu_curve*>(tw->pedge), &tb, E, Te, uvB, &b, NU_tol_dist)) return false;
  if (!nu_d_pt_ss_it(P, &a, &b, Q, NU_tol_dist)) return false;
  double X[3];
  // The intersection curve runs across both normals. Where the surfaces touch tangentially the
  // product vanishes and the function fails, after which the caller uses the edge itself.
  nu_V_AxB(NA, NB, X);
  if (nu_V_unit_eps(X, T, 3, NU_tol_mach) != 1) return false;
  // The cross product's sign is arbitrary, so it is settled against the edge's tangent: with it
  // for a tedge that runs along its edge, against it for a reversed one.
  const double along = nu_v_dot(T, Te, 3);
  if ((te->revedge == 0 && along < 0) || (te->revedge != 0 && along > 0)) nu_V_neg(T, T, 3);
  return true;
}

// At an end of the edge: the end point and the end direction, a closed
// edge taking the end whose pedge point lies near (u, v).
bool edgeEnd(nu_tedge* te, nu_ob* edge, const double* uv, double* t, double* Q, double* T)
{
  double lo = 0, hi = 0;
  if (!edgeDomain(edge, &lo, &hi)) return false;
  // Both flags false means an interior parameter; the false result sends tedgeDistance on to the
  // evaluation by tedge kind.
  const bool atStart = std::fabs(*t - lo) <= NU_tol_knot, atEnd = std::fabs(*t - hi) <= NU_tol_knot;
  if (!atStart && !atEnd) return false;
  double S[3] = {}, F[3] = {};
  nu_eval1_0(lo, edge, S);
  nu_eval1_0(hi, edge, F);
  double c[2] = {};
  nu_mmbox* pbox = te->pedge ? nu_box(te->pedge) : nullptr;
  if (nu_v_dist1(S, F, 3) <= NU_tol_dist && te->pedge && nu_q_box_valid(pbox) &&
      nu_eval1_0(pedgeParameter(te, *t), te->pedge, c) >= 0) {
    const double diag = std::fabs(pbox->max[0] - pbox->min[0]) + std::fabs(pbox->max[1] - pbox->min[1]);
    // On a closed edge both ends are the same 3-D point but may lie far apart in (u, v). With edge
    // range 0 to 1, a pedge from (0, 0) to (1, 0) and uv = (0.99, 0), t = 0 lies 0.99 away, more
    // than 0.2 of the box size, so t becomes 1.
    if (nu_v_dist1(c, uv, 2) > 0.2 * diag) *t = std::fabs(*t - lo) < std::fabs(*t - hi) ? hi : lo;
  }
  return edgeExact(te, edge, *t, Q, T);
}

// The distance record of one tedge; false when it could not be computed
// (*failed set when an evaluation failed or the tedge's kind is unknown).
bool tedgeDistance(nu_tedge* te, nu_surface* srf, const double* uv, double tol, EdgeDistance* r, bool* failed)
{
  *failed = false;
  nu_ob* edge = nu_edge_of_te(te);
  double P[3] = {};
  if (nu_eval_srf_0(uv[0], uv[1], srf, P) < 0) return false;
  // Matches the reach used by nu_act_pt_face to sift edges by box, so an edge that passes the box
  // test is searched with a comparable tolerance.
  const double eps = tol + holderTolerance(te) + te->pe_tol + NU_tol_dist;
  nu_pt_on_hit hit{};
  double t = 0;
  if (!findEdgePoint(edge, P, eps, &hit, &t)) return false;
  r->te = te;
  double Q[3] = {}, T[3] = {};
  bool done = false;
  if (hit.in_hit && edgeEnd(te, edge, uv, &t, Q, T)) done = true;
  // Must follow edgeEnd, which may have moved t to the other end of a closed edge.
  double tp = pedgeParameter(te, t);
  if (!done) {
    bool ok = false;
    switch (nu_def_tedge(te)) {
      case 1:
        ok = edgeExact(te, edge, t, Q, T);
        break;
      case 2:
        ok = pedgeExact(te, P, &tp, Q, T);
        break;
      case 3: {
        double twinTp = pedgeParameter(te->twin, t);
        ok = te->twin && pedgeExact(te->twin, P, &twinTp, Q, T);
        // The twin runs the opposite way round, so its direction is turned to suit this tedge.
        if (ok) nu_V_neg(T, T, 3);
        break;
      }
      case 4:
      case 5: {
        double D0[3] = {}, D1[3] = {};
        nu_cpoint c0{}, c1{};
        nu_set_cp1(&c0, &c1, D0, D1);
        // Evaluated by the edge parameter t, so D1 follows the edge and needs turning for a
        // reversed tedge.
        ok = nu_eval_te(t, 1, te, 0, &c0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
             nu_V_unit_eps(D1, T, 3, NU_tol_mach) == 1;
        if (ok) {
          nu_V_copy(D0, Q, 3);
          if (te->revedge) nu_V_neg(T, T, 3);
        }
        break;
      }
      case 6:
        // If the two surfaces give no usable intersection point, the stored edge serves instead.
        ok = creaseExact(te, edge, t, P, Q, T) || edgeExact(te, edge, t, Q, T);
        break;
      default: {
        int status = 0;
        nu_error(kRoutineDistance, 1, 904, 2, &status);
        *failed = true;
        return false;
      }
    }
    if (!ok) {
      *failed = true;
      return false;
    }
  }
  // The pedge point near the face point, for the seam test of the caller.
  double c[2] = {};
  // A pedge point already within the knot tolerance of uv in both directions is kept. Otherwise tp
  // is refined towards P, and a failure of that iteration does not fail the record.
  if (te->pedge && nu_eval1_0(tp, te->pedge, c) >= 0 &&
      (std::fabs(c[0] - uv[0]) > NU_tol_knot || std::fabs(c[1] - uv[1]) > NU_tol_knot))
    nu_md_pebs_pt_it(P, te, &tp, c, 1);
  double S[3] = {}, Su[3] = {}, Sv[3] = {}, N[3] = {};
  if (nu_eval_srf_1_n(uv[0], uv[1], srf, S, Su, Sv, N) < 0) {
    int status = 0;
    nu_error(kRoutineDistance, 2, 904, 2, &status);
    *failed = true;
    return false;
  }
  double PQ[3], NxT[3];
  nu_V_AmB(P, Q, PQ, 3);
  nu_V_AxB(N, T, NxT);
  const double d = nu_v_len(PQ, 3);
  r->t = t;
  r->tp = tp;
  nu_V_copy(Q, r->Q, 3);
  nu_V_copy(T, r->T, 3);
  // N x T points to the left of the tedge, the face's inner side. With N = (0, 0, 1) and T = (1,
  // 0, 0) it is (0, 1, 0), so P - Q = (0, -0.5, 0) gives -0.5 and (0, 0.5, 0) gives 0.5. The size
  // is the full 3-D length, and a zero product counts as inside.
  r->dist = nu_v_dot(PQ, NxT, 3) < 0 ? -d : d;
  r->valid = true;
  return true;
}

// On a closed surface the matched pedge point must lie near (u, v), so that
// an edge on the far side of the seam is not taken.
bool nearSideOfSeam(nu_tedge* te, nu_surface* srf, const double* uv, double tp)
{
  if (srf->formu == 0 && srf->formv == 0) return true;
  double dom[4] = {}, c[2] = {};
  if (nu_domain(O(srf), dom) != 0 || !te->pedge || nu_eval1_0(tp, te->pedge, c) < 0) return false;
  // The limit is a fifth of the domain in each direction. For u from 0 to 1, a face point at u =
  // 0.02 rejects a pedge point at u = 1, though the two may coincide in space.
  return std::fabs(c[0] - uv[0]) <= 0.2 * (dom[2] - dom[0]) && std::fabs(c[1] - uv[1]) <= 0.2 * (dom[3] - dom[1]);
}

// In a near tie the negative distance wins over a positive one. Two edges meeting at a corner can
// share the nearest point yet disagree on the side, as with 0.3 and -0.3; the point then counts as
// outside whichever edge comes first.
bool betterDistance(const EdgeDistance& r, const EdgeDistance& best)
{
  const double a = std::fabs(r.dist), b = std::fabs(best.dist);
  return a < b || (std::fabs(a - b) < NU_tol_machsqrt && best.dist > 0 && r.dist < 0);
}

// Rounding allowance that grows with the face's size and its distance from the origin. A 3-D box
// from 100 to 110 on each axis gives (30 + 300) NU_tol_mach. Without a valid box it is 0.
double faceNoise(nu_face* face)
{
  nu_mmbox* box = nu_box(O(face));
  if (!nu_q_box_valid(box)) return 0;
  const int dim = face->srf ? face->srf->dim : 3;
  double diag = 0, corner = 0;
  for (int k = 0; k < dim; ++k) {
    diag += std::fabs(box->max[k] - box->min[k]);
    corner += std::fabs(box->min[k]);
  }
  return (diag + corner) * NU_tol_mach;
}

// Lets callers pass null for outputs they do not want.
template <class T>
void put(T* out, T value)
{
  if (out) *out = value;
}

// ---- Closest points --------------------------------------------------------

bool closestEdgePoint(nu_ob* edge, const double* P, double* t)
{
  int status = 0;
  if (edge->id == NU_CURVE_ID) return nu_cls_pt_crv(reinterpret_cast<nu_curve*>(edge), P, t, &status) == 1;
  if (edge->id == NU_SPLINE_ID) return nu_cls_pt_bs(reinterpret_cast<nu_spline*>(edge), P, t, &status) == 1;
  return false;
}

bool boxCentre(nu_ob* ob, double* centre)
{
  nu_mmbox* box = nu_box(ob);
  if (!nu_q_box_valid(box)) return false;
  nu_pt_mid_box(box, centre, 3);
  return true;
}

// The list must not be empty, since the first face is the answer when no face has a surface with a
// valid box. Squared distances suffice for the comparison.
nu_face* nearestCentreFace(const std::vector<nu_face*>& faces, const double* P)
{
  nu_face* best = nullptr;
  double bestD = 0;
  for (nu_face* f : faces) {
    double c[3] = {};
    if (!f->srf || !boxCentre(O(f->srf), c)) continue;
    const double d = nu_v_dist2(c, P, 3);
    if (!best || d < bestD) {
      best = f;
      bestD = d;
    }
  }
  return best ? best : faces.front();
}

}  // namespace

int nu__pt_on_edge_eps(nu_ob* edge, const double* P, double eps, double* t)
{
  nu_pt_on_hit hit{};
  return edge && P && t && findEdgePoint(edge, P, eps, &hit, t) ? 1 : 0;
}

int nu_q_uv_bnd(double u, double v, nu_tedge* te, int outer, int* on)
{
  if (!te) return -1;
  nu_boundary* bnd = te->owner;
  nu_mmbox* box = bnd ? nu_box(O(bnd)) : nullptr;
  // Beyond the box there can be no enclosure, so the point is outside an outer loop (0) and clear
  // of a hole (1) without casting the ray.
  if (bnd && nu_q_box_valid(box) && !inBox2(box, u, v)) return outer ? 0 : 1;
  const double tol = loopTolerance(box);
  int sum = 0;
  for (nu_tedge* e : nu_ring::members(te)) {
    if (pedgeReachesRay(e, u, v, tol)) {
      int flag = 0;
      // A negative count means the point lies on the pedge and also raises *on. An unsettled
      // crossing gives -1 without raising it, so the two cases can be told apart.
      const int n = nu_x_bnd_ray(u, v, e, &flag);
      if (n < 0 && on) *on = 1;
      if (n < 0)
        sum = n;
      else if (flag)
        sum = -1;  // a crossing that could not be settled leaves the point undecided
      else
        sum += n;
    }
    if (sum < 0) return sum;
  }
  // An odd count means enclosed. Three crossings give 1 for an outer loop and (3 + 1) % 2 = 0 for
  // a hole; two crossings give 0 and 1.
  return outer ? sum % 2 : (sum + 1) % 2;
}

int nu_bnd_active(double u, double v, nu_boundary* ring, int* on)
{
  if (on) *on = 0;
  if (!ring) return 1;
  // The outer loop is decided first, and holes are visited only while the answer stays positive,
  // so a point outside or undecided there is never tested against them.
  int result = inBox2(nu_box(O(ring)), u, v) ? nu_q_uv_bnd(u, v, ring->te0, 1, on) : 0;
  for (nu_boundary* b = ring->next; result > 0 && b && b != ring; b = b->next)
    if (inBox2(nu_box(O(b)), u, v)) result = nu_q_uv_bnd(u, v, b->te0, 0, on);
  return result;
}

int nu_q_f_uv_act(nu_face* face, double u, double v, int* on)
{
  if (!face) {
    if (on) *on = 0;
    return 0;
  }
  return nu_bnd_active(u, v, face->ob, on);
}

int nu_uv_f_act(nu_face* face, double* u, double* v, double gap2, int* on)
{
  if (on) *on = 0;
  if (!face || !u || !v) return 0;
  if (!face->ob) {
    double dom[4] = {};
    if (!face->srf || nu_domain(O(face->srf), dom) != 0) return 0;
    *u = (dom[0] + dom[2]) / 2;  // the domain is (umin, vmin, umax, vmax)
    *v = (dom[1] + dom[3]) / 2;
    return 1;
  }
  nu_mmbox* box = nu_box(O(face->ob));
  if (!nu_q_box_valid(box)) return 0;
  // Lines of constant u first, then of constant v.
  const int last[2] = {16, 128};
  for (int axis = 0; axis < 2; ++axis) {
    const double lo = box->min[axis], width = box->max[axis] - box->min[axis];
    // Up to 15 lines of constant u are tried, then up to 127 of constant v; the first line with a
    // wide enough inside piece ends the search. With lo = 0 and width 10 the first line lies at
    // 4.9, not at the exact middle 5.
    for (int i = 2; i <= last[axis]; ++i) {
      const double f = i <= 8 ? 0.98 : 1.0;
      if (sampleLine(face, axis, lo + dyadicFraction(i) * width * f, gap2, u, v, on)) return 1;
    }
  }
  return 0;
}

int nu_act_pt_face(nu_face* face, const double* uv, double tol, int* code, double* point, nu_tedge** te,
                   double* t, double* tp, double* dist, int* warning)
{
  put(warning, 0);
  nu_surface* srf = nu_srf_of_face(face);
  double P[3] = {};
  if (!srf || !uv || nu_eval_srf_0(uv[0], uv[1], srf, P) < 0) {
    put(code, -4);
    return -4;
  }
  EdgeDistance best;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* e : nu_ring::members(b->te0)) {
      nu_ob* edge = nu_edge_of_te(e);
      if (!edge) continue;
      const double reach = tol + holderTolerance(e) + NU_tol_dist + (e->pedge ? e->pe_tol : 0.0);
      // Cheap sifting by the edge's box, with the reach squared because the test works on squared
      // distances.
      if (!nu_box_pt_eps2(nu_box(edge), P, reach * reach, 3)) continue;
      EdgeDistance r;
      bool failed = false;
      if (!tedgeDistance(e, srf, uv, tol, &r, &failed)) {
        // One failed tedge does not end the search; the answer then rests on the remaining edges,
        // and the warning tells the caller so.
        put(warning, 2);
        continue;
      }
      if (!nearSideOfSeam(e, srf, uv, r.tp)) continue;
      if (!best.valid || betterDistance(r, best)) best = r;
    }
  int result = 0;
  // The initial distance of 1e11 lies above this limit, so only a distance actually computed
  // passes.
  if (best.valid && std::fabs(best.dist) < 1e10) {
    if (point) nu_V_copy(best.Q, point, 3);
    put(te, best.te);
    put(t, best.t);
    put(tp, best.tp);
    const double d = best.dist, noise = faceNoise(face);
    // A distance negative by no more than the noise still counts as inside. With tol = 0.01 and
    // negligible noise, -0.005 gives code -1 and *dist -0.005, -0.02 gives -2 and -1.0, and 0.02
    // gives 2 and 1.0.
    if (d < -noise)
      result = d >= -tol ? -1 : -2;
    else
      result = d <= tol ? 1 : 2;
    put(dist, d < -tol ? -1.0 : d > tol ? 1.0 : d);
  } else {
    int on = 0;
    const int active = nu_bnd_active(uv[0], uv[1], face->ob, &on);
    // Replaces an earlier warning 2, and is itself replaced by 1 below when the activity stays
    // undecided.
    if (on) put(warning, 3);
    if (active > 0) {
      result = 3;
      put(dist, 1.0);
    } else if (active == 0) {
      result = -3;
      put(dist, -1.0);
    } else {
      result = 4;
      put(warning, 1);
      put(dist, 0.0);
    }
  }
  put(code, result);
  return result;
}

int nu_cls_pt_face(nu_face* face, const double* P, double* uv)
{
  nu_surface* srf = nu_srf_of_face(face);
  if (!srf || !P || !uv) return 0;
  double st[2] = {};
  int status = 0;
  if (nu_cls_pt_srf(srf, P, st, &status) != 1 || status != 0) return 0;
  int on = 0;
  // Non-zero includes the negative, undecided answers, so a point on a pedge is accepted as it
  // stands. A face without boundaries is active everywhere and does not go on to the edge search.
  if (nu_q_f_uv_act(face, st[0], st[1], &on) != 0) {
    uv[0] = st[0];
    uv[1] = st[1];
    return 1;
  }
  if (on) return 0;
  nu_tedge* bestTe = nullptr;
  double bestT = 0, bestD = 0;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* e : nu_ring::members(b->te0)) {
      nu_ob* edge = nu_edge_of_te(e);
      double t = 0, X[3] = {};
      if (!edge || !closestEdgePoint(edge, P, &t) || nu_eval1_0(t, edge, X) < 0) continue;
      const double d = nu_v_dist2(X, P, 3);
      // Distances here are squared. The first usable edge is taken unconditionally, so bestD needs
      // no large starting value.
      if (!bestTe || d < bestD) {
        bestTe = e;
        bestT = t;
        bestD = d;
      }
    }
  if (!bestTe) return 0;
  double euv[2] = {};
  // Turns the edge parameter into (u, v) through the winning tedge, so the result lies on this
  // face's side of the edge.
  if (nu_eval_te(bestT, 0, bestTe, 0, nullptr, euv, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) return 0;
  uv[0] = euv[0];
  uv[1] = euv[1];
  return 1;
}

int nu_cls_pt_sh(nu_shell* shell, const double* P, nu_face** face, double* uv, double* Q, double* dist)
{
  put(dist, -1.0);
  std::vector<nu_face*> faces;
  if (!shell || !P || !nu_ring::ringMembers(shell->face, faces) || faces.empty()) return 0;
  nu_face* start = nullptr;
  // The hint is read here, before any output is written, and is used only if it is a member of
  // this shell.
  if (face && *face && std::find(faces.begin(), faces.end(), *face) != faces.end())
    start = *face;
  else
    start = faces.size() > 1 ? nearestCentreFace(faces, P) : faces.front();
  const std::size_t first = static_cast<std::size_t>(std::find(faces.begin(), faces.end(), start) - faces.begin());
  bool found = false;
  double best = 1e10;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // Wraps round so that each face is visited once: with five faces and first = 3 the order is 3,
    // 4, 0, 1, 2. A good starting face gives a small best distance early and lets more of the
    // others be skipped.
    nu_face* f = faces[(first + k) % faces.size()];
    // Skipping begins only once a point is known. The trimmed face lies within its surface, so a
    // surface box farther off than the best distance cannot hold a nearer point.
    if (found && (!f->srf || !nu_box_pt_eps2(nu_box(O(f->srf)), P, best * best, 3))) continue;
    double st[2] = {}, X[3] = {};
    if (!nu_cls_pt_face(f, P, st) || nu_eval_srf_0(st[0], st[1], f->srf, X) < 0) continue;
    const double d = nu_v_dist(X, P, 3);
    if (found && d >= best) continue;
    found = true;
    best = d;
    put(face, f);
    if (uv) nu_V_copy(st, uv, 2);
    if (Q) nu_V_copy(X, Q, 3);
    put(dist, d);
    if (d < NU_tol_dist) break;
  }
  return found ? 1 : 0;
}
