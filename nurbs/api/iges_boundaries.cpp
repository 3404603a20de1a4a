#include "nurbs/api/iges_boundaries.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/iges_face_check.h"
#include "nurbs/api/iges_structure.h"
#include "nurbs/api/trimmed_surfaces.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_extension.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/core/box_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

void dropCurve(nu_curve*& crv)
{
  if (crv) nu_db_crv(&crv);
}

// Tunes the loop up and checks it; false (the loop kept) when either
// fails, also for a loop without splines. Its splines stay the pieces the
// file gives: the boundary's tune-up compares the two loops' pieces before
// it splits and merges them.
bool tunedAndSound(nu_curve* crv, bool parameterSpace)
{
  if (crv->bs0) nu_tune_up_loop(crv, parameterSpace ? 1 : 0, 0);
  if (!crv->bs0) {
    nu__iges_log(parameterSpace ? "WARNING: make_bnd() Can't tune up 2D loop.\n"
                                : "WARNING: make_bnd() can't tune up 3D loop.\n");
    return false;
  }
  const int answer = nu_check(O(crv));
  if (answer == 0) return true;
  if (parameterSpace)
    nu__iges_log("WARNING: in make_bnd() nu_check(loop2D) = %s\n"
                 "         Will attempt to use 3D loop to create legal 2D loop\n.",
                 nu_message(O(crv), answer));
  else
    nu__iges_log("WARNING: in make_bnd() nu_check(loop3D) = %s\n"
                 "         Will attempt to use 2D loop to create legal 3D loop\n.",
                 nu_message(O(crv), answer));
  return false;
}

double distance(const double* a, const double* b, int dim)
{
  double sum = 0;
  for (int k = 0; k < dim; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(sum);
}

// Where a parameter-space loop jumps from one piece to the next along a
// side of the surface that collapses to a point (a pole; writers leave such
// edges out), a straight piece joins the two ends, so that the loop closes
// in the parameters too. Gaps whose ends differ on the surface are left to
// the tune-up.
void closePoleGaps(nu_curve* loop, nu_surface* srf, double tol)
{
  if (!loop->bs0 || loop->dim < 2 || loop->dim > 3) return;
  const int n = loop->nbs;
  nu_spline* bs = loop->bs0;
  bool closed = false;
  for (int k = 0; k < n; ++k) {
    nu_spline* next = bs->next;
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    nu_eval_bs_0(*bs->noden->t, bs, a);
    nu_eval_bs_0(*next->node0->t, next, b);
    double Sa[4] = {0, 0, 0, 0}, Sb[4] = {0, 0, 0, 0}, Sm[4] = {0, 0, 0, 0};
    nu_eval_srf_0(a[0], a[1], srf, Sa);
    nu_eval_srf_0(b[0], b[1], srf, Sb);
    nu_eval_srf_0(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), srf, Sm);
    const double gap = distance(a, b, 2);
    if (gap > 1e3 * NU_tol_knot && distance(Sa, Sb, 3) <= tol && distance(Sa, Sm, 3) <= tol) {
      nu_spline* piece = nu_bld_bs_kn(loop->dim, next, bs, NU_NOTHING_SPECIAL, 1, 1, 0, 0, 1);
      for (int c = 0; c < loop->dim; ++c) {
        piece->node0->Pw[c] = a[c];
        piece->node0->next->Pw[c] = b[c];
      }
      ++loop->nbs;
      closed = true;
    }
    bs = next;
  }
  if (!closed) return;
  // Each piece's parameters continue where the one before ended.
  bs = loop->bs0;
  for (int k = 1; k < loop->nbs; ++k, bs = bs->next) nu_bs_re_par(*bs->noden->t, bs->next);
  nu_boxdel(O(loop));
}

// The widest jump of the loop, as it comes, from the end of one piece to
// the start of the next (the last one to the first): in model space, or,
// with srf, on the surface of the loop's parameters. Infinite when a piece
// cannot be evaluated.
double widestJoint(nu_curve* loop, nu_surface* srf)
{
  double widest = 0;
  nu_spline* bs = loop->bs0;
  for (int k = 0; k < loop->nbs && bs; ++k, bs = bs->next) {
    nu_spline* next = bs->next;
    double a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    if (nu_eval_bs_0(*bs->noden->t, bs, a) < 0 || nu_eval_bs_0(*next->node0->t, next, b) < 0) return HUGE_VAL;
    if (srf) {
      double Sa[4] = {0, 0, 0, 0}, Sb[4] = {0, 0, 0, 0};
      nu_eval_srf_0(a[0], a[1], srf, Sa);
      nu_eval_srf_0(b[0], b[1], srf, Sb);
      widest = std::fmax(widest, distance(Sa, Sb, 3));
    } else {
      widest = std::fmax(widest, distance(a, b, 3));
    }
  }
  return widest;
}

// Whether the parameter-space loop is open on the surface where the
// model-space loop is closed: a jump between its pieces wider on the
// surface, by more than the tolerance, than any of the model-space loop
// (the writer's resolution). Such a loop bounds no region of the surface; the
// tune-up would only bridge the jump in the parameters, across the face.
bool openWhereModelLoopCloses(nu_curve* loop2, nu_curve* loop3, nu_surface* srf, double tol)
{
  if (!loop2->bs0 || loop2->dim < 2 || !loop3->bs0) return false;
  return widestJoint(loop2, srf) > tol + widestJoint(loop3, nullptr);
}

// The two ends and the middle of a one-parameter object.
bool threePoints(nu_ob* ob, double P[3][4])
{
  double dom[2] = {0, 0};
  if (nu_domain(ob, dom) < 0) return false;
  for (int k = 0; k < 3; ++k)
    if (nu_eval1_0(dom[0] + (dom[1] - dom[0]) * k / 2, ob, P[k]) < 0) return false;
  return true;
}

// Which side of the domain (0 low, 1 high) the pedge runs along in
// coordinate c, or -1 for neither.
int sideOf(nu_ob* pedge, int c, const double* range)
{
  double P[3][4] = {};
  if (!threePoints(pedge, P)) return -1;
  const double slack = 1e-9 * (1 + std::fabs(range[0]) + std::fabs(range[1]));
  for (int side = 0; side < 2; ++side) {
    bool on = true;
    for (auto& p : P) on = on && std::fabs(p[c] - range[side]) <= slack;
    if (on) return side;
  }
  return -1;
}

// Puts the control node of the spline at the point (its weight kept).
void setControlPoint(nu_spline* bs, nu_cnode* node, const double* at)
{
  const int width = nu_bs_width(bs);
  const double w = bs->rat == -1 ? node->Pw[width - 1] : 1.0;
  for (int c = 0; c < 2; ++c) node->Pw[c] = at[c] * w;
  nu_boxdel(O(bs));
}

// Moves the first and last control points of the parameter-space curve
// replacement (clamped splines: its ends) to where the curve old starts and
// ends.
void keepEnds(nu_ob* old, nu_curve* replacement)
{
  double d[2] = {0, 0}, start[3] = {}, end[3] = {};
  if (nu_domain(old, d) != 0 || nu_eval1_0(d[0], old, start) < 0 || nu_eval1_0(d[1], old, end) < 0) return;
  if (!replacement->bs0) return;
  nu_spline* first = replacement->bs0;
  nu_spline* last = first->prev ? first->prev : first;
  setControlPoint(first, first->node0, start);
  nu_cnode* node = last->node0;
  for (int j = 1; j < last->n + last->m && node && node->next; ++j) node = node->next;
  if (node) setControlPoint(last, node, end);
  nu_boxdel(O(replacement));
}

// Makes b the seam twin of a as the whole-domain boundary has it: b gives
// up its 3-D edge and runs against a's; its pedge is a's moved across the
// domain by shift in coordinate c, run backwards over the negated domain.
void twinAcrossSeam(nu_tedge* a, nu_tedge* b, int c, double shift)
{
  // A boundary reversed to run counter-clockwise leaves a's edge running
  // against its pedge: the edge is turned to run with it first.
  if (a->revedge == 1) {
    if (nu_id_object(a->edge) != NU_CURVE_ID) return;
    nu_crv_rev_dir(reinterpret_cast<nu_curve*>(a->edge));
    nu_boxdel(a->edge);
    a->revedge = 0;
  }
  nu_curve* pedge = reinterpret_cast<nu_curve*>(nu_copy(a->pedge));
  if (!pedge) return;
  nu_spline* bs = pedge->bs0;
  for (int k = 0; k < pedge->nbs && bs; ++k, bs = bs->next) {
    const int width = nu_bs_width(bs);
    nu_cnode* node = bs->node0;
    for (int j = 0; j < bs->n + bs->m && node; ++j, node = node->next) {
      const double w = bs->rat == -1 ? node->Pw[width - 1] : 1.0;
      node->Pw[c] += shift * w;
    }
    nu_boxdel(O(bs));
  }
  nu_boxdel(O(pedge));
  nu_crv_rev_dir(pedge);
  // b's neighbours meet b's own pedge where it starts and ends, which the
  // writer's two sides of the seam need not share exactly with a's: the new
  // pedge ends there, so that the loop stays closed.
  keepEnds(b->pedge, pedge);
  nu_delete(&b->pedge);
  b->pedge = O(pedge);
  nu_delete(&b->edge);
  b->revedge = 1;
  a->revedge = 0;
  a->twin = b;
  b->twin = a;
}

// Pairs up the tedges of a face that run along the two sides of a closed
// surface's seam over the same 3-D curve (a writer gives both their own
// curves), so that the face is closed across its seam.
void twinSeams(nu_face* face, double tol)
{
  nu_surface* srf = face->srf;
  double range[2][2] = {{0, 0}, {0, 0}};
  nu_dom_def_srf(srf, range[0], range[1]);
  for (int c = 0; c < 2; ++c) {
    if ((c == 0 ? srf->formu : srf->formv) <= 0) continue;
    std::vector<nu_tedge*> sides[2];
    for (nu_boundary* bnd : nu_ring::members(face->ob))
      for (nu_tedge* te : nu_ring::members(bnd->te0)) {
        const int side = te->edge && !te->twin ? sideOf(te->pedge, c, range[c]) : -1;
        if (side >= 0) sides[side].push_back(te);
      }
    for (nu_tedge* a : sides[0])
      for (nu_tedge*& b : sides[1]) {
        double A[3][4] = {}, B[3][4] = {};
        if (!b || !threePoints(a->edge, A) || !threePoints(b->edge, B)) continue;
        if (distance(A[0], B[2], 3) > tol || distance(A[1], B[1], 3) > tol || distance(A[2], B[0], 3) > tol) continue;
        twinAcrossSeam(a, b, c, range[c][1] - range[c][0]);
        b = nullptr;
        break;
      }
  }
}

// ---- loops beyond the domain of a closed surface ----

// The range in coordinate c of the boundary's parameter-space curves;
// false when a curve has no box.
bool loopRange(nu_boundary* bnd, int c, double* low, double* high)
{
  *low = 1e300;
  *high = -1e300;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    nu_mmbox* box = nu_box(te->pedge);
    if (!box) return false;
    *low = std::fmin(*low, box->min[c]);
    *high = std::fmax(*high, box->max[c]);
  }
  return *low <= *high;
}

// Moves the boundary's parameter-space curves by shift in coordinate c.
void shiftLoop(nu_boundary* bnd, int c, double shift)
{
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    for (nu_spline* bs : nu_ring::members(reinterpret_cast<nu_curve*>(te->pedge)->bs0)) {
      const int width = nu_bs_width(bs);
      nu_cnode* node = bs->node0;
      for (int j = 0; j < bs->n + bs->m && node; ++j, node = node->next)
        node->Pw[c] += shift * (bs->rat == -1 ? node->Pw[width - 1] : 1.0);
      nu_boxdel(O(bs));
    }
    nu_boxdel(te->pedge);
  }
  nu_boxdel(O(bnd));
}

// Where a closed direction's seam may run so that no loop crosses it: the
// middle of the longest stretch of the period that no loop covers (the
// loops' ranges, each taken a whole number of periods on so that it
// starts in the domain). False when the loops leave no room.
bool freeSeam(const std::vector<std::pair<double, double>>& ranges, double start, double period, double* seam)
{
  constexpr int kSteps = 1440;
  std::vector<bool> covered(kSteps, false);
  for (const auto& [low, high] : ranges) {
    const double from = (low - start) / period * kSteps, to = (high - start) / period * kSteps;
    for (long k = static_cast<long>(std::floor(from)) - 1; k <= static_cast<long>(std::ceil(to)) + 1; ++k)
      covered[static_cast<std::size_t>(((k % kSteps) + kSteps) % kSteps)] = true;
  }
  auto isCovered = [&covered](int k) { return static_cast<bool>(covered[static_cast<std::size_t>(k % kSteps)]); };
  // Stretches start where a covered step ends.
  int bestStart = -1, bestLength = 0;
  for (int k = 0; k < kSteps; ++k) {
    if (isCovered(k) || !isCovered(k + kSteps - 1)) continue;
    int length = 0;
    while (length < kSteps && !isCovered(k + length)) ++length;
    if (length > bestLength) {
      bestLength = length;
      bestStart = k;
    }
  }
  if (bestStart < 0 || bestLength < 4) return false;
  const double middle = std::fmod(bestStart + 0.5 * bestLength, kSteps);
  *seam = start + period * middle / kSteps;
  return true;
}

// The surface with its seam in coordinate c moved to the parameter seam:
// the part beyond the seam, then the part before it carried a period on.
// Null when the seam does not lie inside the domain or the two parts do
// not meet.
nu_surface* surfaceWithSeamAt(nu_surface* srf, int c, double seam)
{
  double u[2] = {0, 0}, v[2] = {0, 0};
  nu_dom_def_srf(srf, u, v);
  const double* range = c == 0 ? u : v;
  const double margin = 1e-6 * (range[1] - range[0]);
  if (!(seam > range[0] + margin && seam < range[1] - margin)) return nullptr;
  double lowMin[2] = {u[0], v[0]}, lowMax[2] = {u[1], v[1]};
  double highMin[2] = {u[0], v[0]}, highMax[2] = {u[1], v[1]};
  lowMax[c] = seam;
  highMin[c] = seam;
  // Trimmed copies: a cut on a knot snaps to it.
  nu_surface* before = reinterpret_cast<nu_surface*>(nu_copy(O(srf)));
  nu_surface* after = reinterpret_cast<nu_surface*>(nu_copy(O(srf)));
  if (before) nu_srf_sub_trim(lowMin, lowMax, before);
  if (after) nu_srf_sub_trim(highMin, highMax, after);
  const bool meet = before && after && (c == 0 ? nu_srf_srf_chku(after, before) : nu_srf_srf_chkv(after, before));
  if (!meet) {
    nu_ob* a = O(before);
    nu_ob* b = O(after);
    if (a) nu_delete(&a);
    if (b) nu_delete(&b);
    return nullptr;
  }
  if (c == 0) nu_srf_mrg_u(after, &before);
  else nu_srf_mrg_v(after, &before);
  return after;
}

// Loops of a surface closed in u or v that lie, wholly or in part, beyond
// its domain (a writer may trim a closed surface anywhere in its period):
// each loop is moved by whole periods to start in the domain, and where a
// loop then still runs past the domain's end the surface's seam is moved
// to where no loop runs. srf may be replaced (the old one deleted).
void fitLoopsIntoPeriod(nu_surface*& srf, const std::vector<nu_boundary*>& loops)
{
  double range[2][2] = {{0, 0}, {0, 0}};
  nu_dom_def_srf(srf, range[0], range[1]);
  for (int c = 0; c < 2; ++c) {
    if ((c == 0 ? srf->formu : srf->formv) <= 0) continue;
    const double start = range[c][0], period = range[c][1] - range[c][0];
    const double slack = 1e-9 * (1 + std::fabs(start) + period);
    if (!(period > 0)) continue;
    // Each loop's range, taken the whole number of periods on that makes it
    // start in the domain.
    std::vector<std::pair<double, double>> ranges;
    std::vector<double> turns;
    bool beyond = false, past = false;
    for (nu_boundary* bnd : loops) {
      double low = 0, high = 0;
      if (!loopRange(bnd, c, &low, &high) || high - low > period + slack) return;
      if (low < start - slack || high > range[c][1] + slack) beyond = true;
      const double t = std::floor((low - start + slack) / period);
      turns.push_back(t);
      ranges.emplace_back(low - t * period, high - t * period);
      if (high - t * period > range[c][1] + slack) past = true;
    }
    if (!beyond) continue;
    // A loop around the whole period (a band with its own seam edges) puts
    // the seam where it starts; other loops leave the seam room.
    double seam = 0;
    bool seamFound = false;
    for (const auto& [low, high] : ranges)
      if (high - low >= period * (1 - 1e-6)) {
        seam = low;
        seamFound = true;
      }
    if (past && !seamFound) seamFound = freeSeam(ranges, start, period, &seam);
    nu_surface* moved = nullptr;
    if (past && (!seamFound || !(moved = surfaceWithSeamAt(srf, c, seam)))) continue;
    // With the seam moved, loops before it lie a period on.
    for (std::size_t k = 0; k < loops.size(); ++k) {
      const double shift = (moved && ranges[k].first < seam ? period : 0) - turns[k] * period;
      if (shift != 0) shiftLoop(loops[k], c, shift);
    }
    if (!moved) continue;
    nu_ob* old = O(srf);
    nu_delete(&old);
    srf = moved;
    nu_dom_def_srf(srf, range[0], range[1]);
  }
}

// ---- two loops that meet at their ends but part between ----

// The boundary of one of the loops alone (a copy of it), the other fitted
// to it; null when the fit fails or gives up.
nu_boundary* boundaryFromOne(nu_surface* srf, nu_curve* loop, bool parameterSpace)
{
  nu_curve* copy = as<nu_curve>(nu_copy(O(loop)));
  nu_curve* none = nullptr;
  double fitting = 0;
  Nu_get_fitting_tolerance(&fitting);
  nu_boundary* bnd = nullptr;
  const int status = parameterSpace
                         ? nu_make_boundary_tol(srf, &copy, &none, 0, nu__hl_object_tolerance(), fitting, &bnd)
                         : nu_make_boundary_tol(srf, &none, &copy, 1, nu__hl_object_tolerance(), fitting, &bnd);
  if (status != 0 && bnd) nu__iges_delete_boundaries(&bnd);
  return bnd;
}

// Where the two loops of a boundary meet at their pieces' ends but part
// between them by more than the edge tolerance (a writer's parameter-space
// curves only roughly follow its model-space ones), the trimming edges
// would not follow their own 3-D curves: the loop not preferred is fitted
// again to the other (the other way round when that fit fails or parts
// too). bnd is replaced in place (true); it stays as it is when neither fit
// holds.
bool reconcileLoops(nu_surface* srf, nu_boundary*& bnd, nu_curve* loop2, nu_curve* loop3, bool preferModel)
{
  const double tol = nu__iges_edge_tolerance();
  int which = 0;
  const double off = nu__iges_boundary_edge_distance(bnd, srf, tol, &which);
  // An edge whose check ran out of its budget is kept as it is: fitting
  // again would cost as much, and the face check says it is not proven.
  if (off <= tol || off == NU_IGES_FACE_UNCHECKED) return false;
  nu__iges_log("WARNING: make_bnd() the parameter-space curve of trimming edge %d lies %.3g off its 3-D curve:"
               " the loops are fitted again one to the other.\n", which, off);
  for (bool fromModel : {preferModel, !preferModel}) {
    nu_boundary* again = boundaryFromOne(srf, fromModel ? loop3 : loop2, !fromModel);
    if (again && nu__iges_boundary_edge_distance(again, srf, tol, nullptr) <= tol) {
      nu__iges_delete_boundaries(&bnd);
      bnd = again;
      return true;
    }
    if (again) nu__iges_delete_boundaries(&again);
  }
  return false;
}

// ---- loops a writer's rounding leaves just outside the domain ----

// How far outside the domain (in each coordinate, absolute) a
// parameter-space curve may lie and be taken for lying on its edge: the
// writer's rounding, at least a millionth of the domain's length, and as
// far as the surface moves by no more than the object tolerance (the
// fitting tolerance the writer's curves were made to) at its fastest.
constexpr double kDomainRounding = 1e-6;
// The samples per direction the surface's speed is taken at.
constexpr int kSpeedSamples = 9;

// The roundings in u and in v.
void domainRoundings(nu_surface* srf, const double range[2][2], double rounding[2])
{
  double fastest[2] = {0, 0};
  for (int i = 0; i < kSpeedSamples; ++i)
    for (int j = 0; j < kSpeedSamples; ++j) {
      const double u = range[0][0] + (range[0][1] - range[0][0]) * i / (kSpeedSamples - 1);
      const double v = range[1][0] + (range[1][1] - range[1][0]) * j / (kSpeedSamples - 1);
      double P[4] = {}, Su[4] = {}, Sv[4] = {};
      if (nu_eval_srf_1(u, v, srf, P, Su, Sv) < 0) continue;
      fastest[0] = std::max(fastest[0], std::sqrt(Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2]));
      fastest[1] = std::max(fastest[1], std::sqrt(Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2]));
    }
  const double tol = nu__hl_object_tolerance();
  for (int c = 0; c < 2; ++c) {
    const double length = range[c][1] - range[c][0];
    rounding[c] = kDomainRounding * length;
    // A surface that does not move with the coordinate (a pole) takes only
    // the writer's rounding.
    if (fastest[c] > 0 && std::isfinite(fastest[c])) rounding[c] = std::max(rounding[c], std::min(tol / fastest[c], 0.01 * length));
  }
}

// Moves the control points of the boundaries' parameter-space curves that
// lie outside the surface's domain by no more than its rounding onto the
// domain's edge, so that a loop a writer wrote with fewer digits than its
// surface's knots lies in the domain. A curve further out is left as it is.
// Equal coordinates stay equal, so the loops stay closed.
void snapLoopsIntoDomain(nu_surface* srf, const std::vector<nu_boundary*>& loops)
{
  double range[2][2] = {{0, 0}, {0, 0}};
  nu_dom_def_srf(srf, range[0], range[1]);
  double rounding[2] = {0, 0};
  domainRoundings(srf, range, rounding);
  for (nu_boundary* bnd : loops)
    for (nu_tedge* te : nu_ring::members(bnd->te0)) {
      if (nu_id_object(te->pedge) != NU_CURVE_ID) continue;
      bool moved = false;
      for (nu_spline* bs : nu_ring::members(as<nu_curve>(te->pedge)->bs0)) {
        const int width = nu_bs_width(bs);
        nu_cnode* node = bs->node0;
        for (int j = 0; j < bs->n + bs->m && node; ++j, node = node->next) {
          const double w = bs->rat == -1 ? node->Pw[width - 1] : 1.0;
          for (int c = 0; c < 2 && w != 0; ++c) {
            const double x = node->Pw[c] / w, lo = range[c][0], hi = range[c][1];
            const double to = x < lo && x >= lo - rounding[c] ? lo : x > hi && x <= hi + rounding[c] ? hi : x;
            if (to == x) continue;
            node->Pw[c] = to * w;
            moved = true;
          }
        }
        if (moved) nu_boxdel(O(bs));
      }
      if (moved) nu_boxdel(te->pedge);
    }
}

// ---- loops that run a little past an open edge of their surface ----

// How far past an edge of its surface (a fraction of the domain's length
// across it) a parameter-space loop may run and still be taken for lying
// on the surface's continuation there: some writers trim a surface a
// little beyond the range they write it over (the surface they trimmed
// continues it). A loop further out is no loop of this surface.
constexpr double kMaxOverhang = 0.05;

// The samples per spline the loops' extent is taken at.
constexpr int kExtentSamples = 32;

// The boxes (u0, v0, u1, v1) of the loops' parameter-space curves: of
// their control points (which hold the curves) and of points along them;
// false when a loop has no parameter-space curve.
bool loopBoxes(const std::vector<nu_boundary*>& loops, double* controls, double* points)
{
  for (double* box : {controls, points}) {
    box[0] = box[1] = HUGE_VAL;
    box[2] = box[3] = -HUGE_VAL;
  }
  auto add = [](double* box, const double* P) {
    for (int c = 0; c < 2; ++c) {
      box[c] = std::min(box[c], P[c]);
      box[c + 2] = std::max(box[c + 2], P[c]);
    }
  };
  for (nu_boundary* bnd : loops)
    for (nu_tedge* te : nu_ring::members(bnd->te0)) {
      if (nu_id_object(te->pedge) != NU_CURVE_ID) return false;
      for (nu_spline* bs : nu_ring::members(as<nu_curve>(te->pedge)->bs0)) {
        const int width = nu_bs_width(bs);
        nu_cnode* node = bs->node0;
        for (int j = 0; j < bs->n + bs->m && node; ++j, node = node->next) {
          const double w = bs->rat == -1 ? node->Pw[width - 1] : 1.0;
          if (w == 0) return false;
          const double P[2] = {node->Pw[0] / w, node->Pw[1] / w};
          add(controls, P);
        }
        const double t0 = *bs->node0->t, t1 = *bs->noden->t;
        for (int k = 0; k <= kExtentSamples; ++k) {
          double P[4] = {};
          if (nu_eval_bs_0(t0 + (t1 - t0) * k / kExtentSamples, bs, P) >= 0) add(points, P);
        }
      }
    }
  return controls[0] <= controls[2] && controls[1] <= controls[3];
}

// Extends the surface over the end spans it has (the same polynomial
// pieces continued) to hold loops that run past an edge by no more than
// kMaxOverhang of its domain; an edge of a closed direction or a pole
// stays where it is.
void extendToLoops(nu_surface* srf, const std::vector<nu_boundary*>& loops)
{
  double box[4] = {}, along[4] = {};
  if (loops.empty() || !loopBoxes(loops, box, along)) return;
  double range[2][2] = {{0, 0}, {0, 0}};
  nu_dom_def_srf(srf, range[0], range[1]);
  const int form[2] = {srf->formu, srf->formv};
  // Edges: 0 v-min, 1 u-max, 2 v-max, 3 u-min. The loops run past an edge
  // as far as their points do; the surface goes as far as their control
  // points, which hold them.
  const int lowEdge[2] = {3, 0}, highEdge[2] = {1, 2};
  for (int c = 0; c < 2; ++c) {
    const double length = range[c][1] - range[c][0];
    if (form[c] != 0 || !(length > 0)) continue;
    const double most = kMaxOverhang * length;
    const double low = std::max(box[c], range[c][0] - 2 * most), high = std::min(box[c + 2], range[c][1] + 2 * most);
    if (low < range[c][0] && range[c][0] - along[c] <= most && !nu_q_srf_sing(srf, lowEdge[c]))
      c == 0 ? nu_srf_xtd_u_left(srf, low) : nu_srf_xtd_v_down(srf, low);
    if (high > range[c][1] && along[c + 2] - range[c][1] <= most && !nu_q_srf_sing(srf, highEdge[c]))
      c == 0 ? nu_srf_xtd_u_right(srf, high) : nu_srf_xtd_v_up(srf, high);
  }
}

// How far the corners of a loop the file gives (its pieces' starts, mapped
// onto the surface for a parameter-space loop) lie from the boundary's 3-D
// curves: the largest distance from a corner to its nearest tedge edge
// (0 for a corner within tol of an edge's end).
double cornersOff(nu_boundary* bnd, nu_curve* loop, nu_surface* srf, bool parameterSpace, double tol)
{
  std::vector<nu_ob*> edges;
  std::vector<std::array<double, 4>> ends;
  for (nu_tedge* te : nu_ring::members(bnd->te0))
    if (nu_ob* e = nu_edge_of_te(te)) {
      edges.push_back(e);
      double d[2] = {0, 0};
      if (nu_domain(e, d) != 0) continue;
      for (double t : d)
        if (std::array<double, 4> E{}; nu_eval1_0(t, e, E.data()) >= 0) ends.push_back(E);
    }
  double worst = 0;
  for (nu_spline* bs : nu_ring::members(loop->bs0)) {
    double P[4] = {}, S[4] = {};
    nu_eval_bs_0(*bs->node0->t, bs, P);
    if (parameterSpace) {
      if (nu_eval_srf_0(P[0], P[1], srf, S) < 0) continue;
      std::copy(S, S + 3, P);
    }
    // A corner at an edge's end is on the boundary: no search is needed.
    double nearest = HUGE_VAL;
    for (const auto& E : ends) nearest = std::min(nearest, distance(P, E.data(), 3));
    if (nearest <= tol) continue;
    for (nu_ob* e : edges) {
      double t = 0, E[4] = {};
      if (jxw_clspt_crv(e, P, 0, &t) == 0 && nu_eval1_0(t, e, E) >= 0) nearest = std::min(nearest, distance(P, E, 3));
    }
    if (nearest < HUGE_VAL) worst = std::max(worst, nearest);
  }
  return worst;
}

// Where the file gives both loops and the boundary kept is made of only
// one of them (the other was fitted to it: the file's two loops disagree),
// the boundary must also follow the other: bound the area the file's
// parameter-space loop bounds, within the loop's length times the edge
// tolerance, and run through the corners of the file's 3-D loop. Where the
// parameter-space loop is in its surface entity's own parameters, the
// boundary must run through the corners of both whatever it is made of
// (the mapping may have put the face elsewhere than the file says). A
// failure is said as a caveat of the entity, naming both areas or the
// corner's distance.
void compareWithGivenLoops(nu_boundary* bnd, nu_curve* loop2, nu_curve* loop3, nu_surface* srf, bool preferModel,
                           bool mapped, int kept)
{
  const double tol = nu__iges_edge_tolerance();
  const char* madeOf = (kept & 1) ? "parameter-space" : (kept & 2) ? "3-D" : preferModel ? "3-D" : "parameter-space";
  if (!(kept & 1)) {
    // Loops within the edge tolerance of each other bound areas that
    // differ by no more than their length times it.
    double length = 0;
    const double made = std::fabs(nu__iges_boundary_area(bnd, srf, &length));
    const double given = std::fabs(nu__iges_loop_area(loop2, srf));
    if (std::isfinite(made) && std::isfinite(given) && std::fabs(made - given) > length * tol) {
      nu__iges_caveat("its parameter-space and 3-D loops disagree: the boundary kept (made from the %s loop) bounds"
                      " %.9g, the file's parameter-space loop %.9g", madeOf, made, given);
      return;
    }
  }
  const double off = std::max(mapped ? cornersOff(bnd, loop2, srf, true, tol) : 0.0,
                              mapped || !(kept & 2) ? cornersOff(bnd, loop3, srf, false, tol) : 0.0);
  if (off <= tol) return;
  nu__iges_caveat("its parameter-space and 3-D loops disagree: a corner lies %.3g off the boundary kept (made from"
                  " the %s loop)", off, madeOf);
}

}  // namespace

nu_boundary* nu__iges_make_boundary(nu_curve* loop2, nu_curve* loop3, nu_surface* srf, bool preferModel, bool mapped)
{
  const double tol = nu__hl_object_tolerance();
  double fitting = 0;
  Nu_get_fitting_tolerance(&fitting);
  if (loop2 && srf) closePoleGaps(loop2, srf, tol);
  bool open2 = false;
  if (loop2 && srf && loop3 && openWhereModelLoopCloses(loop2, loop3, srf, std::fmax(2 * tol, fitting))) {
    nu__iges_log("WARNING: make_bnd() 2D loop is not closed on the surface.\n"
                 "         Will use 3D loop to create legal 2D loop\n");
    open2 = true;
  }
  const bool sound2 = loop2 && !open2 && tunedAndSound(loop2, true);
  const bool sound3 = loop3 && tunedAndSound(loop3, false);
  if (loop3 && !sound3 && (loop2 || !loop3->bs0)) dropCurve(loop3);
  if (loop2 && !sound2 && (loop3 || !loop2->bs0)) dropCurve(loop2);
  if (!loop2 && !loop3) {
    nu__iges_log("ERROR: in make_bnd() 3D loop and 2D loop are NULL.\n");
    nu__iges_why("neither its parameter-space loop nor its 3-D loop is usable");
    return nullptr;
  }
  // Both loops are kept when their pieces meet at their ends; copies of
  // them, in case they part between.
  nu_curve* copy2 = loop2 && loop3 && srf ? as<nu_curve>(nu_copy(O(loop2))) : nullptr;
  nu_curve* copy3 = copy2 ? as<nu_curve>(nu_copy(O(loop3))) : nullptr;
  nu_boundary* bnd = nullptr;
  int kept = 0;
  const int status = nu_make_boundary_tol(srf, &loop2, &loop3, preferModel ? 1 : 0, tol, fitting, &bnd, &kept);
  if (status == -2) {
    nu__iges_log("ERROR: in make_bnd() Unable to fit 3D loop to IGES 2D loop.\n");
    nu__iges_why("no 3-D loop could be fitted to its parameter-space loop");
  }
  if (status == -3) {
    nu__iges_log("ERROR: in make_bnd() Unable to fit 2D loop to IGES 3D loop.\n");
    nu__iges_why("no parameter-space loop could be fitted to its 3-D loop");
  }
  if (status == -4) {
    nu__iges_log("ERROR: in make_bnd() Unable to fit 2D loop to IGES 3D loop: a curve's pullback took more than"
                 " %d closest-point searches (the curve lies far off the surface).\n", NU_PULLBACK_SEARCHES);
    nu__iges_give_up();
  }
  // Only the writer's own pairs of curves can part between their ends: a
  // fitted curve follows its partner within the fitting tolerance.
  if (bnd && copy2 && kept == 3 && reconcileLoops(srf, bnd, copy2, copy3, preferModel)) kept = 0;
  if (bnd && copy2) compareWithGivenLoops(bnd, copy2, copy3, srf, preferModel, mapped, kept);
  dropCurve(copy2);
  dropCurve(copy3);
  return bnd;
}

void nu__iges_delete_boundaries(nu_boundary** ring)
{
  if (!ring || !*ring) return;
  nu_ring::deleteMembers(*ring);
  *ring = nullptr;
}

nu_face* nu__iges_face(nu_surface* srf, nu_boundary* outer, nu_boundary* inners)
{
  if (!srf) {
    nu__iges_delete_boundaries(&outer);
    nu__iges_delete_boundaries(&inners);
    return nullptr;
  }
  std::vector<nu_boundary*> loops;
  if (outer) loops.push_back(outer);
  for (nu_boundary* b : nu_ring::members(inners)) loops.push_back(b);
  fitLoopsIntoPeriod(srf, loops);
  snapLoopsIntoDomain(srf, loops);
  extendToLoops(srf, loops);
  nu_face* face = nullptr;
  NUI_makeTrimmedSurface(srf, outer, inners, &face);
  if (face) twinSeams(face, 2 * nu__hl_object_tolerance());
  return face;
}
