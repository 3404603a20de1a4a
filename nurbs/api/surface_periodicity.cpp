#include "nurbs/api/surface_periodicity.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One direction of a surface: along_u names the direction tested.
struct Direction {
  bool u;
  int degree(const nu_surface* s) const { return u ? s->mu : s->mv; }
  int spans(const nu_surface* s) const { return u ? s->nu : s->nv; }
  nu_snode* step(nu_snode* n, int k) const
  {
    for (int i = 0; i < k && n; ++i) n = nu_snode_next(n, u);
    for (int i = 0; i > k && n; --i) n = nu_snode_prev(n, u);
    return n;
  }
  double* knot(const nu_snode* n) const { return nu_snode_knot(n, u); }
  nu_snode* across(const nu_snode* n) const { return nu_snode_next(n, !u); }
  int& form(nu_surface* s) const { return u ? s->formu : s->formv; }
  bool clamped(const nu_surface* s) const { return (u ? nu_q_srf_mek_u(s) : nu_q_srf_mek_v(s)) != 0; }
};

// The outcome of one comparison: within the kernel tolerance, only within
// the caller's, or beyond it.
enum class Fit { Exact, Near, Apart };

Fit judge(double deviation, double kernel_tol, double tol)
{
  if (deviation <= kernel_tol) return Fit::Exact;
  return deviation < tol ? Fit::Near : Fit::Apart;
}

// Compares the knot spacings after node0 with those after noden (forward)
// or before them; with repair the noden side takes node0's spacing.
bool spacingsRepeat(nu_surface* S, const Direction& d, double tol, bool repair, bool forward, bool& near)
{
  const int sign = forward ? 1 : -1;
  for (int k = 0; k + 2 <= d.degree(S); ++k) {
    nu_snode *a0 = d.step(S->node0, sign * k), *a1 = d.step(S->node0, sign * (k + 1));
    nu_snode *b0 = d.step(S->noden, sign * k), *b1 = d.step(S->noden, sign * (k + 1));
    if (!a0 || !a1 || !b0 || !b1) return false;
    const double ia = *d.knot(a1) - *d.knot(a0), ib = *d.knot(b1) - *d.knot(b0);
    const Fit fit = judge(std::fabs(ia - ib), NU_tol_knot, tol);
    if (fit == Fit::Apart) return false;
    if (fit == Fit::Exact) continue;
    near = true;
    if (!repair) continue;
    if (forward) {
      *d.knot(b1) = *d.knot(b0) + ia;
    } else {
      *d.knot(a1) = *d.knot(b1) + (*d.knot(a0) - *d.knot(b0));
    }
  }
  return true;
}

// Compares the first m control points of every line with those n spans
// later; with repair the later ones take the earlier values.
bool pointsRepeat(nu_surface* S, const Direction& d, double tol, bool repair, bool& near)
{
  const int width = nu_srf_width(S);
  for (nu_snode* line = S->node0; line; line = d.across(line)) {
    nu_snode* a = line;
    nu_snode* b = d.step(line, d.spans(S));
    for (int k = 0; k < d.degree(S); ++k, a = d.step(a, 1), b = d.step(b, 1)) {
      if (!a || !b || !a->Pw || !b->Pw) return false;
      const Fit fit = judge(nu_v_dist(a->Pw, b->Pw, S->dim), NU_tol_dist, tol);
      if (fit == Fit::Apart) return false;
      if (fit == Fit::Exact) continue;
      near = true;
      if (repair) std::memcpy(b->Pw, a->Pw, sizeof(double) * static_cast<std::size_t>(width));
    }
  }
  return true;
}

// One pass of the three checks; with repair every near value is mended.
int periodicPass(nu_surface* S, double tol, bool repair, const Direction& d)
{
  bool near = false;
  if (!spacingsRepeat(S, d, tol, repair, true, near) || !spacingsRepeat(S, d, tol, repair, false, near) ||
      !pointsRepeat(S, d, tol, repair, near))
    return 0;
  return near ? 2 : 1;
}

// The surface is judged first and mended only when the whole test passed,
// so a surface found not periodic is never half repaired.
int periodic(nu_surface* S, double tol, int repair, const Direction& d)
{
  if (!S || !S->node0 || !S->noden) return 0;
  const int found = periodicPass(S, tol, false, d);
  if (found == 2 && repair) {
    periodicPass(S, tol, true, d);
    nu_boxdel(O(S));
  }
  return found;
}

// The control points of the min and the max edge across the direction.
void edgeLines(nu_surface* S, const Direction& d, std::vector<double*>& lo, std::vector<double*>& hi)
{
  nu_snode* last = S->node0;
  while (nu_snode_next(last, d.u)) last = nu_snode_next(last, d.u);
  for (nu_snode* n = S->node0; n && n->Pw; n = d.across(n)) lo.push_back(n->Pw);
  for (nu_snode* n = last; n && n->Pw; n = d.across(n)) hi.push_back(n->Pw);
}

// Whether the min and max edges of the direction coincide: 1 within
// NU_tol_dist, 2 within tol, 0 apart; -1 not clamped; -2 rational edge
// weights not proportional.
int closure(nu_surface* S, double tol, const Direction& d)
{
  if (!d.clamped(S)) return -1;
  std::vector<double*> lo, hi;
  edgeLines(S, d, lo, hi);
  if (lo.empty() || lo.size() != hi.size()) return 0;
  const int dim = S->dim;
  if (nu_srf_rational(S)) {
    const double a = lo[0][dim], b = hi[0][dim];
    for (std::size_t k = 0; k < lo.size(); ++k)
      if (std::fabs(b * lo[k][dim] - a * hi[k][dim]) > 2.0 * a * b * NU_tol_dist2) return -2;
  }
  bool near = false;
  for (std::size_t k = 0; k < lo.size(); ++k) {
    const Fit fit = judge(nu_v_dist(lo[k], hi[k], dim), NU_tol_dist, tol);
    if (fit == Fit::Apart) return 0;
    near |= fit == Fit::Near;
  }
  return near ? 2 : 1;
}

int forceForm(nu_surface* S, double tol, int form, const Direction& d)
{
  if (!S || S->dim > 3) return -1;
  if (form == 0) {
    d.form(S) = 0;
  } else if (form == 1) {
    if (periodic(S, tol, 0, d) != 0) return -2;
    const int c = closure(S, tol, d);
    if (c == 0) return -2;
    if (c < 0) return -3;
    if (c == 2) {
      std::vector<double*> lo, hi;
      edgeLines(S, d, lo, hi);
      for (std::size_t k = 0; k < lo.size(); ++k)
        if (nu_v_dist(lo[k], hi[k], S->dim) > NU_tol_dist)
          std::memcpy(hi[k], lo[k], sizeof(double) * static_cast<std::size_t>(nu_srf_width(S)));
      nu_boxdel(O(S));
    }
    d.form(S) = 1;
  } else if (form == 2) {
    const int p = periodic(S, tol, 0, d);
    if (p == 0) return -4;
    if (p == 2) periodic(S, tol, 1, d);
    d.form(S) = 2;
  }
  return 0;
}

}  // namespace

int NUI_isSurfacePeriodicU(nu_surface* S, double tol, int repair) { return periodic(S, tol, repair, Direction{true}); }
int NUI_isSurfacePeriodicV(nu_surface* S, double tol, int repair) { return periodic(S, tol, repair, Direction{false}); }
int NUI_forceSurfaceFormU(nu_surface* S, double tol, int form) { return forceForm(S, tol, form, Direction{true}); }
int NUI_forceSurfaceFormV(nu_surface* S, double tol, int form) { return forceForm(S, tol, form, Direction{false}); }
