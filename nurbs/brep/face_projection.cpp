// Projection of a spline onto a face: the context, the samples and their
// refinement, the runs of samples inside the face and the segment list.
// The fit of one run is in face_run_fit.cpp.

#include "nurbs/brep/face_projection.h"

#include "nurbs/brep/face_projection_internal.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/cci/point_projection.h"
#include "nurbs/cci/surface_rays.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_spans.h"

#include <cmath>
#include <vector>

// Returns n + 1 strictly increasing values for n spans, so knots 0, 0, 1, 1, 3 give {0, 1, 3} and
// n = 2. The walk stops at noden, so knots past the domain stay out. The caller frees the array
// with nu_proj_free_knots and the same n.
double* nu_proj_distinct_knots(const nu_spline* bs, int* n)
{
  *n = 0;
  if (!bs || !bs->node0 || !bs->noden) return nullptr;
  std::vector<double> k{*bs->node0->t};
  for (const nu_cnode* c = bs->node0; c != bs->noden && c->next;) {
    c = c->next;
    if (*c->t > k.back()) k.push_back(*c->t);
  }
  *n = int(k.size()) - 1;
  double* out = nu_al_dbl(int(k.size()));
  for (size_t i = 0; i < k.size(); ++i) out[i] = k[i];
  return out;
}

void nu_proj_free_knots(double** kn, int n)
{
  // The block was allocated with one value more than there are spans, so n must still be the count
  // that came with the array.
  if (*kn) nu_dal_dbl(kn, n + 1);
  *kn = nullptr;
}

// The samples form a list whose next ends in null while the first sample's prev points to the
// last. Passing the first sample as before therefore appends at the end; another sample puts the
// new one directly in front of it. The caller keeps t ascending.
nu_proj_smp* nu_proj_smp_new(nu_proj_ctx& ctx, nu_proj_smp* before, double t)
{
  auto* s = static_cast<nu_proj_smp*>(nu_al_mem(sizeof(nu_proj_smp)));
  *s = nu_proj_smp{};
  s->t = t;
  for (int k = 0; k < 3; ++k) s->P[k] = s->S[k] = 999.0;
  s->u = s->v = s->s = s->dev = 999.0;
  if (!before) {
    s->prev = s;
    s->next = nullptr;
    ctx.samples = s;
    return s;
  }
  nu_proj_smp* prev = before->prev;  // the last sample when before is the first
  s->prev = prev;
  s->next = before == ctx.samples ? nullptr : before;
  prev->next = s;
  before->prev = s;
  return s;
}

namespace {

// ---- context ---------------------------------------------------------------

// One span of the degree over bs's domain, zero control points, end knots
// repeated (periodic images for a periodic bs); bs's form.
nu_spline* nu_proj_work_bs(nu_spline* bs, int degree)
{
  if (degree < 1) return nullptr;
  const double t0 = *bs->node0->t, t1 = *bs->noden->t, P = t1 - t0;
  const int form = nu_get_form_bs(bs);
  std::vector<double> knots;
  // Gives 2 * degree knots for degree + 1 control points. For degree 3 over 0..1 they are 0, 0, 0,
  // 1, 1, 1, and for form 2 they are -2, -1, 0, 1, 2, 3.
  for (int k = degree - 1; k >= 0; --k) knots.push_back(form == 2 ? t0 - k * P : t0);
  for (int k = 0; k < degree; ++k) knots.push_back(form == 2 ? t1 + k * P : t1);
  std::vector<double> points(size_t(degree + 1) * bs->dim, 0.0);
  int status = 0;
  nu_spline* w = nu_bs_array(degree, 1, knots.data(), 0, points.data(), bs->dim, 0, &status);
  if (w) nu_set_form_bs_value(w, form);
  return w;
}

// Distinct knots of a surface direction from node0 to noden.
double* surfaceKnots(const nu_surface* srf, bool u, int* n)
{
  std::vector<double> k;
  const nu_snode* c = srf->node0;
  const int steps = u ? srf->nu : srf->nv;
  for (int i = 0; c && i <= steps; ++i, c = u ? c->unext : c->vnext) {
    const double x = u ? *c->u : *c->v;
    if (k.empty() || x > k.back()) k.push_back(x);
  }
  *n = int(k.size()) - 1;
  double* out = nu_al_dbl(int(k.size()));
  for (size_t i = 0; i < k.size(); ++i) out[i] = k[i];
  return out;
}

// Closed directions wrap in the parameter-step test whether their control
// data are periodic or only closed: across the seam of either kind two
// projections are neighbours however far apart their parameters read.
int directionFlags(int form, int pole) { return (form >= 1 ? 1 : 0) | (pole << 1); }

// Returns -1 for unusable input, possibly with the context half filled; the caller runs
// nu_proj_ctx_free in that case too. A null dir selects mode 1 (projection along the surface
// normal), any other dir mode 0.
int nu_proj_ctx_init(nu_proj_ctx& ctx, nu_ob* obj, nu_spline* bs, const double* dir, int degree, int fit_mode,
                     double tol, int max_spans)
{
  const int id = nu_id_object(obj);
  if (id == NU_FACE_ID) {
    ctx.face = reinterpret_cast<nu_face*>(obj);
    ctx.srf = ctx.face->srf;
  } else if (id == NU_SURFACE_ID) {
    ctx.srf = reinterpret_cast<nu_surface*>(obj);
  }
  if (!ctx.srf || ctx.srf->dim != 3 || fit_mode < 0 || fit_mode > 2) return -1;
  if (nu_id_object(O(bs)) != NU_SPLINE_ID || bs->dim != 3 || !bs->node0 || !bs->noden) return -1;
  ctx.mode = dir ? 0 : 1;
  if (dir) {
    double v[3], w[3];
    if (!nu_V_basis_3d(dir, ctx.dir, v, w)) return -1;
  }
  ctx.obj = obj;
  ctx.bs = bs;
  ctx.fit_mode = fit_mode;
  ctx.degree = degree;
  ctx.max_spans = max_spans;
  // Mode 2 works on a copy of bs itself, so the degree passed in does not shape the work spline
  // and the caller's span limit is replaced: 4 spans in bs allow 24.
  if (fit_mode == 2) {
    ctx.work = reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
    ctx.max_spans = bs->n + 20;
  } else {
    ctx.work = nu_proj_work_bs(bs, degree);
  }
  if (!ctx.work) return -1;
  ctx.tol = tol;
  ctx.eps = std::fmin(tol, NU_tol_dist);
  // Integer division: 4 spans with m = 3 give 2 + 3 = 5 samples per span, and above 10 spans only
  // m is left. ku and kv follow the same rule.
  ctx.bs_per_span = 10 / bs->n + bs->m;
  // Limit for height over chord length, about 0.049. With the middle point above the chord's
  // centre, it is reached when the half chord leaves the chord at 0.098 radians.
  ctx.flat = std::tan(0.09817477042468103) / 2;
  ctx.ku = 10 / ctx.srf->nu + ctx.srf->mu;
  ctx.kv = 10 / ctx.srf->nv + ctx.srf->mv;
  ctx.bs_kn = nu_proj_distinct_knots(bs, &ctx.bs_nkn);
  ctx.su_kn = surfaceKnots(ctx.srf, true, &ctx.su_n);
  ctx.sv_kn = surfaceKnots(ctx.srf, false, &ctx.sv_n);
  ctx.dom[0] = *ctx.srf->node0->u;
  ctx.dom[1] = *ctx.srf->node0->v;
  ctx.dom[2] = *ctx.srf->noden->u;
  ctx.dom[3] = *ctx.srf->noden->v;
  // Bit 0 marks a closed direction. The pole code moves up one bit, and nu_proj_span_dist reads
  // bit 1 as a pole at the start and bit 2 as one at the end.
  ctx.uflags = directionFlags(ctx.srf->formu, ctx.srf->poleu);
  ctx.vflags = directionFlags(ctx.srf->formv, ctx.srf->polev);
  ctx.bs_periodic = nu_get_form_bs(bs) == 2;
  return 0;
}

void deleteSpline(nu_spline** bs)
{
  if (!*bs) return;
  nu_ob* o = O(*bs);
  nu_delete(&o);
  *bs = nullptr;
}

void nu_proj_ctx_free(nu_proj_ctx& ctx)
{
  for (nu_proj_smp* s = ctx.samples; s;) {
    // The successor has to be read before the block holding it is released.
    nu_proj_smp* next = s->next;
    void* block = s;
    nu_dal_mem(&block, sizeof(nu_proj_smp));
    s = next;
  }
  ctx.samples = nullptr;
  nu_proj_ray_caches_free(&ctx.ray_tree, &ctx.ray_line);
  nu_proj_free_knots(&ctx.bs_kn, ctx.bs_nkn);
  nu_proj_free_knots(&ctx.su_kn, ctx.su_n);
  nu_proj_free_knots(&ctx.sv_kn, ctx.sv_n);
  nu_proj_free_knots(&ctx.fit_kn, ctx.fit_nkn);
  deleteSpline(&ctx.fit);
  deleteSpline(&ctx.work);
}

// ---- projecting one sample --------------------------------------------------

bool nu_proj_smp_normal(nu_proj_ctx& ctx, nu_proj_smp* s)
{
  double uv[2] = {s->u, s->v};  // kept when the search finds nothing
  const bool ok = nu_proj_pt_normal(ctx.srf, s->P, uv, s->S);
  s->u = uv[0];
  s->v = uv[1];
  return ok;
}

// A miss leaves the sample's u and v as they were. The ray tree and line are kept in the context
// and handed to each later call, until nu_proj_ctx_free releases them.
bool nu_proj_smp_dir(nu_proj_ctx& ctx, nu_proj_smp* s)
{
  double uv[2] = {};
  if (!nu_proj_pt_dir(ctx.srf, s->P, ctx.dir, 1, ctx.eps, &ctx.ray_tree, &ctx.ray_line, uv, s->S)) return false;
  s->u = uv[0];
  s->v = uv[1];
  return true;
}

}  // namespace

// The curve point is computed once per sample, guarded by NU_PROJ_EVAL; the projection is redone
// at each call. The flags are overwritten, so earlier inside, jump and crossing marks are lost. On
// a bare surface every projection found counts as inside; on a face the classification must also
// be nonzero.
void nu_proj_smp_eval(nu_proj_ctx& ctx, nu_proj_smp* s)
{
  if (!(s->flags & NU_PROJ_EVAL)) nu_eval1_0(s->t, O(ctx.bs), s->P);
  s->flags = NU_PROJ_EVAL | NU_PROJ_TRIED;
  const bool ok = ctx.mode == 1 ? nu_proj_smp_normal(ctx, s) : nu_proj_smp_dir(ctx, s);
  if (ok && (!ctx.face || nu_q_f_uv_act(ctx.face, s->u, s->v, nullptr) != 0)) s->flags |= NU_PROJ_INSIDE;
}

namespace {

// Whether the projection line at the sample meets the surface nearly along
// its normal.
bool alongNormal(nu_proj_ctx& ctx, const nu_proj_smp* a)
{
  double N[3] = {}, w[3];
  if (nu_eval2_normal(a->u, a->v, O(ctx.srf), 1, N) < 0) return false;
  nu_V_AmB(a->P, a->S, w, 3);
  // Both sides are squared lengths: with a unit N the sine of the angle may reach about 0.0032. A
  // point lying on the surface gives a zero w and passes.
  return nu_v_xnorm2(w, N) <= 1e-5 * nu_v_len2(w, 3);
}

}  // namespace

// A jump means the projections lie over 1000 times farther apart than the curve points: 2 against
// 0.001 is one. Returns 0 for none, 1 when the run may simply be split here, 2 when the projection
// has to fail. In direction mode a jump is tolerated only if one of the two lines meets the
// surface along its normal.
int nu_proj_jump(nu_proj_ctx& ctx, nu_proj_smp* a, nu_proj_smp* b)
{
  if (nu_v_dist(a->S, b->S, 3) <= 1000 * nu_v_dist(a->P, b->P, 3)) return 0;
  a->flags |= NU_PROJ_JUMP;
  b->flags |= NU_PROJ_JUMP;
  if (ctx.mode == 1) return 1;
  return alongNormal(ctx, a) || alongNormal(ctx, b) ? 1 : 2;
}

bool nu_proj_unsplittable(const nu_proj_smp* a, const nu_proj_smp* b)
{
  // This floor on the parameter gap ends the repeated halving in the passes, for example at a kink
  // that does not get flatter.
  return std::fabs(b->t - a->t) <= NU_tol_knot;
}

namespace {

// Distance of mid from the chord's line over the chord's length.
double nu_proj_sagitta(const double* end, const double* start, const double* mid)
{
  double c[3], m[3];
  nu_V_AmB(end, start, c, 3);
  const double c2 = nu_v_len2(c, 3);
  // Compares the squared chord length. Such a short chord counts as flat, which also keeps the
  // division below away from zero.
  if (c2 < NU_tol_dist) return 0;
  nu_V_AmB(end, mid, m, 3);
  return nu_v_xnorm(m, c) / c2;
}

// Turns a parameter into span units: with knots 0, 2, 10 the value 1 gives 0.5 and 6 gives 1.5.
// Values outside the knots continue the end spans linearly, so -1 gives -0.5. Needs n >= 1 and
// strictly increasing knots.
double nu_proj_span_pos(int n, const double* kn, double x)
{
  if (x <= kn[1] || n == 1) return (x - kn[0]) / (kn[1] - kn[0]);
  if (x >= kn[n - 1]) return (x - kn[n - 1]) / (kn[n] - kn[n - 1]) + (n - 1);
  int lo = 1, hi = n - 1;  // kn[lo] <= x < kn[hi]
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (kn[mid] <= x ? lo : hi) = mid;
  }
  return lo + (x - kn[lo]) / (kn[lo + 1] - kn[lo]);
}

}  // namespace

// Distance in spans. In a closed direction, two values within a quarter span of opposite ends are
// measured across the seam: with n = 4, positions 0.1 and 3.9 are 0.2 apart, not 3.8. near_pole
// may be null; it is set when both values lie within a quarter span of the same pole.
double nu_proj_span_dist(const double* kn, int flags, int n, double a, double b, int* near_pole)
{
  const double ca = nu_proj_span_pos(n, kn, a), cb = nu_proj_span_pos(n, kn, b);
  if (near_pole) *near_pole = 0;
  if ((flags & 1) && ((ca < 0.25 && cb > n - 0.25) || (cb < 0.25 && ca > n - 0.25))) return n - std::fabs(cb - ca);
  if (near_pole)
    *near_pole = ((flags & 2) && ca < 0.25 && cb < 0.25) || ((flags & 4) && ca > n - 0.25 && cb > n - 0.25);
  return std::fabs(cb - ca);
}

namespace {

// The projected points' distance on the surface in sampling steps.
double nu_proj_uv_step(const nu_proj_ctx& ctx, const nu_proj_smp* a, const nu_proj_smp* b)
{
  int poleU = 0, poleV = 0;
  // ku turns spans into sampling steps: with ku = 6, a sixth of a span is one step.
  const double du = ctx.ku * nu_proj_span_dist(ctx.su_kn, ctx.uflags, ctx.su_n, a->u, b->u, &poleU);
  const double dv = ctx.kv * nu_proj_span_dist(ctx.sv_kn, ctx.vflags, ctx.sv_n, a->v, b->v, &poleV);
  // Near a pole one parameter can sweep far while the point hardly moves, so only the smaller step
  // counts there: 5 and 0.2 give 0.2.
  return poleU || poleV ? std::fmin(du, dv) : std::sqrt(du * du + dv * dv);
}

bool insidePair(const nu_proj_smp* s, const nu_proj_smp* e)
{
  // Testing the jump flag of s is enough to skip the jumping pair, because nu_proj_jump marks both
  // ends. The pair following the jump is skipped as well, while the pair leading up to it is still
  // refined.
  return (s->flags & NU_PROJ_INSIDE) && (e->flags & NU_PROJ_INSIDE) && !(s->flags & NU_PROJ_JUMP);
}

nu_proj_smp* insertMiddle(nu_proj_ctx& ctx, nu_proj_smp* s, nu_proj_smp* e)
{
  nu_proj_smp* m = nu_proj_smp_new(ctx, e, 0.5 * (s->t + e->t));
  nu_proj_smp_eval(ctx, m);
  return m;
}

enum { ADVANCE = 0, STAY = 1, FAIL = -1 };

// One pass from the first sample up to the one that was last when it
// began; step(s, e) tells whether to move on to e or to look at s again
// (after inserting a sample between them). Pairs too close in t to be
// split are passed over.
template <class Step>
bool samplePass(nu_proj_ctx& ctx, Step step)
{
  // Samples are inserted in front of e, so this one stays the last and the loop reaches it.
  nu_proj_smp* end = ctx.samples->prev;
  for (nu_proj_smp* s = ctx.samples; s != end;) {
    nu_proj_smp* e = s->next;
    if (nu_proj_unsplittable(s, e)) {
      s = e;
      continue;
    }
    const int r = step(s, e);
    if (r == FAIL) return false;
    if (r == ADVANCE) s = e;
  }
  return true;
}

int curveFlatness(nu_proj_ctx& ctx, nu_proj_smp* s, nu_proj_smp* e)
{
  // The middle stays in the list even when the pair is already flat, so each pair that can be
  // split gains at least one sample. With a chord of 1 and the middle 0.1 off, the pair is too
  // bent and its first half is looked at next.
  nu_proj_smp* m = insertMiddle(ctx, s, e);
  return nu_proj_sagitta(e->P, s->P, m->P) <= ctx.flat ? ADVANCE : STAY;
}

int parameterStep(nu_proj_ctx& ctx, nu_proj_smp* s, nu_proj_smp* e)
{
  if (!insidePair(s, e) || nu_proj_uv_step(ctx, s, e) <= 1) return ADVANCE;
  // Tested before splitting, since halving cannot close a real gap and would only pile up samples
  // around it.
  const int jump = nu_proj_jump(ctx, s, e);
  if (jump == 2) return FAIL;
  if (jump == 1) return ADVANCE;
  insertMiddle(ctx, s, e);
  return STAY;
}

int surfaceFlatness(nu_proj_ctx& ctx, nu_proj_smp* s, nu_proj_smp* e)
{
  if (!insidePair(s, e)) return ADVANCE;
  int jump = nu_proj_jump(ctx, s, e);
  if (jump) return jump == 2 ? FAIL : ADVANCE;
  nu_proj_smp* m = insertMiddle(ctx, s, e);
  // Looking again makes the walk step over (s, m) and then (m, e), as neither is an inside pair
  // any more. The boundary between them is located later by nu_proj_bnd_cross.
  if (!(m->flags & NU_PROJ_INSIDE)) return STAY;
  jump = nu_proj_jump(ctx, s, m);
  if (jump) return jump == 2 ? FAIL : ADVANCE;
  return nu_proj_sagitta(e->S, s->S, m->S) <= ctx.flat ? ADVANCE : STAY;
}

// Bisects towards the boundary crossing between e and its successor and
// marks the last inside probe (inserting it when it is no sample yet).
// Returns the sample after which the walk goes on, null on failure.
nu_proj_smp* nu_proj_bnd_cross(nu_proj_ctx& ctx, nu_proj_smp* e)
{
  nu_proj_smp* n = e->next;
  const bool eIn = e->flags & NU_PROJ_INSIDE, nIn = n->flags & NU_PROJ_INSIDE;
  if (eIn == nIn) return e;
  nu_proj_smp* in = eIn ? e : n;
  // A working copy outside the list. Through the bisection probeIn stays on the inside and lim on
  // the outside.
  nu_proj_smp probeIn = *in;
  double lim = (eIn ? n : e)->t;
  for (;;) {
    // Signed: with the inside end at 0.6 and the outside end at 0.5 it is -0.05, and the next
    // probe lies at 0.55.
    const double half = (lim - probeIn.t) / 2;
    if (std::fabs(half) <= NU_tol_knot) break;
    nu_proj_smp probe = probeIn;
    probe.t = probeIn.t + half;
    probe.flags = 0;
    nu_proj_smp_eval(ctx, &probe);
    if (!(probe.flags & NU_PROJ_INSIDE)) {
      lim = probe.t;
      continue;
    }
    // Jump marks set here land on the two copies, not on listed samples. A tolerated jump ends the
    // search at the last inside probe before it.
    const int jump = nu_proj_jump(ctx, &probeIn, &probe);
    if (jump == 2) return nullptr;
    if (jump == 1) break;
    probeIn = probe;
  }
  // No probe got away from the inside end, so that sample is itself the crossing; a second one at
  // nearly the same t would be useless.
  if (std::fabs(in->t - probeIn.t) < NU_tol_knot) {
    in->flags |= NU_PROJ_CROSS;
    return e;
  }
  nu_proj_smp* c = nu_proj_smp_new(ctx, n, probeIn.t);
  nu_proj_smp_eval(ctx, c);
  c->flags |= NU_PROJ_CROSS;
  return c;  // the pair (c, n) lies on one side
}

// Uniform samples per span, their projections and the refinement passes.
bool nu_proj_sample(nu_proj_ctx& ctx)
{
  nu_proj_smp_new(ctx, nullptr, ctx.bs_kn[0]);
  for (int i = 0; i < ctx.bs_nkn; ++i) {
    const double a = ctx.bs_kn[i], b = ctx.bs_kn[i + 1];
    // With a span of 2..4 and 5 samples the values are 2.4, 2.8, 3.2, 3.6 and 4. The last one
    // takes the knot itself, so rounding cannot shift it off the span's end.
    for (int j = 1; j <= ctx.bs_per_span; ++j)
      nu_proj_smp_new(ctx, ctx.samples, j == ctx.bs_per_span ? b : a + j * (b - a) / ctx.bs_per_span);
  }
  for (nu_proj_smp* s = ctx.samples; s; s = s->next) nu_proj_smp_eval(ctx, s);
  // The refinement passes run before the boundary walk because that walk notices a crossing only
  // between neighbours on different sides, and closer samples reveal more of these.
  if (!samplePass(ctx, [&](nu_proj_smp* s, nu_proj_smp* e) { return curveFlatness(ctx, s, e); })) return false;
  if (!samplePass(ctx, [&](nu_proj_smp* s, nu_proj_smp* e) { return parameterStep(ctx, s, e); })) return false;
  if (!samplePass(ctx, [&](nu_proj_smp* s, nu_proj_smp* e) { return surfaceFlatness(ctx, s, e); })) return false;
  for (nu_proj_smp* s = ctx.samples; s && s->next;) {
    s = nu_proj_bnd_cross(ctx, s);
    if (!s) return false;
    s = s->next;
  }
  return true;
}

// ---- runs and segments -------------------------------------------------------

// The next run after the current one: 0 none, 1 a run shorter than tol (or
// of one sample), 2 a longer one; ctx.first and ctx.last mark it.
int nu_proj_next_run(nu_proj_ctx& ctx)
{
  nu_proj_smp* s = ctx.last ? ctx.last->next : ctx.samples;
  while (s && !(s->flags & (NU_PROJ_INSIDE | NU_PROJ_JUMP))) s = s->next;
  if (!s) return 0;
  // A jump sample starts a run but does not join one already begun. Inside, inside, jump, jump,
  // inside gives three runs: the first two samples, the third alone, and the last two.
  ctx.first = ctx.last = s;
  while (ctx.last->next && (ctx.last->next->flags & NU_PROJ_INSIDE) && !(ctx.last->next->flags & NU_PROJ_JUMP))
    ctx.last = ctx.last->next;
  if (ctx.first == ctx.last) return 1;
  double length = 0;
  // The sum stops once it reaches tol, so it answers only whether the run is long enough and is
  // not its length.
  for (nu_proj_smp* q = ctx.first; q != ctx.last && length < ctx.tol; q = q->next) length += nu_v_dist(q->S, q->next->S, 3);
  return length < ctx.tol ? 1 : 2;
}

bool nu_proj_run_ok(const nu_proj_ctx& ctx)
{
  // In a run from nu_proj_next_run only the first sample can carry the jump flag. Such a run is
  // not fitted, and the result gets bit 1.
  for (const nu_proj_smp* q = ctx.first;; q = q->next) {
    if (q->flags & NU_PROJ_JUMP) return false;
    if (q == ctx.last) return true;
  }
}

void nu_proj_add_seg(nu_proj_ctx& ctx)
{
  auto* seg = static_cast<nu_proj_seg*>(nu_al_mem(sizeof(nu_proj_seg)));
  *seg = nu_proj_seg{};
  // The segment takes over the fitted spline, and clearing ctx.fit keeps nu_proj_ctx_free from
  // deleting it. Without a fit the run becomes a point halfway between its end projections and
  // uses up no spans.
  if (ctx.fit) {
    seg->crv = ctx.fit;
    seg->dev = ctx.max_dev;
    ctx.spans_used += ctx.fit->n;
    ctx.fit = nullptr;
  } else {
    nu_V_mid(ctx.first->S, ctx.last->S, seg->pt, 3);
  }
  if (ctx.seg_tail) ctx.seg_tail->next = seg;
  else ctx.seg_head = seg;
  ctx.seg_tail = seg;
}

// Fits the current run and appends it: false when the fit fails.
bool fitRun(nu_proj_ctx& ctx)
{
  // Each round fits, moves the parameters, measures the deviation and lets nu_proj_refine decide:
  // 0 accepts, a negative value fails, anything else asks for another round.
  if (nu_proj_fit_setup(ctx) != 0) return false;
  for (;;) {
    if (nu_proj_fit(ctx) != 0) return false;
    nu_proj_reparam(ctx);
    nu_proj_fit_dev(ctx);
    const int r = nu_proj_refine(ctx);
    if (r < 0) return false;
    if (r == 0) break;
  }
  // These knots belong to this run alone. They go before the count is reset, because the count
  // gives the block's size.
  nu_proj_free_knots(&ctx.fit_kn, ctx.fit_nkn);
  ctx.fit_nkn = 0;
  nu_proj_add_seg(ctx);
  return true;
}

}  // namespace

// Returns -1 for bad input, with *segs untouched, and -2 when sampling or a fit fails, with *segs
// null. Otherwise it returns a sum of bits: 1 a run left out because of a jump, 2 runs left over
// when the spans were used up, 4 a short run stored as a point. *max_dev is written only on
// success.
int nu_proj_bs_face(nu_ob* face_or_surface, nu_spline* bs, double* dir, int degree, int fit_mode, double tol,
                    int max_spans, nu_proj_seg** segs, double* max_dev)
{
  if (!face_or_surface || !bs || !segs) return -1;
  nu_proj_ctx ctx;
  if (nu_proj_ctx_init(ctx, face_or_surface, bs, dir, degree, fit_mode, tol, max_spans) != 0) {
    nu_proj_ctx_free(ctx);
    return -1;
  }
  bool ok = nu_proj_sample(ctx);
  while (ok && ctx.spans_used < ctx.max_spans) {
    const int run = nu_proj_next_run(ctx);
    if (run == 0) break;
    if (run == 1) {
      nu_proj_add_seg(ctx);
      ctx.result |= 4;
    } else if (!nu_proj_run_ok(ctx)) {
      ctx.result |= 1;
    } else {
      ok = fitRun(ctx);
    }
  }
  // Asking for one more run tells whether the span limit really cut something off or the curve
  // just ended there.
  if (ok && ctx.spans_used >= ctx.max_spans && nu_proj_next_run(ctx) != 0) ctx.result |= 2;
  nu_proj_seg* list = ctx.seg_head;
  ctx.seg_head = ctx.seg_tail = nullptr;
  nu_proj_ctx_free(ctx);
  if (!ok) {
    // Segments finished before the failure are dropped too, so the caller does not get a partial
    // list.
    nu_delete_proj_seg_list(&list);
    *segs = nullptr;
    return -2;
  }
  double worst = 0;
  for (const nu_proj_seg* s = list; s; s = s->next) worst = std::fmax(worst, s->dev);
  *segs = list;
  if (max_dev) *max_dev = worst;
  return ctx.result;
}

// Deletes the splines along with their segments, so a caller who wants to keep a curve must first
// take it out and null crv. A null argument or an empty list is accepted.
int nu_delete_proj_seg_list(nu_proj_seg** segs)
{
  if (!segs) return 0;
  for (nu_proj_seg* s = *segs; s;) {
    nu_proj_seg* next = s->next;
    deleteSpline(&s->crv);
    void* block = s;
    nu_dal_mem(&block, sizeof(nu_proj_seg));
    s = next;
  }
  *segs = nullptr;
  return 0;
}
