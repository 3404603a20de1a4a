// Parameter-plane lines against face boundaries: crossing parity, crossing
// and contact lists, lowest crossings.

#include "nurbs/brep/boundary_rays.h"

#include "nurbs/cci/line_crossings.h"
#include "nurbs/cci/vertex_turn.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/sorted_values.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- walking the splines of a boundary ----------------------------------

nu_spline* firstSpline(nu_ob* pedge)
{
  if (!pedge) return nullptr;
  if (pedge->id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(pedge)->bs0;
  if (pedge->id == NU_SPLINE_ID) return reinterpret_cast<nu_spline*>(pedge);
  return nullptr;
}

// The spline after bs within the tedge's pcurve, or null after its last.
nu_spline* nextInPedge(nu_ob* pedge, nu_spline* bs)
{
  if (!pedge || pedge->id != NU_CURVE_ID) return nullptr;
  nu_spline* next = bs->next;
  // The splines may be linked in a ring, so arriving back at bs0 ends the walk just as null does.
  return next && next != reinterpret_cast<nu_curve*>(pedge)->bs0 ? next : nullptr;
}

// A place on the boundary: a spline and the tedge whose pcurve holds it.
struct BoundaryCursor {
  nu_tedge* te;
  nu_spline* bs;

  // The next spline along the boundary ring; false when none is left.
  bool step()
  {
    if (nu_spline* next = nextInPedge(te->pedge, bs)) {
      bs = next;
      return true;
    }
    // Tedges without a spline are passed over. The test against te comes after the lookup, so a
    // ring with one usable tedge wraps round to its own first spline. Callers therefore detect a
    // full turn by comparing splines.
    for (nu_tedge* t = te->next; t; t = t->next) {
      if (nu_spline* first = firstSpline(t->pedge)) {
        te = t;
        bs = first;
        return true;
      }
      if (t == te) break;
    }
    return false;
  }
};

struct Ends {
  double S[2], E[2];
};

Ends endsOf(const nu_spline* bs)
{
  Ends e;
  nu_bs_end_pts(bs, e.S, e.E);
  return e;
}

bool between(double x, double a, double b) { return std::min(a, b) <= x && x <= std::max(a, b); }

// Whether the box spans x in coordinate a within tol (no box: yes).
bool spans(const nu_mmbox* box, int a, double x, double tol)
{
  // A missing box counts as a hit because it gives no ground for skipping the curve.
  return !box || (box->min[a] - tol <= x && x <= box->max[a] + tol);
}

// ---- crossing count ----------------------------------------------------

int vertexRule(double u, double v, nu_tedge* te, nu_spline* bs, double m)
{
  const Ends s = endsOf(bs);
  // Only the spline that arrives at u answers for the vertex. The one that leaves it gets 0 here,
  // so a vertex shared by two splines is not counted twice.
  if (std::fabs(u - s.E[0]) >= m) return 0;
  // The whole spline lies along the ray: either the point is on it, or it adds no crossing and the
  // spline arriving before it decides.
  if (std::fabs(u - s.S[0]) < m) return between(v, s.S[1], s.E[1]) ? -1 : 0;
  BoundaryCursor cur{te, bs};
  Ends n;
  // Walks past splines that lie along the ray to the first one that leaves it. A full turn back to
  // bs means the boundary never leaves it, so nothing is counted.
  for (;;) {
    if (!cur.step() || cur.bs == bs) return 0;
    n = endsOf(cur.bs);
    if (std::fabs(n.E[0] - u) >= m) break;
  }
  // The point lies on the stretch between arrival and departure, which is a single point when the
  // two splines meet directly.
  if (between(v, s.E[1], n.S[1])) return -1;
  if (v >= s.E[1]) return 0;
  // The boundary crosses the ray only if it goes on in the same u direction. Arriving from 0 to 1
  // and leaving from 1 to 2 gives 1 * 1 > 0, one crossing; leaving from 1 to 0 gives -1, a mere
  // touch that counts 0.
  return (s.E[0] - s.S[0]) * (n.E[0] - n.S[0]) > 0 ? 1 : 0;
}

// ---- crossing and contact lists ----------------------------------------

// One line of the list routines: its axis (0 constant u), value, reference
// value and eps.
struct ListLine {
  int axis;
  double x;
  double eps;
  double ref;
};

// Inserts value into *list; true when it lies within eps of the reference.
bool insert(const ListLine& line, double value, nu_cp_list** list)
{
  // The value is stored before the test, so the list also holds the one that ends the search.
  nu_cpl_bld_ins(value, list);
  return std::fabs(value - line.ref) < line.eps;
}

int splineCrossingList(const ListLine& line, nu_spline* bs, nu_cp_list** list, int* flag)
{
  int status = 0;
  double value = 0, t = 0, ta = 0, tb = 0;
  // The tolerance grows with the line's value but never falls below NU_tol_mach10 itself.
  const double tol = NU_tol_mach10 * std::max(1.0, std::fabs(line.x));
  const int found = nu_x_bs_ray_span(line.axis, line.x, bs, tol, &value, &t, &ta, &tb, &status);
  // The flag is only ever set, never cleared, so one flag can gather failures over many calls and
  // the caller must zero it first.
  if (status) *flag = 1;
  if (!found) return 0;
  return insert(line, value, list) ? 1 : 0;
}

// The touching vertex between the arriving spline (of tedge te) and N (of
// tedge nte): both values go to the contact list unless the boundary turns
// so that the line really passes into the face there.
nu_cp_list** touchingList(int o, bool increasing, nu_spline* bs, nu_tedge* te, nu_spline* N, nu_tedge* nte,
                          nu_cp_list** cross, nu_cp_list** contact)
{
  double Tin[3] = {}, Tout[3] = {};
  unsigned code = 0;
  const int turn = nu_turn_at_V(nullptr, 0, *bs->noden->t, te->pedge, 0, *N->node0->t, nte->pedge, Tin, Tout, &code);
  // The turn alone decides unless it is 0. Then the arriving tangent along the line does: for
  // increasing arrival a rising tangent is a contact, a flat or falling one a crossing, and the
  // reverse for decreasing arrival.
  if (turn == -1) return cross;
  if (turn != 0) return contact;
  const bool rising = Tin[o] > NU_tol_knot;
  return (rising && increasing) || (!rising && !increasing) ? contact : cross;
}

int splineEndList(const ListLine& line, nu_spline* bs, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact)
{
  const int a = line.axis, o = 1 - a;
  const Ends s = endsOf(bs);
  // As in vertexRule, only the spline arriving at the line handles the vertex, so its values enter
  // the lists once.
  if (std::fabs(s.E[a] - line.x) >= NU_tol_knot) return 0;
  if (std::fabs(s.S[a] - line.x) < NU_tol_knot) {
    // Kept in a variable so that both ends are inserted even when the first already lies near the
    // reference.
    const bool near = insert(line, s.S[o], contact);
    return insert(line, s.E[o], contact) || near ? 1 : 0;
  }
  BoundaryCursor cur{te, bs};
  Ends n;
  for (;;) {
    if (!cur.step() || cur.bs == bs) return 0;
    n = endsOf(cur.bs);
    if (std::fabs(n.E[a] - line.x) >= NU_tol_knot) break;
  }
  const double h = s.E[o], d = n.S[o];
  const bool increasing = s.E[a] > s.S[a];
  // h is where the boundary reaches the line and d where it leaves it; they differ when splines
  // lying on the line were passed over in between. One value is enough if it carries on to the
  // other side: for increasing arrival with h = 2 and d = 5 that is 5.
  const bool passes = (n.E[a] - n.S[a] > 0) == increasing;
  if (passes) return insert(line, increasing ? std::max(h, d) : std::min(h, d), cross) ? 1 : 0;
  // The boundary turns back to the side it came from. For increasing arrival, h = 5 and d = 2 give
  // g = 3 and both values become crossings; h = 2 and d = 5 give g = -3 and nothing is added here.
  // Only a g near 0 needs the tangents.
  const double g = increasing ? h - d : d - h;
  nu_cp_list** target;
  if (g > NU_tol_knot)
    target = cross;
  else if (g < -NU_tol_knot)
    return 0;
  else
    target = touchingList(o, increasing, bs, te, cur.bs, cur.te, cross, contact);
  const bool near = insert(line, h, target);
  return insert(line, d, target) || near ? 1 : 0;
}

int tedgeLists(const ListLine& line, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, int* flag)
{
  const int a = line.axis;
  const double tol = NU_tol_mach10 * std::max(1.0, std::fabs(line.x));
  for (nu_spline* bs = firstSpline(te->pedge); bs; bs = nextInPedge(te->pedge, bs)) {
    double lo[2], hi[2];
    nu_bs_end_box(bs, lo, hi);
    int r = 0;
    // A line well between the two bounds needs a real intersection. One within tol of a bound is
    // moved onto that bound, so the end comparisons work with the spline's own coordinate.
    if (lo[a] + tol <= line.x && line.x <= hi[a] - tol)
      r = splineCrossingList(line, bs, cross, flag);
    else if (std::fabs(line.x - lo[a]) < tol)
      r = splineEndList({a, lo[a], line.eps, line.ref}, bs, te, cross, contact);
    else if (std::fabs(line.x - hi[a]) < tol)
      r = splineEndList({a, hi[a], line.eps, line.ref}, bs, te, cross, contact);
    // A value near the reference ends the search at once, which leaves the remaining splines
    // unlisted.
    if (r) return r;
  }
  return 0;
}

// The surface domain interval [lo, hi] of coordinate a (the domain is the
// box umin, vmin, umax, vmax) for the boundary's
// face; false without a face or surface.
bool domainOf(nu_boundary* bnd, int a, double* lo, double* hi)
{
  nu_surface* srf = bnd->owner ? bnd->owner->srf : nullptr;
  double d[4];
  // Index a is the lower limit and a + 2 the upper one, so a = 1 reads the v limits d[1] and d[3].
  if (!srf || nu_domain(O(srf), d) != 0) return false;
  *lo = d[a];
  *hi = d[a + 2];
  return true;
}

// Covers every boundary linked from bnd, whether the links end in null or form a ring; each needs
// a te0. A return of 1 means a value came within eps of the reference, and the lists are then
// partial and not clamped.
int boundaryLists(const ListLine& line, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, int* flag)
{
  const int a = line.axis;
  const double tol = NU_tol_mach10 * std::max(1.0, std::fabs(line.x));
  nu_boundary* b = bnd;
  do {
    if (spans(nu_box(O(b)), a, line.x, tol)) {
      nu_tedge* te = b->te0;
      do {
        if (te->pedge && spans(nu_box(te->pedge), a, line.x, tol))
          if (int r = tedgeLists(line, te, cross, contact, flag)) return r;
        te = te->next;
      } while (te && te != b->te0);
    }
    b = b->next;
  } while (b && b != bnd);
  double lo, hi;
  // The listed values are the coordinate along the line, hence the limits of 1 - a.
  if (domainOf(bnd, 1 - a, &lo, &hi)) {
    nu_x_bnd_clamp(*cross, lo, hi);
    nu_x_bnd_clamp(*contact, lo, hi);
  }
  return 0;
}

// ---- lowest crossing -----------------------------------------------------

struct Candidate {
  double value;
  double t;
  int kind;
};

// The candidate replaces the current one when lower or of a kind above 0.
bool offer(const Candidate& c, double* value, double* t, int* kind)
{
  // Both values are read here, so *value must hold a starting bound before the first candidate is
  // offered.
  if (!(c.value < *value || c.kind > 0)) return false;
  *value = c.value;
  *t = c.t;
  *kind = c.kind;
  return true;
}

int splineLowest(int a, double x, nu_spline* bs, double ktol, double* value, double* t, int* kind, int* flag)
{
  int status = 0;
  Candidate c{};
  double ta = 0, tb = 0;
  const double tol = NU_tol_mach10 * std::max(1.0, std::fabs(x));
  const int found = nu_x_bs_ray_span(a, x, bs, tol, &c.value, &c.t, &ta, &tb, &status);
  if (status) *flag = 1;
  if (!found) return -1;
  // Kind 1 marks a hit whose parameter lies within ktol of ta or tb, kind 0 one between them.
  c.kind = std::fabs(c.t - ta) < ktol || std::fabs(c.t - tb) < ktol ? 1 : 0;
  return offer(c, value, t, kind) ? 1 : -1;
}

int splineEndLowest(int a, double x, nu_spline* bs, double* value, double* t, int* kind)
{
  const int o = 1 - a;
  const Ends s = endsOf(bs);
  if (std::fabs(s.E[a] - x) >= NU_tol_knot) return -1;
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  Candidate c{s.E[o], t1, 1};
  // When both ends lie on the line the lower one is taken with its own parameter: S = 1 and E = 4
  // along the line give value 1 at t0, kind 2.
  if (std::fabs(s.S[a] - x) < NU_tol_knot) c = s.S[o] < s.E[o] ? Candidate{s.S[o], t0, 2} : Candidate{s.E[o], t1, 2};
  // Needed because offer would accept a kind above 0 at any height. An equal value still passes,
  // so a vertex can replace an earlier candidate at the same place.
  if (c.value > *value) return -1;
  return offer(c, value, t, kind) ? 1 : -1;
}

int tedgeLowest(int a, double x, nu_tedge* te, double ktol, double* value, double* t, int* kind, int* flag)
{
  const int o = 1 - a;
  int taken = -1;
  for (nu_spline* bs = firstSpline(te->pedge); bs; bs = nextInPedge(te->pedge, bs)) {
    double lo[2], hi[2];
    nu_bs_end_box(bs, lo, hi);
    // A spline starting above the best value so far cannot improve it. The bound tightens as the
    // loop goes on, so later splines are skipped more often.
    if (lo[o] > *value) continue;
    int r = -1;
    if (lo[a] + NU_tol_mach10 <= x && x <= hi[a] - NU_tol_mach10)
      r = splineLowest(a, x, bs, ktol, value, t, kind, flag);
    else if (std::fabs(x - lo[a]) < NU_tol_mach10)
      r = splineEndLowest(a, lo[a], bs, value, t, kind);
    else if (std::fabs(x - hi[a]) < NU_tol_mach10)
      r = splineEndLowest(a, hi[a], bs, value, t, kind);
    if (r == 1) taken = 1;
  }
  return taken;
}

// Searches this one boundary and does not follow its next links. It returns 1 when the outputs
// were replaced and -1 when they are as the caller left them.
int boundaryLowest(int a, double x, nu_boundary* bnd, double* value, nu_tedge** te_out, double* t, int* kind,
                   int* flag)
{
  const int o = 1 - a;
  int taken = -1;
  nu_tedge* te = bnd->te0;
  do {
    if (te->pedge && !nu_q_te_slot(te)) {
      const nu_mmbox* box = nu_box(te->pedge);
      if ((!box || box->min[o] <= *value) && spans(box, a, x, NU_tol_mach10)) {
        // The tedge works on a local candidate that starts at the current bound. The caller's
        // value, parameter, kind and tedge then change together or not at all.
        Candidate c{*value, 0, 0};
        if (tedgeLowest(a, x, te, 10 * NU_tol_knot, &c.value, &c.t, &c.kind, flag) == 1 &&
            offer(c, value, t, kind)) {
          *te_out = te;
          taken = 1;
        }
      }
    }
    te = te->next;
  } while (te && te != bnd->te0);
  return taken;
}

}  // namespace

int nu_x_bnd_ray_vtx(double u, double v, nu_tedge* te, nu_spline* bs, double m)
{
  return vertexRule(u, v, te, bs, m);
}

// Counts crossings of the ray from (u, v) towards larger v with this tedge's pcurve alone; the
// parity has meaning once all tedges are summed. For (0.5, 0.5) in the unit square only the top
// side counts, so the sum is 1, odd, and the point is inside. A negative result means the point is
// on the boundary.
int nu_x_bnd_ray(double u, double v, nu_tedge* te, int* flag)
{
  int count = 0;
  for (nu_spline* bs = firstSpline(te->pedge); bs; bs = nextInPedge(te->pedge, bs)) {
    double lo[2], hi[2];
    nu_bs_end_box(bs, lo, hi);
    if (v > hi[1]) continue;
    // The margin scales with the spline's position and width: u from 0 to 4 gives 4 / 2 + 4 = 6
    // times NU_tol_knot.
    const double m = NU_tol_knot * std::max(1.0, std::fabs(lo[0] + hi[0]) / 2 + (hi[0] - lo[0]));
    int answer;
    if (lo[0] + m <= u && u <= hi[0] - m) {
      // The point is below the whole box while u is between its sides, so one crossing is certain
      // without intersecting.
      if (v < lo[1]) {
        answer = 1;
      } else {
        int status = 0;
        answer = nu_q_bs_rayu_v(u, v, bs, &status);
        // A failed test counts as no crossing, so the count can be relied on only while the flag
        // stays unset.
        if (status) {
          *flag = 1;
          answer = 0;
        }
      }
    } else {
      answer = vertexRule(u, v, te, bs, m);
    }
    if (answer < 0) return -1;
    count += answer;
  }
  return count;
}

int nu_x_bnd_rayu_eps(double u, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, double eps,
                      double vref, int* flag)
{
  return boundaryLists({0, u, eps, vref}, bnd, cross, contact, flag);
}

int nu_x_bnd_rayv_eps(double v, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, double eps,
                      double uref, int* flag)
{
  return boundaryLists({1, v, eps, uref}, bnd, cross, contact, flag);
}

int nu_x_bnd_rayu(double u, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, int* flag)
{
  // With eps 0 the strict comparison in insert can never hold, so the walk is not cut short and
  // the reference value has no effect.
  return nu_x_bnd_rayu_eps(u, bnd, cross, contact, 0.0, 1e10, flag);
}

int nu_x_bnd_rayv(double v, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, int* flag)
{
  return nu_x_bnd_rayv_eps(v, bnd, cross, contact, 0.0, 1e10, flag);
}

int nu_x_te_rayu_eps(double u, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps, double vref,
                     int* flag)
{
  // The values stay as computed here; clamping to the surface domain is done only for whole
  // boundaries.
  return tedgeLists({0, u, eps, vref}, te, cross, contact, flag);
}

int nu_x_te_rayv_eps(double v, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps, double uref,
                     int* flag)
{
  return tedgeLists({1, v, eps, uref}, te, cross, contact, flag);
}

int nu_x_bs_rayu(double u, nu_spline* bs, nu_cp_list** list, double eps, double vref, int* flag)
{
  return splineCrossingList({0, u, eps, vref}, bs, list, flag);
}

int nu_x_bs_rayv(double v, nu_spline* bs, nu_cp_list** list, double eps, double uref, int* flag)
{
  return splineCrossingList({1, v, eps, uref}, bs, list, flag);
}

int nu_x_bs_rayu_e(double u, nu_spline* bs, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps,
                   double vref)
{
  return splineEndList({0, u, eps, vref}, bs, te, cross, contact);
}

int nu_x_bs_rayv_e(double v, nu_spline* bs, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps,
                   double uref)
{
  return splineEndList({1, v, eps, uref}, bs, te, cross, contact);
}

void nu_x_bnd_clamp(nu_cp_list* list, double lo, double hi)
{
  if (!list) return;
  nu_cpoint* p = list->cp1;
  // The inner max keeps std::clamp's limits in order: with lo above hi every value becomes lo. The
  // loop is bounded by n as well as by null, so a ring of points ends too. Clamping cannot reverse
  // the order of two values but can make them equal.
  for (int i = 0; p && i < list->n; ++i, p = p->next) p->P[0] = std::clamp(p->P[0], lo, std::max(lo, hi));
}

int nu_x_bnd_rayu_vmin(double u, nu_boundary* bnd, double, double* v, nu_tedge** te, double* t, int* kind, int* flag)
{
  // *v is input as well as output: on entry it is the bound a crossing is compared with, so a
  // first search needs a large value there.
  return boundaryLowest(0, u, bnd, v, te, t, kind, flag);
}

int nu_x_bnd_rayv_umin(double v, nu_boundary* bnd, double, double* u, nu_tedge** te, double* t, int* kind, int* flag)
{
  return boundaryLowest(1, v, bnd, u, te, t, kind, flag);
}

int nu_x_te_rayu_vmin(double u, nu_tedge* te, double ktol, double* v, double* t, int* kind, int* flag)
{
  // Here ktol comes from the caller, whereas the boundary search fixes it at 10 * NU_tol_knot.
  return tedgeLowest(0, u, te, ktol, v, t, kind, flag);
}

int nu_x_te_rayv_umin(double v, nu_tedge* te, double ktol, double* u, double* t, int* kind, int* flag)
{
  return tedgeLowest(1, v, te, ktol, u, t, kind, flag);
}

int nu_x_bs_rayu_vmin(double u, nu_spline* bs, double ktol, double* v, double* t, int* kind, int* flag)
{
  return splineLowest(0, u, bs, ktol, v, t, kind, flag);
}

int nu_x_bs_rayv_umin(double v, nu_spline* bs, double ktol, double* u, double* t, int* kind, int* flag)
{
  return splineLowest(1, v, bs, ktol, u, t, kind, flag);
}

int nu_x_bs_rayu_vmin_e(double u, nu_spline* bs, double* v, double* t, int* kind)
{
  // Gives kind 1 or 2 when it succeeds, and -1 if the spline does not end on the line, even when
  // it starts there.
  return splineEndLowest(0, u, bs, v, t, kind);
}

int nu_x_bs_rayv_umin_e(double v, nu_spline* bs, double* u, double* t, int* kind)
{
  return splineEndLowest(1, v, bs, u, t, kind);
}
