// Overlap of two free tedges: their ends placed on each other, the pieces
// between, and pieces matched by test points mapped across the surfaces.

#include "nurbs/brep/tedge_overlap.h"

#include "nurbs/brep/surface_trees.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_parameter_maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Pieces shorter than this in model space count as points.
constexpr double kTinyStretch = 0.00001;

// One of the two tedges with what the search keeps of it.
struct Side {
  nu_tedge* te = nullptr;
  nu_surface* srf = nullptr;
  int flip = 0;
  double dom[2] = {};  // own parameter range
  double P0[3] = {}, P1[3] = {};
  bool closed = false;
};

double dist(const double* a, const double* b) { return nu_v_dist(a, b, 3); }

// The point of the tedge at its own parameter t, from the left when asked.
bool pointAt(nu_tedge* te, double t, bool fromLeft, double* P)
{
  double* out[1] = {P};
  return nu_eval1_n(t, O(te), fromLeft ? -1 : 1, 0, out) >= 0;
}

bool fillSide(nu_tedge* te, nu_surface* srf, Side& s)
{
  nu_face* face = nu_face_of_te(te);
  if (!face || te->twin || !te->edge || !te->pedge) return false;
  s.te = te;
  s.srf = srf ? srf : nu_srf_of_face(face);
  s.flip = face->flipnorm;
  double e[2];
  if (!s.srf || nu_domain(te->edge, e) != 0) return false;
  s.dom[0] = te->revedge == 1 ? -e[1] : e[0];
  s.dom[1] = te->revedge == 1 ? -e[0] : e[1];
  return true;
}

// Where the point Q lies on tedge X: 0 off it, 1 inside, 2 at its start, 3
// at its end, 4 at the meeting ends of a closed X; *t its parameter there.
int classify(const Side& X, const double* Q, double tolA, double tolB, double* t)
{
  if (dist(Q, X.P0) <= tolB) {
    *t = X.dom[0];
  } else if (dist(Q, X.P1) <= tolB) {
    *t = X.dom[1];
  } else {
    *t = 0;
    if (jxw_clspt_crv(O(X.te), Q, 0, t) != 0) return 0;
  }
  double P[3];
  if (!pointAt(X.te, *t, *t > 0.5 * (X.dom[0] + X.dom[1]), P) || dist(P, Q) > tolA) return 0;
  const bool atStart = dist(P, X.P0) <= tolB, atEnd = dist(P, X.P1) <= tolB;
  if (X.closed && (atStart || atEnd)) return 4;
  return atStart ? 2 : atEnd ? 3 : 1;
}

// The pedge parameter of (u, v) on the tedge, trying the far side of a
// seam too when the surface point there is the same; false on failure.
bool pedgeParameter(const Side& Y, const double* uv, double* q)
{
  double S[4];
  if (nu_eval2_0(uv[0], uv[1], O(Y.srf), S) < 0) return false;
  std::vector<std::array<double, 2>> candidates{{uv[0], uv[1]}};
  jxw_pullback_rec record;
  double other[2], T[4];
  if (jxw_pullback_record_init(&record, Y.srf) == 0 && nu_q_seam_P(&record, uv, other, nullptr, nullptr) == 1 &&
      nu_eval2_0(other[0], other[1], O(Y.srf), T) >= 0 && nu_v_dist2(S, T, 3) <= 1e-10)
    candidates.push_back({other[0], other[1]});
  bool found = false;
  double best = HUGE_VAL;
  for (const auto& c : candidates) {
    double t = 0, p[3];
    if (jxw_clspt_crv(Y.te->pedge, c.data(), 0, &t) != 0 || nu_eval1_0(t, Y.te->pedge, p) < 0) continue;
    const double d = nu_v_dist2(p, c.data(), 2);
    if (d < best) {
      best = d;
      *q = t;
      found = true;
    }
  }
  return found;
}

// The distance from T to tedge Y's surface at the pedge parameter matched
// to (u, v); negative on failure.
double distanceThrough(const Side& Y, const double* T, const double* uv, double* q)
{
  double p[3], S[4];
  if (!pedgeParameter(Y, uv, q) || nu_eval1_0(*q, Y.te->pedge, p) < 0 || nu_eval2_0(p[0], p[1], O(Y.srf), S) < 0)
    return -1;
  return dist(T, S);
}

// Test points of one piece of tedge X against tedge Y; the surface tree of
// Y's surface lives for one piece.
class StretchCheck {
public:
  StretchCheck(const Side& X, const Side& Y, double tolA) : X_(X), Y_(Y), tolA_(tolA) {}
  ~StretchCheck() { wq_db_st(&tree_); }
  StretchCheck(const StretchCheck&) = delete;
  StretchCheck& operator=(const StretchCheck&) = delete;

  // The test point at pedge parameter p of X: true when it lies within
  // tolA of Y; *q the matched pedge parameter of Y.
  bool test(double p, double* q)
  {
    double uv[3], T[4];
    if (nu_eval1_0(p, X_.te->pedge, uv) < 0 || nu_eval2_0(uv[0], uv[1], O(X_.srf), T) < 0) return false;
    double t = 0, E[3];
    if (jxw_clspt_crv(Y_.te->edge, T, 0, &t) != 0 || nu_eval1_0(t, Y_.te->edge, E) < 0) return false;
    double best = 0, uvY[2] = {}, S[4];
    const bool byTree = wq_clsp_srf_tree(Y_.srf, E, &best, &tree_, 0, 1, uvY) == 1 &&
                        nu_eval2_0(uvY[0], uvY[1], O(Y_.srf), S) >= 0;
    bool kernelUsed = false;
    double uvK[2] = {};
    if (!byTree || dist(S, E) > tolA_) {
      kernelUsed = true;
      if (!kernelSearch(E, uvK)) {
        if (!byTree) return false;
      } else {
        double K[4];
        if (!byTree || (nu_eval2_0(uvK[0], uvK[1], O(Y_.srf), K) >= 0 && dist(K, T) < dist(S, T)))
          std::copy(uvK, uvK + 2, uvY);
      }
    }
    double d = distanceThrough(Y_, T, uvY, q);
    if ((d < 0 || d > tolA_) && !kernelUsed && kernelSearch(E, uvK)) d = distanceThrough(Y_, T, uvK, q);
    if (d < 0 || d > tolA_) return false;
    deviation = std::max(deviation, d);
    return true;
  }

  double deviation = 0;

private:
  bool kernelSearch(const double* E, double* uv)
  {
    int status = 0;
    return nu_cls_pt_srf(Y_.srf, E, uv, &status) == 1;
  }

  const Side& X_;
  const Side& Y_;
  double tolA_;
  wq_st* tree_ = nullptr;
};

// Ordered along the running direction of the pair within NU_tol_knot.
bool ordered(double first, double second, bool sameWay)
{
  return sameWay ? second > first - NU_tol_knot : first > second - NU_tol_knot;
}

// The eighths of the piece [p0, p1] of X's pedge; a closed pair must map
// 1/4 and 3/4 in the running direction.
bool checkEighths(StretchCheck& check, double p0, double p1, bool closed, bool sameWay)
{
  double q[3];
  const double first[3] = {0.5, 0.25, 0.75};
  for (int k = 0; k < 3; ++k)
    if (!check.test(p0 + first[k] * (p1 - p0), &q[k])) return false;
  if (closed && !ordered(q[1], q[2], sameWay)) return false;
  for (double f : {0.125, 0.375, 0.625, 0.875}) {
    double r;
    if (!check.test(p0 + f * (p1 - p0), &r)) return false;
  }
  return true;
}

// samples + 1 points on every span of X's pedge within [p0, p1] (at least
// 4 for a closed pair, whose matched parameters must run monotonically).
bool checkSpans(StretchCheck& check, nu_ob* pedge, double p0, double p1, int samples, bool closed, bool sameWay)
{
  const int n = nu_span_count(pedge);
  std::vector<double> breaks(std::max(n, 0) + 1);
  if (n < 1 || nu_span_vector(pedge, breaks.data()) < 0) breaks = {p0, p1};
  int points = std::max(samples, 0) + 1;
  if (closed) points = std::max(points, 4);
  bool any = false;
  double last = 0;
  for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
    const double a = std::max(breaks[s], p0), b = std::min(breaks[s + 1], p1);
    if (b <= a) continue;
    for (int k = 0; k < points; ++k) {
      const double f = points == 1 ? 0.5 : static_cast<double>(k) / (points - 1);
      double q;
      if (!check.test(a + f * (b - a), &q)) return false;
      if (closed && any && !ordered(last, q, sameWay)) return false;
      last = q;
      any = true;
    }
  }
  return true;
}

// Start, middle and end of the piece all within kTinyStretch.
bool tinyStretch(nu_tedge* te, double e0, double e1)
{
  double P[3][3];
  if (!pointAt(te, e0, false, P[0]) || !pointAt(te, 0.5 * (e0 + e1), false, P[1]) || !pointAt(te, e1, true, P[2]))
    return false;
  return dist(P[0], P[1]) < kTinyStretch && dist(P[1], P[2]) < kTinyStretch && dist(P[0], P[2]) < kTinyStretch;
}

struct Search {
  Side side[2];
  double tolA = 0, tolB = 0;
  int mode = 0, samples = 0;
  bool sameWay = false;  // the flip flags differ: pieces run the same way
  int* counts;
  int (*matches)[3];
  double (*edge)[4];
  double (*pedge)[4];
  double deviation = 0;

  // The piece boundaries of tedge i from the classes of the other's ends.
  bool cutStretches(int i, const int* cls, const double* at)
  {
    const Side& X = side[i];
    const Side& Y = side[1 - i];
    std::vector<double> splits;
    if (cls[0] == 1) splits.push_back(at[0]);
    if (cls[1] == 1 && !Y.closed) splits.push_back(at[1]);
    std::sort(splits.begin(), splits.end());
    counts[i] = static_cast<int>(splits.size()) + 1;
    edge[i][0] = X.dom[0];
    for (std::size_t k = 0; k < splits.size(); ++k) edge[i][k + 1] = splits[k];
    edge[i][counts[i]] = X.dom[1];
    for (int k = 0; k <= counts[i]; ++k) {
      const double e = X.te->revedge == 1 ? -edge[i][k] : edge[i][k];
      if (jxw_pedge_t_at_edge_t(X.te, e, &pedge[i][k], nullptr) != 0) return false;
    }
    for (int k = 0; k < counts[i]; ++k)
      if (edge[i][k + 1] - edge[i][k] <= NU_tol_knot || pedge[i][k + 1] - pedge[i][k] <= NU_tol_knot) return false;
    return true;
  }

  bool endsCorrespond(int a, int b)
  {
    double A0[3], A1[3], B0[3], B1[3];
    if (!pointAt(side[0].te, edge[0][a], false, A0) || !pointAt(side[0].te, edge[0][a + 1], true, A1) ||
        !pointAt(side[1].te, edge[1][b], false, B0) || !pointAt(side[1].te, edge[1][b + 1], true, B1))
      return false;
    if (sameWay) return dist(A0, B0) <= tolA && dist(A1, B1) <= tolA;
    return dist(A0, B1) <= tolA && dist(A1, B0) <= tolA;
  }

  // Piece k of tedge i tested against the other tedge.
  bool deepCheck(int i, int k, double* dev)
  {
    const Side& X = side[i];
    StretchCheck check(X, side[1 - i], tolA);
    const bool closed = side[0].closed || side[1].closed;
    const bool ok = mode == 1 ? checkSpans(check, X.te->pedge, pedge[i][k], pedge[i][k + 1], samples, closed, sameWay)
                              : checkEighths(check, pedge[i][k], pedge[i][k + 1], closed, sameWay);
    *dev = std::max(*dev, check.deviation);
    return ok;
  }

  int pair()
  {
    int pairs = 0;
    for (int a = 0; a < counts[0]; ++a)
      for (int b = 0; b < counts[1]; ++b) {
        if (matches[1][b] != 0 || !endsCorrespond(a, b)) continue;
        if (tinyStretch(side[0].te, edge[0][a], edge[0][a + 1]) && tinyStretch(side[1].te, edge[1][b], edge[1][b + 1]))
          continue;
        double dev = 0;
        if (!deepCheck(0, a, &dev) || !deepCheck(1, b, &dev)) continue;
        matches[0][a] = b + 1;
        matches[1][b] = a + 1;
        deviation = std::max(deviation, dev);
        ++pairs;
        break;
      }
    return pairs;
  }
};

}  // namespace

int jxw_get_te_overlap(nu_tedge* teA, nu_tedge* teB, int* counts, int (*matches)[3], double (*edge_params)[4],
                       double (*pedge_params)[4], double tolA, double tolB, int mode, int samples,
                       nu_surface* surfA, nu_surface* surfB, double* max_dev, jxw_overlap_pre_fn pre,
                       jxw_overlap_post_fn post, void* user)
{
  if (max_dev) *max_dev = 0;
  if (!counts || !matches || !edge_params || !pedge_params) return 0;
  counts[0] = counts[1] = 0;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k) matches[i][k] = 0;
  Search s;
  s.counts = counts;
  s.matches = matches;
  s.edge = edge_params;
  s.pedge = pedge_params;
  s.mode = mode;
  s.samples = samples;
  if (!teA || !teB || !fillSide(teA, surfA, s.side[0]) || !fillSide(teB, surfB, s.side[1])) return 0;
  const Side& A = s.side[0];
  const Side& B = s.side[1];
  s.sameWay = A.flip != B.flip;

  s.tolA = std::max({tolA, NU_tol_dist, std::max(teA->e_tol, teA->pe_tol) + std::max(teB->e_tol, teB->pe_tol)});
  s.tolB = std::min(std::max(tolB, NU_tol_dist), s.tolA);
  double lo[2][3], hi[2][3];
  for (int i = 0; i < 2; ++i)
    if (!nu_box(O(s.side[i].te)) || nu_box_get(O(s.side[i].te), lo[i], hi[i]) != 0) return 0;
  for (int k = 0; k < 3; ++k)
    if (lo[0][k] > hi[1][k] + s.tolA || lo[1][k] > hi[0][k] + s.tolA) return 0;

  for (Side& X : s.side) {
    if (!pointAt(X.te, X.dom[0], false, X.P0) || !pointAt(X.te, X.dom[1], true, X.P1)) return 0;
    X.closed = dist(X.P0, X.P1) <= s.tolB;
  }

  int count = 0;
  if (pre && pre(user, teA, teB, A.flip, B.flip, mode, counts, matches, edge_params, pedge_params, &s.deviation,
                 &count)) {
    if (max_dev) *max_dev = s.deviation;
    return count;
  }
  auto finish = [&](int result) {
    if (result == 0) s.deviation = 0;
    if (post) post(user, teA, teB, A.flip, B.flip, mode, counts, matches, edge_params, pedge_params, s.deviation, result);
    if (max_dev) *max_dev = s.deviation;
    return result;
  };

  // cls[i][e]: the class of end e of tedge 1 - i on tedge i.
  int cls[2][2];
  double at[2][2];
  for (int i = 0; i < 2; ++i) {
    const Side& Y = s.side[1 - i];
    cls[i][0] = classify(s.side[i], Y.P0, s.tolA, s.tolB, &at[i][0]);
    cls[i][1] = classify(s.side[i], Y.P1, s.tolA, s.tolB, &at[i][1]);
  }
  // A closed tedge's ends are one point and must fall alike.
  if ((A.closed && cls[1][0] != cls[1][1]) || (B.closed && cls[0][0] != cls[0][1])) return finish(0);
  const bool allAonB = cls[1][0] && cls[1][1], allBonA = cls[0][0] && cls[0][1];
  if (!allAonB && !allBonA) {
    auto atEnd = [](int c) { return c == 2 || c == 3; };
    if ((!cls[1][0] && !cls[1][1]) || (!cls[0][0] && !cls[0][1]) || atEnd(cls[0][0]) || atEnd(cls[0][1]) ||
        atEnd(cls[1][0]) || atEnd(cls[1][1]))
      return finish(0);
  }
  for (int i = 0; i < 2; ++i)
    if (!s.cutStretches(i, cls[i], at[i])) {
      counts[0] = counts[1] = 0;
      return finish(0);
    }
  return finish(s.pair());
}
