#include "nurbs/api/iges_face_check.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/seam_closest_points.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The global closest-point searches this thread's checks have made.
thread_local long globalSearches = 0;

double distance3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The knots of the object's splines (a curve or a spline) inside [lo, hi],
// in the object's own parameter, appended to *out.
void knotsOf(nu_ob* ob, std::vector<double>* out)
{
  std::vector<nu_spline*> splines;
  if (nu_id_object(ob) == NU_SPLINE_ID) splines.push_back(as<nu_spline>(ob));
  else if (nu_id_object(ob) == NU_CURVE_ID) splines = nu_ring::members(as<nu_curve>(ob)->bs0);
  for (nu_spline* bs : splines)
    for (nu_cnode* node = bs->node0; node; node = node->next) {
      if (node->t) out->push_back(*node->t);
      if (node == bs->noden) break;
    }
}

// The parameters at which the tedge is sampled: the ends of every span of
// its pedge and of its 3-D edge (taken into the tedge's parameter), and
// NU_IGES_FACE_SAMPLES_PER_SPAN points inside each.
std::vector<double> sampleParameters(nu_tedge* te, nu_ob* edge, const double* domain)
{
  std::vector<double> knots = {domain[0], domain[1]};
  knotsOf(te->pedge, &knots);
  std::vector<double> edgeKnots;
  knotsOf(edge, &edgeKnots);
  for (double s : edgeKnots) knots.push_back(te->revedge == 1 ? -s : s);
  std::sort(knots.begin(), knots.end());
  const double slack = 1e-12 * (std::fabs(domain[0]) + std::fabs(domain[1]) + 1);
  std::vector<double> breaks;
  for (double t : knots) {
    if (t < domain[0] - slack || t > domain[1] + slack) continue;
    t = std::clamp(t, domain[0], domain[1]);
    if (breaks.empty() || t - breaks.back() > slack) breaks.push_back(t);
  }
  std::vector<double> samples;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
    for (int j = 0; j < NU_IGES_FACE_SAMPLES_PER_SPAN; ++j)
      samples.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * j / NU_IGES_FACE_SAMPLES_PER_SPAN);
  samples.push_back(domain[1]);
  return samples;
}

// The Newton steps of a local search from the previous sample's answer.
constexpr int kLocalSteps = 16;

// What the closest-point searches of one tedge's samples have spent and
// where the last one ended: a sample's search starts locally from the
// previous answer, and the global search runs only where that finds no
// point within tol, as often as the budget allows.
struct EdgeSearch {
  nu_ob* edge;
  double domain[2];  // the edge's own
  int searches = 0;  // the global searches made so far
  bool started = false;
  double last = 0;   // the edge parameter of the previous answer
};

// The distance from the surface point S to the edge point at the edge
// parameter s; HUGE_VAL where it cannot be evaluated.
double toEdgeAt(nu_ob* edge, const double* S, double s)
{
  double E[4] = {};
  return nu_eval1_0(s, edge, E) < 0 ? HUGE_VAL : distance3(S, E);
}

// The distance from the surface point S of the pedge at the tedge's
// parameter t to the edge: to the edge's point at the same parameter, or,
// where that is farther than tol, to the edge's closest point (searched
// from the previous sample's answer, then globally). A negative answer: a
// point could not be evaluated; NU_IGES_FACE_UNCHECKED: the global
// searches would spend more than their budget.
double offEdge(nu_tedge* te, const double* S, double t, double tol, EdgeSearch* search)
{
  double T[4] = {};
  if (nu_eval1_0(t, O(te), T) < 0) return -1;
  const double same = distance3(S, T);
  if (same <= tol) return same;
  // Any point of the edge within tol proves the sample, wherever the local
  // steps stopped.
  double s = search->last;
  if (search->started) {
    jxw_clspt_crv_it(search->edge, &s, S, kLocalSteps);
    s = std::clamp(s, search->domain[0], search->domain[1]);
    const double local = toEdgeAt(search->edge, S, s);
    if (local <= tol) {
      search->last = s;
      return std::min(same, local);
    }
  }
  if (++search->searches > NU_IGES_FACE_GLOBAL_SEARCHES) return NU_IGES_FACE_UNCHECKED;
  ++globalSearches;
  s = te->revedge == 1 ? -t : t;
  if (jxw_clspt_crv(search->edge, S, 0, &s) != 0) return same;
  const double global = toEdgeAt(search->edge, S, s);
  if (!std::isfinite(global)) return same;
  search->started = true;
  search->last = s;
  return std::min(same, global);
}

// The largest distance of the tedge's mapped pedge from its 3-D edge;
// NU_IGES_FACE_UNCHECKED when its searches ran out of their budget.
double tedgeDistance(nu_tedge* te, nu_surface* srf, double tol)
{
  nu_ob* edge = nu_edge_of_te(te);
  double domain[2] = {0, 0};
  if (!edge || !te->pedge || nu_domain(te->pedge, domain) != 0) return 0;
  EdgeSearch search{edge, {0, 0}};
  if (nu_domain(edge, search.domain) != 0) return 0;
  double worst = 0;
  for (double t : sampleParameters(te, edge, domain)) {
    double uv[3] = {}, S[4] = {};
    srf->node = srf->node0;
    if (nu_eval1_0(t, te->pedge, uv) < 0 || nu_eval2_0(uv[0], uv[1], O(srf), S) < 0) return HUGE_VAL;
    const double d = offEdge(te, S, t, tol, &search);
    if (d < 0) return HUGE_VAL;
    if (d == NU_IGES_FACE_UNCHECKED) return d;
    worst = std::max(worst, d);
  }
  return worst;
}

}  // namespace

long nu__iges_face_check_global_searches()
{
  return globalSearches;
}

double nu__iges_boundary_edge_distance(nu_boundary* bnd, nu_surface* srf, double tol, int* which)
{
  if (which) *which = 0;
  if (!bnd || !srf) return 0;
  double worst = 0;
  int edge = 0;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    ++edge;
    const double d = tedgeDistance(te, srf, tol);
    if (d > worst && d > tol && which) *which = edge;
    worst = std::max(worst, d);
  }
  return worst;
}

double nu__iges_face_edge_distance(nu_face* face, double tol, std::string* where)
{
  if (where) where->clear();
  if (!face || !face->srf) return 0;
  double worst = 0;
  int loop = 0;
  for (nu_boundary* bnd : nu_ring::members(face->ob)) {
    ++loop;
    int edge = 0;
    const double d = nu__iges_boundary_edge_distance(bnd, face->srf, tol, &edge);
    if (d > worst && edge > 0 && where) {
      char text[160];
      std::snprintf(text, sizeof text, "trimming edge %d of loop %d", edge, loop);
      *where = text;
    }
    worst = std::max(worst, d);
  }
  return worst;
}

double nu__iges_edge_tolerance()
{
  double fitting = 0;
  Nu_get_fitting_tolerance(&fitting);
  return 2 * std::max(fitting, nu__hl_object_tolerance());
}

nu_iges_face_verdict nu__iges_check_face(nu_face* face, std::string* why, double* areaOut)
{
  why->clear();
  if (areaOut) *areaOut = 0;
  const double tol = nu__iges_edge_tolerance();
  std::string where;
  const double off = nu__iges_face_edge_distance(face, tol, &where);
  char text[512];
  if (off > tol) {
    if (off == NU_IGES_FACE_UNCHECKED)
      std::snprintf(text, sizeof text, "%s: its parameter-space curve could not be compared with its 3-D curve"
                    " within %d global closest-point searches: not proven to follow it", where.c_str(),
                    NU_IGES_FACE_GLOBAL_SEARCHES);
    else if (std::isfinite(off))
      std::snprintf(text, sizeof text, "%s: its parameter-space curve lies %.3g off its 3-D curve on the surface"
                    " (more than %.3g, twice the fitting tolerance)", where.c_str(), off, tol);
    else std::snprintf(text, sizeof text, "%s: its curves cannot be evaluated", where.c_str());
    *why = text;
    return NU_IGES_FACE_OFF_ITS_EDGES;
  }
  double area = 0, err = 0;
  const int status = nu_mp_area_fac(face, 0, NU_IGES_FACE_AREA_RELTOL, &area, &err);
  if (areaOut) *areaOut = area;
  if (!std::isfinite(area) || !(area > 0)) {
    std::snprintf(text, sizeof text, "its area integrates to %.6g, not a positive number", area);
    *why = text;
    return NU_IGES_FACE_WRONG;
  }
  if (status != 0) {
    std::snprintf(text, sizeof text, "its area integration does not converge to %g relative (%.9g, error %.3g)",
                  NU_IGES_FACE_AREA_RELTOL, area, err);
    *why = text;
    return NU_IGES_FACE_NOT_CONVERGED;
  }
  return NU_IGES_FACE_RIGHT;
}
