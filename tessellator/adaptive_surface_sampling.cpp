// Adaptive surface sampling: the recursive quad split with its tests, the
// undoing of tentative splits, the reconciliation of split flags, the corner
// refit and the seam and pole weld.
// Method: adaptive subdivision of the parameter domain in a quad tree, each
// quad refined until its samples pass flatness tests (chord length, chordal
// and normal deviation), after B. Von Herzen and A. H. Barr, "Accurate
// triangulations of deformed, intersecting surfaces", SIGGRAPH 1987. Splits
// fall on the knots first, so that leaves lie within one polynomial piece,
// and the tentative splits below passing quads catch detail that a 3 x 3
// sample grid misses.

#include "tessellator/adaptive_surface_sampling.h"

#include "tessellator/quad_tree_triangulation.h"
#include "tessellator/tesselate_surface.h"
#include "tessellator/tessellation_properties.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_spline_ops.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/exact_key_hash.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zeTess {

namespace {

constexpr int maxLevel = 13;  // quads deeper than this are not split (levels 0 .. 14)
constexpr std::size_t maxQuads = 4000000;
constexpr double reallyRationalTol = 1e-8;

enum Direction { dirU = 0, dirV = 1 };

// Split states of one direction.
enum : int { stateSplit = 0, stateFinished = 1, stateTentative = 2 };

// The 3 x 3 grid of a quad: index 3 row + column, rows from vmin, columns
// from umin (0 = c0, 2 = c1, 6 = c2, 8 = c3, 4 = the centre).
constexpr int gridCorner[4] = {0, 2, 6, 8};

// Sample k of line `line` of the grid running in direction d: the rows for
// u, the columns for v.
constexpr int gridIndex(Direction d, int line, int k) { return d == dirU ? 3 * line + k : line + 3 * k; }

// What the chord and normal tests of one direction found.
struct DirectionStatistics {
  double largestDistance = -1.0;
  double smallestCosine = 1.0;
};

// Where a quad splits in one direction: the midpoint inside one knot span,
// else the middle distinct knot (a break when its multiplicity reaches the
// degree).
struct SplitPlace {
  double at = 0.0;
  bool midSplit = true;
  bool isBreak = false;
  int middle = 0;  // the index of the knot split at
};

// Quads stacked along one direction, from the first to the last.
struct QuadStack {
  const SurfaceQuad* first;
  const SurfaceQuad* last;
};

// ---- the comparison of split patterns

bool sameSplit(const SurfaceQuad* a, const SurfaceQuad* b, Direction d);

// Consecutive present quads of a chain agree in their splits across d.
bool chainAgrees(const SurfaceQuad* const* chain, int n, Direction d)
{
  const SurfaceQuad* previous = nullptr;
  for (int k = 0; k < n; ++k) {
    if (!chain[k]) continue;
    if (previous && !sameSplit(previous, chain[k], d)) return false;
    previous = chain[k];
  }
  return true;
}

// Whether a and b (a below b for splits across u, a left of b for splits
// across v) divide their common side the same way all the way down.
bool sameSplit(const SurfaceQuad* a, const SurfaceQuad* b, Direction d)
{
  if (!a || !b) return true;
  const bool splitA = d == dirU ? a->isSplitU() : a->isSplitV();
  const bool splitB = d == dirU ? b->isSplitU() : b->isSplitV();
  if (splitA != splitB) return false;
  if (!splitA) return true;
  // The children along the shared direction: across u the left chain 0, 2 and
  // the right chain 1, 3; across v the lower chain 0, 1 and the upper 2, 3.
  const int along = d == dirU ? 2 : 1;  // the child above (u) or to the right (v) of child 0
  const int across = d == dirU ? 1 : 2;
  if ((a->getSubQuad(across) || a->getSubQuad(across + along)) && !b->getSubQuad(across)) return false;
  const SurfaceQuad* first[4] = {a->getSubQuad(0), a->getSubQuad(along), b->getSubQuad(0), b->getSubQuad(along)};
  const SurfaceQuad* second[4] = {a->getSubQuad(across), a->getSubQuad(across + along), b->getSubQuad(across),
                                  b->getSubQuad(across + along)};
  return chainAgrees(first, 4, d) && chainAgrees(second, 4, d);
}

bool anyChildSplit(const SurfaceQuad* q, Direction d)
{
  for (int k = 0; k < 4; ++k) {
    const SurfaceQuad* c = q->getSubQuad(k);
    if (c && (d == dirU ? c->isSplitU() : c->isSplitV())) return true;
  }
  return false;
}

// ---- the seam and pole weld

using SampleMap = ze::hash_map<zeLinear::Point2, SurfaceSample*, ze::ExactPoint2Hash>;

// The samples on the domain's seams and poles, keyed by their (u, v).
struct SeamAndPoleSamples {
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  SampleMap uSeam[2], vSeam[2], uPole[2], vPole[2];  // [0] at the lower end, [1] at the upper

  void enter(SurfaceSample* s)
  {
    const double u = s->getU(), v = s->getV();
    const bool atUmin = u == umin, atUmax = u == umax, atVmin = v == vmin, atVmax = v == vmax;
    if (s->isUSeam() && (atUmin || atUmax)) uSeam[atUmin ? 0 : 1][s->getUV()] = s;
    if (s->isVSeam() && (atVmin || atVmax)) vSeam[atVmin ? 0 : 1][s->getUV()] = s;
    if (s->isUPole() && (atUmin || atUmax)) uPole[atUmin ? 0 : 1][s->getUV()] = s;
    if (s->isVPole() && (atVmin || atVmax)) vPole[atVmin ? 0 : 1][s->getUV()] = s;
  }
};

constexpr std::uint32_t seamOrPoleBits =
    SurfaceSample::flagUSeam | SurfaceSample::flagVSeam | SurfaceSample::flagUPole | SurfaceSample::flagVPole;

void collectSeamAndPoleSamples(SurfaceQuad* q, SeamAndPoleSamples& found)
{
  bool any = false;
  for (int k = 0; k < 4; ++k)
    if (q->getSample(k)->hasFlags(seamOrPoleBits)) {
      any = true;
      found.enter(q->getSample(k));
    }
  if (!any) return;
  for (int k = 0; k < 4; ++k)
    if (SurfaceQuad* c = q->getSubQuad(k)) collectSeamAndPoleSamples(c, found);
}

// Both samples of each pair across a seam get their mean position and normal.
void weldSeam(const SampleMap& lower, const SampleMap& upper, Direction d, double upperValue)
{
  for (const auto& [uv, a] : lower) {
    const zeLinear::Point2 key = d == dirU ? zeLinear::Point2(upperValue, uv.y) : zeLinear::Point2(uv.x, upperValue);
    const auto it = upper.find(key);
    if (it == upper.end()) continue;
    SurfaceSample* b = it->second;
    const zeLinear::Point p = zeLinear::combine(a->getPosition(), b->getPosition(), 0.5, 0.5);
    const zeLinear::Normal n(a->getNormal().vector() + b->getNormal().vector());
    a->setPosition(p);
    b->setPosition(p);
    a->setNormal(n);
    b->setNormal(n);
  }
}

// Every sample at one pole gets the mean position and normal of them all.
void weldPole(const SampleMap& pole)
{
  if (pole.size() < 2) return;
  zeLinear::Vector sum, normalSum;
  for (const auto& entry : pole) {
    sum += entry.second->getPosition() - zeLinear::Point::origin;
    normalSum += entry.second->getNormal().vector();
  }
  const zeLinear::Point p = zeLinear::Point::origin + sum / static_cast<double>(pole.size());
  const zeLinear::Normal n(normalSum);
  for (const auto& entry : pole) {
    entry.second->setPosition(p);
    entry.second->setNormal(n);
  }
}

}  // namespace

// ---- the per-quad working record of the recursion

class SurfaceQuadBuilder {
public:
  void initRoot(SurfaceQuadAllocator* allocator, const TessellationProperties* settings,
                const zeNU::nuCompactSurface* surface, zeNU::nuCompactSurfaceEval* evaluator,
                const ze::vector<double>* knots[2], const ze::vector<int>* mults[2], bool flipNormal);
  void initChild(const SurfaceQuadBuilder& parent);
  bool subdivideSurfaceQuad();
  void reconcileSplits(SurfaceQuad* q);
  void refitQuadSamples(SurfaceQuad* q, double umin, double umax, double vmin, double vmax);
  void weldSeamsAndPoles(SurfaceQuad* root);

  SurfaceQuad* quad = nullptr;

private:
  bool decideQuadSplit(SurfaceQuadBuilder* children);
  bool splitPlace(Direction d, SplitPlace& place) const;
  void prepareChildren(SurfaceQuadBuilder* children, Direction d, const SplitPlace& place) const;
  bool reachedSpanLimit(Direction d, const SurfaceQuadBuilder* children);
  bool stripMeetsDeviation(Direction finished, const SplitPlace* place, const SurfaceQuadBuilder* children);
  void visitChildren(SurfaceQuadBuilder* children);
  bool splitFinishedDirectionAgain(SurfaceQuadBuilder* children, Direction finished);
  void releaseSubtree(SurfaceQuad* q);
  void createSplitSamples(SurfaceQuadBuilder* children, double su, double sv, bool uBreak, bool vBreak);
  int testSplit(Direction d, int level, int depth, DirectionStatistics& stats) const;
  int testSplitU(int level, int depth, DirectionStatistics& stats) const
  {
    return testSplit(dirU, level, depth, stats);
  }
  int testSplitV(int level, int depth, DirectionStatistics& stats) const
  {
    return testSplit(dirV, level, depth, stats);
  }
  bool meetsDiagonalCriteria(int depthU, int depthV, bool& saddle) const;
  bool diagonalsMeetDeviation(bool& saddle) const;
  static bool alongCollapsedEdge(const SurfaceSample* a, const SurfaceSample* b, Direction d);
  static bool chooseSplitDirection(const DirectionStatistics& u, const DirectionStatistics& v, bool& preferU);
  void combineChildStates(SurfaceQuadBuilder* children);
  bool mergedStripsMeetDeviation(const SurfaceQuadBuilder* children, Direction d) const;
  bool mergedPairMeetsDeviation(QuadStack a, QuadStack b, Direction d, bool dBreak, double factor) const;
  bool isBreakAt(Direction d, double value) const;

  SurfaceSample* got(double u, double v, bool bothU, bool bothV);
  const zeLinear::Normal& leftNormal(const SurfaceSample* s, Direction d) const;
  double degree(Direction d) const { return d == dirU ? surface->getUDegree() : surface->getVDegree(); }

  SurfaceQuadAllocator* allocator = nullptr;
  const TessellationProperties* settings = nullptr;
  const zeNU::nuCompactSurface* surface = nullptr;
  zeNU::nuCompactSurfaceEval* evaluator = nullptr;
  const ze::vector<double>* knots[2] = {};
  const ze::vector<int>* mults[2] = {};
  int firstKnot[2] = {0, 0};
  int lastKnot[2] = {0, 0};
  double lo[2] = {0, 0};  // umin, vmin
  double hi[2] = {0, 0};  // umax, vmax
  double deviationFactor = 1.0;
  bool normalTest = false;
  bool flipNormal = false;
  SurfaceSample* samples[9] = {};
  int level = 0;
  int depth[2] = {0, 0};
  int state[2] = {stateSplit, stateSplit};
  // A direction finished by an ancestor (this quad is one of the strips it
  // split the other way), and whether this quad or a finer strip below it
  // needs that direction split after all.
  bool finishedAbove[2] = {false, false};
  bool needsSplit[2] = {false, false};
};

void SurfaceQuadBuilder::initRoot(SurfaceQuadAllocator* a, const TessellationProperties* s,
                                  const zeNU::nuCompactSurface* srf, zeNU::nuCompactSurfaceEval* e,
                                  const ze::vector<double>* k[2], const ze::vector<int>* m[2], bool flip)
{
  allocator = a;
  settings = s;
  surface = srf;
  evaluator = e;
  flipNormal = flip;
  deviationFactor = 1.0;
  level = 0;
  normalTest = settings->getNormalTolerance() > 0;
  for (int d = 0; d < 2; ++d) {
    knots[d] = k[d];
    mults[d] = m[d];
    depth[d] = 0;
    state[d] = stateSplit;
    firstKnot[d] = 0;
    lastKnot[d] = static_cast<int>(knots[d]->size()) - 1;
    lo[d] = knots[d]->front();
    hi[d] = knots[d]->back();
  }
  allocator->clear();
  quad = allocator->newQuad(nullptr);
  SurfaceSample* corners[4];
  for (int c = 0; c < 4; ++c) {
    SurfaceSample* sample = allocator->sampleAt({(c & 1) ? hi[dirU] : lo[dirU], (c & 2) ? hi[dirV] : lo[dirV]});
    sample->set(*surface, evaluator, flipNormal, normalTest, false, false);
    sample->setFlags(SurfaceSample::flagUBoundary | SurfaceSample::flagVBoundary);
    sample->setPoles(*surface);
    corners[c] = sample;
  }
  const auto noneHas = [&](std::uint32_t bit) {
    return std::none_of(corners, corners + 4, [bit](const SurfaceSample* c) { return c->hasFlags(bit); });
  };
  if (surface->getUForm() > 0 && noneHas(SurfaceSample::flagUPole))
    for (SurfaceSample* c : corners) c->setUSeam();
  if (surface->getVForm() > 0 && noneHas(SurfaceSample::flagVPole))
    for (SurfaceSample* c : corners) c->setVSeam();
  quad->setSamples(corners[0], corners[1], corners[2], corners[3]);
  std::fill(samples, samples + 9, nullptr);
}

void SurfaceQuadBuilder::initChild(const SurfaceQuadBuilder& parent)
{
  *this = parent;
  quad = nullptr;
  std::fill(samples, samples + 9, nullptr);
  level = parent.level + 1;
  deviationFactor = parent.deviationFactor * settings->getChordalDeviationMultiplier();
  finishedAbove[dirU] = finishedAbove[dirV] = false;
  needsSplit[dirU] = needsSplit[dirV] = false;
}

bool SurfaceQuadBuilder::subdivideSurfaceQuad()
{
  if (!quad || level > maxLevel) {
    state[dirU] = state[dirV] = stateFinished;
    return true;
  }
  if (allocator->liveQuadCount() > maxQuads) {
    zeOS::AppOutput::getInstance().error(1,
                                         "Error: Adaptive surface tessellation: maximum number of quads exceeded.\n");
    state[dirU] = state[dirV] = stateFinished;
    return true;
  }
  SurfaceQuadBuilder children[4];
  for (SurfaceQuadBuilder& c : children) c.initChild(*this);
  if (decideQuadSplit(children)) {
    visitChildren(children);
  } else {
    for (SurfaceQuadBuilder& c : children) c.state[dirU] = c.state[dirV] = stateFinished;
  }
  combineChildStates(children);
  return true;
}

// Subdivides the children. When a strip below needs the direction this quad
// finished split after all, this quad splits it as well and subdivides its
// new children (the strips are dropped), unless the direction was finished
// above it: then the need is passed on.
void SurfaceQuadBuilder::visitChildren(SurfaceQuadBuilder* children)
{
  for (int c = 0; c < 4; ++c) children[c].subdivideSurfaceQuad();
  for (const Direction d : {dirU, dirV}) {
    if (std::none_of(children, children + 4, [d](const SurfaceQuadBuilder& c) { return c.needsSplit[d]; })) continue;
    if (finishedAbove[d])
      needsSplit[d] = true;
    else if (splitFinishedDirectionAgain(children, d))
      for (int c = 0; c < 4; ++c) children[c].subdivideSurfaceQuad();
  }
}

bool SurfaceQuadBuilder::decideQuadSplit(SurfaceQuadBuilder* children)
{
  for (const Direction d : {dirU, dirV}) finishedAbove[d] = state[d] == stateFinished;
  SplitPlace place[2];
  for (const Direction d : {dirU, dirV})
    if (!splitPlace(d, place[d])) {
      state[dirU] = state[dirV] = stateFinished;
      return false;
    }
  for (const Direction d : {dirU, dirV})
    if (state[d] != stateFinished) prepareChildren(children, d, place[d]);
  for (const Direction d : {dirU, dirV})
    if (state[d] != stateFinished && reachedSpanLimit(d, children)) state[d] = stateFinished;
  if (state[dirU] == stateFinished && state[dirV] == stateFinished) return false;

  createSplitSamples(children, place[dirU].at, place[dirV].at, place[dirU].isBreak, place[dirV].isBreak);

  const int oldU = state[dirU], oldV = state[dirV];
  DirectionStatistics statsU, statsV;
  const int childLevel = level + 1;
  if (state[dirU] != stateFinished) state[dirU] = testSplitU(childLevel, children[0].depth[dirU], statsU);
  if (state[dirV] != stateFinished) state[dirV] = testSplitV(childLevel, children[0].depth[dirV], statsV);

  // The diagonals may ask for a split the rows and columns did not.
  bool saddle = false;
  if ((state[dirU] != stateSplit || state[dirV] != stateSplit) &&
      !meetsDiagonalCriteria(children[0].depth[dirU], children[0].depth[dirV], saddle) &&
      (saddle || (state[dirU] != stateSplit && state[dirV] != stateSplit))) {
    if (oldU == stateFinished) {
      if (oldV != stateFinished) state[dirV] = stateSplit;
    } else if (oldV == stateFinished || saddle) {
      state[dirU] = stateSplit;
      if (oldV != stateFinished) state[dirV] = stateSplit;
    } else {
      bool preferU = false;
      if (chooseSplitDirection(statsU, statsV, preferU))
        state[dirU] = state[dirV] = stateSplit;
      else if (preferU)
        state[dirU] = stateSplit;
      else
        state[dirV] = stateSplit;
    }
  }
  // A strip of a quad that finished one direction has no centre: neither its
  // diagonals nor its middle line across the finished direction were
  // measured. When it may end as a leaf (no direction split), they are.
  if (state[dirU] != stateSplit && state[dirV] != stateSplit && finishedAbove[dirU] != finishedAbove[dirV]) {
    const Direction finished = finishedAbove[dirU] ? dirU : dirV;
    if (!stripMeetsDeviation(finished, place, children)) needsSplit[finished] = true;
  }
  for (int c = 0; c < 4; ++c) {
    children[c].state[dirU] = state[dirU];
    children[c].state[dirV] = state[dirV];
  }
  return state[dirU] != stateFinished || state[dirV] != stateFinished;
}

bool SurfaceQuadBuilder::splitPlace(Direction d, SplitPlace& place) const
{
  if (lastKnot[d] - firstKnot[d] == 1) {
    place.at = 0.5 * (lo[d] + hi[d]);
    place.midSplit = true;
    return 10.0 * NU_tol_knot <= std::fabs(place.at - lo[d]);
  }
  place.middle = firstKnot[d] + (lastKnot[d] - firstKnot[d]) / 2;
  place.at = (*knots[d])[static_cast<std::size_t>(place.middle)];
  place.midSplit = false;
  place.isBreak = (*mults[d])[static_cast<std::size_t>(place.middle)] >= degree(d);
  return true;
}

// The children's knot range (a knot split) or span depth (a midpoint split)
// in direction d.
void SurfaceQuadBuilder::prepareChildren(SurfaceQuadBuilder* children, Direction d, const SplitPlace& place) const
{
  const int highBit = d == dirU ? 1 : 2;
  for (int c = 0; c < 4; ++c) {
    if (place.midSplit)
      children[c].depth[d] = depth[d] + 1;
    else if (c & highBit)
      children[c].firstKnot[d] = place.middle;
    else
      children[c].lastKnot[d] = place.middle;
  }
}

// Whether the children would halve their knot span in d more often than the
// settings allow (said on the output).
bool SurfaceQuadBuilder::reachedSpanLimit(Direction d, const SurfaceQuadBuilder* children)
{
  if (!settings->testMaxSpanSubdivision(children[0].depth[d])) return false;
  zeOS::AppOutput::getInstance().print(1,
                                       d == dirU ? "  reached max sub-span U recursion level: %d.\n"
                                                 : "  reached max sub-span V recursion level: %d.\n",
                                       settings->getMaxSpanSubdivisions());
  return true;
}

// Measures a strip at its centre: the chord deviation of its middle line
// across the finished direction, and the diagonal criteria (met at the span
// limit, as for any quad).
bool SurfaceQuadBuilder::stripMeetsDeviation(Direction finished, const SplitPlace* place,
                                             const SurfaceQuadBuilder* children)
{
  if (settings->getChordalDeviation() < 0 && !normalTest) return true;
  const int* childDepth = children[0].depth;
  if (settings->testMaxSpanSubdivision(childDepth[dirU]) || settings->testMaxSpanSubdivision(childDepth[dirV]))
    return true;
  samples[4] = got(place[dirU].at, place[dirV].at, place[dirU].isBreak, place[dirV].isBreak);
  const SurfaceSample *start = samples[gridIndex(finished, 1, 0)], *end = samples[gridIndex(finished, 1, 2)];
  double distance = 0.0;
  bool saddle = false;
  return !settings->testChordDev(start->getPosition(), samples[4]->getPosition(), end->getPosition(),
                                 deviationFactor, distance) &&
         (!settings->getTestSurfaceDiagonalCriteria() || diagonalsMeetDeviation(saddle));
}

// Splits this quad again in the direction it had finished, now both ways:
// its strips are dropped and four children made. False (nothing changed)
// when the span limit, the knot tolerance or the min chord forbid halving.
bool SurfaceQuadBuilder::splitFinishedDirectionAgain(SurfaceQuadBuilder* children, Direction finished)
{
  const Direction open = finished == dirU ? dirV : dirU;
  SplitPlace place[2];
  if (!splitPlace(dirU, place[dirU]) || !splitPlace(dirV, place[dirV])) return false;
  if (place[finished].midSplit && settings->testMaxSpanSubdivision(depth[finished] + 1)) return false;
  const auto worthHalving = [&](int line) {
    const SurfaceSample *a = samples[gridIndex(finished, line, 0)], *b = samples[gridIndex(finished, line, 2)];
    const zeLinear::Point half = zeLinear::combine(a->getPosition(), b->getPosition(), 0.5, 0.5);
    return settings->testMinChord(a->getPosition(), half) || alongCollapsedEdge(a, b, finished);
  };
  if (level > 0 && !worthHalving(0) && !worthHalving(2)) return false;

  for (int c = 0; c < 4; ++c) releaseSubtree(quad->getSubQuad(c));
  quad->setSubQuads(nullptr, nullptr, nullptr, nullptr);
  for (int c = 0; c < 4; ++c) children[c].initChild(*this);
  prepareChildren(children, open, place[open]);
  prepareChildren(children, finished, place[finished]);
  state[finished] = stateSplit;
  createSplitSamples(children, place[dirU].at, place[dirV].at, place[dirU].isBreak, place[dirV].isBreak);
  for (int c = 0; c < 4; ++c) {
    children[c].state[dirU] = state[dirU];
    children[c].state[dirV] = state[dirV];
  }
  return true;
}

void SurfaceQuadBuilder::releaseSubtree(SurfaceQuad* q)
{
  if (!q) return;
  for (int c = 0; c < 4; ++c) releaseSubtree(q->getSubQuad(c));
  allocator->releaseQuad(q);
}

SurfaceSample* SurfaceQuadBuilder::got(double u, double v, bool bothU, bool bothV)
{
  SurfaceSample* s = allocator->sampleAt({u, v});
  if (!s->isInitialized()) s->set(*surface, evaluator, flipNormal, normalTest, bothU, bothV);
  return s;
}

void SurfaceQuadBuilder::createSplitSamples(SurfaceQuadBuilder* children, double su, double sv, bool uBreak,
                                            bool vBreak)
{
  for (int c = 0; c < 4; ++c) samples[gridCorner[c]] = quad->getSample(c);
  SurfaceSample** s = samples;
  const bool splitU = state[dirU] != stateFinished, splitV = state[dirV] != stateFinished;
  // A middle on the domain boundary takes the boundary, pole and seam bits of
  // that boundary from the corner it starts from.
  const auto inherit = [](SurfaceSample* m, const SurfaceSample* corner, std::uint32_t boundary,
                          std::uint32_t poleAndSeam) {
    if (corner->hasFlags(boundary)) m->setFlags(boundary | (corner->getFlags() & poleAndSeam));
  };
  constexpr std::uint32_t vBits = SurfaceSample::flagVPole | SurfaceSample::flagVSeam;
  constexpr std::uint32_t uBits = SurfaceSample::flagUPole | SurfaceSample::flagUSeam;
  if (splitU) {
    s[1] = got(su, lo[dirV], uBreak, s[0]->isBothVNormals());
    s[7] = got(su, hi[dirV], uBreak, s[6]->isBothVNormals());
    inherit(s[1], s[0], SurfaceSample::flagVBoundary, vBits);
    inherit(s[7], s[6], SurfaceSample::flagVBoundary, vBits);
  }
  if (splitV) {
    s[3] = got(lo[dirU], sv, s[0]->isBothUNormals(), vBreak);
    s[5] = got(hi[dirU], sv, s[2]->isBothUNormals(), vBreak);
    inherit(s[3], s[0], SurfaceSample::flagUBoundary, uBits);
    inherit(s[5], s[2], SurfaceSample::flagUBoundary, uBits);
  }
  if (splitU && splitV) s[4] = got(su, sv, uBreak, vBreak);

  // The child quads with their corners (corner numbering of the tree) and
  // their boxes.
  const auto makeChild = [&](int c, int g0) {
    SurfaceQuad* q = allocator->newQuad(quad);
    const int du = splitU ? 1 : 2,
              dv = splitV ? 3 : 6;  // grid steps to the child's corners 1 and 2
    q->setSamples(s[g0], s[g0 + du], s[g0 + dv], s[g0 + du + dv]);
    children[c].quad = q;
    if (splitU) (c & 1 ? children[c].lo[dirU] : children[c].hi[dirU]) = su;
    if (splitV) (c & 2 ? children[c].lo[dirV] : children[c].hi[dirV]) = sv;
    return q;
  };
  SurfaceQuad* q[4] = {makeChild(0, 0), nullptr, nullptr, nullptr};
  if (splitU) q[1] = makeChild(1, 1);
  if (splitV) q[2] = makeChild(2, 3);
  if (splitU && splitV) q[3] = makeChild(3, 4);
  quad->setSubQuads(q[0], q[1], q[2], q[3]);
}

const zeLinear::Normal& SurfaceQuadBuilder::leftNormal(const SurfaceSample* s, Direction d) const
{
  return d == dirU ? s->getNormalULeftVRight() : s->getNormalURightVLeft();
}

int SurfaceQuadBuilder::testSplit(Direction d, int childLevel, int childDepth, DirectionStatistics& stats) const
{
  const auto at = [&](int line, int k) { return samples[gridIndex(d, line, k)]; };
  // Max chord over the whole quad on each line with both ends.
  for (int line = 0; line < 3; ++line)
    if (at(line, 0) && settings->testMaxChord(at(line, 0)->getPosition(), at(line, 2)->getPosition()))
      return stateSplit;
  for (int line = 0; line < 3; ++line) {
    const SurfaceSample* m = at(line, 1);
    if (m && settings->testChordDev(at(line, 0)->getPosition(), m->getPosition(), at(line, 2)->getPosition(),
                                    deviationFactor, stats.largestDistance))
      return stateSplit;
  }
  if (normalTest)
    for (int line = 0; line < 3; ++line) {
      const SurfaceSample* m = at(line, 1);
      if (!m) continue;
      if (settings->testNormalDev(at(line, 0)->getNormal(), leftNormal(m, d), stats.smallestCosine) ||
          settings->testNormalDev(m->getNormal(), leftNormal(at(line, 2), d), stats.smallestCosine))
        return stateSplit;
    }
  if (level > 0) {
    // Halving is pointless when every half chord is already below the min
    // chord (chords along a collapsed edge do not count as short).
    const auto longEnough = [&](const SurfaceSample* a, const SurfaceSample* b) {
      return settings->testMinChord(a->getPosition(), b->getPosition()) || alongCollapsedEdge(a, b, d);
    };
    bool anyLong = false;
    for (int line = 0; line < 3 && !anyLong; ++line) {
      const SurfaceSample* m = at(line, 1);
      if (!m) {
        if (line == 1) continue;
        return stateFinished;
      }
      anyLong = longEnough(at(line, 0), m) || longEnough(m, at(line, 2));
    }
    if (!anyLong) return stateFinished;
  }
  const int minSub = settings->getMinSubdivisions();
  if (minSub > 0 && childLevel >= minSub) return stateFinished;
  if (childDepth == 0) return stateTentative;
  const double p = degree(d);
  if (p <= 2) return stateFinished;
  if (p <= 5) return childDepth > 1 || childLevel > 5 ? stateFinished : stateTentative;
  return childDepth > 3 || childLevel > 5 ? stateFinished : stateTentative;
}

// Whether a and b lie on one pole of a line in direction d (chords there
// never count as short).
bool SurfaceQuadBuilder::alongCollapsedEdge(const SurfaceSample* a, const SurfaceSample* b, Direction d)
{
  const std::uint32_t poleBit = d == dirU ? SurfaceSample::flagVPole : SurfaceSample::flagUPole;
  return a->hasFlags(poleBit) && b->hasFlags(poleBit);
}

bool SurfaceQuadBuilder::meetsDiagonalCriteria(int depthU, int depthV, bool& saddle) const
{
  saddle = false;
  const SurfaceSample* centre = samples[4];
  if (!settings->getTestSurfaceDiagonalCriteria() || !centre) return true;
  if (settings->testMaxSpanSubdivision(depthU) || settings->testMaxSpanSubdivision(depthV)) {
    zeOS::AppOutput::getInstance().print(1, "  meets Criteria Diagonal reached max set recursion limit: %d.\n",
                                         settings->getMaxSpanSubdivisions());
    return true;
  }
  return diagonalsMeetDeviation(saddle);
}

// The deviation and normal tests across the diagonals of the grid (its
// centre made).
bool SurfaceQuadBuilder::diagonalsMeetDeviation(bool& saddle) const
{
  const SurfaceSample *c0 = samples[0], *c1 = samples[2], *c2 = samples[6], *c3 = samples[8], *centre = samples[4];
  double s1 = 0.0, s2 = 0.0;
  const bool d1 = settings->testChordDev(c0->getPosition(), c1->getPosition(), c3->getPosition(), c2->getPosition(),
                                         centre->getPosition(), deviationFactor, s1);
  const bool d2 = settings->testChordDev(c1->getPosition(), c3->getPosition(), c2->getPosition(), c0->getPosition(),
                                         centre->getPosition(), deviationFactor, s2);
  if (d1 && d2) {
    saddle = s2 > 0 ? s1 <= 0 : s1 > 0;
    return false;
  }
  if (d1 || d2) return false;
  if (!normalTest) return true;
  double cosine = 1.0;
  return !(settings->testNormalDev(c0->getNormal(), centre->getNormalULeftVLeft(), cosine) ||
           settings->testNormalDev(centre->getNormal(), c3->getNormalULeftVLeft(), cosine) ||
           settings->testNormalDev(c1->getNormalULeftVRight(), centre->getNormalURightVLeft(), cosine) ||
           settings->testNormalDev(centre->getNormalULeftVRight(), c2->getNormalURightVLeft(), cosine));
}

bool SurfaceQuadBuilder::chooseSplitDirection(const DirectionStatistics& u, const DirectionStatistics& v, bool& preferU)
{
  const auto angle = [](double cosine) { return cosine == 1.0 ? 0.0 : std::acos(std::clamp(cosine, -1.0, 1.0)); };
  const auto ratio = [](double x, double y) {
    const double small = std::min(x, y), large = std::max(x, y);
    return std::fabs(small) < zeLinear::epsilonTol ? 1.0 : large / small;
  };
  const double aU = angle(u.smallestCosine), aV = angle(v.smallestCosine);
  const double rd = ratio(u.largestDistance, v.largestDistance);
  const double ra = ratio(aU, aV);
  if (rd < 1.5 && ra < 1.5) return true;
  preferU = ra < rd ? v.largestDistance < u.largestDistance : aV < aU;
  return false;
}

void SurfaceQuadBuilder::combineChildStates(SurfaceQuadBuilder* children)
{
  for (int d = 0; d < 2; ++d)
    if (state[d] == stateTentative) {
      const bool allFinished =
          std::all_of(children, children + 4, [d](const SurfaceQuadBuilder& c) { return c.state[d] == stateFinished; });
      state[d] = allFinished ? stateFinished : stateSplit;
    }
  // Children made across a direction that ends finished while the other is
  // split are merged in pairs into strips whose diagonals nobody measured.
  for (const Direction d : {dirU, dirV})
    if (state[d] == stateFinished && state[d == dirU ? dirV : dirU] == stateSplit &&
        quad->getSubQuad(d == dirU ? 1 : 2) && !mergedStripsMeetDeviation(children, d))
      state[d] = stateSplit;
  if (state[dirU] == stateFinished && state[dirV] == stateFinished) {
    for (int c = 0; c < 4; ++c) allocator->releaseQuad(quad->getSubQuad(c));
    quad->setSubQuads(nullptr, nullptr, nullptr, nullptr);
    return;
  }
  if (state[dirU] == stateSplit) quad->setSplitU();
  if (state[dirV] == stateSplit) quad->setSplitV();
}

// Whether the strips that merging the children across d in pairs (with
// their subtrees, where these agree) would give meet the diagonal criteria
// at their centres.
bool SurfaceQuadBuilder::mergedStripsMeetDeviation(const SurfaceQuadBuilder* children, Direction d) const
{
  if (!settings->getTestSurfaceDiagonalCriteria() || (settings->getChordalDeviation() < 0 && !normalTest))
    return true;
  SplitPlace place;
  splitPlace(d, place);
  const int across = d == dirU ? 1 : 2, along = d == dirU ? 2 : 1;
  const auto part = [&](int c) { return QuadStack{quad->getSubQuad(c), quad->getSubQuad(c)}; };
  return mergedPairMeetsDeviation(part(0), part(across), d, place.isBreak, children[0].deviationFactor) &&
         mergedPairMeetsDeviation(part(along), part(along + across), d, place.isBreak, children[0].deviationFactor);
}

// a lies below b across d (left of it, for d = u). Each is a stack of quads
// along d, known by its first and last quad, that the reconciliation may
// merge into one; their leaves are followed in pairs as long as all four
// quads divide alike, and only the other way.
bool SurfaceQuadBuilder::mergedPairMeetsDeviation(QuadStack a, QuadStack b, Direction d, bool dBreak,
                                                  double factor) const
{
  const Direction other = d == dirU ? dirV : dirU;
  const SurfaceQuad* quads[4] = {a.first, a.last, b.first, b.last};
  const auto splitIn = [](const SurfaceQuad* q, Direction e) { return e == dirU ? q->isSplitU() : q->isSplitV(); };
  for (const SurfaceQuad* q : quads)
    if (!q || q->isLeafQuad() != a.first->isLeafQuad()) return true;
  if (!a.first->isLeafQuad()) {
    for (const SurfaceQuad* q : quads)
      if (splitIn(q, d) || !splitIn(q, other)) return true;
    // The parts of a stack across the other direction; children across d
    // still waiting to be merged extend a part's stack.
    const int next = other == dirU ? 1 : 2, acrossD = d == dirU ? 1 : 2;
    const auto part = [&](QuadStack s, int k) {
      const SurfaceQuad* last = s.last->getSubQuad(k + acrossD);
      return QuadStack{s.first->getSubQuad(k), last ? last : s.last->getSubQuad(k)};
    };
    return mergedPairMeetsDeviation(part(a, 0), part(b, 0), d, dBreak, factor) &&
           mergedPairMeetsDeviation(part(a, next), part(b, next), d, dBreak, factor);
  }
  SurfaceQuadBuilder probe = *this;
  probe.deviationFactor = factor;
  std::fill(probe.samples, probe.samples + 9, nullptr);
  const int bBit = d == dirU ? 1 : 2;
  for (int c = 0; c < 4; ++c) probe.samples[gridCorner[c]] = (c & bBit) ? b.last->getSample(c) : a.first->getSample(c);
  const zeLinear::Point2 low = a.first->getSample(0)->getUV(), high = a.last->getSample(3)->getUV();
  const double middle = other == dirU ? 0.5 * (low.x + high.x) : 0.5 * (low.y + high.y);
  const double edge = d == dirU ? high.x : high.y;
  const bool otherBreak = isBreakAt(other, middle);
  probe.samples[4] =
      d == dirU ? probe.got(edge, middle, dBreak, otherBreak) : probe.got(middle, edge, otherBreak, dBreak);
  bool saddle = false;
  return probe.diagonalsMeetDeviation(saddle);
}

// Whether value is a knot of direction d whose multiplicity reaches the
// degree.
bool SurfaceQuadBuilder::isBreakAt(Direction d, double value) const
{
  const auto it = std::lower_bound(knots[d]->begin(), knots[d]->end(), value);
  if (it == knots[d]->end() || *it != value) return false;
  return (*mults[d])[static_cast<std::size_t>(it - knots[d]->begin())] >= degree(d);
}

void SurfaceQuadBuilder::reconcileSplits(SurfaceQuad* q)
{
  if (!q || q->isLeafQuad()) return;
  if (!q->isSplitU() && !q->isSplitV()) {
    q->setSubQuads(nullptr, nullptr, nullptr, nullptr);
    return;
  }
  for (int c = 0; c < 4; ++c) reconcileSplits(q->getSubQuad(c));
  SurfaceQuad* child[4] = {q->getSubQuad(0), q->getSubQuad(1), q->getSubQuad(2), q->getSubQuad(3)};
  bool sv = q->isSplitV(), su = q->isSplitU();
  if (!sv && child[2] && (!sameSplit(child[0], child[2], dirU) || !sameSplit(child[1], child[3], dirU))) sv = true;
  if (!su) {
    if (child[1] && (!sameSplit(child[0], child[1], dirV) || !sameSplit(child[2], child[3], dirV)))
      su = true;
    else if (anyChildSplit(q, dirU))
      su = true;
  }
  if (!sv && anyChildSplit(q, dirV)) sv = true;
  if (su) q->setSplitU();
  if (sv) q->setSplitV();
  if (su && !sv)
    q->setSubQuads(child[0], child[1], nullptr, nullptr);
  else if (sv && !su)
    q->setSubQuads(child[0], nullptr, child[2], nullptr);
}

void SurfaceQuadBuilder::refitQuadSamples(SurfaceQuad* q, double umin, double umax, double vmin, double vmax)
{
  if (!q) return;
  for (int c = 0; c < 4; ++c) {
    const zeLinear::Point2 corner((c & 1) ? umax : umin, (c & 2) ? vmax : vmin);
    if (q->getSample(c)->getUV() == corner) continue;
    if (SurfaceSample* s = allocator->findSample(corner)) q->setSample(c, s);
  }
  SurfaceQuad* child[4] = {q->getSubQuad(0), q->getSubQuad(1), q->getSubQuad(2), q->getSubQuad(3)};
  if (!child[0]) return;
  const double us = child[0]->getSample(1)->getU(), vs = child[0]->getSample(2)->getV();
  if (q->isSplitU() && q->isSplitV()) {
    refitQuadSamples(child[0], umin, us, vmin, vs);
    refitQuadSamples(child[1], us, umax, vmin, vs);
    refitQuadSamples(child[2], umin, us, vs, vmax);
    refitQuadSamples(child[3], us, umax, vs, vmax);
  } else if (q->isSplitV()) {
    refitQuadSamples(child[0], umin, umax, vmin, vs);
    refitQuadSamples(child[2], umin, umax, vs, vmax);
  } else if (q->isSplitU()) {
    refitQuadSamples(child[0], umin, us, vmin, vmax);
    refitQuadSamples(child[1], us, umax, vmin, vmax);
  }
}

void SurfaceQuadBuilder::weldSeamsAndPoles(SurfaceQuad* root)
{
  bool seam = false;
  for (int c = 0; c < 4; ++c) seam = seam || root->getSample(c)->isSeam();
  if (!seam) return;
  SeamAndPoleSamples found;
  found.umin = root->getSample(0)->getU();
  found.umax = root->getSample(1)->getU();
  found.vmin = root->getSample(0)->getV();
  found.vmax = root->getSample(2)->getV();
  collectSeamAndPoleSamples(root, found);
  weldSeam(found.uSeam[0], found.uSeam[1], dirU, found.umax);
  weldSeam(found.vSeam[0], found.vSeam[1], dirV, found.vmax);
  for (int end = 0; end < 2; ++end) {
    weldPole(found.uPole[end]);
    weldPole(found.vPole[end]);
  }
}

// ---- the engines

const zeNU::nuCompactSurface& TessSurfaceImpl::getSurface() const { return facade_->getSurface(); }
const TessellationProperties& TessSurfaceImpl::getTessProperties() const { return *facade_; }
bool TessSurfaceImpl::getFlipNorm() const { return facade_->getFlipNorm(); }
zeGeom::CompactMesh* TessSurfaceImpl::getMesh() const { return facade_->getMesh().get(); }

TessSurfaceVelta::TessSurfaceVelta(TesselateSurface& facade) : TessSurfaceImpl(facade) {}

TessSurfaceVelta::~TessSurfaceVelta() { delete builder_; }

SurfaceQuad* TessSurfaceVelta::getQuadTree() const { return builder_ ? builder_->quad : nullptr; }

bool TessSurfaceVelta::createQuadTree(ze::vector<double>& uKnots, ze::vector<double>& vKnots, ze::vector<int>& uMults,
                                      ze::vector<int>& vMults)
{
  const zeNU::nuCompactSurface& surface = getSurface();
  if (!allocator_ || surface.isEmpty() || surface.getUSpans() < 1 || surface.getVSpans() < 1) return false;
  surface.setReallyRational(reallyRationalTol);
  uKnots.clear();
  vKnots.clear();
  uMults.clear();
  vMults.clear();
  zeNU::get_knot_mult_array(surface.knotsU(0), surface.getUSpans() + 1, uMults, uKnots);
  zeNU::get_knot_mult_array(surface.knotsV(0), surface.getVSpans() + 1, vMults, vKnots);
  if (uKnots.size() < 2 || vKnots.size() < 2) return false;

  zeNU::nuCompactSurfaceEval* evaluator = zeNU::getSurfaceEvalCtx(&surface);
  delete builder_;
  builder_ = new SurfaceQuadBuilder;
  const ze::vector<double>* knots[2] = {&uKnots, &vKnots};
  const ze::vector<int>* mults[2] = {&uMults, &vMults};
  builder_->initRoot(allocator_, &getTessProperties(), &surface, evaluator, knots, mults, getFlipNorm());
  builder_->subdivideSurfaceQuad();
  SurfaceQuad* root = builder_->quad;
  builder_->reconcileSplits(root);
  builder_->refitQuadSamples(root, uKnots.front(), uKnots.back(), vKnots.front(), vKnots.back());
  builder_->weldSeamsAndPoles(root);
  zeNU::returnSurfaceEvalCtx(evaluator);
  return true;
}

bool TessSurfaceVelta::compute()
{
  zeOS::StopWatch total, tree, triangulation;
  total.start();
  SurfaceQuadAllocator allocator(1000);
  provideAllocator(&allocator);
  ze::vector<double> uKnots, vKnots;
  ze::vector<int> uMults, vMults;
  tree.start();
  const bool built = createQuadTree(uKnots, vKnots, uMults, vMults);
  tree.stop();
  if (zeGeom::CompactMesh* mesh = getMesh(); mesh && built) {
    triangulation.start();
    triangulateQuadTree(getSurface(), getQuadTree(), allocator, mesh);
    if (getTessProperties().getGenerateStrips()) buildTriangleStrips(mesh);
    triangulation.stop();
  }
  total.stop();
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  out.print(2, "    Surface tessellation elapsed time: %s\n", zeOS::AppOutputStream::elapsed(total.seconds()).c_str());
  out.print(2, "      quad tree construction: %s\n", zeOS::AppOutputStream::elapsed(tree.seconds()).c_str());
  out.print(2, "      triangulation: %s\n", zeOS::AppOutputStream::elapsed(triangulation.seconds()).c_str());
  out.print(2, "    %d samples and %d quads\n", static_cast<int>(allocator.liveSampleCount()),
            static_cast<int>(allocator.liveQuadCount()));
  // The tree lives in this call's allocator only.
  delete builder_;
  builder_ = nullptr;
  provideAllocator(nullptr);
  return built;
}

}  // namespace zeTess
