/*
 * Stitches loose borders in stages that share one AutoStitchState. prepare normalises and joins
 * tedges, records faces and loose edges, samples every edge to a polyline and measures nearby
 * edges against each other in both directions. finish then resolves the accepted pairs greedily,
 * best score first, cutting each new pair down to what earlier matches left free, before orient
 * and apply run on the result. The stages must run in this order, because tolerances are computed
 * on first use from the faces and edges known by then and are cached. The AutoStitch facade at the
 * end lets this sequence run once.
 */
#include "tessellator/auto_stitch.h"

#include "tessellator/auto_stitch_state.h"
#include "tessellator/curve_sampling.h"
#include "tessellator/tessellation_properties.h"

#include "nurbs/brep/tedge_point_division.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/arc_length_positions.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/face_cleanup.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/polyline_overlap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zeTess {
namespace {

// Tolerances given as zero or less by the modeller.
constexpr double defaultTedgeTolerance = 0.01;
// The tolerance of a shell stitched without one: this share of its box
// diagonal.
constexpr double defaultToleranceShare = 0.005;
// Arc-length accuracy when comparing neighbours for joining.
constexpr double joinLengthTolerance = 0.01;
// A neighbour is joined when it is shorter than this share of the other.
constexpr double joinLengthShare = 0.25;
// Coverage both ways below which a match must be nearly gap-free.
constexpr double minCoverage = 0.02;

bool isLoose(const nu_tedge* te) { return te->edge && !te->twin; }

// Gives 0 for a null object or one without a box, which makes the tolerances derived from the size
// 0 as well.
double boxDiagonal(nu_ob* ob)
{
  const nu_mmbox* box = ob ? nu_box(ob) : nullptr;
  return box ? nu_v_dist(box->min, box->max, 3) : 0.0;
}

// ---- joining short neighbours ----

// 1 when the last spline of a meets the first of b with tangents within
// five degrees.
bool meetG1(nu_curve* a, nu_curve* b)
{
  if (!a || !b || !a->bs0 || !b->bs0) return false;
  // The parallel tolerance is a kernel global, so it is put back before returning. It is compared
  // as a cosine: five degrees gives about 0.9962. The splines form a ring, so bs0->prev is the
  // last one.
  const double saved = NU_tol_parall;
  NU_tol_parall = std::cos(5.0 * std::numbers::pi / 180.0);
  const bool g1 = nu_q_bs2_G1(a->bs0->prev, b->bs0) != 0;
  NU_tol_parall = saved;
  return g1;
}

// Expects q to follow p in the boundary. Both the 3-D curves and the pedge curves must meet
// smoothly, since join appends both.
bool joinable(nu_tedge* p, nu_tedge* q)
{
  nu_curve* pe = stitchCurveOf(p->edge);
  nu_curve* qe = stitchCurveOf(q->edge);
  if (!meetG1(pe, qe) || !meetG1(stitchCurveOf(p->pedge), stitchCurveOf(q->pedge))) return false;
  int count = 0;
  const double lp = nu_len_crv(pe, joinLengthTolerance, &count);
  const double lq = nu_len_crv(qe, joinLengthTolerance, &count);
  // With lengths 1 and 5 the pair is joined, as 1 < 1.25. With 2 and 5 it is not, as 2 is above
  // 1.25 and 5 is above 0.5.
  return lp < joinLengthShare * lq || lq < joinLengthShare * lp;
}

// Moves b's splines to the end of a; both open.
void appendCurve(nu_curve* a, nu_curve* b)
{
  // The ring is detached from b before it is appended, so that b no longer refers to splines that
  // now belong to a and can be deleted on its own.
  nu_spline* ring = b->bs0;
  b->bs0 = b->bs = nullptr;
  b->nbs = 0;
  nu_crv_app_bs(a, ring);
  nu_set_box_crv(a);
  a->form = 0;
}

// Extends p by q and deletes q. The caller must not use q afterwards.
void join(nu_tedge* p, nu_tedge* q, nu_boundary* b)
{
  appendCurve(stitchCurveOf(p->edge), stitchCurveOf(q->edge));
  appendCurve(stitchCurveOf(p->pedge), stitchCurveOf(q->pedge));
  // The boundary's entry pointer is moved before q leaves the ring, or it would point to a deleted
  // tedge.
  if (b->te0 == q) b->te0 = p;
  nu_ring::leaveRing(q, static_cast<nu_tedge**>(nullptr));
  q->next = q->prev = nullptr;
  q->owner = nullptr;
  nu_ob* ob = O(q);
  nu_delete(&ob);
}

// A boundary of one loose tedge is halved, so that its two halves can
// meet each other's neighbours.
void splitLoneTedge(nu_boundary* b)
{
  nu_tedge* te = b->te0;
  if (!te || te->next != te || !isLoose(te)) return;
  nu_curve* edge = stitchCurveOf(te->edge);
  if (!edge) return;
  double P[4] = {}, t = 0;
  int err = 0;
  // Finds the point at half the arc length, which need not be the middle of the parameter range.
  // On an error the tedge stays whole.
  nu_crvp_fract_crv(edge, 0.5, joinLengthTolerance, P, &t, &err);
  if (err != 0) return;
  int status = 0;
  nu_te_div_at_pt(t, te, P, &status);
}

// ---- the edge/edge matrix ----

// ---- match resolution ----

using Pieces = std::vector<AutoStitchEdgeMatch>;

double rangeLength(const double r[2]) { return r[1] - r[0]; }

// Zero when the ranges overlap or touch, otherwise the gap between them: [0, 1] and [3, 4] give
// max(0, -4, 2) = 2.
double rangeDistance(const double a[2], const double b[2]) { return std::max({0.0, a[0] - b[1], b[0] - a[1]}); }

void setRange(double r[2], double lo, double hi)
{
  // A range whose ends would cross collapses to a point at lo instead of becoming inverted: lo 0.6
  // with hi 0.5 gives [0.6, 0.6].
  r[0] = lo;
  r[1] = std::max(lo, hi);
}

// The image on the partner edge of an end of I (end 0 its start, 1 its
// end) under the pair's measured ranges.
double partnerImage(AutoStitchProjection& pair, bool side, double t, int end)
{
  const double* own = pair.range(side);
  const double* other = pair.range(!side);
  double image;
  // Only a parameter away from the measured end needs a projection onto the partner polyline. At
  // the end itself the measured partner end is taken, swapped when the pair runs in opposite
  // directions.
  if (std::fabs(t - own[end]) >= zeLinear::epsilonTol) {
    AutoStitchEdge& from = *pair.edge(side);
    AutoStitchEdge& to = *pair.edge(!side);
    double distance = 0;
    zeLinear::Point closest;
    image = other[end];
    if (!to.boxCache.closest(to.polyline, from.polyline.eval(t), distance, image, closest)) image = other[end];
  } else {
    image = other[pair.reversed ? 1 - end : end];
  }
  // The closest point may lie beyond the part of the partner that was measured, so the image is
  // held inside that range.
  return std::clamp(image, other[0], other[1]);
}

// The piece of the list nearest to the range (the longer one on ties).
std::size_t nearestPiece(const Pieces& list, const double range[2])
{
  // The list must not be empty; the loop in subtract checks this before each pass.
  std::size_t best = 0;
  for (std::size_t k = 1; k < list.size(); ++k) {
    const double d = rangeDistance(list[k].range, range), bd = rangeDistance(list[best].range, range);
    if (d < bd || (d == bd && rangeLength(list[k].range) > rangeLength(list[best].range))) best = k;
  }
  return best;
}

// Takes the recorded match r out of the pieces of list, mirroring every cut
// in the partner list.
void subtract(const AutoStitchEdgeMatch& r, Pieces& list, Pieces& partner)
{
  // r must lie on the same edge as the pieces of list. k advances only past pieces that are
  // finished, because the cases below may erase or insert entries.
  for (std::size_t k = 0; k < list.size() && !partner.empty();) {
    AutoStitchEdgeMatch& x = list[k];
    const double I[2] = {std::max(x.range[0], r.range[0]), std::min(x.range[1], r.range[1])};
    // Pieces that miss r, or only touch it at an end, stay as they are.
    if (!(I[1] > I[0])) {
      ++k;
      continue;
    }
    AutoStitchProjection& pair = *x.projection;
    const double s = partnerImage(pair, x.side, I[0], 0), e = partnerImage(pair, x.side, I[1], 1);
    const double lower = pair.reversed ? e : s, upper = pair.reversed ? s : e;
    double M[2];
    setRange(M, lower <= upper ? lower : upper, upper);
    const std::size_t yk = nearestPiece(partner, M);
    AutoStitchEdgeMatch& y = partner[yk];
    const bool atStart = I[0] <= x.range[0], atEnd = I[1] >= x.range[1];
    // r covers all of x, so x and its counterpart both go. k stays, as the next piece has moved
    // into its place.
    if (atStart && atEnd) {
      list.erase(list.begin() + std::ptrdiff_t(k));
      partner.erase(partner.begin() + std::ptrdiff_t(yk));
      continue;
    }
    if (!atStart && !atEnd) {
      // An interior cut is skipped when y has no length left to split, or when the cut is below
      // 1e-6 on both edges and would only create needless fragments.
      if (rangeLength(y.range) <= 0 || (rangeLength(I) < 1e-6 && rangeLength(M) < 1e-6)) {
        ++k;
        continue;
      }
      // r lies inside x, so x and y are both split. With x = [0, 10] and r = [4, 6], x becomes [0,
      // 4] and the copy [6, 10]. The copies are taken before the originals are trimmed, and both
      // lists stay in ascending order.
      AutoStitchEdgeMatch xAfter = x, yAfter = y;
      setRange(xAfter.range, I[1], x.range[1]);
      setRange(x.range, x.range[0], I[0]);
      setRange(yAfter.range, M[1], y.range[1]);
      setRange(y.range, y.range[0], M[0]);
      // Inserting may move the elements, so x and y must not be used from here on.
      partner.insert(partner.begin() + std::ptrdiff_t(yk) + 1, yAfter);
      list.insert(list.begin() + std::ptrdiff_t(k) + 1, xAfter);
      // Neither half overlaps r any more, so both are passed over.
      k += 2;
      continue;
    }
    // A cut at one end of x, at the same end of y (the other one for a
    // reversed pair) when y reaches the image.
    if (atStart)
      setRange(x.range, I[1], x.range[1]);
    else
      setRange(x.range, x.range[0], I[0]);
    // Take x = [0, 10] cut to [3, 10]. On a pair running the same way y loses its start too. On a
    // reversed pair the image of [0, 3] could be [7, 10], and y loses its end, leaving [0, 7].
    const bool yAtStart = atStart != pair.reversed;
    if (y.range[0] <= M[1] + 1e-10 && M[0] <= y.range[1] + 1e-10) {
      if (yAtStart)
        setRange(y.range, std::max(y.range[0], M[1]), y.range[1]);
      else
        setRange(y.range, y.range[0], std::min(y.range[1], M[0]));
    }
    ++k;
  }
}

// Drops the pairs of pieces whose matched length on either edge is below
// that edge's gap tolerance; the lists correspond in order, or in reverse
// order for a reversed pair.
void dropShortPieces(Pieces& l1, Pieces& l2, bool reversed)
{
  const std::size_t n = std::min(l1.size(), l2.size());
  std::vector<bool> drop1(l1.size(), false), drop2(l2.size(), false);
  for (std::size_t k = 0; k < n; ++k) {
    // With three pieces each on a reversed pair, l1[0] is checked against l2[2]. Pieces beyond the
    // shorter list have no counterpart and are kept.
    const std::size_t j = reversed ? l2.size() - 1 - k : k;
    AutoStitchEdge& a = *l1[k].edge();
    AutoStitchEdge& b = *l2[j].edge();
    // The decisions are only flagged here and carried out after the loop, since erasing at once
    // would shift the indices that pair the lists.
    if (a.lengthOver(l1[k].range) < a.gapTolerance() || b.lengthOver(l2[j].range) < b.gapTolerance())
      drop1[k] = drop2[j] = true;
  }
  const auto prune = [](Pieces& list, const std::vector<bool>& drop) {
    Pieces kept;
    for (std::size_t k = 0; k < list.size(); ++k)
      if (!drop[k]) kept.push_back(list[k]);
    list.swap(kept);
  };
  prune(l1, drop1);
  prune(l2, drop2);
}

// Keeps the edge's matches sorted by range start. closeGaps depends on this, as it compares only
// neighbours in the list.
void record(AutoStitchEdge& edge, const Pieces& pieces)
{
  for (const AutoStitchEdgeMatch& m : pieces) {
    auto at = std::find_if(edge.matches.begin(), edge.matches.end(),
                           [&m](const AutoStitchEdgeMatch& r) { return !(r.range[0] < m.range[0]); });
    edge.matches.insert(at, m);
  }
}

// Consecutive matches of an edge whose ends nearly meet meet at their mean.
void closeGaps(AutoStitchEdge& edge)
{
  for (auto p = edge.matches.begin(); p != edge.matches.end(); ++p) {
    auto q = std::next(p);
    if (q == edge.matches.end()) break;
    // The gap is measured in space, not in the parameter. Ends at parameters 4.0 and 4.2 that are
    // close enough both become 4.1. Only this edge's ranges change; the partner edge gets its own
    // pass.
    if (zeLinear::distance(edge.polyline.eval(p->range[1]), edge.polyline.eval(q->range[0])) < edge.gapTolerance())
      p->range[1] = q->range[0] = 0.5 * (p->range[1] + q->range[0]);
  }
}

}  // namespace

// ---- records ----

double AutoStitchProjection::getOverlapLength()
{
  // A negative value means not yet known. The cached length is not refreshed when rangeB is
  // changed later.
  if (overlapLength < 0) overlapLength = b->lengthOver(rangeB);
  return overlapLength;
}

double AutoStitchProjection::coverage(bool sideA)
{
  const double edgeLength = edge(sideA)->length;
  const double overlap = getOverlapLength();
  // An overlap that misses the edge length by less than overlapTolerance counts as full. On an
  // edge of length 10, an overlap of 9.5 gives 1.0 with a tolerance of 0.6, but 0.95 with 0.1.
  // Edges without length also give 1.0, which avoids a division by zero.
  if (overlap > edgeLength || std::fabs(overlap - edgeLength) < overlapTolerance || edgeLength <= 0) return 1.0;
  return overlap / edgeLength;
}

double AutoStitchEdge::edgeTolerance()
{
  // A box diagonal of 10 with a stitching tolerance of 0.05 gives min(0.02, 0.05) = 0.02. The
  // stitching tolerance must already be decided: a negative one would be taken over here.
  if (edgeTol < 0) edgeTol = std::min(boxDiagonal / 500.0, face->state->tolerance);
  return edgeTol;
}

double AutoStitchEdge::samplingTolerance()
{
  // Capped by the mean over all edges, so that a large edge is not sampled much more coarsely than
  // its possible partners.
  if (samplingTol < 0) samplingTol = std::min(edgeTolerance(), face->state->meanEdgeTolerance());
  return samplingTol;
}

double AutoStitchEdge::gapTolerance()
{
  if (gapTol < 0) {
    const double s = samplingTolerance();
    // Edges finer than the mean get four times their sampling tolerance. With a mean of 0.02, an
    // edge tolerance of 0.01 gives a gap tolerance of 0.04, while one of 0.03 is first capped to
    // 0.02 and stays there.
    gapTol = face->state->meanEdgeTolerance() > s ? 4 * s : s;
  }
  return gapTol;
}

double AutoStitchEdge::reach()
{
  if (reachTol < 0) reachTol = boxDiagonal / 8.0;
  return reachTol;
}

// The handle is empty when the polyline has fewer than two points or the spline cannot be built.
zeNU::NUSharedHandle<nu_spline> AutoStitchEdge::polylineSpline() const
{
  const int n = polyline.numPoints();
  if (n < 2) return {};
  nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, 1, n - 1, 0, 0, 0);
  if (!bs) return {};
  for (int i = 0; i < n; ++i) {
    const zeLinear::Point& p = polyline.getPoint(i);
    const double P[3] = {p.x, p.y, p.z}, t = polyline.getParam(i);
    if (i == 0)
      nu_set_cnode_1(bs, t, P, 1.0);
    else
      nu_set_cnode_2(bs, &t, P, 1.0);
  }
  bs->node = bs->node0;
  return zeNU::NUSharedHandle<nu_spline>(bs);
}

double AutoStitchFace::sizeTolerance()
{
  // A fifth of the face's box diagonal, capped by the stitching tolerance, so that small faces do
  // not reach across their own width for partners.
  if (sizeTol < 0) sizeTol = std::min(state->tolerance, boxDiagonal(O(face)) / 5.0);
  return sizeTol;
}

// ---- state ----

AutoStitchState::AutoStitchState(nu_shell* s, double t)
    : shell(s), tolerance(t), progress(new zeUtil::Progress), output(zeOS::AppOutput::getInstance())
{
}

AutoStitchState::~AutoStitchState()
{
  if (ownsProgress) delete progress;
}

void AutoStitchState::setProgress(zeUtil::Progress& p)
{
  // Only the progress object created by the constructor is deleted. One passed in stays with its
  // caller, also when it is replaced later.
  if (ownsProgress) delete progress;
  progress = &p;
  ownsProgress = false;
}

std::vector<AutoStitchEdgeGroup> AutoStitchState::edgeGroups()
{
  std::vector<AutoStitchEdgeGroup> groups;
  for (int i = 0; i < int(edges.size()); ++i) {
    AutoStitchEdge& e = edges[std::size_t(i)];
    // Starts a group whenever the face changes. buildEdges adds edges face by face, so each face
    // with loose edges gets one group: edges on faces A, A, B give (A, 0, 2) and (B, 2, 1).
    if (groups.empty() || groups.back().face != e.face) groups.push_back({e.face, i, 0});
    ++groups.back().count;
  }
  return groups;
}

double AutoStitchState::meanEdgeTolerance()
{
  // The first call fixes the mean for good, so it must not come before buildEdges is done; on an
  // empty list it would cache 0.
  if (meanEdgeTol < 0) {
    double sum = 0;
    for (AutoStitchEdge& e : edges) sum += e.edgeTolerance();
    meanEdgeTol = edges.empty() ? 0.0 : sum / double(edges.size());
  }
  return meanEdgeTol;
}

void AutoStitchState::perform()
{
  if (prepare()) finish();
}

bool AutoStitchState::prepare()
{
  // Decided before anything else, because the edge and face tolerances are capped by this value
  // and cached.
  if (tolerance < 0) tolerance = defaultToleranceShare * boxDiagonal(O(shell));
  output.print(2, "tolerance: %f\n", tolerance);
  cleanTedges();
  joinShortNeighbours();
  buildFaces();
  if (faces.empty()) return false;
  // A single loose tedge has no possible partner. The sets then come from the twins already
  // present, and returning false makes perform skip finish.
  if (countLooseTedges() <= 1) {
    assignSetsByKernelTwins();
    return false;
  }
  buildEdges();
  zeUtil::Progress sampling, matching;
  progress->subPhase(0.2, sampling);
  sampleEdges(sampling);
  progress->subPhase(0.8, matching);
  buildMatrix(matching);
  return true;
}

void AutoStitchState::finish()
{
  {
    zeOS::StopWatch watch;
    watch.start();
    zeOS::AppOutputStatusTab tab(0);
    resolveMatches();
    output.print(2, "edge/edge match: %s\n", zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  }
  orient();
  apply();
  if (untwinned != 0)
    output.print(0,
                 "Autostitch: %d edges which were candidates for being twinned were not\n"
                 "   due to problems in their orientation.  You may want to consider altering\n"
                 "   the geometry to create a more water tight shell.\n",
                 untwinned);
}

void AutoStitchState::cleanTedges()
{
  for (nu_face* f : nu_ring::members(shell->face))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        if (te->e_tol <= 0) te->e_tol = defaultTedgeTolerance;
        if (te->pe_tol <= 0) te->pe_tol = defaultTedgeTolerance;
        // A loose tedge runs with its own edge from now on.
        if (isLoose(te) && te->revedge && stitchCurveOf(te->edge)) {
          // The stages that follow compare the curves in their own direction and do not look at
          // revedge, so the curve itself is reversed and the flag cleared.
          nu_crv_rev_dir(stitchCurveOf(te->edge));
          te->revedge = 0;
        }
      }
}

void AutoStitchState::joinShortNeighbours()
{
  for (nu_face* f : nu_ring::members(shell->face))
    for (nu_boundary* b : nu_ring::members(f->ob)) {
      nu_tedge* p = b->te0;
      while (p) {
        nu_tedge* q = p->next;
        if (q && q != p && isLoose(p) && isLoose(q) && joinable(p, q)) {
          // p stays in place after a join and is tested against its new successor, so a run of
          // short tedges collapses into one. If q was te0, join makes p the new te0 and the walk
          // goes round once more. It still ends, since each join removes a tedge.
          join(p, q, b);
          continue;
        }
        p = q;
        if (p == b->te0) break;
      }
      if (b->te0) splitLoneTedge(b);
    }
}

void AutoStitchState::buildFaces()
{
  for (nu_face* f : nu_ring::members(shell->face)) {
    AutoStitchFace& face = faces.emplace_back();
    face.state = this;
    face.face = f;
    face.index = int(faces.size()) - 1;
    face.flipnorm = f->flipnorm != 0;
    faceIndex[f] = face.index;
  }
}

int AutoStitchState::countLooseTedges() const
{
  int m = 0;
  for (const AutoStitchFace& face : faces)
    for (nu_boundary* b : nu_ring::members(face.face->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) m += isLoose(te) ? 1 : 0;
  return m;
}

void AutoStitchState::buildEdges()
{
  for (AutoStitchFace& face : faces)
    for (nu_boundary* b : nu_ring::members(face.face->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        if (!isLoose(te)) continue;
        AutoStitchEdge& e = edges.emplace_back();
        e.tedge = te;
        // Edges keep the address of their face record, which is why buildFaces has to finish
        // first.
        e.face = &face;
        e.index = int(edges.size()) - 1;
        e.boxDiagonal = boxDiagonal(te->edge);
      }
  matrix.resize(edges.size());
}

void AutoStitchState::sampleEdges(zeUtil::Progress& sub)
{
  zeOS::StopWatch watch;
  watch.start();
  zeOS::AppOutputStatusTab tab(0);
  const int m = int(edges.size());
  for (int k = 0; k < m; ++k) {
    AutoStitchEdge& e = edges[std::size_t(k)];
    ze::Reference<TessellationProperties> settings(new TessellationProperties(tessellationMesh));
    settings->setIsAdaptive(true);
    // The first call here computes the mean edge tolerance over all edges, which are complete by
    // now.
    settings->setChordalDeviation(e.samplingTolerance());
    settings->setNormalTolerance(10);
    nu_curve* curve = stitchCurveOf(e.tedge->edge);
    // An edge without a curve keeps an empty polyline but stays in the list, so that indices and
    // matrix rows still agree.
    if (curve) e.source = zeNU::NUSharedHandle<nu_spline>(nu_bs_crv(curve));
    ze::vector<zeLinear::Point> points;
    ze::vector<double> params, knots;
    ze::vector<int> mults;
    if (e.source) {
      const zeNU::nuCompactSpline compact(e.source.get());
      tesselate_spline_adaptive(compact, *settings, points, params, knots, mults);
    }
    // The points carry their spline parameters, so ranges measured on the polylines are ranges on
    // the curve.
    for (std::size_t i = 0; i < points.size(); ++i) e.polyline.appendPoint(points[i], params[i]);
    e.boxCache.build(e.polyline);
    e.length = e.polyline.length();
    e.face->box.include(e.polyline.bbox());
    ++e.face->edgeCount;
    sub.set(double(k) / m);
  }
  sub.set(1.0);
  output.print(2, "tessellation of %d edges on %d faces: %s\n", m, int(faces.size()),
               zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

void AutoStitchState::buildMatrix(zeUtil::Progress& sub)
{
  zeOS::StopWatch watch;
  watch.start();
  zeOS::AppOutputStatusTab tab(0);
  const int m = int(edges.size());
  int tested = 0;
  const std::vector<AutoStitchEdgeGroup> groups = edgeGroups();
  const auto edgeBox = [this](int i) -> const zeLinear::Range3d& { return edges[std::size_t(i)].boxCache.getBox(); };
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const AutoStitchEdgeGroup& G = groups[g];
    sub.set(double(G.first) / m);
    const double c = G.face->sizeTolerance();
    // Within a face each pair is visited once, with i < j. testPair measures both directions
    // itself and later accepts such a pair only at a seam.
    for (int i = G.first; i < G.first + G.count; ++i)
      for (int j = i + 1; j < G.first + G.count; ++j)
        if (edgeBox(i).intersects(edgeBox(j), c)) testPair(i, j, tested);
    for (std::size_t h = g + 1; h < groups.size(); ++h) {
      const AutoStitchEdgeGroup& H = groups[h];
      // The smaller of the two faces sets the search distance. The face boxes are compared first,
      // which spares all edge pairs of two distant faces.
      const double t = std::min({c, H.face->sizeTolerance(), tolerance});
      if (!G.face->box.intersects(H.face->box, t)) continue;
      for (int i = G.first; i < G.first + G.count; ++i)
        for (int j = H.first; j < H.first + H.count; ++j)
          if (edgeBox(i).intersects(edgeBox(j), t)) testPair(i, j, tested);
    }
  }
  sub.set(1.0);
  output.print(2, "build edge/edge matrix with %d elements (%d tested): %s\n", matrixElements, tested,
               zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

void AutoStitchState::testPair(int i, int j, int& tested)
{
  AutoStitchEdge& a = edges[std::size_t(i)];
  AutoStitchEdge& b = edges[std::size_t(j)];
  tested += 2;
  const auto store = [this](int row, int column, std::unique_ptr<AutoStitchProjection> p) -> AutoStitchProjection* {
    if (!p) return nullptr;
    std::unique_ptr<AutoStitchProjection>& cell = matrix[std::size_t(row)][column];
    // An existing cell is overwritten in place, so pointers to it held in accepted stay valid and
    // the element is not counted twice.
    if (cell) {
      *cell = *p;
    } else {
      cell = std::move(p);
      ++matrixElements;
    }
    return cell.get();
  };
  AutoStitchProjection* ij = store(i, j, measure(a, b));
  AutoStitchProjection* ji = store(j, i, measure(b, a));
  // A pair must overlap when measured from either side. A result in one direction only stays in
  // the matrix but is not accepted.
  if (!ij || !ji) return;
  if (a.face == b.face && !isSeam(a, b)) return;
  // Each edge was measured twice, as own side and as partner. The union is used: [2, 8] and [1, 7]
  // give [1, 8].
  double onI[2] = {std::min(ij->rangeA[0], ji->rangeB[0]), std::max(ij->rangeA[1], ji->rangeB[1])};
  double onJ[2] = {std::min(ij->rangeB[0], ji->rangeA[0]), std::max(ij->rangeB[1], ji->rangeA[1])};
  // Mean gap relative to overlap length, summed over both directions; lower is better. A gap of
  // 0.01 over a length of 10 both ways scores 0.002, so long close matches win over short ones.
  const double score = ij->meanGap / ij->getOverlapLength() + ji->meanGap / ji->getOverlapLength();
  std::copy(onI, onI + 2, ij->rangeA);
  std::copy(onJ, onJ + 2, ij->rangeB);
  std::copy(onJ, onJ + 2, ji->rangeA);
  std::copy(onI, onI + 2, ji->rangeB);
  ij->score = ji->score = score;
  // Only one direction is queued, otherwise the same match would be resolved twice.
  accepted.push_back(ij);
}

std::unique_ptr<AutoStitchProjection> AutoStitchState::measure(AutoStitchEdge& a, AutoStitchEdge& b)
{
  // The edge with the larger reach decides how far to look, while the stricter edge decides which
  // gaps are tolerated. Both values are bounded by the stitching tolerance, the second by a tenth
  // of it.
  const double t1 = std::min(std::max(a.reach(), b.reach()), tolerance);
  const double t2 = std::min({a.gapTolerance(), b.gapTolerance(), tolerance / 10});
  auto p = std::make_unique<AutoStitchProjection>();
  if (!zeGeom::overlap(a.polyline, b.polyline, b.boxCache, t1, t2, true, p->rangeA, p->rangeB, p->meanGap,
                       p->largestGap, p->overlapLength, p->reversed))
    return nullptr;
  if (p->overlapLength < std::min(a.samplingTolerance(), b.samplingTolerance())) return nullptr;
  p->a = &a;
  p->b = &b;
  // Must be set, like a and b above, before coverage reads it.
  p->overlapTolerance = t1;
  const bool covered = p->coverage(true) >= minCoverage && p->coverage(false) >= minCoverage;
  // An overlap of 1 on an edge of length 100 covers 0.01, below the 0.02 limit, so it survives
  // only if its largest gap is at most 0.25.
  if (!covered && p->largestGap > 0.25 * p->overlapLength) return nullptr;
  return p;
}

void AutoStitchState::resolveMatches()
{
  // Better pairs claim their ranges first and later ones get what remains. The stable sort keeps
  // pairs with equal scores in the order they were found, so the result is repeatable.
  std::stable_sort(accepted.begin(), accepted.end(),
                   [](const AutoStitchProjection* x, const AutoStitchProjection* y) { return x->score < y->score; });
  for (AutoStitchProjection* pair : accepted) {
    if (pair->discarded) continue;
    AutoStitchEdge& a = *pair->a;
    AutoStitchEdge& b = *pair->b;
    Pieces l1{{pair, true, {pair->rangeA[0], pair->rangeA[1]}}};
    Pieces l2{{pair, false, {pair->rangeB[0], pair->rangeB[1]}}};
    // Earlier matches on either edge shorten both lists, because subtract mirrors each cut to the
    // partner. The new pieces are recorded only after both loops, so the match lists do not change
    // while they are read.
    for (const AutoStitchEdgeMatch& r : a.matches) subtract(r, l1, l2);
    for (const AutoStitchEdgeMatch& r : b.matches) subtract(r, l2, l1);
    if (l1.empty() || l2.empty()) continue;
    dropShortPieces(l1, l2, pair->reversed);
    if (l1.empty() || l2.empty()) continue;
    record(a, l1);
    record(b, l2);
  }
  // Left until all pairs are resolved, since closing a gap moves ranges that subtract still
  // compares against.
  for (AutoStitchEdge& e : edges) closeGaps(e);
}

// ---- facade ----

AutoStitch::AutoStitch(nu_shell* shell, double tolerance) : state_(std::make_unique<AutoStitchState>(shell, tolerance))
{
  if (shell) zeNU::nuCleanupShell(shell);
}

AutoStitch::~AutoStitch() = default;

void AutoStitch::setProgress(zeUtil::Progress& progress) { state_->setProgress(progress); }
void AutoStitch::setPreserveSurfaceNormal(bool preserve) { state_->preserveSurfaceNormal = preserve; }
bool AutoStitch::isPreserveSurfaceNormal() const { return state_->preserveSurfaceNormal; }

void AutoStitch::perform()
{
  if (!state_->shell || performed_) return;
  // Set before the work starts, so any later call returns at once. A null shell returns before
  // this point and leaves the counts at their initial state.
  performed_ = true;
  state_->perform();
}

double AutoStitch::getTolerance() const { return state_->tolerance; }
int AutoStitch::getNumFaces() const { return int(state_->faces.size()); }
int AutoStitch::getNumOpenEdges() const { return int(state_->edges.size()); }

int AutoStitch::getNumTwinnedEdges() const
{
  // Counts edges, not links: two edges matched to each other count as two.
  return int(std::count_if(state_->edges.begin(), state_->edges.end(),
                           [](const AutoStitchEdge& e) { return !e.matches.empty(); }));
}

int AutoStitch::getNumUntwinnedEdges() const { return state_->untwinned; }
int AutoStitch::getNumConnectedSets() const { return state_->connectedSets; }

int AutoStitch::getSetNum(int face) const
{
  // Before perform there are no face records, so every index is out of range and gives -1.
  if (face < 0 || face >= getNumFaces()) return -1;
  return state_->faces[std::size_t(face)].setNum;
}

}  // namespace zeTess
