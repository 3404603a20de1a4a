// A smooth face over a closed loop of curves and tedges, fitted pass by
// pass: order the loop, sample it, start from a four-boundary or a plane
// patch, solve the least squares, measure, and trim the result to the loop.

#include "nurbs/blends/smooth_face_from_boundary.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/brep/face_chain_insertion.h"
#include "nurbs/brep/face_copy.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/principal_axes.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/lsq_surface_smoothing.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The sample count of the last pass run with a non-zero density, and half
// of it.
int g_lastSamples = 50;
int g_lastHalfSamples = 20;

constexpr double kUnmeasured = 1e10;
constexpr double kFairWeight = 0.00001;
constexpr double kSmoothWeight = 1e-6;
constexpr double kTrimTol = 0.001;

using Vec3 = std::array<double, 3>;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scale(double s, const Vec3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

int classOf(const nu_ob* ob) { return *reinterpret_cast<const int*>(ob); }

struct Piece {
  nu_ob* object = nullptr;
  int cls = 0;
  int reversed = 0;
  double domain[2] = {0, 0};  // in loop direction ([-t1, -t0] when reversed)
  nu_curve* copy3 = nullptr;  // owned until it joins the chain
  Vec3 start{}, end{};
  std::vector<double> t;
  std::vector<Vec3> points, normals;
  std::vector<std::array<double, 2>> uv;

  bool isTedge() const { return cls == NU_TEDGE_ID; }
  nu_tedge* tedge() const { return reinterpret_cast<nu_tedge*>(object); }
};

// Evaluates a piece at a parameter of its own direction: the point, and
// for a tedge the surface's own unit normal (without the face's flipnorm).
bool evalOwn(const Piece& p, double t, Vec3& P, Vec3* N)
{
  if (!p.isTedge()) return nu_eval1_0(t, p.object, P.data()) == 0;
  nu_tedge* te = p.tedge();
  if (!te->pedge || !te->owner || !te->owner->owner || !te->owner->owner->srf) return false;
  double uv[2];
  if (nu_eval1_0(t, te->pedge, uv) != 0) return false;
  Vec3 n{};
  if (nu_eval2_0normal(uv[0], uv[1], O(te->owner->owner->srf), 1, P.data(), n.data()) < 0)
    return false;
  if (N) *N = n;
  return true;
}

// The same in loop direction (the parameter negated back when reversed).
bool evalLoop(const Piece& p, double t, Vec3& P, Vec3* N) { return evalOwn(p, p.reversed ? -t : t, P, N); }

bool ownDomain(const Piece& p, double* d)
{
  nu_ob* ob = p.isTedge() ? p.tedge()->pedge : p.object;
  return ob && nu_domain(ob, d) == 0;
}

// Fitting context of one pass.
struct Context {
  std::vector<Piece> pieces;
  nu_surface* initial = nullptr;
  nu_surface* plane = nullptr;
  nu_surface* fitted = nullptr;
  nu_curve* chain = nullptr;
  nu_face* face = nullptr;

  ~Context()
  {
    for (Piece& p : pieces)
      if (p.copy3) nu_db_crv(&p.copy3);
    dropSurface(initial);
    if (plane) nu_ret_bi_Bez(&plane);
    dropSurface(fitted);
    if (chain) nu_db_crv(&chain);
    if (face) nu_db_face_l(face);
  }
  static void dropSurface(nu_surface*& s)
  {
    nu_ob* o = O(s);
    nu_delete(&o);
    s = nullptr;
  }
};

// Step 1: the pieces in loop order, each turned to follow the loop. 0, or 1.
int orderLoop(nu_list* list, std::vector<Piece>& pieces)
{
  for (int k = 0; k < list->length; ++k) {
    nu_ob* ob = nu_ob_list(list);
    if (!ob) return 1;
    Piece p;
    p.object = ob;
    p.cls = classOf(ob);
    double d[2];
    if (!ownDomain(p, d) || !evalOwn(p, d[0], p.start, nullptr) || !evalOwn(p, d[1], p.end, nullptr)) return 1;
    p.domain[0] = d[0];
    p.domain[1] = d[1];
    pieces.push_back(p);
  }
  if (pieces.empty()) return 1;
  const double tol2 = NU_tol_dist2;
  for (size_t j = 1; j < pieces.size(); ++j) {
    const Vec3& prevEnd = pieces[j - 1].end;
    size_t taken = pieces.size();
    for (size_t c = j; c < pieces.size() && taken == pieces.size(); ++c) {
      const bool atStart = nu_q_dist2(pieces[c].start.data(), prevEnd.data(), tol2, 3) != 0;
      const bool atEnd = nu_q_dist2(pieces[c].end.data(), prevEnd.data(), tol2, 3) != 0;
      if (atStart && atEnd) return 1;
      if (!atStart && !atEnd) continue;
      if (atEnd) {
        Piece& q = pieces[c];
        q.reversed = 1;
        std::swap(q.start, q.end);
        const double d0 = q.domain[0];
        q.domain[0] = -q.domain[1];
        q.domain[1] = -d0;
      }
      taken = c;
    }
    if (taken == pieces.size()) return 1;
    std::swap(pieces[j], pieces[taken]);
  }
  if (!nu_q_dist2(pieces.back().end.data(), pieces.front().start.data(), tol2, 3)) return 1;
  return 0;
}

// The 3-D copy of a piece running with the loop.
nu_curve* loopCopy(const Piece& p)
{
  nu_ob* src = p.isTedge() ? nu_edge_of_te(p.tedge()) : p.object;
  if (!src) return nullptr;
  nu_ob* copy = nu_copy(src);
  if (!copy) return nullptr;
  if (classOf(copy) == NU_SPLINE_ID) copy = O(nu_crv_bs(reinterpret_cast<nu_spline*>(copy)));
  if (!copy || classOf(copy) != NU_CURVE_ID) {
    nu_delete(&copy);
    return nullptr;
  }
  bool reverse = p.reversed != 0;
  if (p.isTedge() && p.tedge()->revedge == 1) reverse = !reverse;
  if (reverse) jxw_edge_rev_dir(copy);
  return reinterpret_cast<nu_curve*>(copy);
}

// Step 3: the copies joined in loop order. False when a join fails.
bool chainPieces(Context& c)
{
  for (Piece& p : c.pieces) {
    p.copy3 = loopCopy(p);
    if (!p.copy3) return false;
  }
  c.chain = c.pieces[0].copy3;
  c.pieces[0].copy3 = nullptr;
  for (size_t k = 1; k < c.pieces.size(); ++k) {
    nu_curve* joined = nu_crv_chain_up(&c.chain, &c.pieces[k].copy3);
    if (!joined) return false;
    c.chain = joined;
  }
  return true;
}

// Step 4: n uniform samples per piece, both ends included.
bool samplePieces(Context& c, int density)
{
  int n = g_lastSamples;
  if (density != 0) {
    n = density * density / static_cast<int>(c.pieces.size()) + 30;
    g_lastSamples = n;
    g_lastHalfSamples = n / 2;
  }
  if (n < 2) n = 2;
  for (Piece& p : c.pieces) {
    p.t.clear();
    p.points.clear();
    p.normals.clear();
    for (int i = 0; i < n; ++i) {
      const double t = p.domain[0] + (p.domain[1] - p.domain[0]) * i / (n - 1);
      Vec3 P{}, N{};
      if (!evalLoop(p, t, P, p.isTedge() ? &N : nullptr)) return false;
      p.t.push_back(t);
      p.points.push_back(P);
      if (p.isTedge()) p.normals.push_back(N);
    }
  }
  return true;
}

std::vector<nu_spline*> splinesOf(nu_curve* c) { return c && c->bs0 ? nu_ring::members(c->bs0) : std::vector<nu_spline*>{}; }

// Step 5.1-5.7: the flat patch spanned by the samples' two largest
// principal directions, widened by a tenth at each end. 0, 2 or 3.
int buildPlanePatch(Context& c)
{
  Vec3 centroid{0, 0, 0};
  int count = 0;
  for (const Piece& p : c.pieces)
    for (const Vec3& q : p.points) {
      centroid = add(centroid, q);
      ++count;
    }
  centroid = scale(1.0 / count, centroid);
  double m[10] = {double(count), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Piece& p : c.pieces)
    for (const Vec3& q : p.points) {
      const Vec3 d = sub(q, centroid);
      m[4] += d[0] * d[0];
      m[5] += d[1] * d[1];
      m[6] += d[2] * d[2];
      m[7] += d[1] * d[2];
      m[8] += d[0] * d[2];
      m[9] += d[0] * d[1];
    }
  Vec3 axis[3];
  double mom[3];
  int st = 0;
  nu_mmt_prax3_std(m, centroid.data(), centroid.data(), NU_tol_mach, axis[0].data(), axis[1].data(),
                   axis[2].data(), &mom[0], &mom[1], &mom[2], &st);
  if (st) return 2;
  double spread[3];
  for (int k = 0; k < 3; ++k) spread[k] = std::fabs(mom[(k + 1) % 3] + mom[(k + 2) % 3] - mom[k]);
  auto swapAxes = [&](int a, int b) {
    std::swap(axis[a], axis[b]);
    std::swap(spread[a], spread[b]);
  };
  if (spread[0] < spread[1]) swapAxes(0, 1);
  if (spread[1] < spread[2]) swapAxes(1, 2);
  if (spread[0] < spread[1]) swapAxes(0, 1);
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (const Piece& p : c.pieces)
    for (const Vec3& q : p.points) {
      const Vec3 d = sub(q, centroid);
      for (int k = 0; k < 2; ++k) {
        const double x = dot(d, axis[k]);
        lo[k] = std::min(lo[k], x);
        hi[k] = std::max(hi[k], x);
      }
    }
  for (int k = 0; k < 2; ++k) {
    const double w = 0.1 * (hi[k] - lo[k]);
    lo[k] -= w;
    hi[k] += w;
  }
  c.plane = nu_get_bi_Bez(1, 1, 0, 0, 3);
  if (!c.plane) return 3;
  const Vec3 corners[4] = {
      add(centroid, add(scale(lo[0], axis[0]), scale(lo[1], axis[1]))),
      add(centroid, add(scale(hi[0], axis[0]), scale(lo[1], axis[1]))),
      add(centroid, add(scale(hi[0], axis[0]), scale(hi[1], axis[1]))),
      add(centroid, add(scale(lo[0], axis[0]), scale(hi[1], axis[1]))),
  };
  nu_snode* n00 = c.plane->node0;
  nu_snode* n10 = n00->unext;
  nu_snode* n01 = n00->vnext;
  nu_snode* n11 = n10->vnext;
  nu_snode* at[4] = {n00, n10, n11, n01};
  for (int k = 0; k < 4; ++k)
    for (int x = 0; x < 3; ++x) at[k]->Pw[x] = corners[k][x];
  nu_srf_chv_lnu(c.plane, 0, hi[0] - lo[0]);
  nu_srf_chv_lnv(c.plane, 0, hi[1] - lo[1]);
  c.plane->stype = NU_PLANE;
  nu_boxdel(O(c.plane));
  c.initial = reinterpret_cast<nu_surface*>(nu_copy(O(c.plane)));
  return c.initial ? 0 : 3;
}

// Step 5: the four-boundary patch of a four-spline chain, else the plane.
int buildInitialSurface(Context& c)
{
  const std::vector<nu_spline*> bs = splinesOf(c.chain);
  if (bs.size() == 4) c.initial = nu_srf_4bs(bs[0], bs[1], bs[2], bs[3]);
  if (c.initial) return 0;
  return buildPlanePatch(c);
}

// Step 6: every sample's parameters on the initial surface.
void projectSamples(Context& c)
{
  for (Piece& p : c.pieces) {
    p.uv.assign(p.points.size(), {0, 0});
    for (size_t i = 0; i < p.points.size(); ++i) {
      int st = 0;
      nu_cls_pt_srf(c.initial, p.points[i].data(), p.uv[i].data(), &st);
    }
  }
}

// Step 7: a bicubic (at least) copy with a - 1 evenly spaced knots added
// each way.
bool buildFittedSurface(Context& c, int density)
{
  c.fitted = reinterpret_cast<nu_surface*>(nu_copy(O(c.initial)));
  if (!c.fitted) return false;
  // The solve moves the control points freely: whatever closed form the
  // start had (the plane patch's) no longer describes the surface.
  c.fitted->stype = 0;
  nu_srf_up_mu_mv(c.fitted, std::max(3, c.fitted->mu), std::max(3, c.fitted->mv));
  const nu_srf_box d = nu_srf_domain(c.fitted);
  for (int i = 1; i < density; ++i) {
    nu_srf_add_knu(d.u0 + i * (d.u1 - d.u0) / density, 1, c.fitted, 0.001);
    nu_srf_add_knv(d.v0 + i * (d.v1 - d.v0) / density, 1, c.fitted, 0.001);
  }
  return true;
}

// The knot vector of one direction padded to the textbook length
// (control points + degree + 1).
std::vector<double> paddedKnots(const nu_surface* s, bool u)
{
  nu_snode* n = s->node0;
  if (u)
    while (n->uprev) n = n->uprev;
  else
    while (n->vprev) n = n->vprev;
  std::vector<double> k;
  for (; n; n = u ? n->unext : n->vnext) k.push_back(u ? *n->u : *n->v);
  k.insert(k.begin(), k.front());
  k.push_back(k.back());
  return k;
}

// The degree-th derivative of basis function i of degree p on knot span s
// (constant there).
double topDerivative(const std::vector<double>& T, int i, int p, int s)
{
  if (p == 0) return i == s ? 1.0 : 0.0;
  double r = 0;
  const double a = T[size_t(i + p)] - T[size_t(i)];
  const double b = T[size_t(i + p + 1)] - T[size_t(i + 1)];
  if (a > 0) r += topDerivative(T, i, p - 1, s) / a;
  if (b > 0) r -= topDerivative(T, i + 1, p - 1, s) / b;
  return p * r;
}

// Greville abscissae of the control points of one direction.
std::vector<double> greville(const std::vector<double>& T, int m, int count)
{
  std::vector<double> g(size_t(count), 0.0);
  for (int s = 0; s < count; ++s) {
    double sum = 0;
    for (int k = 1; k <= m; ++k) sum += T[size_t(s + k)];
    g[size_t(s)] = sum / m;
  }
  return g;
}

// The control point index pair of direction dir: (along, across).
std::array<int, 2> index(bool u, int along, int across) { return u ? std::array<int, 2>{along, across} : std::array<int, 2>{across, along}; }

// Step 8.1 and 8.2 for one direction.
void fairAndKeepLinear(nu_mvls* ls, const nu_surface* s, bool u)
{
  const int m = u ? s->mu : s->mv;
  const int count = u ? s->nu + s->mu : s->nv + s->mv;
  const int across = u ? s->nv + s->mv : s->nu + s->mu;
  const std::vector<double> T = paddedKnots(s, u);
  int st = 0;
  // Jumps of the degree-th derivative at each interior knot.
  for (int r = m + 1; r < count; ++r) {
    if (!(T[size_t(r)] > T[size_t(r - 1)])) continue;  // not the first of a run
    int left = r - 1;
    int right = r;
    while (right + 1 < int(T.size()) && T[size_t(right + 1)] == T[size_t(r)]) ++right;
    if (right >= count) continue;
    std::vector<double> coef;
    std::vector<int> which;
    for (int i = std::max(0, left - m); i <= std::min(count - 1, right); ++i) {
      const double jump = topDerivative(T, i, m, right) - topDerivative(T, i, m, left);
      if (jump != 0) {
        coef.push_back(jump);
        which.push_back(i);
      }
    }
    if (coef.empty()) continue;
    for (int a = 1; a < across; ++a) {
      std::vector<int> ks(coef.size(), 0);
      std::vector<std::array<int, 2>> mx;
      for (int i : which) mx.push_back(index(u, i, a));
      std::vector<const int*> mxp;
      for (const auto& x : mx) mxp.push_back(x.data());
      nu_mvls_sc_mx_eqn(ls, int(coef.size()), coef.data(), ks.data(), mxp.data(), nullptr, kFairWeight, &st);
    }
  }
  // Linear precision along the direction.
  if (count < 3) return;
  const std::vector<double> g = greville(T, m, count);
  const double w = kFairWeight / (double(across) * (count - 2));
  for (int a = 0; a < across; ++a)
    for (int s3 = 2; s3 < count; ++s3) {
      const double den = g[size_t(s3)] - g[size_t(s3 - 2)];
      if (!(std::fabs(den) > 0)) continue;
      const double mm = (g[size_t(s3)] - g[size_t(s3 - 1)]) / den;
      const double c3[3] = {mm, -1.0, 1.0 - mm};
      const int ks[3] = {0, 0, 0};
      const std::array<int, 2> i0 = index(u, s3 - 2, a), i1 = index(u, s3 - 1, a), i2 = index(u, s3, a);
      const int* mxp[3] = {i0.data(), i1.data(), i2.data()};
      nu_mvls_sc_mx_eqn(ls, 3, c3, ks, mxp, nullptr, w, &st);
    }
}

// Step 8.5: the targets for the fitted surface's partial derivatives at a
// tedge sample, perpendicular to the neighbour's normal.
bool tangencyTargets(nu_surface* S, const std::array<double, 2>& uv, const Vec3& Q, const Vec3& n, Vec3& tu,
                     Vec3& tv)
{
  Vec3 P, Su, Sv, Suu, Suv, Svv;
  if (nu_eval2_2(uv[0], uv[1], O(S), P.data(), Su.data(), Sv.data(), Suu.data(), Suv.data(),
                 Svv.data()) != 0)
    return false;
  const Vec3 N = cross(Su, Sv);
  const Vec3 Nu = add(cross(Suu, Sv), cross(Su, Suv));
  const Vec3 Nv = add(cross(Suv, Sv), cross(Su, Svv));
  const double NN = dot(N, N);
  const double Nn = dot(N, n);
  if (!(NN > 0) || !(std::fabs(Nn) > 0)) return false;
  const double h = dot(sub(Q, P), N) / NN;
  tu = sub(add(Su, scale(h, Nu)), scale((dot(Su, n) + h * dot(Nu, n)) / Nn, N));
  tv = sub(add(Sv, scale(h, Nv)), scale((dot(Sv, n) + h * dot(Nv, n)) / Nn, N));
  return true;
}

// Step 8: the least-squares solve into the fitted surface. False when the
// system cannot be built or solved.
bool solve(Context& c)
{
  int st = 0;
  nu_mvls* ls = nu_mvls_ob(O(c.fitted), 1, &st);
  if (!ls || st) {
    if (ls) nu_mvls_db(&ls, &st);
    return false;
  }
  nu_mvls_fix(ls, &st);
  if (st) {
    nu_mvls_db(&ls, &st);
    return false;
  }
  fairAndKeepLinear(ls, c.fitted, true);
  fairAndKeepLinear(ls, c.fitted, false);
  nu_haze_srf_smooth(ls, 0, kSmoothWeight, &st);
  for (const Piece& p : c.pieces) {
    nu_mvls_at_pt_h(ls, p.points[0].data(), 0, p.uv[0].data(), &st);
    for (size_t i = 0; i < p.points.size(); ++i) nu_mvls_at_pt_s(ls, p.points[i].data(), 0, p.uv[i].data(), 1.0, &st);
  }
  const int du[2] = {1, 0}, dv[2] = {0, 1};
  for (const Piece& p : c.pieces) {
    if (!p.isTedge()) continue;
    for (size_t i = 0; i <= p.points.size(); ++i) {
      const size_t k = i < p.points.size() ? i : 0;  // the first sample once more, hard
      Vec3 tu, tv;
      if (!tangencyTargets(c.initial, p.uv[k], p.points[k], p.normals[k], tu, tv)) continue;
      if (i < p.points.size()) {
        nu_mvls_sc_dp(ls, 1.0, tu.data(), 0, p.uv[k].data(), du, 1.0, &st);
        nu_mvls_sc_dp(ls, 1.0, tv.data(), 0, p.uv[k].data(), dv, 1.0, &st);
      } else {
        nu_mvls_hc_dp(ls, 1.0, tu.data(), 0, p.uv[k].data(), du, &st);
        nu_mvls_hc_dp(ls, 1.0, tv.data(), 0, p.uv[k].data(), dv, &st);
      }
    }
  }
  int solved = 0;
  nu_mvls_solve(ls, &solved);
  nu_mvls_db(&ls, &st);
  nu_boxdel(O(c.fitted));
  return solved == 0;
}

// Step 9: the largest sample distance and normal difference.
void measure(Context& c, double& dmax, double& nmax)
{
  dmax = 0;
  nmax = 0;
  nu_ob* S = O(c.fitted);
  for (const Piece& p : c.pieces)
    for (size_t i = 0; i < p.points.size(); ++i) {
      Vec3 P, N;
      if (nu_eval2_0normal(p.uv[i][0], p.uv[i][1], S, 1, P.data(), N.data()) < 0) {
        dmax = nmax = kUnmeasured;
        continue;
      }
      dmax = std::max(dmax, norm(sub(P, p.points[i])));
      if (!p.isTedge()) continue;
      if (dot(N, p.normals[i]) < 0) N = scale(-1, N);
      nmax = std::max(nmax, norm(sub(N, p.normals[i])));
    }
}

size_t boundaryCount(nu_face* f) { return f->ob ? nu_ring::members(f->ob).size() : 0; }
size_t firstLoopTedges(nu_face* f) { return f->ob && f->ob->te0 ? nu_ring::members(f->ob->te0).size() : 0; }

// Step 11: the face, trimmed to the loop unless the loop is the patch's
// own boundary. 0 or 6.
int makeFace(Context& c, nu_face** out)
{
  if (splinesOf(c.chain).size() == 4) {
    *out = nu_face_srf(c.fitted);
    c.fitted = nullptr;
    return *out ? 0 : 6;
  }
  c.face = nu_face_srf(c.fitted);
  c.fitted = nullptr;
  if (!c.face) return 6;
  int st = 0;
  const int r = nu_f_spl_jn_bnds(c.face, c.chain, kTrimTol, kTrimTol, &st);
  if (r != 1) return 6;
  std::vector<nu_face*> ring = nu_ring::members(c.face);
  if (ring.size() != 2) return 6;
  nu_face* a = ring[0];
  nu_face* b = ring[1];  // the new face
  nu_face* pick = b;
  if (boundaryCount(a) != boundaryCount(b))
    pick = boundaryCount(a) < boundaryCount(b) ? a : b;
  else if (firstLoopTedges(a) != firstLoopTedges(b))
    pick = firstLoopTedges(a) < firstLoopTedges(b) ? a : b;
  *out = nu_face_copy(pick, 1);
  return *out ? 0 : 6;
}

// What one pass ends with.
enum PassEnd { kFaceMade = 0, kNextPass = -100 };

// One pass at density a: the face (kFaceMade), kNextPass when the
// tolerances are missed and another pass may run, or a status. The
// measured maxima go to dmax and nmax once the surface is solved.
int runPass(nu_list* list, int density, bool may_grow, double dtol, double ntol, nu_face** out, double& dmax,
            double& nmax)
{
  Context c;
  if (orderLoop(list, c.pieces)) return 1;
  if (!chainPieces(c)) return 5;
  if (!samplePieces(c, density)) return 1;
  const int init = buildInitialSurface(c);
  if (init) return init;
  projectSamples(c);
  if (!buildFittedSurface(c, density) || !solve(c)) return 4;
  measure(c, dmax, nmax);
  if ((dmax > dtol || nmax > ntol) && may_grow) return kNextPass;
  return makeFace(c, out);
}

}  // namespace

int smooth_face_from_bndry(nu_ob* boundary, const int* params, nu_face** out_face, double* dist_tol,
                           double* normal_tol)
{
  if (!out_face) return -1;
  *out_face = nullptr;
  if (!boundary || classOf(boundary) != NU_LIST_ID || !params || !dist_tol || !normal_tol) return -2;
  nu_list* list = reinterpret_cast<nu_list*>(boundary);
  const double dtol = *dist_tol, ntol = *normal_tol;
  const int step = params[1], limit = params[2];
  nu_link* start = list->link ? list->link : list->link0;
  for (int a = params[0];; a += step) {
    list->link = start;
    double dmax = kUnmeasured, nmax = kUnmeasured;
    // A step that does not grow the density would never reach the limit.
    const bool may_grow = step > 0 && a < limit;
    const int st = runPass(list, a, may_grow, dtol, ntol, out_face, dmax, nmax);
    list->link = start;
    if (st == 1) return 1;
    *dist_tol = dmax;
    *normal_tol = nmax;
    if (st != kNextPass) return st;
  }
}
