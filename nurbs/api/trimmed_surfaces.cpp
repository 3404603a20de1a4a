#include "nurbs/api/trimmed_surfaces.h"

#include "nurbs/api/boundary_edges.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/spline_improvement.h"
#include "nurbs/project/boundary_preparation.h"
#include "nurbs/project/curve_pullback.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using Splines = std::vector<nu_spline*>;

double start(const nu_spline* bs) { return *bs->node0->t; }
double end(const nu_spline* bs) { return *bs->noden->t; }

// The last control point: the n + m control points start at node0.
double* lastControl(nu_spline* bs)
{
  nu_cnode* node = bs->node0;
  for (int k = 1; k < bs->n + bs->m && node->next; ++k) node = node->next;
  return node->Pw;
}

void dropSplines(Splines& splines)
{
  for (nu_spline* bs : splines) nu_db_bs(&bs);
  splines.clear();
}

// --- cleaning a closed loop -------------------------------------------------

// The two end points of a piece, in its first dim coordinates.
struct LoopPieceEnds {
  std::array<double, 4> a{}, b{};
};

double apart(const std::array<double, 4>& p, const std::array<double, 4>& q, int dim)
{
  double sum = 0;
  for (int c = 0; c < dim; ++c) sum += (p[c] - q[c]) * (p[c] - q[c]);
  return std::sqrt(sum);
}

// The widest joint of the pieces taken in that order and sense (flip: the
// piece runs backwards), the last one to the first included.
double widestJoint(const std::vector<LoopPieceEnds>& ends, const std::vector<std::size_t>& order,
                   const std::vector<bool>& flip, int dim)
{
  double widest = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k], j = order[(k + 1) % order.size()];
    const auto& from = flip[i] ? ends[i].a : ends[i].b;
    const auto& to = flip[j] ? ends[j].b : ends[j].a;
    widest = std::fmax(widest, apart(from, to, dim));
  }
  return widest;
}

// A chain of the pieces from the first, in the sense first (reversed when
// firstFlipped): each next one the piece left, in either sense, that starts
// nearest to where the chain ends, the next in the given order and sense
// where it starts as near.
void nearestChain(const std::vector<LoopPieceEnds>& ends, bool firstFlipped, int dim, std::vector<std::size_t>* order,
                  std::vector<bool>* flip)
{
  const std::size_t n = ends.size();
  order->assign(1, 0);
  flip->assign(n, false);
  (*flip)[0] = firstFlipped;
  std::vector<bool> used(n, false);
  used[0] = true;
  for (std::size_t step = 1; step < n; ++step) {
    const std::size_t last = order->back();
    const auto& at = (*flip)[last] ? ends[last].a : ends[last].b;
    std::size_t best = n;
    bool bestFlip = false;
    double bestGap = HUGE_VAL;
    for (std::size_t k = 0; k < n; ++k) {
      if (used[k]) continue;
      for (bool f : {false, true}) {
        const double gap = apart(at, f ? ends[k].b : ends[k].a, dim);
        if (gap < bestGap) bestGap = gap, best = k, bestFlip = f;
      }
    }
    used[best] = true;
    (*flip)[best] = bestFlip;
    order->push_back(best);
  }
}

// The pieces of a loop put head to tail where a writer gave some of them
// against the loop's run (a composite curve's members in either sense):
// the chain of nearest ends is taken in place of the order given when its
// widest joint is less than a tenth of the given one's and less than a
// thousandth of the loop's size, so that a loop whose pieces meet as
// given, or one that jumps across a seam, stays as it is.
void chainHeadToTail(nu_curve* crv)
{
  Splines splines = nu_ring::members(crv->bs0);
  const std::size_t n = splines.size();
  const int dim = std::min(crv->dim, 3);
  if (n < 2 || dim < 2) return;
  std::vector<LoopPieceEnds> ends(n);
  std::array<double, 4> low{HUGE_VAL, HUGE_VAL, HUGE_VAL, 0}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, 0};
  for (std::size_t k = 0; k < n; ++k) {
    if (nu_eval1_0(start(splines[k]), O(splines[k]), ends[k].a.data()) < 0 ||
        nu_eval1_0(end(splines[k]), O(splines[k]), ends[k].b.data()) < 0)
      return;
    for (int c = 0; c < dim; ++c)
      for (const auto* P : {&ends[k].a, &ends[k].b}) low[c] = std::fmin(low[c], (*P)[c]), high[c] = std::fmax(high[c], (*P)[c]);
  }
  std::vector<std::size_t> given(n);
  for (std::size_t k = 0; k < n; ++k) given[k] = k;
  const double givenWidest = widestJoint(ends, given, std::vector<bool>(n, false), dim);
  const double size = apart(low, high, dim);
  std::vector<std::size_t> order, bestOrder;
  std::vector<bool> flip, bestFlip;
  double best = HUGE_VAL;
  // Of the two senses the chain may run in, the one that turns fewer
  // pieces round where their joints are as wide.
  long bestTurned = 0;
  for (bool firstFlipped : {false, true}) {
    nearestChain(ends, firstFlipped, dim, &order, &flip);
    const double widest = widestJoint(ends, order, flip, dim);
    const long turned = std::count(flip.begin(), flip.end(), true);
    const bool asWide = std::fabs(widest - best) <= 1e-9 * size;
    if ((widest < best && !asWide) || (asWide && turned < bestTurned))
      best = widest, bestOrder = order, bestFlip = flip, bestTurned = turned;
  }
  if (!(best < 0.1 * givenWidest && best < 1e-3 * size)) return;
  for (nu_spline* bs : splines) bs->next = bs->prev = bs;
  crv->bs0 = crv->bs = nullptr;
  for (std::size_t k : bestOrder) {
    if (bestFlip[k]) nu_bs_dir_rev(splines[k]);
    nu_ring::appendToRing(crv->bs0, splines[k]);
  }
  crv->bs = crv->bs0;
  nu_boxdel(O(crv));
}

}  // namespace

void nu_clean_loop(nu_curve* crv, int planar) { nu_tune_up_loop(crv, planar, 1); }

void nu_tune_up_loop(nu_curve* crv, int planar, int restructure)
{
  if (planar)
    while (crv->dim > 2) nu_crv_dim_down(crv, 2);
  chainHeadToTail(crv);
  Splines splines = nu_ring::members(crv->bs0);
  for (nu_spline* bs : splines) {
    bs->ctype = 0;
    bs->form = 0;
    if (bs->rat == -1) nu_bs_to_real(bs);
    nu_spline* own = nu_bs_trim(start(bs), end(bs), bs);
    if (own) nu_bs_transfer(bs, &own);
  }
  for (std::size_t k = 0; k < splines.size(); ++k) {
    double* a = lastControl(splines[k]);
    double* b = splines[(k + 1) % splines.size()]->node0->Pw;
    for (int c = 0; c < crv->dim; ++c) a[c] = b[c] = 0.5 * (a[c] + b[c]);
  }
  // The forms were marked open: worked out again with the other flags.
  for (nu_spline* bs : splines) {
    nu_set_flags_bs(bs);
    nu_set_form_bs(nu_set_form_bs_invalid(bs));
  }
  nu_set_box_crv(crv);
  crv->form = 1;
  if (restructure) {
    nu_crv_split_bs_G1(crv);
    nu_crv_merge_bs_G1(crv);
  }
  nu_set_nbs(crv);
}

namespace {

// The curve's splines, each a ring of its own; the emptied curve record is
// freed and the holder cleared.
Splines takeSplines(nu_curve** holder)
{
  Splines splines;
  if (!holder || !*holder) return splines;
  splines = nu_ring::members((*holder)->bs0);
  for (nu_spline* bs : splines) bs->next = bs->prev = bs;
  (*holder)->bs0 = (*holder)->bs = nullptr;
  (*holder)->nbs = 0;
  nu_db_crv(holder);
  return splines;
}

// --- comparing the two curves -----------------------------------------------

bool pointAt(nu_spline* bs, double t, double* P) { return nu_eval1_0(t, O(bs), P) >= 0; }

bool surfacePointAt(nu_surface* srf, nu_spline* uv, double t, double* S)
{
  double p[4] = {};
  return pointAt(uv, t, p) && nu_eval2_0(p[0], p[1], O(srf), S) >= 0;
}

double dist2(const double* a, const double* b)
{
  double s = 0;
  for (int c = 0; c < 3; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return s;
}

// Pairs the pieces in order (each parameter-space piece taking its 3-D
// partner's domain): true when both ends of every pair meet on the surface
// within tol.
bool piecesAgree(nu_surface* srf, Splines& uv, Splines& xyz, double tol)
{
  for (std::size_t k = 0; k < uv.size(); ++k) {
    nu_bs_chv_ln(uv[k], start(xyz[k]), end(xyz[k]));
    for (double t : {start(xyz[k]), end(xyz[k])}) {
      double S[4] = {}, X[4] = {};
      if (!surfacePointAt(srf, uv[k], t, S) || !pointAt(xyz[k], t, X) || dist2(S, X) > tol * tol) return false;
    }
  }
  return true;
}

// --- the missing curve --------------------------------------------------------

// Whether the piece runs along a side of the surface that collapses to a
// point (a pole): its surface image stays within tol of its start.
bool collapsedPiece(nu_surface* srf, nu_spline* uv, double tol)
{
  double S0[4] = {};
  if (!surfacePointAt(srf, uv, start(uv), S0)) return false;
  for (int k = 1; k <= 8; ++k) {
    double S[4] = {};
    if (!surfacePointAt(srf, uv, start(uv) + (end(uv) - start(uv)) * k / 8, S) || dist2(S, S0) > tol * tol)
      return false;
  }
  return true;
}

// The side of the domain (0 v minimum, 1 u maximum, 2 v maximum, 3 u
// minimum) that collapses to a point and along which the piece runs (both
// its ends on it), or -1.
int collapsedSideOf(nu_surface* srf, nu_spline* uv)
{
  double d[4] = {}, a[4] = {}, b[4] = {};
  if (nu_domain(O(srf), d) != 0 || !pointAt(uv, start(uv), a) || !pointAt(uv, end(uv), b)) return -1;
  const double slack[2] = {1e-6 * (d[2] - d[0]), 1e-6 * (d[3] - d[1])};
  const double side[4] = {d[1], d[2], d[3], d[0]};
  for (int e = 0; e < 4; ++e) {
    const int c = e % 2 == 0 ? 1 : 0;
    if (std::fabs(a[c] - side[e]) <= slack[c] && std::fabs(b[c] - side[e]) <= slack[c] && nu_q_srf_sing(srf, e))
      return e;
  }
  return -1;
}

// A straight span over the same parameters from the piece's start to its
// end, both ends moved onto the side's line; null when it cannot be made.
nu_spline* straightAlongSide(nu_surface* srf, nu_spline* uv, int side)
{
  double d[4] = {}, a[4] = {}, b[4] = {};
  nu_domain(O(srf), d);
  pointAt(uv, start(uv), a);
  pointAt(uv, end(uv), b);
  const double line[4] = {d[1], d[2], d[3], d[0]};
  const int c = side % 2 == 0 ? 1 : 0;
  a[c] = b[c] = line[side];
  const double A[2] = {a[0], a[1]}, B[2] = {b[0], b[1]};
  return nu_bs_line_t2pt(start(uv), end(uv), A, B, 2);
}

// Moves the piece's end (atEnd) or start onto the line of the side when it
// lies within the slack collapsedSideOf allows off it.
void moveOntoSide(nu_surface* srf, int side, nu_spline* piece, bool atEnd)
{
  double d[4] = {};
  if (nu_domain(O(srf), d) != 0) return;
  const double line[4] = {d[1], d[2], d[3], d[0]};
  const int c = side % 2 == 0 ? 1 : 0;
  const double slack = 1e-6 * (c == 0 ? d[2] - d[0] : d[3] - d[1]);
  double* P = atEnd ? lastControl(piece) : piece->node0->Pw;
  const double w = piece->rat == -1 ? P[nu_bs_width(piece) - 1] : 1.0;
  if (w == 0 || std::fabs(P[c] / w - line[side]) > slack || P[c] == line[side] * w) return;
  P[c] = line[side] * w;
  nu_boxdel(O(piece));
}

// The surface point at (u, v); false when it cannot be evaluated.
bool surfacePoint(nu_surface* srf, const double* uv, double* S) { return nu_eval2_0(uv[0], uv[1], O(srf), S) >= 0; }

// Where a parameter-space piece started and ended as the loop came.
struct PieceEnds {
  double start[2], end[2];
};

// Pieces of a parameter-space loop whose surface image stays within tol of
// a point: along a side that collapses to a point (a pole) the piece is
// made the straight span a pole side takes; anywhere else it is a sliver
// of the writer's (a piece of about its resolution) and goes, its
// neighbours meeting half-way, unless that point lies further than tol on
// the surface from where either neighbour's end was as the loop came (the
// piece then stays). Measuring from the ends as they came keeps a run of
// short pieces (a chain a writer gives in many short curves) from being
// dropped piece by piece, each drop moving the meeting point further on.
void settleCollapsedPieces(nu_surface* srf, Splines& uv, double tol)
{
  std::vector<PieceEnds> ends(uv.size());
  for (std::size_t k = 0; k < uv.size(); ++k) {
    double a[4] = {}, b[4] = {};
    pointAt(uv[k], start(uv[k]), a);
    pointAt(uv[k], end(uv[k]), b);
    ends[k] = {{a[0], a[1]}, {b[0], b[1]}};
  }
  for (std::size_t k = 0; k < uv.size() && uv.size() > 1;) {
    if (!collapsedPiece(srf, uv[k], tol)) {
      ++k;
      continue;
    }
    const int side = collapsedSideOf(srf, uv[k]);
    if (side >= 0) {
      if (nu_spline* straight = straightAlongSide(srf, uv[k], side)) {
        nu_db_bs(&uv[k]);
        uv[k] = straight;
        // The neighbours' ends there go onto the side's line with it, so
        // the loop stays continuous.
        if (uv.size() > 1) {
          moveOntoSide(srf, side, uv[(k + uv.size() - 1) % uv.size()], true);
          moveOntoSide(srf, side, uv[(k + 1) % uv.size()], false);
        }
      }
      ++k;
      continue;
    }
    if (uv.size() < 3) {
      ++k;
      continue;
    }
    const std::size_t ib = (k + uv.size() - 1) % uv.size(), ia = (k + 1) % uv.size();
    nu_spline* before = uv[ib];
    nu_spline* after = uv[ia];
    double* a = lastControl(before);
    double* b = after->node0->Pw;
    const double mid[2] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
    double Sa[4] = {}, Sb[4] = {}, Sm[4] = {};
    if (!surfacePoint(srf, ends[ib].end, Sa) || !surfacePoint(srf, ends[ia].start, Sb) ||
        !surfacePoint(srf, mid, Sm) || dist2(Sa, Sm) > tol * tol || dist2(Sb, Sm) > tol * tol) {
      ++k;
      continue;
    }
    for (int c = 0; c < 2; ++c) a[c] = b[c] = mid[c];
    nu_boxdel(O(before));
    nu_boxdel(O(after));
    nu_db_bs(&uv[k]);
    uv.erase(uv.begin() + static_cast<std::ptrdiff_t>(k));
    ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

// The fitter's splitting depths: the first try, and the retry when the
// first leaves the fit outside the tolerance (a curve of many turns, or a
// surface of many spans under it, needs more pieces than depth 5 gives).
constexpr int kFitDepth = 5;
constexpr int kDeeperFitDepth = 10;

// Runs fit (a push-forward or pullback at a depth, filling *piece) at the
// first depth and, when the fitter answers that the tolerance was not met
// (a positive result), again deeper; the deeper fit is kept when it built a
// spline. False when no spline came.
template <class Fit>
bool fitWithinTolerance(Fit fit, nu_spline** piece)
{
  const int first = fit(kFitDepth);
  if (first < 0 || !*piece) return false;
  if (first == 0) return true;
  nu_spline* shallow = *piece;
  *piece = nullptr;
  if (fit(kDeeperFitDepth) >= 0 && *piece) {
    nu_db_bs(&shallow);
    return true;
  }
  if (*piece) nu_db_bs(piece);
  *piece = shallow;
  return true;
}

// The 3-D pieces of the parameter-space pieces, each starting where the one
// before ended and the last ending where the first started. A piece along
// a collapsed side gets none (null), as the whole-domain boundary has it.
bool pushForward(nu_surface* srf, const Splines& uv, double tol, Splines& xyz)
{
  const std::size_t n = uv.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (n > 1 && collapsedSideOf(srf, uv[k]) >= 0 && collapsedPiece(srf, uv[k], tol)) {
      xyz.push_back(nullptr);
      continue;
    }
    double Pa[4] = {}, Pb[4] = {};
    const double *pa = nullptr, *pb = nullptr;
    if (n == 1) {
      if (!surfacePointAt(srf, uv[0], start(uv[0]), Pa)) return false;
      pa = pb = Pa;
    } else {
      if (k > 0 && xyz[k - 1] && pointAt(xyz[k - 1], end(xyz[k - 1]), Pa)) pa = Pa;
      if (k + 1 == n && xyz[0] && pointAt(xyz[0], start(xyz[0]), Pb)) pb = Pb;
    }
    nu_spline* piece = nullptr;
    auto fit = [&](int depth) {
      return jxw_pushforward(O(uv[k]), srf, start(uv[k]), pa, nullptr, end(uv[k]), pb, nullptr, tol, depth, &piece);
    };
    if (!fitWithinTolerance(fit, &piece)) return false;
    xyz.push_back(piece);
  }
  return true;
}

// Where the surface is closed in coordinate c, the value of c that gives
// the same points as value but lies nearest to reference, within the
// domain: on the seam either end of the period will do, and the piece
// that runs along the seam decides which.
double sameSideOfSeam(nu_surface* srf, int c, double value, double reference)
{
  if ((c == 0 ? srf->formu : srf->formv) <= 0) return value;
  double u[2] = {}, v[2] = {};
  nu_dom_def_srf(srf, u, v);
  const double* range = c == 0 ? u : v;
  const double period = range[1] - range[0], slack = 1e-9 * (1 + std::fabs(range[0]) + period);
  double best = value;
  for (double other : {value - period, value + period})
    if (other >= range[0] - slack && other <= range[1] + slack && std::fabs(other - reference) < std::fabs(best - reference))
      best = std::fmin(std::fmax(other, range[0]), range[1]);
  return best;
}

// Whether the piece's start (or end) lies on a side of the surface that
// collapses to a point (a pole); if so *at receives the parameters at which
// the piece meets it: the pole side's own parameter, and the other one of
// the surface point nearest to a point of the piece just before it reaches
// the pole (at the pole every value of it gives the same point, so the
// piece's own direction decides). Where that point lies on the seam of a
// closed surface, the side of the seam is the one of *other (the piece's
// other end when it is known), else of the piece's middle.
bool meetsPole(nu_surface* srf, nu_spline* piece, bool atEnd, double* at, const double* other = nullptr)
{
  if (srf->poleu == 0 && srf->polev == 0) return false;
  double P[4] = {}, uv[2] = {0, 0};
  const double t = atEnd ? end(piece) : start(piece);
  if (!pointAt(piece, t, P) || jxw_clspt_srf(srf, P, 0, uv) < 0) return false;
  double u[2] = {}, v[2] = {};
  nu_dom_def_srf(srf, u, v);
  const double domain[4] = {u[0], v[0], u[1], v[1]};
  const int code = jxw_srf_pole_code(srf, uv[0], uv[1], domain);
  if (code < 1 || code > 4) return false;
  const double near = t + (atEnd ? -1e-3 : 1e-3) * (end(piece) - start(piece));
  double Q[4] = {}, uvNear[2] = {uv[0], uv[1]};
  if (!pointAt(piece, near, Q) || jxw_clspt_srf(srf, Q, 0, uvNear) < 0) return false;
  const bool uSide = code == 1 || code == 3;
  at[0] = uSide ? (code == 1 ? u[0] : u[1]) : uvNear[0];
  at[1] = uSide ? uvNear[1] : (code == 4 ? v[0] : v[1]);
  const int free = uSide ? 1 : 0;
  double reference[2] = {uvNear[0], uvNear[1]};
  if (other) {
    reference[0] = other[0];
    reference[1] = other[1];
  } else {
    double M[4] = {};
    if (pointAt(piece, 0.5 * (start(piece) + end(piece)), M)) jxw_clspt_srf(srf, M, 0, reference);
  }
  at[free] = sameSideOfSeam(srf, free, at[free], reference[free]);
  return true;
}

// A pullback record whose global closest-point searches are counted: a
// search that finds the surface farther than the record's tolerance from
// the curve's point counts against the budget of a curve far off its
// surface; every search counts against a larger budget of work. Past either
// they find nothing (the fitter then accepts its pieces as they are, so
// the fit ends soon) and the pullback is marked given up. A curve that lies
// on its surface spends only the larger budget, however many points its
// fit needs.
struct BoundedPullback {
  jxw_pullback_rec record;  // first: the searches get its address
  jxw_pullback_search_fn search = nullptr;
  int farOffLeft = NU_PULLBACK_SEARCHES;
  int searchesLeft = NU_PULLBACK_ALL_SEARCHES;
  bool givenUp = false;
};

int boundedGlobalSearch(jxw_pullback_rec* record, const double* point, double* uv)
{
  auto* bounded = reinterpret_cast<BoundedPullback*>(record);
  if (bounded->farOffLeft <= 0 || bounded->searchesLeft <= 0) {
    bounded->givenUp = true;
    return 0;
  }
  --bounded->searchesLeft;
  const int found = bounded->search(record, point, uv);
  double S[4] = {};
  const bool near = found && nu_eval2_0(uv[0], uv[1], O(record->surface), S) >= 0 &&
                    dist2(S, point) <= record->tol * record->tol;
  if (!near) --bounded->farOffLeft;
  return found;
}

enum class PullBack { kDone, kFailed, kGivenUp };

// The surface point nearest to the 3-D point where a loop's pieces meet,
// when it is plain: inside the domain or on an edge that is neither a pole
// nor a seam. The pullback snaps a free end onto the domain's edge within
// its (fitting) tolerance; a loop that runs that close inside the edge is
// still the face's own edge, so the pieces are given their meeting points.
bool plainJoint(nu_surface* srf, nu_spline* piece, double* uv)
{
  if (srf->formu > 0 || srf->formv > 0) return false;
  double P[4] = {};
  if (!pointAt(piece, start(piece), P) || jxw_clspt_srf(srf, P, 0, uv) < 0) return false;
  double u[2] = {}, v[2] = {};
  nu_dom_def_srf(srf, u, v);
  const double domain[4] = {u[0], v[0], u[1], v[1]};
  const int code = jxw_srf_pole_code(srf, uv[0], uv[1], domain);
  return code < 1 || code > 4;
}

// The parameter-space pieces of the 3-D pieces, chained as above; a single
// piece starts and ends at the surface point nearest to its start. At a
// pole the chain is not kept: each piece meets the pole in its own
// direction, and closePoleJoints fills the gap. A piece whose pullback
// spends its global searches is given up (a curve far off its surface).
PullBack pullBack(nu_surface* srf, const Splines& xyz, double tol, Splines& uv)
{
  const std::size_t n = xyz.size();
  std::vector<std::array<double, 2>> joints(n);
  std::vector<bool> plain(n, false);
  for (std::size_t k = 0; k < n && n > 1; ++k) plain[k] = plainJoint(srf, xyz[k], joints[k].data());
  for (std::size_t k = 0; k < n; ++k) {
    double a[4] = {}, b[4] = {};
    const double *pa = nullptr, *pb = nullptr;
    if (n == 1) {
      double P[4] = {};
      if (!pointAt(xyz[0], start(xyz[0]), P) || jxw_clspt_srf(srf, P, 0, a) < 0) return PullBack::kFailed;
      pa = pb = a;
    } else {
      const bool poleStart = meetsPole(srf, xyz[k], false, a);
      if (!poleStart && k > 0 && pointAt(uv[k - 1], end(uv[k - 1]), a)) pa = a;
      if (meetsPole(srf, xyz[k], true, b, pa)) pb = b;
      else if (k + 1 == n && pointAt(uv[0], start(uv[0]), b)) pb = b;
      if (poleStart) {
        pa = a;
        if (pb) meetsPole(srf, xyz[k], false, a, pb);
      }
      if (!pa && plain[k]) pa = joints[k].data();
      if (!pb && plain[(k + 1) % n]) pb = joints[(k + 1) % n].data();
    }
    nu_spline* piece = nullptr;
    BoundedPullback bounded;
    if (jxw_pullback_record_init(&bounded.record, srf) != 0) return PullBack::kFailed;
    bounded.record.curve = O(xyz[k]);
    bounded.record.tol = std::max(tol, NU_tol_dist);
    bounded.search = bounded.record.global_search;
    bounded.record.global_search = boundedGlobalSearch;
    auto fit = [&](int depth) {
      return jxw_pullback_guts(&bounded.record, start(xyz[k]), pa, nullptr, end(xyz[k]), pb, nullptr, depth, &piece, 0,
                               nullptr);
    };
    const bool fitted = fitWithinTolerance(fit, &piece);
    if (bounded.givenUp) {
      if (piece) nu_db_bs(&piece);
      return PullBack::kGivenUp;
    }
    if (!fitted) return PullBack::kFailed;
    uv.push_back(piece);
  }
  return PullBack::kDone;
}

// Where one parameter-space piece ends and the next starts at different
// parameters of the same pole, a straight piece along the pole joins them;
// it has no 3-D piece (null), as the whole-domain boundary has it.
void closePoleJoints(nu_surface* srf, Splines& uv, Splines& xyz, double tol)
{
  if (uv.size() < 2 || (srf->poleu == 0 && srf->polev == 0)) return;
  double u[2] = {}, v[2] = {};
  nu_dom_def_srf(srf, u, v);
  const double gapMin = 1e-9 * (u[1] - u[0] + v[1] - v[0]);
  Splines uvOut, xyzOut;
  for (std::size_t k = 0; k < uv.size(); ++k) {
    uvOut.push_back(uv[k]);
    xyzOut.push_back(xyz[k]);
    nu_spline* next = uv[(k + 1) % uv.size()];
    double a[4] = {}, b[4] = {}, Sa[4] = {}, Sb[4] = {}, Sm[4] = {};
    if (!pointAt(uv[k], end(uv[k]), a) || !pointAt(next, start(next), b)) continue;
    if (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) <= gapMin) continue;
    if (nu_eval2_0(a[0], a[1], O(srf), Sa) < 0 || nu_eval2_0(b[0], b[1], O(srf), Sb) < 0 ||
        nu_eval2_0(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), O(srf), Sm) < 0)
      continue;
    if (dist2(Sa, Sb) > tol * tol || dist2(Sa, Sm) > tol * tol) continue;
    const double A[2] = {a[0], a[1]}, B[2] = {b[0], b[1]};
    if (nu_spline* piece = nu_bs_line_t2pt(0, 1, A, B, 2)) {
      uvOut.push_back(piece);
      xyzOut.push_back(nullptr);
    }
  }
  uv.swap(uvOut);
  xyz.swap(xyzOut);
}

// --- the boundary ---------------------------------------------------------------

// The distance in the surface's parameters that moves a surface point by
// at most about tol: tol over twice the largest speed (|Su|, |Sv|) sampled
// on an 11 x 11 grid of the domain, at most tol.
double parameterTolerance(nu_surface* srf, double tol)
{
  double d[4] = {};
  if (nu_domain(O(srf), d) != 0) return tol;
  double fastest = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      double P[4] = {}, Pu[4] = {}, Pv[4] = {};
      if (nu_eval2_1(d[0] + (d[2] - d[0]) * i / 10, d[1] + (d[3] - d[1]) * j / 10, O(srf), P, Pu, Pv) < 0) continue;
      fastest = std::max(fastest, std::hypot(Pu[0], Pu[1], Pu[2]));
      fastest = std::max(fastest, std::hypot(Pv[0], Pv[1], Pv[2]));
    }
  return fastest > 0 ? std::min(tol, tol / (2 * fastest)) : tol;
}

// Tidies a 3-D piece (jxw_improve_bs). Its knots are removed within tol
// only where the piece stays tangent-continuous: a removal within tol can
// turn a smooth joint of a writer's curve into a kink, which the trimming
// edge's check refuses. The piece may be replaced (the old one deleted).
void tidyEdgePiece(nu_spline*& bs, double tol)
{
  if (!nu_q_G1(O(bs))) {
    jxw_improve_bs(bs, 1, 1, 1, tol);
    return;
  }
  nu_spline* trial = as<nu_spline>(nu_copy(O(bs)));
  if (trial) jxw_improve_bs(trial, 1, 1, 1, tol);
  if (trial && nu_q_G1(O(trial))) {
    nu_db_bs(&bs);
    bs = trial;
    return;
  }
  if (trial) nu_db_bs(&trial);
  jxw_improve_bs(bs, 1, 1, 0, tol);
}

// One trimming edge per pair of pieces, prepared for tessellation, in a
// boundary typed by its turn. Knots are removed from a parameter-space
// piece only where its surface image stays within about tol.
nu_boundary* boundaryOf(nu_surface* srf, Splines& uv, Splines& xyz, double etol, double petol, double tol)
{
  nu_tedge* ring = nullptr;
  const double uvTol = parameterTolerance(srf, tol);
  for (std::size_t k = 0; k < uv.size(); ++k) {
    jxw_improve_bs(uv[k], 1, 1, 1, uvTol);
    nu_curve* pedge = nu_crv_bs(uv[k]);
    if (!xyz[k]) {
      // A collapsed side: the tedge has no 3-D edge.
      nu_ring::appendToRing(ring, nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 0, -1, 1, O(pedge), petol, nullptr));
      continue;
    }
    tidyEdgePiece(xyz[k], tol);
    nu_curve* edge = nu_crv_bs(xyz[k]);
    double dom[2] = {};
    nu_dom_def_crv(edge, dom);
    nu_crv_chv_ln(pedge, dom[0], dom[1]);
    nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(edge), etol, 0, -1, 0, O(pedge), petol, nullptr);
    nu_ring::appendToRing(ring, te);
    int status = 0;
    nu_tes_pre_bnd(te, te, srf, &status);
    // The preparation may leave a spline's box short of a control point
    // it moved by a rounding error: boxes are worked out again on demand.
    for (nu_spline* bs : nu_ring::members(reinterpret_cast<nu_curve*>(te->pedge)->bs0)) nu_boxdel(O(bs));
    nu_boxdel(te->pedge);
  }
  uv.clear();
  xyz.clear();
  nu_boundary* bnd = nu_bld_bnd(nullptr, nullptr, nullptr, 0, ring);
  if (nu_get_bnd_dir(bnd) == -1) bnd->btype = 1;
  return bnd;
}

double tolerance(int (*get)(double*))
{
  double t = 0;
  get(&t);
  return t;
}

void cleanLoop(nu_curve* crv, bool planar) { nu_clean_loop(crv, planar ? 1 : 0); }

}  // namespace

int NUI_makeTrimmedSurface(nu_surface* srf, nu_boundary* outer, nu_boundary* inners, nu_face** out)
{
  if (!out) return 0;
  *out = nullptr;
  if (!srf) return 0;
  nu_face* face = nullptr;
  if (outer) {
    if (nu_get_bnd_dir(outer) == -1) NUI_reverseBoundary(outer);
    outer->next = outer->prev = outer;
    outer->btype = 0;
    face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer);
  } else {
    face = nu_face_srf(srf);
  }
  if (face && inners) {
    const std::vector<nu_boundary*> ring = nu_ring::members(inners);
    for (nu_boundary* b : ring) {
      if (nu_get_bnd_dir(b) == 1) NUI_reverseBoundary(b);
      b->btype = 1;
      b->owner = face;
    }
    nu_boundary* first = face->ob;
    nu_boundary* last = ring.back();
    last->next = first->next;
    first->next->prev = last;
    first->next = inners;
    inners->prev = first;
  }
  *out = face;
  return 0;
}

int NUI_makeBoundary(nu_surface* srf, nu_curve** uv, nu_curve** xyz, int prefer3d, nu_boundary** out)
{
  return nu_make_boundary_tol(srf, uv, xyz, prefer3d, tolerance(NUI_getObjectTolerance),
                              tolerance(NUI_getFittingTolerance), out);
}

namespace {

// The share of a loop's size its pullback may stray by: a fit's error
// runs to one side of the curve (a cubic span bulges out of an arc), so the
// face's area is off by about its perimeter times that error, and at this
// share by no more than about a thousandth of itself.
constexpr double kPullbackShareOfLoop = 2.5e-4;

// The tolerance a loop of 3-D pieces is pulled back within: the fitting
// tolerance, held to kPullbackShareOfLoop of the loop's box diagonal for
// a small loop of one closed piece (a hole's circle, whose fit bulges to
// one side by up to the tolerance), never below the object tolerance. A
// loop of several pieces keeps the fitting tolerance: fitted tighter, its
// pieces gave the shell's joining spans of no length to divide its edges
// at, and a sound solid was refused whole.
double pullbackTolerance(const Splines& xyz, double fitting, double tobj)
{
  if (xyz.size() != 1) return fitting;
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (nu_spline* bs : xyz) {
    nu_mmbox* box = bs ? nu_box(O(bs)) : nullptr;
    if (!box) return fitting;
    for (int c = 0; c < 3; ++c) low[c] = std::fmin(low[c], box->min[c]), high[c] = std::fmax(high[c], box->max[c]);
  }
  const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  if (!std::isfinite(size)) return fitting;
  return std::max(tobj, std::min(fitting, kPullbackShareOfLoop * size));
}

}  // namespace

int nu_make_boundary_tol(nu_surface* srf, nu_curve** uvHolder, nu_curve** xyzHolder, int prefer3d, double tobj,
                         double fitting, nu_boundary** out, int* kept)
{
  if (out) *out = nullptr;
  if (kept) *kept = 0;
  nu_curve* uvCurve = uvHolder ? *uvHolder : nullptr;
  nu_curve* xyzCurve = xyzHolder ? *xyzHolder : nullptr;
  // The pieces as the curves come (the tune-up below splits them at tangent
  // breaks and merges smooth joins, each curve on its own).
  const std::size_t givenUV = uvCurve ? nu_ring::members(uvCurve->bs0).size() : 0;
  const std::size_t givenXYZ = xyzCurve ? nu_ring::members(xyzCurve->bs0).size() : 0;
  if (uvCurve) cleanLoop(uvCurve, true);
  if (xyzCurve) cleanLoop(xyzCurve, false);
  Splines uv = takeSplines(uvHolder), xyz = takeSplines(xyzHolder);
  if (!out || !srf || (uv.empty() && xyz.empty())) {
    dropSplines(uv);
    dropSplines(xyz);
    return -1;
  }
  const double tfit = std::max(fitting, tobj);
  if (!uv.empty() && !xyz.empty()) {
    bool dropUV = prefer3d != 0;
    if (uv.size() == xyz.size()) {
      if (!piecesAgree(srf, uv, xyz, 2 * tobj)) dropSplines(dropUV ? uv : xyz);
    } else {
      dropUV = dropUV || givenUV > 2 * givenXYZ;
      dropSplines(dropUV ? uv : xyz);
    }
  }
  const bool madeXYZ = xyz.empty(), madeUV = uv.empty();
  if (madeXYZ) settleCollapsedPieces(srf, uv, tobj);
  if (madeXYZ && !pushForward(srf, uv, tfit, xyz)) {
    dropSplines(uv);
    dropSplines(xyz);
    return -2;
  }
  if (madeUV) {
    const PullBack pulled = pullBack(srf, xyz, pullbackTolerance(xyz, tfit, tobj), uv);
    if (pulled != PullBack::kDone) {
      dropSplines(uv);
      dropSplines(xyz);
      return pulled == PullBack::kGivenUp ? -4 : -3;
    }
  }
  if (madeUV) closePoleJoints(srf, uv, xyz, tfit);
  *out = boundaryOf(srf, uv, xyz, madeXYZ ? tfit : tobj, madeUV ? tfit : tobj, tobj);
  if (kept && *out) *kept = (madeUV ? 0 : 1) | (madeXYZ ? 0 : 2);
  return 0;
}
