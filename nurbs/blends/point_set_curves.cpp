/*
 * Fits cubic curves to point clouds by moving samples of a guide curve onto the cloud. The
 * guide-curve forms check their input, wrap their local construction in a projection and hand
 * both, with the sorted constraints, to drawOnCloud, which samples, moves and fits. The forms that
 * start from through points interpolate them first and run a guide-curve form on that temporary
 * curve. Constraint points, tangents and normals are passed on as the caller's pointers, so they
 * must stay valid until the fit is done.
 */
#include "nurbs/blends/point_set_curves.h"

#include "nurbs/blends/point_set_points.h"
#include "nurbs/blends/point_set_storage.h"
#include "nurbs/blends/point_set_tree.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

namespace {

using pset_storage::Block;

// Clouds from this size get a k-d tree for the samples' gatherings: below
// it one walk costs less than building the tree.
constexpr int kTreeFrom = 2000;

// A tree of a large cloud for the duration of one construction.
struct CloudTree {
  pset_kd* tree = nullptr;
  explicit CloudTree(const nu_cp_list* set)
  {
    if (set && set->n >= kTreeFrom) tree = pset_kd_bld(set);
  }
  ~CloudTree() { pset_kd_db(&tree); }
};

// Zero and negative tolerances also end up at the default, since drawOnCloud divides by the square
// root of the result.
double defaultTol(double tol) { return tol < NU_tol_dist ? 1000 * NU_tol_dist : tol; }

bool oneSpline3d(const nu_curve* c)
{
  return c && c->dim == 3 && c->nbs == 1 && c->bs0 && c->bs0->dim == 3 && c->bs0->node0 && c->bs0->noden;
}

// The constraints of a construction, taken in the order of their
// parameters.
struct Constraints {
  int n;
  double** pts;
  double** tans;
  double** nmls;
  const double* par;
  Block<int> order;
  Constraints(int count, double** p, double** t, double** m, const double* q)
      : n(count > 0 ? count : 0), pts(p), tans(t), nmls(m), par(q), order(n)
  {
    if (!order.ok()) return;
    for (int i = 0; i < n; ++i) order[i] = i;
    // order lists indices and leaves the caller's arrays as they are; a stable sort keeps equal
    // parameters in the caller's order. Example: parameters 0.7, 0.2, 0.7 give the order 1, 0, 2.
    std::stable_sort(order.p, order.p + n, [&](int a, int b) { return par[a] < par[b]; });
  }
};

// What the sampling does with constraints and failed projections.
enum class Kind {
  Curve,  // a constraint replaces the sample it meets; failures keep the guide's point
  Edge,   // a constraint goes before the sample it meets; failures inside a span drop the sample
  Plane,  // no constraints, one template span; failures drop the sample
};

// The moved samples and the hard conditions, in chord-length parameters.
struct Samples {
  // The arrays do not grow: pts points into block, so block has to stay where it is, and cap must
  // cover the start sample, the samples of the spans and the constraints from the beginning.
  int cap;
  int n = 0, nh = 0;
  Block<double> block, par, hpar;
  Block<double*> pts, hpts, hdirs, hnmls;
  Samples(int capacity, int nhard)
      : cap(capacity), block(3 * capacity), par(capacity), hpar(nhard), pts(capacity), hpts(nhard), hdirs(nhard),
        hnmls(nhard)
  {
  }
  bool ok() const
  {
    return block.ok() && par.ok() && hpar.ok() && pts.ok() && hpts.ok() && hdirs.ok() && hnmls.ok();
  }
  // The parameter is the chord length summed so far: points (0,0,0), (3,4,0) and (3,4,12) get 0, 5
  // and 17. A point equal to its predecessor gets the same parameter again.
  void store(const double* P)
  {
    if (n >= cap) return;
    double* at = block.p + 3 * n;
    nu_V_copy(P, at, 3);
    pts[n] = at;
    par[n] = n == 0 ? 0.0 : par[n - 1] + nu_v_dist(pts[n - 1], at, 3);
    ++n;
  }
  // A constraint counts twice, as an ordinary sample and as a hard condition at the same
  // parameter, so the two demands on the fit agree.
  void storeConstraint(const Constraints& c, int i)
  {
    store(c.pts[i]);
    hpts[nh] = c.pts[i];
    hdirs[nh] = c.tans ? c.tans[i] : nullptr;
    hnmls[nh] = c.nmls ? c.nmls[i] : nullptr;
    hpar[nh] = par[n - 1];
    ++nh;
  }
};

// Moves the guide's point G (parameter t, derivative D1) onto the cloud:
// true with the moved point in out.
using Projection = std::function<bool(const double* G, const double* D1, double* out)>;

// Samples the guide, moves the samples, fits the template: 0; 3 the fit
// failed; 2 (plane sections) fewer than two samples.
int drawOnCloud(nu_curve* guide, Kind kind, const Projection& project, const Constraints& con, double tol,
                double smooth, nu_curve** out)
{
  nu_spline* bs = guide->bs0;
  auto* bsob = O(bs);
  Block<int> counts(bs->n);
  if (!counts.ok()) return 3;
  // Finer tolerances sample more densely: 0.01 gives 0.5 / 0.1 = 5 samples per unit length, so a
  // span of length 4 gets 20.
  const int spans = pset_bs_span_samples(counts.p, bs, 0.5 / std::sqrt(tol));
  if (spans < 1) return 3;
  int total = 1 + con.n;
  for (int i = 0; i < spans; ++i) total += counts[i];
  Samples s(total, con.n);
  if (!s.ok()) return 3;

  const int form = guide->form == 2 || bs->form == 2 ? 2 : bs->form == 1 ? 1 : 0;
  nu_spline* tmpl = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, kind == Kind::Plane ? 1 : spans, 0, form, 1);
  if (!tmpl) return 3;
  const double w = NU_tol_knot;
  int next = 0;  // the next waiting constraint, by parameter order
  bool startKept = true;
  // end marks the guide's start and the span ends. Where the projection fails there, an Edge falls
  // back on the guide's point, while a Plane sample is dropped. A guide point that cannot be
  // evaluated stores nothing in any kind.
  auto sampleAt = [&](double t, bool end) {
    double G[3], D1[3], P[3];
    if (nu_eval1_1(t, bsob, G, D1) < 0) return;
    if (project(G, D1, P))
      s.store(P);
    else if (kind == Kind::Curve || (kind == Kind::Edge && end))
      s.store(G);
  };
  // Stores the constraints due before the sample at t and returns true when that sample must be
  // left out. Example for Curve with samples at 0.4 and 0.5: a constraint at 0.45 is stored
  // between them, one at 0.5 takes the place of the second. Edge keeps the sample in both cases.
  auto placeBefore = [&](double t) {
    if (kind == Kind::Curve) {
      while (next < con.n && con.par[con.order[next]] < t - w) s.storeConstraint(con, con.order[next++]);
      if (next < con.n && con.par[con.order[next]] <= t + w) {
        s.storeConstraint(con, con.order[next++]);
        return true;  // the constraint replaces the sample
      }
    } else if (kind == Kind::Edge) {
      while (next < con.n && con.par[con.order[next]] < t + w) s.storeConstraint(con, con.order[next++]);
    }
    return false;
  };

  const double tFirst = *bs->node0->t;
  // A constraint at the guide's start, or before it, becomes the first sample and so gets
  // parameter 0.
  if (next < con.n && con.par[con.order[0]] < tFirst + w) {
    s.storeConstraint(con, con.order[next++]);
  } else {
    sampleAt(tFirst, true);
    startKept = s.n == 1;
  }
  nu_cnode* knot = tmpl->node0;
  *knot->t = 0.0;
  int span = 0;
  for (const nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    const double t0 = *c->t, t1 = *c->next->t;
    // Zero-length spans have no entry in counts, so they must be skipped before span advances.
    if (t1 == t0) continue;
    const int count = counts[span++];
    for (int k = 1; k <= count; ++k) {
      // t0 was already taken as the end of the span before, so samples start after it: 2 to 4 with
      // a count of 4 gives 2.5, 3, 3.5 and 4. The last one uses t1 itself, free of rounding.
      const double t = k == count ? t1 : t0 + k * (t1 - t0) / count;
      if (!placeBefore(t)) sampleAt(t, k == count);
    }
    // The template has one span for each guide span of non-zero length. Its next knot goes to the
    // chord length reached at the guide's span end, so both curves divide their course at the same
    // places.
    if (kind != Kind::Plane && s.n > 0) {
      knot = knot->next;
      *knot->t = s.par[s.n - 1];
    }
  }
  int outForm = form;
  if (kind == Kind::Plane) {
    if (s.n < 2) {
      nu_db_bs(&tmpl);
      return 2;
    }
    *tmpl->noden->t = s.par[s.n - 1];
    if (!startKept) outForm = 0;
    // For form 2 the last sample is overwritten with the first, so that the data close exactly.
    if (form == 2) nu_V_copy(s.pts[0], s.pts[s.n - 1], 3);
  }
  if (form == 2) nu_bsp_end_kn(tmpl);
  const double ang = kind == Kind::Plane ? 1.0 : 0.1;
  if (nu_bs_fit_lsq_pts_dirs_nmls(tmpl, s.n, s.pts.p, nullptr, nullptr, s.par.p, s.nh, s.hpts.p, s.hdirs.p,
                                  s.hnmls.p, s.hpar.p, tol, ang, ang, smooth) != 0) {
    nu_db_bs(&tmpl);
    return 3;
  }
  *out = nu_crv_bs(tmpl);
  // The template passes to the new curve; if no curve is made it still belongs to this function
  // and has to be freed.
  if (!*out) {
    nu_db_bs(&tmpl);
    return 3;
  }
  // A guide whose form was never computed hands on its spline's.
  (*out)->form = kind == Kind::Plane || guide->form < 0 ? outForm : guide->form;
  return 0;
}

// Checks of the guide-curve forms: 0, 1 bad input, 2 a missing constraint
// point.
int checkGuide(nu_curve* guide, int ncon, double** cpts, const double* cpar, nu_curve** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!oneSpline3d(guide)) return 1;
  if (ncon <= 0) return 0;
  if (!cpts || !cpar) return 1;
  // Parameters past the guide's end are never reached by the sampling.
  const double last = *guide->bs0->noden->t;
  // The negated comparison refuses NaN as well, which would break the ordering that the sort in
  // Constraints needs.
  for (int i = 0; i < ncon; ++i)
    if (!(cpar[i] <= last + NU_tol_knot)) return 1;
  for (int i = 0; i < ncon; ++i)
    if (!cpts[i]) return 2;
  return 0;
}

// The interpolant of the through points as a guide, and the constraints'
// parameters from the through points they equal: 0; 1 a constraint point
// missing or matching no through point; 2 the periodic interpolation
// failed; 3 the open one.
int throughGuide(const nu_cp_list* through, int closed, int ncon, double** cpts, double* cpar, nu_curve** guide)
{
  for (int i = 0; i < ncon; ++i)
    if (!cpts[i]) return 1;
  int status = 0;
  const bool ends = nu_v_dist(through->cp1->P, through->cpn->P, 3) <= NU_tol_dist;
  if (closed && ends) {
    *guide = nu_crvp_cub_intp_cpl(through, 0, &status);
    if (!*guide) return 2;
  } else {
    *guide = nu_crv_cub_intp_cpl(through, nullptr, 0, nullptr, 0, 0, &status);
    if (!*guide) return 3;
  }
  int next = 0;
  const nu_cnode* c = (*guide)->bs0->node0;
  int i = 0;
  // The interpolant's knots are walked in step with the through points. next only moves forward,
  // so constraints must follow the order of the points: for points A, B, C the constraints B, C
  // match, while C, B leaves B over and returns 1. Several constraints equal to one point share
  // its knot.
  for (const nu_cpoint* p = through->cp1; p && i < through->n && c; p = p->next, ++i, c = c->next)
    while (next < ncon && nu_v_dist(p->P, cpts[next], 3) <= NU_tol_dist) cpar[next++] = *c->t;
  if (next < ncon) {
    nu_db_crv(guide);
    return 1;
  }
  return 0;
}

bool throughOk(const nu_cp_list* through)
{
  return through && through->dim == 3 && through->n >= 2 && through->cp1 && through->cpn;
}

// The through-point frame around a guide-curve form.
int fromThrough(const nu_cp_list* through, int closed, int ncon, double** cpts,
                const std::function<int(nu_curve*, const double*)>& fromGuide)
{
  if (ncon < 0) ncon = 0;
  if (ncon > 0 && !cpts) return 1;
  Block<double> cpar(ncon);
  if (!cpar.ok()) return 1;
  nu_curve* guide = nullptr;
  const int st = throughGuide(through, closed, ncon, cpts, cpar.p, &guide);
  if (st) return st;
  const int fit = fromGuide(guide, cpar.p);
  nu_db_crv(&guide);
  // Failures of the guide-curve form collapse into 4, which keeps them apart from the codes 1 to 3
  // of throughGuide.
  return fit ? 4 : 0;
}

}  // namespace

int pset_bs_span_samples(int* counts, nu_spline* bs, double factor)
{
  return bs ? pset_bs_span_samples_min(counts, bs, factor, bs->m < 3 ? 6 : 2 * bs->m) : 0;
}

int pset_bs_span_samples_min(int* counts, nu_spline* bs, double factor, int least)
{
  if (!counts || !bs || !bs->node0 || !bs->noden) return 0;
  // nu_len_sp measures the span that bs->node points to, so the loop moves that pointer and the
  // spline gets its old one back at the end.
  nu_cnode* hint = bs->node;
  int written = 0;
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    if (*c->next->t == *c->t) continue;
    bs->node = c;
    int status = 0;
    double length = nu_len_sp(bs, 0.1, &status);
    if (status || !std::isfinite(length)) length = 1.0;
    const double raw = length * factor;
    // The limit keeps the conversion to int defined for huge lengths. Example with factor 5 and
    // least 6: length 2.5 gives 12.5, truncated to 12, while length 1 gives 5 and is raised to 6.
    const int count = raw < 1e9 ? static_cast<int>(raw) : 1000000000;
    counts[written++] = std::max(count, least);
  }
  bs->node = hint;
  return written;
}

int pset_crv_from_crv(const nu_cp_list* set, nu_curve* guide, int ncon, double** cpts, double** ctans,
                      double** cnmls, const double* cpar, double radius, double tol, double frac, double smooth,
                      nu_curve** out)
{
  if (const int st = checkGuide(guide, ncon, cpts, cpar, out)) return st;
  if (!set) return 1;
  tol = defaultTol(tol);
  if (smooth < 0) smooth = 1.0;
  Constraints con(ncon, cpts, ctans, cnmls, cpar);
  if (!con.order.ok()) return 3;
  CloudTree cloud(set);
  const Projection project = [&](const double* G, const double*, double* P) {
    double N[3];
    return pset_pt_normal_at_pt(set, G, nullptr, radius, tol, frac, P, N, cloud.tree) == 0;
  };
  return drawOnCloud(guide, Kind::Curve, project, con, tol, smooth, out);
}

int pset_crv_from_pts(const nu_cp_list* set, const nu_cp_list* through, int closed, int ncon, double** cpts,
                      double** ctans, double** cnmls, double radius, double tol, double frac, double smooth,
                      nu_curve** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!set || !throughOk(through)) return 1;
  return fromThrough(through, closed, ncon, cpts, [&](nu_curve* guide, const double* cpar) {
    return pset_crv_from_crv(set, guide, ncon, cpts, ctans, cnmls, cpar, radius, tol, frac, smooth, out);
  });
}

int pset_edge_from_crv(const pset_pair* sets, nu_curve* guide, int ncon, double** cpts, double** ctans,
                       double** cnmls, const double* cpar, const double* radii, const double* tols,
                       const double* shares, double smooth, nu_curve** out)
{
  if (const int st = checkGuide(guide, ncon, cpts, cpar, out)) return st;
  if (!sets || !sets->first || !sets->second) return 1;
  // This value is for sampling and fit; the projection below gets the caller's tols unchanged,
  // null included.
  const double tol = defaultTol(tols ? std::min(tols[0], tols[1]) : 0.0);
  if (smooth < 0) smooth = 1.0;
  Constraints con(ncon, cpts, ctans, cnmls, cpar);
  if (!con.order.ok()) return 3;
  CloudTree first(sets->first), second(sets->second);
  const pset_kd* trees[2] = {first.tree, second.tree};
  const Projection project = [&](const double* G, const double* D1, double* P) {
    double D[3];
    return pset_pt_dir_at_pt_dir(sets, G, D1, radii, tols, shares, P, D, trees) == 0;
  };
  return drawOnCloud(guide, Kind::Edge, project, con, tol, smooth, out);
}

int pset_edge_from_pts(const pset_pair* sets, const nu_cp_list* through, int closed, int ncon, double** cpts,
                       double** ctans, double** cnmls, const double* radii, const double* tols,
                       const double* shares, double smooth, nu_curve** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!sets || !sets->first || !sets->second || !throughOk(through)) return 1;
  return fromThrough(through, closed, ncon, cpts, [&](nu_curve* guide, const double* cpar) {
    return pset_edge_from_crv(sets, guide, ncon, cpts, ctans, cnmls, cpar, radii, tols, shares, smooth, out);
  });
}

int pset_crv_in_plane_from_crv(const nu_cp_list* set, const double* Q, const double* n, nu_curve* guide,
                               double radius, double tol, double frac, double smooth, nu_curve** out)
{
  if (const int st = checkGuide(guide, 0, nullptr, nullptr, out)) return st;
  if (!set || !Q || !n) return 1;
  tol = defaultTol(tol);
  if (smooth < 0) smooth = 1.0;
  const Constraints none(0, nullptr, nullptr, nullptr, nullptr);
  CloudTree cloud(set);
  const Projection project = [&](const double* G, const double*, double* P) {
    return pset_pt_dir_in_plane_at_pt_dir(set, Q, n, G, nullptr, radius, tol, frac, P, nullptr, cloud.tree) == 0;
  };
  return drawOnCloud(guide, Kind::Plane, project, none, tol, smooth, out);
}
