// Samples along the boundary pieces of the face-from-boundary fit: per
// span of each piece's curve a count that follows its arc length and the
// boundary's density, never fewer than the degree (or 2).

#include "nurbs/brep/face_from_boundary_internal.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/arc_length.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One non-empty knot interval [a, b] of a curve, to be walked in k equal steps.
struct Span {
  double a, b;
  int k;
};

std::vector<Span> spans_of(nu_curve* crv, double dens)
{
  std::vector<Span> out;
  if (!crv) return out;
  for (nu_spline* bs : nu_ring::members(crv->bs0)) {
    nu_cnode* saved = bs->node;
    for (nu_cnode* p = bs->node0; p && p != bs->noden; p = p->next) {
      double a = *p->t, b = *p->next->t;
      if (!(b > a)) continue;
      // The length call is given only the spline, so the span is chosen through its current node,
      // which is put back after the loop.
      bs->node = p;
      int status = 0;
      double L = nu_len_sp(bs, 0.1, &status);
      if (status != 0 || !(L >= 0.0)) L = 1.0;
      double want = std::floor(L * dens);
      int least = std::max(bs->m, 2);
      // With density 2 a length of 3.7 gives 7 steps; with density 0.5 it gives 1, raised to 3 for
      // degree 3. The cap is applied before the cast, so a huge length cannot overflow int.
      int k = want > least ? (want < 1e6 ? static_cast<int>(want) : 1000000) : least;
      out.push_back({a, b, k});
    }
    bs->node = saved;
  }
  return out;
}

// Fills the sample block of one piece; false when memory runs out.
bool sample_piece(const nu_ffb_bnd& b, nu_ffb_piece* pc)
{
  nu_ffb_smp& s = pc->smp;
  // A piece sampled before keeps its samples (and nothing is leaked).
  if (s.pts) return true;
  s.w0 = b.w;
  s.dtol = b.dtol;
  s.atol = b.atol;
  s.frac = 1.0;
  std::vector<Span> spans = spans_of(pc->crv, b.dens);
  if (spans.empty()) return true;
  // Neighbouring spans share their end sample, hence the single extra one: spans of 7 and 3 steps
  // need 11 samples.
  long long total = 1;
  for (const Span& sp : spans) total += sp.k;
  if (total > 100000000) return false;
  int n = static_cast<int>(total);
  bool te = pc->cls == NU_TEDGE_ID;
  // Set before the allocations, so that after a failure the cleanup frees the arrays already made
  // with the right length.
  s.n = n;
  s.t = nu_al_dbl(n);
  s.w = nu_al_dbl(n);
  s.dev = nu_al_dbl(n);
  s.pts = nu_al_pnt_block(n, 3, nullptr);
  if (te) {
    s.nrm = nu_al_pnt_block(n, 3, nullptr);
    s.wn = nu_al_dbl(n);
  }
  if (!s.t || !s.w || !s.dev || !s.pts || (te && (!s.nrm || !s.wn))) return false;
  int j = 0;
  s.t[j++] = pc->crv->bs0 ? *pc->crv->bs0->node0->t : spans.front().a;
  for (const Span& sp : spans) {
    double h = (sp.b - sp.a) / sp.k;
    for (int i = 1; i < sp.k; ++i, ++j) s.t[j] = s.t[j - 1] + h;
    // The span end is stored exactly rather than reached by adding h, so rounding does not carry
    // into the next span. For [0, 1] with k = 4 the loop gives 0.25, 0.5 and 0.75, and this line
    // gives 1.
    s.t[j++] = sp.b;
  }
  for (int i = 0; i < n; ++i) {
    s.w[i] = s.w0;
    s.dev[i] = -99.0;
    nu_ffb_pc_eval(pc, s.t[i], s.pts[i], nullptr, te ? s.nrm[i] : nullptr);
    if (te) s.wn[i] = s.w0;
  }
  return true;
}

}  // namespace

// Returns the full number of spans even when cap is smaller, so a call with cap 0 asks for the
// size; null output arrays are skipped.
int nu_ffb_span_counts(nu_curve* crv, double dens, int cap, int* k, double* a, double* b)
{
  std::vector<Span> spans = spans_of(crv, dens);
  for (int i = 0; i < cap && i < static_cast<int>(spans.size()); ++i) {
    if (k) k[i] = spans[i].k;
    if (a) a[i] = spans[i].a;
    if (b) b[i] = spans[i].b;
  }
  return static_cast<int>(spans.size());
}

int nu_ffb_bnd_sample(nu_ffb* ffb)
{
  if (!ffb) return 1;
  for (int i = 0; i < ffb->nbnd; ++i) {
    nu_ffb_bnd& b = ffb->bnd[i];
    for (int p = 0; b.pcs && p < b.nobj; ++p)
      if (!sample_piece(b, &b.pcs[p])) return 1;
  }
  return 0;
}
