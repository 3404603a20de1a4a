// Variable-fillet driver: the end searches (pushing a section out to where a
// contact reaches its face's boundary), extra sections and planar
// extensions beyond the spine's ends, densification, fitting, rails and
// trimming; and the surface/surface entry along an intersection curve.

#include "nurbs/blends/variable_fillet_driver.h"

#include "nurbs/blends/variable_fillet_densify.h"
#include "nurbs/blends/variable_fillet_fitting.h"
#include "nurbs/blends/variable_fillet_rails.h"
#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/blends/variable_fillet_sections.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/ssi/surface_intersection.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/primitive_surfaces.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using wq_v3::V;
using namespace wq_v3;

// Upper bound on the rounds of outward pushing in endSearch; a round that moves less than
// NU_tol_knot ends the loop sooner.
constexpr int kPushes = 10;
// Upper bound on the bisection in endSearch: 21 halvings shrink a bracket of length 1 to about
// 4.8e-7, unless NU_tol_knot stops it earlier.
constexpr int kHalvings = 21;

struct Ctx {
  wq_vfi_ve* head;
  nu_ob* law;
  double tol;
};

// A section found by an end search, with whether each contact touches its
// face's boundary.
struct EndSection {
  wq_vfi_xse x{};
  bool touch_a = false, touch_b = false;
};

// A segment added beyond a spine end, with the planes it made.
struct Extension {
  wq_vfi_ve* ve = nullptr;
  nu_ob* planes[2] = {nullptr, nullptr};
};

// Flattens the rings of the face, boundary by boundary, into one list of its trimming edges. The
// pointers still belong to the face.
std::vector<nu_tedge*> tedgesOf(nu_face* face)
{
  std::vector<nu_tedge*> out;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) out.push_back(te);
  return out;
}

// Boundary contact ------------------------------------------------------------

double distanceToCurve(nu_ob* crv, const V& P)
{
  double t = 0, Q[3];
  // A missing curve or a failed projection gives 1e300, so a caller comparing with a tolerance
  // reads it as far away and needs no error path.
  if (!crv || nu_close_point(crv, P.data(), &t) != 0 || nu_eval1_0(t, crv, Q) < 0) return 1e300;
  return len(of(Q) - P);
}

// Whether the contact lies within tol of its face's edges (of the boundary
// of a bare surface's domain).
bool touchesBoundary(nu_ob* obj, int side, const double* contact, double tol)
{
  nu_face* face = nullptr;
  nu_surface* srf = nullptr;
  wq_vfi_obj_get_fsrf(obj, side, &face, &srf);
  const V P = of(contact);
  if (face) {
    for (nu_tedge* te : tedgesOf(face)) {
      // The edge curve may hang on the twin instead of this trimming edge. With neither,
      // distanceToCurve gets null and the edge cannot count as near.
      nu_ob* edge = te->edge ? te->edge : (te->twin ? te->twin->edge : nullptr);
      if (distanceToCurve(edge, P) < tol) return true;
    }
    return false;
  }
  if (!srf) return false;
  // A bare surface has no trimming edges, so its rim is built as a temporary curve in space and
  // freed after the one measurement.
  nu_curve* rim = nu_crv_srf(srf);
  const bool near = distanceToCurve(O(rim), P) < tol;
  nu_db_crv(&rim);
  return near;
}

void flagTouches(const Ctx& c, EndSection& e)
{
  e.touch_a = touchesBoundary(e.x.obj_a, e.x.side_a, e.x.contact_a, c.tol);
  e.touch_b = touchesBoundary(e.x.obj_b, e.x.side_b, e.x.contact_b, c.tol);
}

// Where one contact reaches its face's boundary, as a spine parameter: the
// contact's parameter motion followed along a straight line in the side's
// parameter plane to the first crossing with a pcurve of the face (the
// domain's sides for a surface).
std::optional<double> boundaryEstimate(const Ctx& c, const wq_vfi_xse& section, bool sideB, bool atEnd)
{
  // Works on a copy, because setting the derivatives writes into the section and the caller goes
  // on using its own.
  wq_vfi_xse x = section;
  if (!wq_vfi_xse_set_derivs(&x, c.law, 1)) return std::nullopt;
  double P[3], P1[3], P2[3];
  if (!wq_vfi_find_ve_u(c.head, x.u, P, P1, P2)) return std::nullopt;
  // The section derivatives run in their own parameter s, not in u. The center stays in the plane
  // through P(u) normal to P1, so (P - center) . P1 = 0; differentiating by u gives ds/du = (P1 .
  // P1 + (P - center) . P2) / (dcenter . P1). On a straight spine with P1 = (2,0,0) and dcenter =
  // (1,0,0) that is 4 / 2 = 2. A vanishing denominator means the center does not advance along the
  // spine, and no estimate is possible.
  const double den = dot(of(x.dcenter), of(P1));
  if (std::fabs(den) < NU_tol_mach10) return std::nullopt;
  const double dsdu = (dot(of(P1), of(P1)) + dot(of(P) - of(x.center), of(P2))) / den;
  const double* duv = sideB ? x.duv_b : x.duv_a;
  const double* uv = sideB ? x.uv_b : x.uv_a;
  double motion[2] = {duv[0] * dsdu, duv[1] * dsdu};
  // motion is per unit of growing u. At the start the search heads for smaller u, hence the change
  // of sign.
  if (!atEnd) motion[0] = -motion[0], motion[1] = -motion[1];
  const double speed = std::hypot(motion[0], motion[1]);
  nu_face* face = nullptr;
  nu_surface* srf = nullptr;
  wq_vfi_obj_get_fsrf(sideB ? x.obj_b : x.obj_a, sideB ? x.side_b : x.side_a, &face, &srf);
  double dom[4];
  if (!srf || speed < NU_tol_mach10 || nu_domain(O(srf), dom) != 0) return std::nullopt;
  // Makes the line as long as the domain's width plus height, which is at least its diagonal, so
  // from a point inside it reaches the rim in whatever direction it runs. With a 4 by 2 domain and
  // speed 2, L is 3 and the line is 6 long, against a diagonal of about 4.47.
  const double L = ((dom[2] - dom[0]) + (dom[3] - dom[1])) / speed;
  const double far[2] = {uv[0] + L * motion[0], uv[1] + L * motion[1]};
  nu_curve* line = nu_crv_line_t2pt(0, L, uv, far, 2);
  if (!line) return std::nullopt;
  std::vector<nu_ob*> rims;
  nu_curve* domainRim = nullptr;
  if (face) {
    for (nu_tedge* te : tedgesOf(face))
      if (nu_id_object(te->pedge) == NU_CURVE_ID) rims.push_back(te->pedge);
  } else {
    domainRim = nu_crv_srf_uv(srf);
    if (domainRim) rims.push_back(O(domainRim));
  }
  // A negative hit stands for no crossing yet. Among the rims the smallest value wins, as the
  // contact gets there first.
  double hit = -1;
  std::vector<nu_ccxd_eps> found;
  for (nu_ob* rim : rims)
    if (nu_x_crv_crv_eps_entries(O(line), rim, NU_tol_knot, found) == 0 && !found.empty())
      hit = hit < 0 ? found.front().s : std::min(hit, found.front().s);
  nu_db_crv(&domainRim);
  nu_db_crv(&line);
  // The line runs over 0 .. L at the contact's own speed, so a hit on it is already a step in
  // spine parameter and can be added to x.u or taken from it. A hit at the far end of the line is
  // not used.
  if (hit < 0 || hit >= L - NU_tol_knot) return std::nullopt;
  return atEnd ? x.u + hit : x.u - hit;
}

// End searches ------------------------------------------------------------------

bool solveAt(const Ctx& c, double u, wq_vfi_xse& out) { return wq_vfi_xse_calc_u(c.head, c.law, u, &out) == 1; }

// The outermost section at the start or end of the spine range (moved
// outwards by f radii), found directly, by pushing a solvable section out
// to where a contact reaches its face's boundary, or by bisection.
bool endSearch(const Ctx& c, bool atEnd, double f, wq_vfi_xse* sections, EndSection& out)
{
  double t0, t1;
  if (wq_vfi_get_ve_range(c.head, 1, &t0, &t1) != 0) return false;
  double u = atEnd ? t1 : t0;
  if (f != 0) {
    double r = 0, dr = 0;
    if (wq_vfi_get_r(u, c.law, &r, &dr) != 0) return false;
    // f * r is added to the parameter itself: with t1 = 10, f = 1 and r = 0.5 the search aims at
    // 10.5.
    u += (atEnd ? 1 : -1) * f * r;
  }
  if (solveAt(c, u, out.x)) {
    flagTouches(c, out);
    return true;
  }
  // g is the inner point to fall back towards: the middle of the range, or the outermost section
  // already in the list on this side, which is known to solve.
  double g = 0.5 * (t0 + t1);
  if (sections) {
    g = sections->u;
    for (wq_vfi_xse* s : nu_ring::members(sections)) g = atEnd ? std::max(g, s->u) : std::min(g, s->u);
  }
  // Trial points run from the wanted end back towards g. With u = 10 and g = 4 they are 9.4, 8.8
  // and 7, and then 4.06 when g comes from a solved section and a point close to it is worth
  // trying.
  std::vector<double> weights = {0.9, 0.8, 0.5};
  if (sections) weights.push_back(0.01);
  // From here on, good is the outermost section that solved and bad the nearest parameter beyond
  // it that did not. Pushing and bisection both work inside this bracket.
  double bad = u;
  bool found = false;
  wq_vfi_xse good{};
  for (double a : weights) {
    const double p = a * u + (1 - a) * g;
    if (solveAt(c, p, good)) {
      found = true;
      break;
    }
    bad = p;
  }
  if (!found) return false;

  // Stays true when the loop converges or uses up its rounds; it turns false when no estimate
  // exists or no step solves.
  bool pushed = true;
  for (int push = 0; push < kPushes; ++push) {
    // The nearer of the two sides' estimates is taken, since the first contact to reach a boundary
    // ends the section range.
    std::optional<double> target;
    for (bool sideB : {false, true}) {
      const std::optional<double> e = boundaryEstimate(c, good, sideB, atEnd);
      if (e) target = !target ? e : (atEnd ? std::min(*target, *e) : std::max(*target, *e));
    }
    if (!target) {
      pushed = false;
      break;
    }
    // An estimate beyond a known failure is cut back to that failure.
    const double limit = atEnd ? std::min(*target, bad) : std::max(*target, bad);
    bool moved = false;
    double step = 0;
    // Steps stop short of the limit, where solving is most likely to fail. With good.u = 8 and a
    // limit of 10 the trials are 9.98, 9.8, 9.5 and 9; each failure pulls bad inwards.
    for (double frac : {0.99, 0.9, 0.75, 0.5}) {
      const double p = good.u + frac * (limit - good.u);
      wq_vfi_xse x{};
      if (solveAt(c, p, x)) {
        step = std::fabs(p - good.u);
        good = x;
        moved = true;
        break;
      }
      bad = p;
    }
    if (!moved) {
      pushed = false;
      break;
    }
    if (step < NU_tol_knot) break;
  }
  // The estimates are linear, so a finished push counts only if a contact really lies on a
  // boundary. Otherwise the bisection carries on from the same good and bad.
  if (pushed) {
    out.x = good;
    flagTouches(c, out);
    if (out.touch_a || out.touch_b) return true;
  }
  // good is replaced only by sections that solved, so the result is valid even when the loop stops
  // early or does not run.
  for (int k = 0; k < kHalvings && std::fabs(bad - good.u) > NU_tol_knot; ++k) {
    const double p = 0.5 * (good.u + bad);
    wq_vfi_xse x{};
    if (solveAt(c, p, x)) good = x;
    else bad = p;
  }
  out.x = good;
  flagTouches(c, out);
  return true;
}

// Planar extensions ---------------------------------------------------------------

// A plane tangent to the side object at the contact, 3r on a side, its u
// running along the contact's motion from the contact line and its normal
// oriented as the object's; the side's pcurve on it runs along the contact
// line over the extension's parameters.
bool tangentPlane(const wq_vfi_xse& x, bool sideB, bool atEnd, double r, double e0, double e1, nu_ob** plane,
                  nu_curve** pcurve)
{
  nu_ob* obj = sideB ? x.obj_b : x.obj_a;
  const int side = sideB ? x.side_b : x.side_a;
  const double* uv = sideB ? x.uv_b : x.uv_a;
  const double* duv = sideB ? x.duv_b : x.duv_a;
  nu_surface* srf = nullptr;
  const int eff = wq_vfi_obj_get_fsrf(obj, side, nullptr, &srf);
  double Q[3], Su[3], Sv[3], n[3];
  if (!srf || wq_srf_nrm_eval(srf, 1, uv[0], uv[1], Q, Su, Sv, n, nullptr, nullptr) != 0) return false;
  // The contact's velocity in space comes from its parameter velocity through the surface's
  // partial derivatives. It is turned round at the start so that t points away from the fillet in
  // both cases.
  V t = duv[0] * of(Su) + duv[1] * of(Sv);
  if (!atEnd) t = -1.0 * t;
  V s = cross(of(n), t);
  // A contact that stands still has no direction to lay the plane along, so the side gets no
  // plane.
  if (!unit(t, NU_tol_mach10) || !unit(s, NU_tol_mach10)) return false;
  const V C = of(sideB ? x.contact_b : x.contact_a);
  // The plane's normal t × s is the surface's n; reversing v turns it over
  // when the fillet lies on the other side of the object.
  const double k = eff < 0 ? -1.0 : 1.0;
  // The plane runs 3r along t and 3r to either side of the contact along s. With r = 2 it spans 0
  // .. 6 in u and 0 .. 12 in v, and the contact sits at u = 0, v = 6.
  const V P0 = C - (3 * r * k) * s, P1 = P0 + (3 * r) * t, P2 = C + (3 * r * k) * s;
  nu_surface* pl = nu_srf_pln(P0.data(), P1.data(), P2.data());
  if (!pl) return false;
  const double v = 3 * r, umax = 3 * r;
  // The contact end of the pcurve must fall on the parameter where the extension joins the spine:
  // that is e0 at the end, so u grows from 0, and e1 at the start, so u falls to 0.
  const double a[2] = {atEnd ? 0.0 : umax, v}, b[2] = {atEnd ? umax : 0.0, v};
  *pcurve = nu_crv_line_t2pt(e0, e1, a, b, 2);
  // The plane is handed out only on full success, so planarExtension can test ext.planes for null
  // to see which sides got one.
  if (!*pcurve) {
    nu_ob* o = O(pl);
    nu_delete(&o);
    return false;
  }
  *plane = O(pl);
  return true;
}

nu_curve* copyCurve(nu_curve* c) { return c ? reinterpret_cast<nu_curve*>(nu_copy(O(c))) : nullptr; }

// A straight spine segment of length 2.5 r beyond the end, with a tangent
// plane for each side whose contact touches its face's boundary. false
// when the tangent vanishes or no contact touches.
bool planarExtension(wq_vfi_ve** head, const EndSection& end, bool atEnd, Extension& ext)
{
  double t0, t1;
  if (wq_vfi_get_ve_range(*head, 1, &t0, &t1) != 0) return false;
  // The segments form a ring, so the last one is the predecessor of the head.
  wq_vfi_ve* endSeg = atEnd ? (*head)->prev : *head;
  const double te = atEnd ? t1 : t0;
  double P[3], T[3];
  const int rc = atEnd ? nu_evalb1_1(te, O(endSeg->spine), P, T) : nu_eval1_1(te, O(endSeg->spine), P, T);
  const double lt = len(of(T));
  if (rc < 0 || lt < NU_tol_mach10) return false;
  // Dividing the wanted length by the tangent's length turns it into a parameter step. With r = 2
  // and a tangent of length 5, dt is 1 and far lies 5 away. The line therefore continues the spine
  // with the same position and first derivative.
  const double r = end.x.r, dt = 2.5 * r / lt;
  const double e0 = atEnd ? te : te - dt, e1 = atEnd ? te + dt : te;
  const V Pe = of(P), far = Pe + ((atEnd ? 1.0 : -1.0) * dt) * of(T);
  nu_ob* objs[2] = {endSeg->obj_a, endSeg->obj_b};
  int sides[2] = {endSeg->side_a, endSeg->side_b};
  nu_curve* pcrvs[2] = {nullptr, nullptr};
  const bool touch[2] = {end.touch_a, end.touch_b};
  for (int k = 0; k < 2; ++k) {
    // A side that does not touch, or whose plane fails, keeps the end segment's object. A plane is
    // entered with side 1, because tangentPlane has already worked the side into its normal.
    if (touch[k] && tangentPlane(end.x, k == 1, atEnd, r, e0, e1, &ext.planes[k], &pcrvs[k])) {
      objs[k] = ext.planes[k];
      sides[k] = 1;
    }
  }
  if (!ext.planes[0] && !ext.planes[1]) return false;
  // The side without a plane gets a copy of its pcurve, so that the new segment can be freed
  // without touching the end segment's curve.
  for (int k = 0; k < 2; ++k)
    if (!ext.planes[k]) pcrvs[k] = copyCurve(k == 0 ? endSeg->pcrv_a : endSeg->pcrv_b);
  nu_curve* spine = atEnd ? nu_crv_line_t2pt(e0, e1, Pe.data(), far.data(), 3)
                          : nu_crv_line_t2pt(e0, e1, far.data(), Pe.data(), 3);
  // Inserting after the last segment of the ring is also inserting before the head. The position
  // is the same for both ends; moving *head afterwards is what makes the segment the first one.
  ext.ve = spine ? wq_vfi_ve_bld((*head)->prev, objs[0], objs[1], sides[0], sides[1], spine, pcrvs[0], pcrvs[1])
                 : nullptr;
  if (!ext.ve) {
    nu_db_crv(&spine);
    for (nu_curve*& p : pcrvs) nu_db_crv(&p);
    for (nu_ob*& p : ext.planes) nu_delete(&p);
    return false;
  }
  if (!atEnd) *head = ext.ve;
  return true;
}

// Does nothing when no extension is in place. The segment goes before the planes it refers to, and
// the flag 0 leaves the side objects alone, since one of them may be the caller's. wq_vfi later
// reads ext.ve to learn whether an extension remained.
void removeExtension(wq_vfi_ve** head, Extension& ext)
{
  if (!ext.ve) return;
  wq_vfi_db_ve(head, &ext.ve, 0);
  for (nu_ob*& p : ext.planes) nu_delete(&p);
}

// Section list ---------------------------------------------------------------------

bool sameSection(const wq_vfi_xse& a, const wq_vfi_xse& b, double tol)
{
  return len(of(a.contact_a) - of(b.contact_a)) <= tol && len(of(a.contact_b) - of(b.contact_b)) <= tol &&
         len(of(a.center) - of(b.center)) <= tol;
}

// A copied intersection curve as a curve: a spline is wrapped, anything
// else dropped.
nu_curve* asCurve(nu_ob* ob)
{
  const int id = nu_id_object(ob);
  if (id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(ob);
  if (id == NU_SPLINE_ID) return nu_crv_bs(reinterpret_cast<nu_spline*>(ob));
  nu_delete(&ob);
  return nullptr;
}

int spanCount(wq_vfi_ve* head)
{
  int n = 0;
  // Negative counts are taken as 0, so one bad spine does not lower the sum.
  for (wq_vfi_ve* v : nu_ring::members(head)) n += std::max(0, nu_span_count(O(v->spine)));
  return n;
}

// The law is one-dimensional, so its box is simply an interval of radii; the upper end is returned
// and the lower goes to *lo when asked for.
double lawMax(nu_ob* law, double* lo)
{
  double a = 0, b = 0;
  nu_box_get(law, &a, &b);
  if (lo) *lo = a;
  return b;
}

}  // namespace

int wq_vfi(wq_vfi_ve* head, nu_ob* law, int extend_start, int extend_end, int method, double tol, double angle_tol,
           double spare, nu_ob** surface, wq_vfi_rail_rec** rail_a, wq_vfi_rail_rec** rail_b)
{
  // Outputs are cleared before the arguments are checked, so every early return leaves them null.
  if (surface) *surface = nullptr;
  if (rail_a) *rail_a = nullptr;
  if (rail_b) *rail_b = nullptr;
  if (!head || !law || !surface) return -1;

  tol = std::max(tol, NU_tol_dist);
  double lo = 0;
  const double hi = lawMax(law, &lo);
  // Caps the tolerance at a tenth of the mean of the smallest and largest radius, but not below
  // NU_tol_dist. For radii 0.01 to 0.03 the cap is 0.002, so a tol of 0.01 would drop to that.
  const double m = (lo + hi) / 2 / 10;
  if (m < tol) tol = std::max(m, NU_tol_dist);
  // Counted before any extension is added; the choice of n further down needs the span count of
  // the original spine.
  const int spans = spanCount(head);

  Ctx c{head, law, tol};
  EndSection first, last;
  if (!endSearch(c, false, 0, nullptr, first)) return -1;
  wq_vfi_xse* list = wq_vfi_bld_xse_from_xse(nullptr, &first.x);
  if (!list) return -1;
  if (!endSearch(c, true, 0, list, last)) {
    wq_vfi_db_xse_loop(&list);
    return -1;
  }
  // The sections at the ends of the original spine are remembered here, because list moves when
  // sections are put in front. The fit receives both.
  wq_vfi_xse* firstSec = list;
  wq_vfi_xse* lastSec = wq_vfi_bld_xse_from_xse(list, &last.x);
  int count = 2;
  // Equal first and last sections mean the fillet closes on itself, and then no end is extended.
  const bool closed = sameSection(first.x, last.x, tol);
  EndSection outerFirst = first, outerLast = last;

  if (!closed && (extend_start == 2 || extend_end == 2)) {
    double P0[3], P1[3], t0, t1;
    wq_vfi_get_ve_range(head, 1, &t0, &t1);
    wq_vfi_find_ve_u(head, t0, P0, nullptr, nullptr);
    wq_vfi_find_ve_u(head, t1, P1, nullptr, nullptr);
    const V chord = of(P1) - of(P0);
    // Lets the extra sections through when the spine's ends are more than two largest radii apart
    // (beyond 3 for hi = 1.5), or when the first contact on side A moves towards the far end.
    if (len(chord) > 2 * hi || dot(chord, of(first.x.dcontact_a)) > NU_tol_dist) {
      EndSection e;
      if (!first.touch_a && !first.touch_b && endSearch(c, false, 1, list, e)) {
        // Inserting after the tail and taking the new section as list puts it first; the same call
        // without moving list, as for the other end, puts it last.
        list = wq_vfi_bld_xse_from_xse(list->prev, &e.x);
        ++count;
        outerFirst = e;
      }
      if (!last.touch_a && !last.touch_b && endSearch(c, true, 1, list, e)) {
        wq_vfi_bld_xse_from_xse(list->prev, &e.x);
        ++count;
        outerLast = e;
      }
    }
  }

  Extension extStart, extEnd;
  if (!closed && extend_start) {
    if (planarExtension(&head, outerFirst, false, extStart)) {
      c.head = head;
      EndSection e;
      // With the planar segment in the list the spine range is longer, so the same search now
      // looks for a section on the extension. If none exists, the extension is taken out again.
      if (endSearch(c, false, 0, list, e)) {
        list = wq_vfi_bld_xse_from_xse(list->prev, &e.x);
        ++count;
      } else {
        removeExtension(&head, extStart);
        c.head = head;
      }
    }
  }
  if (!closed && extend_end) {
    if (planarExtension(&head, outerLast, true, extEnd)) {
      c.head = head;
      EndSection e;
      if (endSearch(c, true, 0, list, e)) {
        wq_vfi_bld_xse_from_xse(list->prev, &e.x);
        ++count;
      } else {
        removeExtension(&head, extEnd);
        c.head = head;
      }
    }
  }

  int n = spanCount(head);
  if (method != 0) {
    // Other methods get at most 10 uniform intervals, and none when the original spine had a
    // single span. Method 0 gets five per span, so 3 spans give 15 intervals, followed by an
    // adaptive pass.
    n = std::min(n, 10);
    if (spans == 1) n = 0;
  } else {
    n = 5 * n;
  }
  if (n > 1) {
    wq_vfi_xse_densify(head, law, &count, &list, 1, tol, n);
    if (method == 0) wq_vfi_xse_densify(head, law, &count, &list, 2, tol, 5);
  }

  int status = 0;
  nu_surface* srf = wq_vfi_fit_srf(head, law, count, method, list, firstSec, lastSec, tol, angle_tol, spare, &status);
  // Must be read before the extensions are removed, as it decides on the trimming below.
  const bool extended = extStart.ve || extEnd.ve;
  // head was passed by value, so a segment still in front on return would be unknown to the
  // caller. Removing the extensions here restores the caller's list and lets the rails be computed
  // on the original segments.
  removeExtension(&head, extEnd);
  removeExtension(&head, extStart);
  wq_vfi_db_xse_loop(&list);
  if (!srf) return WQ_VFI_FIT_FAILED;

  wq_vfi_rail_rec* ra = wq_vfi_rail(0, srf, head, tol, nullptr);
  wq_vfi_rail_rec* rb = wq_vfi_rail(1, srf, head, tol, nullptr);
  *surface = O(srf);
  if (extended) {
    // The face takes the surface; a failed trim leaves the surface as it is.
    int trimmed = -1;
    nu_face* face = wq_vfi_trim(srf, ra, rb, tol, &trimmed);
    if (face && trimmed == 0) *surface = O(face);
  }
  // A rail list the caller did not ask for is freed here, after the trimming has used it.
  if (rail_a) *rail_a = ra;
  else wq_vfi_db_rail_loop(&ra);
  if (rail_b) *rail_b = rb;
  else wq_vfi_db_rail_loop(&rb);
  return 0;
}

int wq_vfi_srf_srf(nu_ob* obj_a, int side_a, nu_ob* obj_b, int side_b, double r0, double r1, int extend_end,
                   int method, double tol, double angle_tol, double spare, nu_ob** surface,
                   wq_vfi_rail_rec** rail_a, wq_vfi_rail_rec** rail_b)
{
  if (surface) *surface = nullptr;
  if (rail_a) *rail_a = nullptr;
  if (rail_b) *rail_b = nullptr;
  nu_surface* sa = nullptr;
  nu_surface* sb = nullptr;
  wq_vfi_obj_get_fsrf(obj_a, side_a, nullptr, &sa);
  wq_vfi_obj_get_fsrf(obj_b, side_b, nullptr, &sb);
  if (!sa || !sb) return 0;
  nu_xss_header hs{};
  hs.id = NU_XSS_HEADER_ID;
  hs.srfA = O(sa);
  hs.srfB = O(sb);
  hs.eps = NU_tol_dist;
  // The curve is fitted no tighter than NU_tol_dist, even for a zero or negative tol.
  hs.ftol = std::max(tol, NU_tol_dist);
  int err = 0;
  nu_xss_3cvs(&hs, 0, &err);
  nu_xss_crvseg* seg = hs.cseg0;
  if (seg && seg->crv) {
    // The segment's curves belong to hs and go with it at the end, so the fillet segment is built
    // on copies.
    nu_curve* spine = asCurve(nu_copy(seg->crv));
    nu_curve* pa = asCurve(seg->pcrvA ? nu_copy(seg->pcrvA) : nullptr);
    nu_curve* pb = asCurve(seg->pcrvB ? nu_copy(seg->pcrvB) : nullptr);
    double d[2];
    if (spine && nu_domain(O(spine), d) == 0) {
      // The radius law must cover the spine's own domain. With r0 = 1 and r1 = 3 over 0 .. 4 the
      // radius at 2 is 2.
      nu_curve* law = nu_crv_bs(nu_bs_line_t2pt(d[0], d[1], &r0, &r1, 1));
      wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, obj_a, obj_b, side_a, side_b, spine, pa, pb);
      if (law && head) wq_vfi(head, O(law), 0, extend_end, method, tol, angle_tol, spare, surface, rail_a, rail_b);
      nu_db_crv(&law);
      // Once built, the segment owns the spine and pcurves, and they are freed with it while flag
      // 0 spares the objects. If it was not built, each curve is freed on its own.
      if (head) wq_vfi_db_ve_loop(&head, 0);
      else {
        nu_db_crv(&spine);
        nu_db_crv(&pa);
        nu_db_crv(&pb);
      }
    } else {
      nu_db_crv(&spine);
      nu_db_crv(&pa);
      nu_db_crv(&pb);
    }
  }
  nu_db_Hsegs_contents(&hs);
  return 0;
}
