// The zero-set engine's run state, gathering of roots on span corners and
// edges, and freeing.

#include "nurbs/cci/zero_sets.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/bezier_roots.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The one run that the functions here share and nu_zero_state hands out. nu_zero_gather fills it,
// the root builders reach their neighbours through bispAt, and nu_zero_ungather empties it.
nu_zero_run run;

// Scratch of one edge function: coefficients and roots.
double* scratchCoef = nullptr;
double* scratchRoots = nullptr;
int scratchSize = 0;
bool scratchLogged = false;

// Leaves scratchLogged alone, so growScratch can replace the arrays without registering the
// clean-up function twice.
int freeScratch()
{
  nu_dal_dbl(&scratchCoef, scratchSize);
  nu_dal_dbl(&scratchRoots, scratchSize);
  scratchSize = 0;
  return 0;
}

// The clean-up list forgets what it ran: the next growth registers again.
int nu_zero_scratch_free()
{
  freeScratch();
  scratchLogged = false;
  return 0;
}

// Makes room for n doubles in each array. Growth frees the old arrays without copying, so their
// contents are lost; a smaller request keeps the larger arrays.
bool growScratch(int n)
{
  if (n <= scratchSize) return true;
  freeScratch();
  scratchCoef = nu_al_dbl(n);
  scratchRoots = nu_al_dbl(n);
  if (!scratchCoef || !scratchRoots) {
    // One of the two allocations may have worked, and freeScratch passes on the size it was made
    // with, so the size is set before the release.
    scratchSize = n;
    freeScratch();
    return false;
  }
  scratchSize = n;
  if (!scratchLogged) {
    nu_ws_log(nu_zero_scratch_free);
    scratchLogged = true;
  }
  return true;
}

// Walks i steps in u, then j in v, and gives null when the walk runs off the net. Callers index
// the result at once, so they must keep 0 <= i <= mu and 0 <= j <= mv.
double* controlValue(const nu_surface* s, int i, int j)
{
  nu_snode* n = s->node0;
  for (int k = 0; n && k < i; ++k) n = n->unext;
  for (int k = 0; n && k < j; ++k) n = n->vnext;
  return n ? n->Pw : nullptr;
}

// A Bezier function stays within the range of its control values, so values that all lie beyond
// the tolerance on one side rule out a root. With a tolerance below 0.2, {0.5, 0.2, 0.9} gives
// true; a change of sign gives false.
bool cannotVanish(const double* c, int n)
{
  bool above = true, below = true;
  for (int i = 0; i < n; ++i) {
    above = above && c[i] > NU_tol_dist;
    below = below && c[i] < -NU_tol_dist;
  }
  return above || below;
}

bool withinZero(const double* c, int n)
{
  for (int i = 0; i < n; ++i)
    if (std::fabs(c[i]) > NU_tol_dist) return false;
  return true;
}

// (gathering) the (n + 1) control values of f along an edge of the patch:
// along u at v = vmin/vmax (alongU, row 0 or mv), along v at u = umin/umax;
// cross: the differences of the last (first) two rows across the edge.
int edgeFunction(const nu_surface* P, bool alongU, bool atMax, bool cross, double* c)
{
  const int n = alongU ? P->mu : P->mv;
  const int across = alongU ? P->mv : P->mu;
  // k is the row on the edge and k2 its inner neighbour: with across = 3 the maximum side uses
  // rows 3 and 2, the minimum side rows 0 and 1.
  const int k = atMax ? across : 0, k2 = atMax ? across - 1 : 1;
  for (int i = 0; i <= n; ++i) {
    const double a = alongU ? controlValue(P, i, k)[0] : controlValue(P, k, i)[0];
    if (!cross) {
      c[i] = a;
      continue;
    }
    const double b = alongU ? controlValue(P, i, k2)[0] : controlValue(P, k2, i)[0];
    // Either way the lower row is subtracted from the higher one, so the sign follows the
    // increasing cross parameter on both sides.
    c[i] = atMax ? a - b : b - a;
  }
  return n;
}

nu_xssd* newPoint(double u, double v, const double* V, const double* dV, const double* duv, int s_e_i,
                  nu_surface* derived)
{
  nu_xssd* p = static_cast<nu_xssd*>(nu_al_mem(sizeof(nu_xssd)));
  if (!p) return nullptr;
  *p = nu_xssd{};
  p->next = p->prev = p;
  p->s_e_i = s_e_i;
  nu_V_copy(V, p->V, 3);
  nu_V_copy(dV, p->dV, 3);
  p->pdA.node = derived ? derived->node0 : nullptr;
  p->pdA.pV[0] = u;
  p->pdA.pV[1] = v;
  nu_V_copy(duv, p->pdA.dpV, 2);
  return p;
}

// (pairs) the pair at (u, v) along the parameter direction duv: end member
// (eIndicator) then start member, in a ring of two and a new point segment
// that becomes the header's head.
bool buildPair(double u, double v, const double* duv, int eIndicator, int sIndicator, nu_surface* derived,
               nu_xss_header* header, nu_xssd** out)
{
  // Normalised in a copy, because duv need not be unit. A direction that cannot be normalised
  // fails here, before anything is allocated.
  double d[2] = {duv[0], duv[1]};
  if (!nu_V_norm(d, 2)) return false;
  double P[3], Su[3], Sv[3];
  // Position and tangent come from the surface itself; the derived patch only yields values of f.
  nu_surface* srf = reinterpret_cast<nu_surface*>(header->srfB);
  if (nu_eval_srf_1(u, v, srf, P, Su, Sv) < 0) return false;
  double T[3];
  nu_V_aApbB(d[0], Su, d[1], Sv, T, 3);
  if (!nu_V_norm(T, 3)) return false;
  nu_xssd* e = newPoint(u, v, P, T, d, eIndicator, derived);
  nu_xssd* s = newPoint(u, v, P, T, d, sIndicator, derived);
  if (!e || !s) {
    if (e) nu_dal_mem(reinterpret_cast<void**>(&e), sizeof(nu_xssd));
    if (s) nu_dal_mem(reinterpret_cast<void**>(&s), sizeof(nu_xssd));
    return false;
  }
  e->next = e->prev = s;
  s->next = s->prev = e;
  nu_xss_ptseg* seg = nu_bld_xss_ptseg(header->pseg0, e, s, 0, 0, 0, 0);
  header->pseg0 = seg;
  e->spAspB = s->spAspB = reinterpret_cast<nu_spAspB*>(seg);  // the point's own segment
  out[0] = e;
  out[1] = s;
  return true;
}

// (singular roots) the branch pairs at a saddle of f.
int singularPairs(double u, double v, nu_surface* derived, nu_xss_header* header, nu_xssd** out)
{
  double f, fu, fv, fuu, fuv, fvv;
  if (nu_eval_srf_2(u, v, derived, &f, &fu, &fv, &fuu, &fuv, &fvv) < 0) return 0;
  // Branch directions solve fuu du^2 + 2 fuv du dv + fvv dv^2 = 0, the leading part of f where its
  // gradient vanishes. D is a quarter of the discriminant; below zero there is no real direction
  // and the root is isolated.
  const double D = fuv * fuv - fuu * fvv;
  if (D < 0) return 0;
  const double r = std::sqrt(D);
  double d1[2], d2[2];
  // The division needs fuu clear of zero. For f = u^2 - v^2, fuu = 2, fvv = -2 and fuv = 0 give D
  // = 4, r = 2, d1 = (-1, 1) and d2 = (1, 1).
  if (std::fabs(fuu) > NU_tol_dist) {
    d1[0] = (-r - fuv) / fuu, d1[1] = 1;
    d2[0] = (r - fuv) / fuu, d2[1] = 1;
  } else if (std::fabs(fvv) > NU_tol_dist) {
    d1[0] = 1, d1[1] = (-r - fuv) / fvv;
    d2[0] = 1, d2[1] = (r - fuv) / fvv;
  } else if (fuv > NU_tol_dist) {
    // With fuu and fvv both near zero, f behaves like fuv u v, and its branches run along the
    // parameter axes.
    d1[0] = 1, d1[1] = 0, d2[0] = 0, d2[1] = 1;
  } else if (fuv < -NU_tol_dist) {
    d1[0] = 0, d1[1] = 1, d2[0] = 1, d2[1] = 0;
  } else {
    return 0;
  }
  int made = 0;
  const double* dirs[2] = {d2, d1};
  for (int k = 0; k < 2; ++k)
    for (double sense : {1.0, -1.0}) {
      const double d[2] = {sense * dirs[k][0], sense * dirs[k][1]};
      // Pairs along d2 carry 1 and -2, pairs along d1 carry 2 and -1. nu_zero_bisp_add passes over
      // 2 and -2, so at most one member of each pair is listed in a bispan.
      const int e = k == 0 ? 1 : 2, s = k == 0 ? -2 : -1;
      if (buildPair(u, v, d, e, s, derived, header, out + 2 * made)) ++made;
    }
  return made;
}

// Null bispans are skipped, which lets callers pass bispAt results for neighbours beyond the
// border of the grid.
void offerAll(nu_xssd** pairs, int n, nu_zero_bisp* a, nu_zero_bisp* b, nu_zero_bisp* c = nullptr,
              nu_zero_bisp* d = nullptr)
{
  for (int k = 0; k < n; ++k)
    for (nu_zero_bisp* x : {a, b, c, d})
      if (x) nu_zero_bisp_add(pairs[2 * k], pairs[2 * k + 1], x);
}

nu_zero_bisp* bispAt(int iu, int iv)
{
  if (iu < 0 || iv < 0 || iu >= run.NU || iv >= run.NV) return nullptr;
  return run.bisp[iu * run.NV + iv];
}

// (corner roots) f at a corner of bispan (iu, iv): corner index 0 (umin,
// vmin), 1 (umax, vmin), 2 (umax, vmax), 3 (umin, vmax).
void cornerRoot(int iu, int iv, int corner, nu_xss_header* header)
{
  nu_zero_bisp* b = bispAt(iu, iv);
  const bool right = corner == 1 || corner == 2, top = corner >= 2;
  const double* c = controlValue(b->patch, right ? b->patch->mu : 0, top ? b->patch->mv : 0);
  // At a corner the control value is the value of f itself, so no evaluation is needed.
  if (std::fabs(c[0]) > NU_tol_dist) return;
  const double u = right ? b->umax : b->umin, v = top ? b->vmax : b->vmin;
  nu_xssd* pairs[8];
  int status = 0;
  const int n = nu_zero_ssxd_pair(u, v, b->patch, run.span[iu * run.NV + iv], pairs, header, &status);
  // For corner 2 of bispan (0, 0), cu = cv = 1, and the pairs go to (0, 0), (1, 0), (0, 1) and (1,
  // 1).
  const int cu = right ? iu + 1 : iu, cv = top ? iv + 1 : iv;  // the grid corner's upper-right bispan
  offerAll(pairs, n, bispAt(cu - 1, cv - 1), bispAt(cu, cv - 1), bispAt(cu - 1, cv), bispAt(cu, cv));
}

// A bispan handles its umax and vmax edges and the corner between them; the first column and row
// add the outer umin and vmin ones. A shared edge or corner is thus visited at most once: with NU
// = 2 and NV = 1 the corner calls number at most 2 + 1 + 1 + 2 = 6, one for each grid corner.
void gatherBispan(nu_surface* srf, nu_snode* node, int iu, int iv, nu_xss_header* header)
{
  const int at = iu * run.NV + iv;
  nu_zero_fn* fn = reinterpret_cast<nu_zero_fn*>(header->srfA);
  // The conversion below gets no span argument; the current node tells it which span to take.
  srf->node = node;
  int status = 0;
  run.span[at] = nu_srf_sp_to_Bez(srf, nullptr, &status);
  if (!run.span[at]) return;
  nu_zero_bisp* b = run.bisp[at];
  b->patch = run.derived[at] = fn->fn(run.span[at], fn->data);
  if (!b->patch) return;
  // Puts the patch on the bispan's own rectangle, so that roots can be evaluated at the surface's
  // (u, v) without conversion.
  nu_bez_set_range(b->patch, b->umin, b->umax, b->vmin, b->vmax);
  double lo, hi;
  nu_bez_value_range(b->patch, &lo, &hi);
  if (lo > NU_tol_dist || hi < -NU_tol_dist) return;
  cornerRoot(iu, iv, 2, header);
  nu_zero_edge_roots(0, b, bispAt(iu + 1, iv), run.span[at], header, &status);
  nu_zero_edge_roots(1, b, bispAt(iu, iv + 1), run.span[at], header, &status);
  if (iu == 0) {
    cornerRoot(iu, iv, 3, header);
    nu_zero_edge_roots(0, nullptr, b, run.span[at], header, &status);
    if (iv == 0) cornerRoot(iu, iv, 0, header);
  }
  if (iv == 0) {
    cornerRoot(iu, iv, 1, header);
    nu_zero_edge_roots(1, nullptr, b, run.span[at], header, &status);
  }
}

// The nodes starting the spans of non-zero length along one direction.
std::vector<int> spanSteps(const nu_surface* srf, bool u)
{
  std::vector<int> steps;
  // Knots are compared by address, which relies on nodes at one knot sharing its storage. Nodes on
  // knots a, a, a, b, c, c, c give steps 2 and 3: the earlier a nodes start no span, and the walk
  // stops at the first c.
  const double* end = u ? srf->noden->u : srf->noden->v;
  int k = 0;
  for (nu_snode* n = srf->node0; n && (u ? n->u : n->v) != end; n = u ? n->unext : n->vnext, ++k) {
    nu_snode* next = u ? n->unext : n->vnext;
    if (next && (u ? n->u != next->u : n->v != next->v)) steps.push_back(k);
  }
  return steps;
}

// Entries start null so that nu_zero_ungather can free a grid that was filled only in part.
template <class T>
T* newGrid(int n)
{
  T* g = static_cast<T*>(nu_al_mem(sizeof(T) * static_cast<std::size_t>(n)));
  if (g)
    for (int i = 0; i < n; ++i) g[i] = nullptr;
  return g;
}

template <class T>
void dropGrid(T** g, int n)
{
  if (*g) nu_dal_mem(reinterpret_cast<void**>(g), sizeof(**g) * static_cast<std::size_t>(n));
  *g = nullptr;
}

void dropList(nu_zero_ref** list)
{
  while (*list) {
    nu_zero_ref* n = *list;
    *list = n->next;
    nu_dal_mem(reinterpret_cast<void**>(&n), sizeof(nu_zero_ref));
  }
}

}  // namespace

nu_zero_run* nu_zero_state() { return &run; }

int nu_zero_gather(nu_xss_header* header)
{
  nu_zero_ungather();
  nu_surface* srf = header ? reinterpret_cast<nu_surface*>(header->srfB) : nullptr;
  if (!srf || !header->srfA || !srf->node0 || !srf->noden) return 1;
  const std::vector<int> su = spanSteps(srf, true), sv = spanSteps(srf, false);
  run.NU = static_cast<int>(su.size());
  run.NV = static_cast<int>(sv.size());
  const int n = run.NU * run.NV;
  if (n == 0) return 1;
  run.bisp = newGrid<nu_zero_bisp*>(n);
  run.derived = newGrid<nu_surface*>(n);
  run.span = newGrid<nu_surface*>(n);
  if (!run.bisp || !run.derived || !run.span) {
    nu_zero_ungather();
    return 1;
  }
  std::vector<nu_snode*> nodes(static_cast<std::size_t>(n));
  for (int iu = 0; iu < run.NU; ++iu)
    for (int iv = 0; iv < run.NV; ++iv) {
      nu_snode* node = srf->node0;
      for (int k = 0; k < su[static_cast<std::size_t>(iu)]; ++k) node = node->unext;
      for (int k = 0; k < sv[static_cast<std::size_t>(iv)]; ++k) node = node->vnext;
      // spanSteps took only nodes with a successor, so the far corner of the rectangle can be read
      // through unext and vnext.
      nu_zero_bisp* b = static_cast<nu_zero_bisp*>(nu_al_mem(sizeof(nu_zero_bisp)));
      if (!b) {
        nu_zero_ungather();
        return 1;
      }
      *b = nu_zero_bisp{*node->u, *node->v, *node->unext->u, *node->vnext->v, nullptr, nullptr};
      run.bisp[iu * run.NV + iv] = b;
      nodes[static_cast<std::size_t>(iu * run.NV + iv)] = node;
    }
  // Gathering waits until every bispan has its rectangle, because pairs found in one are also
  // offered to neighbours that have not had their turn.
  for (int iv = 0; iv < run.NV; ++iv)
    for (int iu = 0; iu < run.NU; ++iu)
      gatherBispan(srf, nodes[static_cast<std::size_t>(iu * run.NV + iv)], iu, iv, header);
  srf->node = nullptr;
  return 0;
}

// Works at any stage of gathering, since grids and entries are tested for null and n is 0 without
// a run. Only the list nodes go, not the points they name.
void nu_zero_ungather()
{
  const int n = run.NU * run.NV;
  for (int i = 0; i < n; ++i) {
    if (run.bisp && run.bisp[i]) {
      dropList(&run.bisp[i]->list);
      if (run.bisp[i]->patch) nu_db_srf(&run.bisp[i]->patch);
      nu_dal_mem(reinterpret_cast<void**>(&run.bisp[i]), sizeof(nu_zero_bisp));
    }
    if (run.span && run.span[i]) nu_db_srf(&run.span[i]);
  }
  dropGrid(&run.bisp, n);
  dropGrid(&run.derived, n);
  dropGrid(&run.span, n);
  run.NU = run.NV = 0;
}

int nu_zero_edge_roots(int u_dir, nu_zero_bisp* lower, nu_zero_bisp* upper, nu_surface* span_patch,
                       nu_xss_header* header, int* status)
{
  // The edge is read as the maximum side of lower when there is one, else as the minimum side of
  // upper.
  nu_zero_bisp* b = lower ? lower : upper;
  if (!b || !b->patch) return 0;
  const bool alongU = u_dir != 0, atMax = lower != nullptr;
  const int m = alongU ? b->patch->mu : b->patch->mv;
  if (!growScratch(m + 1)) return 0;
  edgeFunction(b->patch, alongU, atMax, false, scratchCoef);
  if (cannotVanish(scratchCoef, m + 1)) return 0;
  int result = 0;
  if (withinZero(scratchCoef, m + 1)) {
    const int pole = span_patch ? (alongU ? span_patch->polev : span_patch->poleu) : 0;
    // pole holds one bit per side, 1 for the minimum and 2 for the maximum; a set bit keeps the
    // result at 0.
    result = pole & (atMax ? 2 : 1) ? 0 : 1;
    // f is zero all along the edge, so the search moves to its difference across the edge. For f =
    // v(u - 0.5) on the unit square, edge v = 0 has differences -0.5 and 0.5, and their root u =
    // 0.5 is where the second branch crosses.
    edgeFunction(b->patch, alongU, atMax, true, scratchCoef);
    bool above = false, below = false;
    for (int i = 0; i <= m; ++i) {
      above = above || scratchCoef[i] > NU_tol_dist;
      below = below || scratchCoef[i] < -NU_tol_dist;
    }
    if (!above || !below) return 0;
  }
  const int count = nu_Bez_zero(scratchCoef, m, 0, 0, 1, 0, scratchRoots);
  const double a = alongU ? b->umin : b->vmin, e = alongU ? b->umax : b->vmax;
  const double fixed = alongU ? (atMax ? b->vmax : b->vmin) : (atMax ? b->umax : b->umin);
  for (int k = 0; k < count; ++k) {
    // Maps a root from 0..1 to the edge: 0.25 on 2..4 gives 2.5.
    const double t = a + scratchRoots[k] * (e - a);
    // Edge ends belong to cornerRoot; taking them here too would make their pairs twice.
    if (t - a < NU_tol_dist || e - t < NU_tol_dist) continue;
    nu_xssd* pairs[8];
    const double u = alongU ? t : fixed, v = alongU ? fixed : t;
    const int n = nu_zero_ssxd_pair(u, v, b->patch, span_patch, pairs, header, status);
    *status = 0;
    offerAll(pairs, n, lower, upper);
  }
  return result;
}

void nu_zero_bisp_add(nu_xssd* end, nu_xssd* start, nu_zero_bisp* bisp)
{
  if (!end || !start || !bisp) return;
  const double t = NU_tol_dist, u = end->pdA.pV[0], v = end->pdA.pV[1];
  const double du = end->pdA.dpV[0], dv = end->pdA.dpV[1];
  if (u < bisp->umin - t || u > bisp->umax + t || v < bisp->vmin - t || v > bisp->vmax + t) return;
  const bool onUmin = u - bisp->umin <= t, onUmax = bisp->umax - u <= t;
  const bool onVmin = v - bisp->vmin <= t, onVmax = bisp->vmax - v <= t;
  // On umin with du = 1 and dv = 0 the direction enters, so just the start member is listed. The
  // neighbour sees the same point on its umax, where the direction leaves, and lists the end
  // member.
  const bool enters = (onUmin && du > t) || (onUmax && du < -t) || (onVmin && dv > t) || (onVmax && dv < -t);
  const bool leaves = (onUmin && du < -t) || (onUmax && du > t) || (onVmin && dv < -t) || (onVmax && dv > t);
  for (nu_xssd* p : {end, start}) {
    // A direction along a side neither enters nor leaves, so both regular members are listed; one
    // that cuts across a corner does both, and neither is.
    if (p->s_e_i == 1 ? enters : p->s_e_i == -1 ? leaves : true) continue;
    nu_zero_ref* r = static_cast<nu_zero_ref*>(nu_al_mem(sizeof(nu_zero_ref)));
    if (!r) return;
    *r = nu_zero_ref{bisp->list, p, end, start};
    p->pdB.sing = 1;  // listed: counted when left unjoined
    bisp->list = r;
  }
}

int nu_zero_ssxd_pair(double u, double v, nu_surface* derived, nu_surface* span_patch, nu_xssd** out,
                      nu_xss_header* header, int* status)
{
  (void)span_patch;
  double f, fu, fv;
  if (nu_eval_srf_1(u, v, derived, &f, &fu, &fv) < 0) {
    *status = 1;
    return 0;
  }
  // Without a usable gradient the direction (fv, -fu) means nothing, so second derivatives take
  // over.
  if (std::fabs(fu) < NU_tol_dist && std::fabs(fv) < NU_tol_dist) return singularPairs(u, v, derived, header, out);
  // The gradient turned a quarter clockwise: f = v has fu = 0 and fv = 1, which gives (1, 0) with
  // the positive side v > 0 on its left.
  const double d[2] = {fv, -fu};
  if (!buildPair(u, v, d, 1, -1, derived, header, out)) {
    *status = 1;
    return 0;
  }
  return 1;
}
