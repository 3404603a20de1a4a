/*
 * Chooses one parameter line along which to cut one of two patches. nu_xss_split_choose tries an
 * interior common normal, then, for a general pair with no points, a computed intersection point,
 * and last compares the scores of one nu_xss_split_dir proposal per patch. That function has
 * shortcuts for zero, one and two points and otherwise runs nu_xss_split_val for u and for v. A
 * score of 0 marks a fallback value, and the outputs count only when the choice returns 1 or 2.
 */
#include "nurbs/ssi/split_choice.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/midpoint_iteration.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/split_common_normals.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

struct Range {
  double t0, t1;
  double len() const { return t1 - t0; }
};

Range patchRange(const nu_surface* patch, int direction)
{
  return direction == 0 ? Range{*patch->node0->u, *patch->noden->u} : Range{*patch->node0->v, *patch->noden->v};
}

const nu_xss_pdat& datum(const nu_xssd* x, int surface) { return surface == 0 ? x->pdA : x->pdB; }

bool isPlane(const nu_surface* srf)
{
  const int t = nu_get_srf_type(srf);
  return t == NU_PLANE || t == NU_PLNQUAD;
}

// ---- the per-surface proposal -------------------------------------------------------

// No points: the longer side at its middle.
double splitLongerSide(const Range& u, const Range& v, int* direction, double* value)
{
  // Equal sides go to v. The score is the ratio of the sides, at least 1: u of length 4 against v
  // of length 2 gives direction 0 and score 2.
  if (v.len() < u.len()) {
    *direction = 0, *value = (u.t0 + u.t1) / 2;
    return u.len() / v.len();
  }
  *direction = 1, *value = (v.t0 + v.t1) / 2;
  return v.len() / u.len();
}

// One point: halfway between it and the span end its direction (reversed
// at an end point) leads to.
double splitAheadOfPoint(const nu_xssd* x, int surface, const Range& u, const Range& v, int* direction,
                         double* value)
{
  const nu_xss_pdat& d = datum(x, surface);
  const double sign = nu_q_xssd_soe(x) == 1 ? -1 : 1;
  const double du = sign * d.dpV[0], dv = sign * d.dpV[1];
  *direction = std::fabs(dv) < std::fabs(du) ? 0 : 1;
  const Range& r = *direction == 0 ? u : v;
  // For a span 0 to 10 with the point at 4 and a positive step, the end is 10, the value 7 and the
  // score 1 + 6/10 = 1.6. A step of exactly 0 leads to t0.
  const double t = d.pV[*direction], step = *direction == 0 ? du : dv;
  const double end = step > 0 ? r.t1 : r.t0;
  *value = (t + end) / 2;
  return 1 + std::fabs(end - t) / r.len();
}

// Two points: near the middle of the cubic joining the start point to the
// end point along their directions.
double splitBetweenPoints(nu_xssd* ring, int surface, int* direction, double* value)
{
  // The ring must be circular with two entries: if its head is the end point, the start is the
  // next one, and S->next is then the other.
  const nu_xssd* S = nu_q_xssd_soe(ring) == 1 ? ring->next : ring;
  const nu_xssd* E = S->next;
  const nu_xss_pdat &s = datum(S, surface), &e = datum(E, surface);
  const double d[2] = {e.pV[0] - s.pV[0], e.pV[1] - s.pV[1]};
  const double len = std::hypot(d[0], d[1]);
  if (len < NU_tol_knot) {
    *direction = 0, *value = 0.501 * s.pV[0] + 0.499 * e.pV[0];
    return 0;
  }
  constexpr double k = 0.1745942669596414;
  double P[2];
  // Equal directions cancel and leave the midpoint; differing ones pull the value sideways. For
  // (0,0) to (10,0) with directions (0,1) and (0,-1), P is about (5, 3.49), and as u changes more
  // the split is at u = 5.
  for (int i = 0; i < 2; ++i) P[i] = (s.pV[i] + e.pV[i]) / 2 + k * len * s.dpV[i] - k * len * e.dpV[i];
  *direction = std::fabs(d[0]) > std::fabs(d[1]) ? 0 : 1;
  *value = P[*direction];
  return 0.5;
}

// ---- the split value in one direction --------------------------------------------

struct Sample {
  double t, w;  // the parameter in the split direction and its companion
};

// Two data values with one inactive value outside them: between the
// inactive value and the nearer data value, when there is room.
bool splitOffInactive(const std::vector<Sample>& data, double ti, double len, double* value, double* score)
{
  // Data at 0.6 and 0.8 with the inactive value at 0.2 and len 1 give value 0.4 and score 0.4. An
  // inactive value between the data, or within 1% of len outside them, is left to the gap search.
  const double lo = std::min(data[0].t, data[1].t), hi = std::max(data[0].t, data[1].t);
  if (lo > ti + 0.01 * len) {
    *value = (ti + lo) / 2, *score = (lo - ti) / len;
    return true;
  }
  if (ti > hi + 0.01 * len) {
    *value = (hi + ti) / 2, *score = (ti - hi) / len;
    return true;
  }
  return false;
}

// The best gap between sorted samples: wide and central.
double bestGap(const std::vector<Sample>& all, const Range& r, double* value)
{
  const std::size_t n = all.size();
  double wmin = all[0].w, wmax = all[0].w;
  for (const Sample& s : all) wmin = std::min(wmin, s.w), wmax = std::max(wmax, s.w);
  const double W = r.len() + (wmax - wmin);
  double best = -1;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double D = all[k + 1].t - all[k].t;
    if (D <= 0.001 * r.len() || D <= NU_tol_knot) continue;
    // The share of samples on the emptier side of the gap. For t = 0, 1, 2, 9 in a span of length
    // 10 with equal w, the gaps score 0.35, 0.6 and 0.95, so the last wins and the value is 5.507.
    const double centred = static_cast<double>(std::min(k + 1, n - k - 1)) / static_cast<double>(n);
    const double score = centred + D / W;
    if (score > best) {
      best = score;
      *value = 0.499 * all[k].t + 0.501 * all[k + 1].t;
    }
  }
  // best starts at -1, so this holds once some gap was wide enough to be scored.
  if (best >= 0) return best;
  *value = 0.499 * all.front().t + 0.501 * all.back().t;
  return 0;
}

// ---- the midpoint case ---------------------------------------------------------------

// A pair without points whose patches meet inside both spans: split A
// across the intersection direction there. 1 with the split, 0 when the
// iteration finds nothing (or the direction cannot be had: *status set
// only for a failed parameter direction).
int splitAtMidpoint(nu_surface* PA, nu_surface* PB, int* surface, int* direction, double* value, int* status)
{
  double uvA[2], uvB[2];
  const int found = nu_xss_mid_it(PA, PB, uvA, uvB);
  if (found == 0) return 0;
  if (found == 1) {
    double P[3], Au[3], Av[3], NA[3], Bu[3], Bv[3], NB[3], T[3];
    if (nu_eval_srf_1_n(uvA[0], uvA[1], PA, P, Au, Av, NA) >= 0 &&
        nu_eval_srf_1_n(uvB[0], uvB[1], PB, P, Bu, Bv, NB) >= 0 && nu_set_ssx_dir(NA, NB, T) == 0) {
      // The parameter that changes faster along the intersection is the one held fixed by the
      // split, so the cut crosses the curve instead of running beside it: (0.2, 0.9) splits in v.
      double pdir[2];
      nu_set_ssx_pdir(T, Au, Av, pdir, status);
      if (*status) return 0;
      *surface = 0;
      *direction = std::fabs(pdir[1]) >= std::fabs(pdir[0]) ? 1 : 0;
      *value = uvA[*direction];
      return 1;
    }
    return -1;
  }
  *surface = 0, *direction = 0, *value = uvA[0];
  return 1;
}

}  // namespace

double nu_xss_split_val(int surface, int direction, nu_spAspB* pair, nu_xssd* ring, nu_surface* patchA,
                        nu_surface* patchB, double* value)
{
  const Range r = patchRange(surface == 0 ? patchA : patchB, direction);
  const double len = r.len();
  const auto inRange = [&](double t) { return t > r.t0 - NU_tol_knot && t < r.t1 + NU_tol_knot; };
  std::vector<Sample> data, tangent, inactive;
  // The walk stops on coming back to the head; a null ring gives no samples.
  for (nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next)
    data.push_back({datum(x, surface).pV[direction], datum(x, surface).pV[1 - direction]});
  if (pair) {
    for (nu_cnormd* c = pair->cnorm0; c; c = c->next == pair->cnorm0 ? nullptr : c->next) {
      // Only common normals of nearly zero length count here, where the surfaces touch.
      if (std::fabs(c->dist) >= NU_tol_dist) continue;
      const int o = nu_q_cnorm_nodes_overlap(c, patchA->node0, patchB->node0);
      const double* pV = surface == 0 ? c->pVa : c->pVb;
      if ((o == 3 || o == 4) && inRange(pV[direction])) tangent.push_back({pV[direction], pV[1 - direction]});
    }
    for (nu_inactd* p = pair->inact0; p; p = p->next == pair->inact0 ? nullptr : p->next) {
      const double* pV = surface == 0 ? p->pVa : p->pVb;
      if (nu_q_inact_in_spsp(p, patchA, patchB) && inRange(pV[direction]))
        inactive.push_back({pV[direction], pV[1 - direction]});
    }
  }
  std::vector<Sample> all = data;
  all.insert(all.end(), tangent.begin(), tangent.end());
  all.insert(all.end(), inactive.begin(), inactive.end());
  if (all.empty()) {
    *value = (r.t0 + r.t1) / 2;
    return 0;
  }
  double score = 0;
  if (data.size() == 2 && tangent.empty() && inactive.size() == 1 &&
      splitOffInactive(data, inactive[0].t, len, value, &score))
    return score;
  // bestGap takes neighbours in the list as neighbours in t, so the merged samples must be sorted
  // first.
  std::stable_sort(all.begin(), all.end(), [](const Sample& a, const Sample& b) { return a.t < b.t; });
  const double first = all.front().t, last = all.back().t, spread = last - first;
  // A lone sample has spread 0 and ends here, so bestGap gets at least two. Samples all at 3 in a
  // span 0 to 10 have more room above, so the value is 6.5.
  if (spread < 0.0001 * len || spread < 10 * NU_tol_dist || spread < 100 * NU_tol_knot) {
    *value = first - r.t0 <= r.t1 - last ? (last + r.t1) / 2 : (r.t0 + first) / 2;
    return 0;
  }
  return bestGap(all, r, value);
}

double nu_xss_split_dir(const nu_xss_spwork* rec, int surface, int npts, int ntan, int ninact, nu_spAspB* pair,
                        nu_xssd* ring, nu_surface* patchA, nu_surface* patchB, int* direction, double* value)
{
  const nu_surface* patch = rec->patch;
  const Range u = patchRange(patch, 0), v = patchRange(patch, 1);
  if (npts == 0 && ntan == 0 && ninact == 0) return splitLongerSide(u, v, direction, value);
  if (npts == 1 && ntan == 0 && ninact == 0 && ring) return splitAheadOfPoint(ring, surface, u, v, direction, value);
  if (npts == 2 && ntan == 0 && ninact == 0 && ring) return splitBetweenPoints(ring, surface, direction, value);
  double valueU, valueV;
  const double scoreU = nu_xss_split_val(surface, 0, pair, ring, patchA, patchB, &valueU);
  const double scoreV = nu_xss_split_val(surface, 1, pair, ring, patchA, patchB, &valueV);
  // An unsplit record takes the higher score, ties going to v. After a split in v, u wins with any
  // score above 0.001, even 0.2 against 0.9; otherwise v has that advantage.
  bool inU;
  if (rec->split_count == 0)
    inU = !(scoreU <= scoreV);
  else if (rec->split_dir == 1)
    inU = scoreU > 0.001 || scoreU > scoreV;
  else
    inU = !(scoreV > 0.001 || scoreV > scoreU);
  *direction = inU ? 0 : 1;
  *value = inU ? valueU : valueV;
  return inU ? scoreU : scoreV;
}

int nu_xss_split_choose(nu_xss_spwork* recA, nu_xss_spwork* recB, nu_spAspB* pair, nu_xssd* ring, int* surface,
                        int* direction, double* value, int* status)
{
  *status = 0;
  if (!recA || !recB || !recA->patch || !recB->patch) return 0;
  nu_surface* PA = recA->patch;
  nu_surface* PB = recB->patch;
  double score = 0;
  int s = 0, d = 0;
  const nu_cnormd* c = nu_get_cnorm_spsp_interior(pair, ring, PA, PB, &s, &d, &score, status);
  if (*status) return 0;
  if (c && score > 0.001) {
    *surface = s, *direction = d;
    *value = (s == 0 ? c->pVa : c->pVb)[d];
    return 2;
  }
  int npts = 0, ntan = 0, ninact = 0;
  nu_num_xssd_cnorm_inact(PA, PB, ring, pair ? pair->cnorm0 : nullptr, pair ? pair->inact0 : nullptr, &npts,
                          &ntan, &ninact);
  const bool general = nu_get_srf_type(recA->srf) == 0 || nu_get_srf_type(recB->srf) == 0;
  if (general && npts == 0 && ntan == 0 && ninact == 0) {
    // Results 0 and -1 both fall through to the patches' own proposals; only a status stops the
    // choice.
    const int mid = splitAtMidpoint(PA, PB, surface, direction, value, status);
    if (*status) return 0;
    if (mid == 1) return 1;
  }
  int dirA = 0, dirB = 0;
  double valA = 0, valB = 0;
  double scoreA = nu_xss_split_dir(recA, 0, npts, ntan, ninact, pair, ring, PA, PB, &dirA, &valA);
  double scoreB = nu_xss_split_dir(recB, 1, npts, ntan, ninact, pair, ring, PA, PB, &dirB, &valB);
  // Two fallback values are no reason to split, so the pair is reported as having none.
  if (scoreA == 0 && scoreB == 0) return 0;
  const bool planeA = isPlane(recA->srf), planeB = isPlane(recB->srf);
  // A usable split of the curved surface beats the plane's whatever the scores: a plane A with 1.8
  // against B with 0.3 lifts B to 2.8. A score of 0 is not lifted.
  if (planeA && !planeB && scoreB > 0) scoreB = scoreA + 1;
  if (planeB && !planeA && scoreA > 0) scoreA = scoreB + 1;
  // Equal scores choose B.
  const bool chooseA = scoreB < scoreA;
  *surface = chooseA ? 0 : 1;
  *direction = chooseA ? dirA : dirB;
  *value = chooseA ? valA : valB;
  return 1;
}
