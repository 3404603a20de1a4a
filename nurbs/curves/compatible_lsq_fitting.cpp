// Compatible fitting: every output is fitted by the refining least-squares
// fit in turn; the knots one fit adds are handed to all other outputs, and
// the outputs fitted before the last such change are fitted once more on
// the shared knots.
#include "nurbs/curves/compatible_lsq_fitting.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/spline_planes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kAngle = 0.1;
constexpr double kSmooth = 0.001;
constexpr double kOneDegree = 0.01745;

// The tolerance the fits work to: at least 1000 NU_tol_dist when below
// NU_tol_dist.
double effective(double tol) { return tol < NU_tol_dist ? 1000.0 * NU_tol_dist : tol; }

// Samples per unit length.
double densityFor(double tol) { return tol > 1.0 ? 5.0 : 0.5 / std::sqrt(tol); }

// The number of samples of the span starting at bs's current node: its arc
// length times the density, between base and cap times base.
int samplesOfSpan(nu_spline* bs, double density, int cap)
{
  const int base = bs->m > 2 ? 2 * bs->m : 6;
  int status = 0;
  double length = nu_len_sp(bs, 0.1, &status);
  if (status != 0 || !std::isfinite(length)) length = 1.0;
  const double k = std::floor(length * density);
  if (k < base) return base;
  return k <= cap * base ? static_cast<int>(k) : cap * base;
}

// The spans of non-zero length: their start nodes.
std::vector<nu_cnode*> spansOf(const nu_spline* bs)
{
  std::vector<nu_cnode*> spans;
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next)
    if (c->next && c->t != c->next->t && *c->next->t > *c->t) spans.push_back(c);
  return spans;
}

// Points with optional directions and normals at parameters, stored flat
// (dim doubles each) with pointer views made by bind().
struct Rows {
  std::vector<double> points, directions, normals, par;
  std::vector<bool> hasDirection, hasNormal;
  std::vector<double*> pts, dirs, nmls;

  int count() const { return static_cast<int>(par.size()); }
  void add(int dim, const double* P, double t, const double* D, const double* N)
  {
    auto push = [dim](std::vector<double>& flat, const double* v) {
      if (v) flat.insert(flat.end(), v, v + dim);
      else flat.insert(flat.end(), static_cast<std::size_t>(dim), 0.0);
    };
    push(points, P);
    push(directions, D);
    push(normals, N);
    hasDirection.push_back(D != nullptr);
    hasNormal.push_back(N != nullptr);
    par.push_back(t);
  }
  void bind(int dim)
  {
    auto view = [dim](std::vector<double>& flat, const std::vector<bool>* present, std::vector<double*>& out) {
      out.clear();
      for (std::size_t i = 0; i * static_cast<std::size_t>(dim) < flat.size(); ++i)
        out.push_back(!present || (*present)[i] ? &flat[i * static_cast<std::size_t>(dim)] : nullptr);
    };
    view(points, nullptr, pts);
    view(directions, &hasDirection, dirs);
    view(normals, &hasNormal, nmls);
  }
  // The direction (normal) views when any row has one, else null.
  double** directionViews() { return std::find(hasDirection.begin(), hasDirection.end(), true) != hasDirection.end() ? dirs.data() : nullptr; }
  double** normalViews() { return std::find(hasNormal.begin(), hasNormal.end(), true) != hasNormal.end() ? nmls.data() : nullptr; }
};

// The data of one output's fit: soft samples and hard conditions.
struct FitData {
  int dim = 0;
  Rows soft, hard;
  double length = 0.0;  // total chord length of the samples

  int count() const { return soft.count(); }
  void addPoint(const double* P, double t, const double* D = nullptr, const double* N = nullptr)
  {
    soft.add(dim, P, t, D, N);
  }
  void addHard(const double* P, double t, const double* D, const double* N) { hard.add(dim, P, t, D, N); }
  // Parameters: cumulative chord lengths over their total (at least
  // NU_tol_dist), the last exactly 1.
  void chordParameters()
  {
    const int n = count();
    std::vector<double>& par = soft.par;
    const std::vector<double>& points = soft.points;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        double d2 = 0.0;
        for (int k = 0; k < dim; ++k) {
          const double d = points[static_cast<std::size_t>(i * dim + k)] - points[static_cast<std::size_t>((i - 1) * dim + k)];
          d2 += d * d;
        }
        sum += std::sqrt(d2);
      }
      par[static_cast<std::size_t>(i)] = sum;
    }
    length = std::max(sum, NU_tol_dist);
    for (double& p : par) p /= length;
    if (n > 0) par.back() = 1.0;
  }
};

// Samples a spline: its start, then per span of non-zero length the counted
// points at equal parameter steps (the last at the span's end); hard data
// its end points and unit tangents (from the left at the end) at the
// parameters t0, t1 given (the own domain when ownParameters).
bool sampleSpline(nu_spline* bs, double tol, bool ownParameters, FitData& d)
{
  d.dim = bs->dim;
  const double density = densityFor(tol);
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  std::vector<double> P(static_cast<std::size_t>(d.dim)), T0(P), T1(P);
  if (nu_eval1_0tk(t0, O(bs), 1, P.data(), T0.data(), nullptr) < 0) return false;
  d.addPoint(P.data(), t0);
  d.addHard(P.data(), ownParameters ? t0 : 0.0, T0.data(), nullptr);
  for (nu_cnode* c : spansOf(bs)) {
    bs->node = c;
    const int k = samplesOfSpan(bs, density, 10);
    const double a = *c->t, b = *c->next->t;
    for (int j = 1; j <= k; ++j) {
      const double t = j == k ? b : a + (b - a) * j / k;
      bs->node = c;
      if (nu_eval_span_0(t, bs, P.data()) < 0) return false;
      d.addPoint(P.data(), t);
    }
  }
  if (nu_eval1_0tk(tn, O(bs), -1, P.data(), T1.data(), nullptr) < 0) return false;
  d.addHard(P.data(), ownParameters ? tn : 1.0, T1.data(), nullptr);
  const std::vector<double> own = d.soft.par;
  d.chordParameters();
  if (ownParameters) d.soft.par = own;  // the chord length still counts for the mean
  return true;
}

bool periodicSpline(nu_spline* bs) { return nu_q_bsp(bs, NU_tol_knot, NU_tol_dist) == 2; }

// An output given as a template has control points the fit overwrites (a
// new one's are not even set): whether it is periodic is its form, worked
// out from its data only when unknown.
bool periodicTemplate(nu_spline* bs) { return nu_get_form_bs(bs) == 2; }

// The two passes of the common scheme over the outputs.
struct Scheme {
  double tol, angdir = kAngle, angnml = kAngle;
  bool refineInSecondPass = false;
  int firstPassFailure = 3, secondPassFailure = 4;
};

// Gives every output but the i-th the knots of the i-th (and back).
void shareKnots(nu_spline** outs, int a, int i)
{
  for (int j = 0; j < a; ++j)
    if (j != i) nu_bs_kn_refine_eps(outs[j], outs[i], NU_tol_knot);
}

bool fitOne(FitData& d, nu_spline* out, bool periodic, const Scheme& s)
{
  d.soft.bind(d.dim);
  d.hard.bind(d.dim);
  // A periodic output keeps only the start point and start direction.
  const int nhard = periodic ? std::min(1, d.hard.count()) : d.hard.count();
  return nu_bs_fit_lsq_pts_dirs_nmls(out, d.count(), d.soft.pts.data(), d.soft.directionViews(), d.soft.normalViews(),
                                     d.soft.par.data(), nhard, nhard ? d.hard.pts.data() : nullptr,
                                     nhard ? d.hard.dirs.data() : nullptr, nhard ? d.hard.nmls.data() : nullptr,
                                     nhard ? d.hard.par.data() : nullptr, s.tol, s.angdir, s.angnml, kSmooth) == 0;
}

int runPasses(std::vector<FitData>& data, nu_spline** outs, const std::vector<bool>& periodic, const Scheme& s)
{
  const int a = static_cast<int>(data.size());
  int spans = outs[0]->n, changed = -1;
  for (int i = 0; i < a; ++i) {
    if (nu_check_abort() != 0 || !fitOne(data[static_cast<std::size_t>(i)], outs[i], periodic[static_cast<std::size_t>(i)], s))
      return s.firstPassFailure;
    if (outs[i]->n != spans) {
      shareKnots(outs, a, i);
      spans = outs[i]->n;
      changed = i;
    }
  }
  int changes = 0;
  for (int i = 0; i < changed; ++i) {
    if (nu_check_abort() != 0 || !fitOne(data[static_cast<std::size_t>(i)], outs[i], periodic[static_cast<std::size_t>(i)], s))
      return s.secondPassFailure;
    if (outs[i]->n != spans) {
      if (!s.refineInSecondPass) return s.secondPassFailure;
      shareKnots(outs, a, i);
      spans = outs[i]->n;
      if (++changes == 2) break;
    }
  }
  return 0;
}

// Every output onto [0, mean chord length of the data].
void ontoMeanLength(const std::vector<FitData>& data, nu_spline** outs)
{
  double sum = 0.0;
  for (const FitData& d : data) sum += std::max(d.length, NU_tol_dist);
  const double mean = sum / static_cast<double>(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) nu_bs_chv_ln(outs[i], 0.0, mean);
}

// Caller-given outputs: all present and compatible with the first.
int checkGiven(int a, nu_spline** outs)
{
  for (int i = 0; i < a; ++i) {
    if (!outs[i] || !outs[i]->node0 || !outs[i]->noden) return 2;
    if (i > 0 && !nu_q_bs2_compat(outs[0], outs[i])) return 2;
  }
  return 0;
}

// Outputs for the fitting operations that build them when none are given:
// 0 ready (*built tells whether they were built), or the status.
int prepareOutputs(int a, nu_spline** outs, int dim, int degree, bool allPeriodic, bool* built)
{
  *built = false;
  int given = 0;
  for (int i = 0; i < a; ++i) given += outs[i] ? 1 : 0;
  if (given == a) {
    if (const int st = checkGiven(a, outs)) return st;
    for (int i = 0; i < a; ++i) nu_bs_chv_ln01(outs[i]);
    return 0;
  }
  if (given != 0) return 2;
  const int spans = allPeriodic ? std::max(degree + 1, 4) : 1;
  for (int i = 0; i < a; ++i) {
    nu_spline* out = nu_bld_bs_kn(dim, nullptr, nullptr, 0, degree, spans, 0, allPeriodic ? 2 : 0, 1);
    // Control points round a circle (repeating for a periodic output), so
    // that knot insertion before the first fit sees the periodic form.
    int k = 0;
    for (nu_cnode* c = out->node0; c; c = c->next, ++k) {
      const double angle = 2.0 * M_PI * (k % spans) / spans;
      std::fill(c->Pw, c->Pw + dim, 0.0);
      c->Pw[0] = std::cos(angle);
      if (dim > 1) c->Pw[1] = std::sin(angle);
    }
    nu_bs_chv_ln(out, 0.0, 1.0);
    outs[i] = out;
  }
  *built = true;
  return 0;
}

void destroyOutputs(int a, nu_spline** outs)
{
  for (int i = 0; i < a; ++i)
    if (outs[i]) nu_db_bs(&outs[i]);
}

std::vector<bool> periodicFlags(int a, nu_spline** outs)
{
  std::vector<bool> flags;
  for (int i = 0; i < a; ++i) flags.push_back(periodicSpline(outs[i]));
  return flags;
}

// Fits with the building rule of the spline and tedge operations: outputs
// built here are destroyed when the passes fail.
int fitBuilt(std::vector<FitData>& data, nu_spline** outs, bool built, const Scheme& s)
{
  const int a = static_cast<int>(data.size());
  const int st = runPasses(data, outs, periodicFlags(a, outs), s);
  if (st != 0) {
    if (built) destroyOutputs(a, outs);
    return st;
  }
  ontoMeanLength(data, outs);
  return 0;
}

// The data of a point set at chord-length parameters.
FitData pointSet(int dim, int n, double** pts, double** dirs, double** nmls)
{
  FitData d;
  d.dim = dim;
  for (int k = 0; k < n; ++k)
    d.addPoint(pts[k], 0.0, dirs ? dirs[k] : nullptr, nmls ? nmls[k] : nullptr);
  d.chordParameters();
  return d;
}

// Point-set operations: every set of at least two points with its output,
// the outputs compatible.
int checkPointSets(int a, const int* npts, double*** pts, nu_spline** outs)
{
  if (a < 1 || !npts || !pts || !outs) return 1;
  for (int i = 0; i < a; ++i)
    if (npts[i] < 2 || !pts[i] || !outs[i]) return 1;
  return checkGiven(a, outs);
}

// The outputs onto [0, 1], fitted, then onto [0, mean chord length].
int fitPointSets(std::vector<FitData>& data, nu_spline** outs, const std::vector<bool>& periodic, const Scheme& s)
{
  for (std::size_t i = 0; i < data.size(); ++i) nu_bs_chv_ln01(outs[i]);
  const int st = runPasses(data, outs, periodic, s);
  if (st == 0) ontoMeanLength(data, outs);
  return st;
}

// Samples of a tedge's surface image: see nu_bs_pair_cmp_lsq_fit_te.
bool sampleTedge(nu_tedge* te, bool first, double tol, FitData& d)
{
  nu_ob* edge = nu_edge_of_te(te);
  nu_face* face = nu_face_of_te(te);
  nu_surface* srf = face ? nu_srf_of_face(face) : nullptr;
  nu_ob* pedge = nu_pedge_of_te(te);
  if (!edge || edge->id != NU_CURVE_ID || !srf || !pedge || srf->dim != 3) return false;
  nu_curve* copy = nu_crv_copy(reinterpret_cast<nu_curve*>(edge), nullptr);
  if (!copy) return false;
  const int reversed = first ? (te->revedge == face->flipnorm) : (te->revedge != face->flipnorm);
  if (reversed) nu_crv_rev_dir(copy);
  const double sign = reversed != te->revedge ? -1.0 : 1.0;
  d.dim = 3;
  const double density = densityFor(tol);
  double dom[2] = {0.0, 0.0};
  bool ok = nu_dom_def_crv(copy, dom) == 0;
  double P[3], T0[3], T1[3], uv[2];
  ok = ok && nu_eval1_0tk(dom[0], O(copy), 1, P, T0, nullptr) >= 0;
  if (ok) {
    d.addPoint(P, 0.0);
    d.addHard(P, 0.0, T0, nullptr);
  }
  for (nu_spline* bs : nu_ring::members(copy->bs0)) {
    for (nu_cnode* c : ok ? spansOf(bs) : std::vector<nu_cnode*>{}) {
      bs->node = c;
      const int k = samplesOfSpan(bs, density, 10);
      const double a = *c->t, b = *c->next->t;
      for (int j = 1; ok && j <= k; ++j) {
        const double t = j == k ? b : a + (b - a) * j / k;
        ok = nu_eval1_0(sign * t, pedge, uv) >= 0 && nu_eval2_0(uv[0], uv[1], O(srf), P) >= 0;
        if (ok) d.addPoint(P, 0.0);
      }
    }
  }
  ok = ok && nu_eval1_0tk(dom[1], O(copy), -1, P, T1, nullptr) >= 0;
  if (ok) d.addHard(P, 1.0, T1, nullptr);
  nu_db_crv(&copy);
  if (ok) d.chordParameters();
  return ok;
}

// Similar splines: the knot values from node0 to noden.
std::vector<double> knotValues(const nu_spline* bs)
{
  std::vector<double> k;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    k.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return k;
}

// Every knot of the domain simple (one node per distinct knot).
bool simpleKnots(const nu_spline* bs)
{
  for (const nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next)
    if (!c->next || c->t == c->next->t || !(*c->next->t > *c->t)) return false;
  return true;
}

// Writes the averaged knots into a copy of the same node structure; a
// periodic copy's outer knots continue the spacing periodically, an open
// copy's unshared outer knots move with the domain ends.
void setAveragedKnots(nu_spline* Q, const std::vector<double>& avg, bool periodic)
{
  const double oldStart = *Q->node0->t, oldEnd = *Q->noden->t;
  int i = 0;
  for (nu_cnode* c = Q->node0; c; c = c->next, ++i) {
    *c->t = avg[static_cast<std::size_t>(i)];
    if (c == Q->noden) break;
  }
  const int d = static_cast<int>(avg.size()) - 1;
  nu_cnode* back = Q->node0->prev;
  nu_cnode* image = Q->noden;
  for (; back; back = back->prev, image = image->prev) {
    if (back->t == back->next->t) continue;  // a clamped run shares node0's knot
    *back->t = periodic ? *back->next->t - (*image->t - *image->prev->t) : *back->t + (avg[0] - oldStart);
  }
  nu_cnode* ahead = Q->noden->next;
  image = Q->node0;
  for (; ahead; ahead = ahead->next, image = image->next) {
    if (ahead->t == ahead->prev->t) continue;
    *ahead->t = periodic ? *ahead->prev->t + (*image->next->t - *image->t) : *ahead->t + (avg[static_cast<std::size_t>(d)] - oldEnd);
  }
  Q->form = periodic ? 2 : -2;
}

void copyPoints(const nu_spline* from, nu_spline* to)
{
  const int width = nu_bs_width(from);
  for (const nu_cnode *c = from->node0, *q = to->node0; c && q; c = c->next, q = q->next)
    std::copy(c->Pw, c->Pw + width, q->Pw);
}

// The node index from node0 of the node whose knot is within NU_tol_knot of
// u (its run's last node), or -1.
int indexOfKnot(const nu_spline* bs, double u)
{
  int i = 0;
  for (const nu_cnode* c = bs->node0; c; c = c->next, ++i) {
    if (std::fabs(*c->t - u) <= NU_tol_knot && !(c->next && c->next->t == c->t)) return i;
    if (c == bs->noden) break;
  }
  return -1;
}

// Halves the span starting at node index i of both splines (equal node
// structures): 2 insertions, or 0 when the span is empty.
void halveSpan(nu_spline* Q, nu_spline* R, int i)
{
  nu_cnode* q = nu_bs_node_at(Q, i);
  nu_cnode* r = nu_bs_node_at(R, i);
  if (!q || !r || !q->next || !r->next || !(*q->next->t > *q->t) || !(*r->next->t > *r->t)) return;
  const double uq = 0.5 * (*q->t + *q->next->t), ur = 0.5 * (*r->t + *r->next->t);
  nu_bs_add_kn(uq, 1, Q);
  nu_bs_add_kn(ur, 1, R);
}

double distance(const double* P, const double* Q, int dim)
{
  double s = 0.0;
  for (int k = 0; k < dim; ++k) s += (P[k] - Q[k]) * (P[k] - Q[k]);
  return std::sqrt(s);
}

// The largest distance between I's points at its own knots (indices from
// first to last) and Q's points at the averaged ones.
double knotDeviation(nu_spline* I, const std::vector<double>& own, nu_spline* Q, const std::vector<double>& avg,
                     std::size_t first, std::size_t last)
{
  std::vector<double> P(static_cast<std::size_t>(I->dim)), R(P);
  double worst = 0.0;
  for (std::size_t k = first; k <= last && k < own.size(); ++k) {
    nu_eval_bs_0(own[k], I, P.data());
    nu_eval_bs_0(avg[k], Q, R.data());
    worst = std::max(worst, distance(P.data(), R.data(), I->dim));
  }
  return worst;
}

// Q moved onto the averaged knots and corrected towards its input I: 2 the
// shape holds and the knot points stay within t2; 1 it holds otherwise; 0
// the span limit came first; -1 failure (Q destroyed).
class SimilarFit {
public:
  SimilarFit(nu_spline* I, const std::vector<double>& avg, bool periodic, double tol, double tol2)
      : I_(I), avg_(avg), own_(knotValues(I)), periodic_(periodic), dim_(I->dim)
  {
    t_ = effective(tol);
    t2_ = tol2 < NU_tol_dist ? 0.0 : tol2;
    deviation_ = tol2 < NU_tol_dist ? 2.0 * t_ : tol2;
    limit_ = 128 * I->n + 1;
  }

  int run(nu_spline** out);

private:
  bool splitDeviatingKnots(nu_spline* Q, nu_spline* R);
  int correspondAndRefit(nu_spline* Q, nu_spline* R);

  nu_spline* I_;
  const std::vector<double>& avg_;
  std::vector<double> own_;
  bool periodic_;
  int dim_;
  double t_, t2_, deviation_;
  int limit_;
};

bool SimilarFit::splitDeviatingKnots(nu_spline* Q, nu_spline* R)
{
  const std::size_t d = avg_.size() - 1;
  std::vector<double> P(static_cast<std::size_t>(dim_)), S(P);
  bool inserted = false, previousSplit = false, firstSplit = false;
  for (std::size_t k = 1; k <= (periodic_ ? d : d - 1); ++k) {
    nu_eval_bs_0(own_[k], I_, P.data());
    nu_eval_bs_0(avg_[k], Q, S.data());
    if (!(distance(P.data(), S.data(), dim_) > deviation_)) {
      previousSplit = false;
      continue;
    }
    const int at = indexOfKnot(Q, avg_[k]);
    if (at < 0) continue;
    // The span after the knot first (it does not move the span before).
    if (k < d) halveSpan(Q, R, at);
    else if (!firstSplit) halveSpan(Q, R, 0);
    if (!previousSplit && at > 0) {
      int before = at - 1;
      while (before > 0 && nu_bs_node_at(Q, before)->t == nu_bs_node_at(Q, before + 1)->t) --before;
      halveSpan(Q, R, before);
      if (before == 0) firstSplit = true;
    }
    previousSplit = k < d;
    inserted = true;
  }
  if (inserted) copyPoints(R, Q);
  return inserted;
}

// One correction step: 1 the shape holds, 0 not yet, -1 failure.
int SimilarFit::correspondAndRefit(nu_spline* Q, nu_spline* R)
{
  const double density = densityFor(t_);
  std::vector<double> flat, qpar;
  std::vector<double> S(static_cast<std::size_t>(dim_)), T(S), img(S), prevImg(S), prevS(S);
  std::vector<std::vector<double>> tangents;
  std::vector<int> marked;
  double u = *Q->node0->t, prevU = u, prevInc = 0.0;
  bool havePrevious = false;
  auto sample = [&](double t, bool& bad) -> bool {
    if (nu_eval1_0tk(t, O(R), t >= *R->noden->t ? -1 : 1, S.data(), T.data(), nullptr) < 0) return false;
    u = havePrevious ? prevU + prevInc : u;
    if (nu_x_ebs_pln_it(Q, &u, S.data(), T.data(), img.data(), 0.1 * NU_tol_dist) == 0) return false;
    const bool jump = havePrevious && (distance(img.data(), prevImg.data(), dim_) > 1.5 * distance(S.data(), prevS.data(), dim_) || u < prevU);
    if (jump) {
      bad = true;
      prevU += prevInc;
      return true;
    }
    if (distance(img.data(), S.data(), dim_) > t_) bad = true;
    prevInc = havePrevious ? u - prevU : 0.0;
    prevU = u;
    prevImg = img;
    prevS = S;
    havePrevious = true;
    flat.insert(flat.end(), S.begin(), S.end());
    tangents.push_back(T);
    qpar.push_back(u);
    return true;
  };
  bool bad = false;
  if (!sample(*R->node0->t, bad)) return -1;
  const std::vector<nu_cnode*> spans = spansOf(R);
  for (std::size_t s = 0; s < spans.size(); ++s) {
    R->node = spans[s];
    const int k = samplesOfSpan(R, density, 100);
    const double a = *spans[s]->t, b = *spans[s]->next->t;
    bad = false;
    for (int j = 1; j <= k; ++j)
      if (!sample(j == k ? b : a + (b - a) * j / k, bad)) return -1;
    if (bad) {
      int index = 0;
      for (const nu_cnode* c = R->node0; c != spans[s]; c = c->next) ++index;
      marked.push_back(index);
    }
  }
  // Later spans first: halving one leaves the earlier indices in place.
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) halveSpan(Q, R, *it);

  const std::size_t n = qpar.size();
  std::vector<double*> pts;
  for (std::size_t i = 0; i < n; ++i) pts.push_back(&flat[i * static_cast<std::size_t>(dim_)]);
  std::vector<double> H(2 * static_cast<std::size_t>(dim_)), D(H);
  if (nu_eval1_0tk(*R->node0->t, O(R), 1, H.data(), D.data(), nullptr) < 0) return -1;
  if (nu_eval1_0tk(*R->noden->t, O(R), -1, H.data() + dim_, D.data() + dim_, nullptr) < 0) return -1;
  double* hpts[2] = {H.data(), H.data() + dim_};
  double* hdirs[2] = {D.data(), D.data() + dim_};
  const double hpar[2] = {*Q->node0->t, *Q->noden->t};
  if (nu_bs_lsq_fit_3(Q, static_cast<int>(n), pts.data(), nullptr, nullptr, qpar.data(), periodic_ ? 1 : 2, hpts, hdirs,
                      nullptr, hpar, 0.0001, 0.0) != 0)
    return -1;
  double worst = 0.0;
  std::vector<double> P(static_cast<std::size_t>(dim_));
  for (std::size_t i = 1; i + 1 < n; ++i) {
    nu_eval_bs_0(qpar[i], Q, P.data());
    double along = 0.0;
    for (int c = 0; c < dim_; ++c) along += (P[static_cast<std::size_t>(c)] - pts[i][c]) * tangents[i][static_cast<std::size_t>(c)];
    double across = 0.0;
    for (int c = 0; c < dim_; ++c) {
      const double v = P[static_cast<std::size_t>(c)] - pts[i][c] - along * tangents[i][static_cast<std::size_t>(c)];
      across += v * v;
    }
    worst = std::max(worst, std::sqrt(across));
  }
  return worst <= t_ ? 1 : 0;
}

int SimilarFit::run(nu_spline** out)
{
  nu_spline* Q = nu_bs_copy(I_, nullptr, nullptr);
  if (!Q) return -1;
  double moved = 0.0;
  for (std::size_t k = 0; k < own_.size(); ++k) moved = std::max(moved, std::fabs(avg_[k] - own_[k]));
  setAveragedKnots(Q, avg_, periodic_);
  if (!(moved > NU_tol_knot)) {
    *out = Q;
    return 2;
  }
  nu_spline* R = nu_bs_copy(I_, nullptr, nullptr);
  int held = 0;
  while (Q->n < limit_ && held == 0) {
    if (nu_check_abort() != 0) {
      held = -1;
      break;
    }
    copyPoints(R, Q);
    splitDeviatingKnots(Q, R);
    held = correspondAndRefit(Q, R);
  }
  nu_db_bs(&R);
  if (held < 0) {
    nu_db_bs(&Q);
    return -1;
  }
  *out = Q;
  if (held == 0) return 0;
  return knotDeviation(I_, own_, Q, avg_, 0, own_.size() - 1) <= t2_ ? 2 : 1;
}

}  // namespace

int nu_bs_cmp_lsq_fit_bs(int a, nu_spline** ins, double tol, int degree, nu_spline** outs)
{
  if (a < 1 || !ins || !outs || degree < 1) return 1;
  for (int i = 0; i < a; ++i)
    if (!ins[i] || !ins[i]->node0 || !ins[i]->noden || ins[i]->dim != ins[0]->dim) return 1;
  const double t = effective(tol);
  bool allPeriodic = true;
  for (int i = 0; i < a; ++i) allPeriodic = allPeriodic && periodicSpline(ins[i]);
  std::vector<FitData> data(static_cast<std::size_t>(a));
  for (int i = 0; i < a; ++i)
    if (!sampleSpline(ins[i], t, false, data[static_cast<std::size_t>(i)])) return 1;
  bool built = false;
  if (const int st = prepareOutputs(a, outs, ins[0]->dim, degree, allPeriodic, &built)) return st;
  Scheme s{t};
  s.refineInSecondPass = true;
  return fitBuilt(data, outs, built, s);
}

int nu_bs_cmp_lsq_fit_cmp_bs(int a, nu_spline** ins, double tol, nu_spline** outs)
{
  if (a < 1 || !ins || !outs) return 1;
  for (int i = 0; i < a; ++i)
    if (!ins[i] || !ins[i]->node0 || !ins[i]->noden || (i > 0 && !nu_q_bs2_compat(ins[0], ins[i]))) return 1;
  if (const int st = checkGiven(a, outs)) return st;
  const double t0 = *ins[0]->node0->t, tn = *ins[0]->noden->t;
  if (std::fabs(*outs[0]->node0->t - t0) > NU_tol_knot || std::fabs(*outs[0]->noden->t - tn) > NU_tol_knot) return 3;
  const double t = effective(tol);
  std::vector<FitData> data(static_cast<std::size_t>(a));
  for (int i = 0; i < a; ++i)
    if (!sampleSpline(ins[i], t, true, data[static_cast<std::size_t>(i)])) return 1;
  Scheme s{t};
  s.firstPassFailure = 4;
  s.secondPassFailure = 5;
  return runPasses(data, outs, periodicFlags(a, outs), s);
}

int nu_bs_cmp_lsq_fit_psets(int a, const int* npts, double*** pts, int** kinds, double*** ends, double tol,
                            nu_spline** outs)
{
  if (const int st = checkPointSets(a, npts, pts, outs)) return st;
  const int dim = outs[0]->dim;
  std::vector<FitData> data;
  for (int i = 0; i < a; ++i) {
    FitData d = pointSet(dim, npts[i], pts[i], nullptr, nullptr);
    for (int e = 0; e < 2; ++e) {
      const int kind = kinds && kinds[i] ? kinds[i][e] : 0;
      const double* v = ends && ends[i] ? ends[i][e] : nullptr;
      d.addHard(pts[i][e == 0 ? 0 : npts[i] - 1], e == 0 ? 0.0 : 1.0, kind == 1 ? v : nullptr, kind == 2 ? v : nullptr);
    }
    data.push_back(std::move(d));
  }
  // One hard condition for all when the first output is periodic.
  const std::vector<bool> periodic(static_cast<std::size_t>(a), periodicTemplate(outs[0]));
  return fitPointSets(data, outs, periodic, Scheme{tol});
}

int nu_bs_cmp_lsq_fit_psets_dirs_nmls(int a, const int* npts, double*** pts, double*** dirs, double*** nmls,
                                      int** hard, double tol, double angdir, double angnml, nu_spline** outs)
{
  if (const int st = checkPointSets(a, npts, pts, outs)) return st;
  const int dim = outs[0]->dim;
  std::vector<FitData> data;
  for (int i = 0; i < a; ++i) {
    double** D = dirs ? dirs[i] : nullptr;
    double** N = nmls ? nmls[i] : nullptr;
    FitData d = pointSet(dim, npts[i], pts[i], D, N);
    for (int k = 0; hard && hard[i] && k < npts[i]; ++k)
      if (hard[i][k]) d.addHard(pts[i][k], d.soft.par[static_cast<std::size_t>(k)], D ? D[k] : nullptr, N ? N[k] : nullptr);
    data.push_back(std::move(d));
  }
  Scheme s{effective(tol)};
  s.angdir = angdir < NU_tol_dist ? kOneDegree : angdir;
  s.angnml = angnml < NU_tol_dist ? kOneDegree : angnml;
  return fitPointSets(data, outs, periodicFlags(a, outs), s);
}

int nu_bs_pair_cmp_lsq_fit_te(nu_tedge* const* pair, double tol, int degree, nu_spline** outs)
{
  if (!pair || !pair[0] || !outs || degree < 1) return 1;
  const int a = pair[1] ? 2 : 1;
  const double t = effective(tol);
  std::vector<FitData> data(static_cast<std::size_t>(a));
  for (int i = 0; i < a; ++i)
    if (!sampleTedge(pair[i], i == 0, t, data[static_cast<std::size_t>(i)])) return 1;
  bool built = false;
  if (const int st = prepareOutputs(a, outs, 3, degree, false, &built)) return st;
  if (outs[0]->dim != 3) return 2;
  Scheme s{t};
  return fitBuilt(data, outs, built, s);
}

int nu_bs_cmp_lsq_fit_sim_bs(int a, nu_spline** ins, double tol, nu_spline** outs)
{
  if (a < 2 || !ins || !outs) return 1;
  for (int i = 0; i < a; ++i) outs[i] = nullptr;
  for (int i = 0; i < a; ++i)
    if (!ins[i] || !ins[i]->node0 || !ins[i]->noden || ins[i]->dim != ins[0]->dim || ins[i]->m != ins[0]->m) return 1;
  const bool periodic = periodicSpline(ins[0]);
  for (int i = 1; i < a; ++i)
    if (periodicSpline(ins[i]) != periodic) return 1;
  for (int i = 0; i < a; ++i)
    if (!simpleKnots(ins[i]) || ins[i]->n != ins[0]->n) return 2;
  const int d = ins[0]->n;
  std::vector<double> avg(static_cast<std::size_t>(d + 1), 0.0);
  for (int i = 0; i < a; ++i) {
    const std::vector<double> k = knotValues(ins[i]);
    for (int j = 0; j <= d; ++j) avg[static_cast<std::size_t>(j)] += k[static_cast<std::size_t>(j)] / a;
  }
  for (int i = 0; i < a; ++i) nu_bs_chv_ln(ins[i], avg.front(), avg.back());
  for (int i = 0; i < a; ++i) {
    SimilarFit fit(ins[i], avg, periodic, tol, 100.0 * tol);
    if (fit.run(&outs[i]) < 0) {
      destroyOutputs(a, outs);
      return 3;
    }
  }
  // Every output gets the union of all outputs' knots.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 1; i < a; ++i) nu_bs_kn_refine_eps(outs[0], outs[i], NU_tol_knot);
  return 0;
}
