/*
 * Prepares one face for tessellation and checks its boundary loops in the face's parameter space.
 * The constructor cuts a copy of the surface and collects the data the edges read; loops are then
 * added, the outer one first, classified and passed to checkLoops. That samples the edges and
 * looks for self-crossings, inner loops outside the outer one, crossings between loops and missing
 * area, in this order. Repairs insert samples into edges, after which a loop has to reassemble its
 * points before the next pass. The point and box queries combine the answers of the separate
 * loops.
 */
#include "tessellator/face_boundary_checks.h"

#include "nurbs/brep/face_surface_trimming.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/wrappers/shared_objects.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/linear/segment2.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/polyline.h"
#include "tessellator/shell_boundary_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zeTess {
namespace {

// A surface copy reaches past the outer boundary's box by at most this
// share of the gap to the next knot, when that knot is farther than
// knotSlack.
constexpr double knotReach = 0.001;
constexpr double knotSlack = 0.0001;
// The copy is rational only where its weights differ by this much.
constexpr double rationalTolerance = 1e-8;
// Repair passes over a loop or a pair of loops.
constexpr int repairPasses = 4;
// Refinements of the outer loop towards an inner loop found outside it.
constexpr int outerRefinements = 4;

zeLinear::Range2d segmentBox(const zeLinear::Point2& a, const zeLinear::Point2& b)
{
  zeLinear::Range2d box;
  box.include(a);
  box.include(b);
  return box;
}

zeOS::AppOutputStream& output() { return zeOS::AppOutput::getInstance(); }

}  // namespace

ShellFaceTesselation::ShellFaceTesselation(ShellTesselationContext* context, nu_face* face)
    : ShellFaceTesselation(context, face, context ? &context->getSettings() : nullptr,
                           context ? context->getSampleRecord() : nullptr)
{
}

ShellFaceTesselation::ShellFaceTesselation(ShellTesselationContext* context, nu_face* face,
                                           const TessellationProperties* settings, EdgeSampleRecord* record)
    : context_(context), face_(face), flipNormal_(face && face->flipnorm != 0), surface_(new zeNU::nuCompactSurface)
{
  // This must precede the edge data below, which takes over the surface and evaluator pointers set
  // here.
  makeSurfaceCopy();
  // Without a surface the edges cannot be classified: they stay invalid.
  edgeData_.surface = surface_->isEmpty() ? nullptr : surface_.get();
  edgeData_.evaluator = evaluator_;
  edgeData_.flipNormal = flipNormal_;
  edgeData_.settings = settings;
  edgeData_.record = record;
}

ShellFaceTesselation::~ShellFaceTesselation()
{
  // The loops' edges read the surface and the evaluator: they go first.
  loops_.clear();
  meshRegion_ = nullptr;
  // The evaluator is handed back after the loops that use it, while surface_, released as a member
  // after this body, is still held.
  zeNU::returnSurfaceEvalCtx(evaluator_);
}

void ShellFaceTesselation::makeSurfaceCopy()
{
  if (!face_ || !face_->srf) return;
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool boxed = false;
  if (face_->ob) {
    nu_boxdel(O(face_->ob));
    // A box with min above max in either direction counts as none: boxed stays false and the
    // surface is copied uncut.
    if (const nu_mmbox* box = nu_box(O(face_->ob)); box && box->min[0] <= box->max[0] && box->min[1] <= box->max[1]) {
      lo[0] = box->min[0], lo[1] = box->min[1], hi[0] = box->max[0], hi[1] = box->max[1];
      boxed = true;
    }
  }
  // The cutting is done on this copy, not on the kernel face's own surface. If copying fails,
  // surface_ stays empty.
  zeNU::NUSharedHandle<nu_surface> copy(nu_srf_copy(face_->srf, nullptr));
  if (!copy) return;
  if (boxed) {
    double low[2], high[2];
    for (int d = 0; d < 2; ++d) {
      low[d] = nu_adjust_trim_srf_knot_down(face_->srf, lo[d], d);
      high[d] = nu_adjust_trim_srf_knot_up(face_->srf, hi[d], d);
      // With the box starting at 0.3 and the knot below at 0.25, the gap of 0.05 exceeds the
      // slack, so the cut goes to 0.3 - 0.05 * 0.001 = 0.29995. A knot at 0.29995 would lie within
      // the slack and be used itself.
      if (low[d] < lo[d] - knotSlack) low[d] = lo[d] - (lo[d] - low[d]) * knotReach;
      if (high[d] > hi[d] + knotSlack) high[d] = hi[d] + (high[d] - hi[d]) * knotReach;
    }
    nu_srf_sub_trim(low, high, copy.get());
  }
  surface_->fromNU(copy.get());
  surface_->setReallyRational(rationalTolerance);
  evaluator_ = zeNU::getSurfaceEvalCtx(surface_.get());
  // Closure is tested on the cut copy, so a closed surface of which only a part was kept need not
  // count as closed here.
  if (surface_->getUForm() == 0 && nu_q_srf_clsd_u(copy.get()) == 1) surface_->setUForm(1);
  if (surface_->getVForm() == 0 && nu_q_srf_clsd_v(copy.get()) == 1) surface_->setVForm(1);
  surface_->determineSingularities();
  double u0, u1, v0, v1;
  surface_->getUDomain(u0, u1);
  surface_->getVDomain(v0, v1);
  domain_.set(zeLinear::Point2(u0, v0), zeLinear::Point2(u1, v1));
}

void ShellFaceTesselation::addLoop(ShellBoundaryTesselation* loop)
{
  // Position matters: the first loop added serves as the outer loop in the checks below. Null is
  // ignored.
  if (loop) loops_.push_back(ShellBoundaryTesselationRef(loop));
}

bool ShellFaceTesselation::classifyLoops()
{
  for (const auto& loop : loops_) loop->classifyEdges();
  // An invalid inner loop does not fail the face.
  valid_ = !loops_.empty() && loops_.front()->isValid();
  return valid_;
}

bool ShellFaceTesselation::evaluatePointAndNormal(const zeLinear::Point2& uv, zeLinear::Point& point,
                                                  zeLinear::Vector& normal) const
{
  double P[4] = {0, 0, 0, 0}, N[3] = {0, 0, 0};
  if (surface_->isEmpty()) {
    point = zeLinear::Point(0, 0, 0);
    normal = zeLinear::Vector(0, 0, 0);
    return false;
  }
  const int status = evaluator_ ? surface_->evalNormal(*evaluator_, uv.x, uv.y, P, N)
                                : surface_->evalNormal(uv.x, uv.y, P, N);
  // Only the normal takes the flip. The point is written even when the status is negative and the
  // result is false.
  const double s = flipNormal_ ? -1.0 : 1.0;
  point = zeLinear::Point(P[0], P[1], P[2]);
  normal = zeLinear::Vector(s * N[0], s * N[1], s * N[2]);
  return status >= 0;
}

zeLinear::Point2 ShellFaceTesselation::clampToDomain(const zeLinear::Point2& uv) const
{
  // std::clamp needs ordered limits, which an empty domain lacks.
  if (domain_.isEmpty()) return uv;
  return zeLinear::Point2(std::clamp(uv.x, domain_.getMin().x, domain_.getMax().x),
                          std::clamp(uv.y, domain_.getMin().y, domain_.getMax().y));
}

void ShellFaceTesselation::refineSegment(BoundaryUVPoint* p, BoundaryUVPoint* q)
{
  if (!p || !q) return;
  ShellEdgeTesselation* e = p->getOwner();
  if (!e) return;
  ShellBoundaryTesselation* loop = e->getBoundary();
  // On a loop made of a single edge, the closing segment ends at the loop's first point, which has
  // the same owner but lies at the edge's other end. With p at parameter 0.9, q at 0 and the last
  // sample at 1, the stretch to refine is 0.9 to 1, not 0 to 0.9.
  const bool closing = loop && !loop->currentPoints().empty() && loop->currentPoints().front().get() == q;
  if (q->getOwner() != e || closing) q = e->lastSample();
  if (!q || e->isPole()) return;
  e->refineBetween(*p, *q);
}

// ---- crossings -----------------------------------------------------------------

void ShellFaceTesselation::resetMarks(ShellBoundaryTesselation& A, ShellBoundaryTesselation& B)
{
  // A segment is marked under the index of its end point. Clearing the marks once per pass lets a
  // segment be refined at most once in that pass, however many others it crosses.
  marksA_.assign(A.currentPoints().size() + 1, 0);
  marksB_.assign(B.currentPoints().size() + 1, 0);
}

bool ShellFaceTesselation::intersectGroups(ShellBoundaryTesselation& A, int a, ShellBoundaryTesselation& B, int b)
{
  // Read without reassembling: refinements below invalidate the loops, and
  // the pass goes on over the points it started with.
  BoundaryUVPointGroup& groupsA = A.currentGroups();
  BoundaryUVPointGroup& groupsB = B.currentGroups();
  const auto& pa = A.currentPoints();
  const auto& pb = B.currentPoints();
  if (a >= groupsA.getCount() || b >= groupsB.getCount()) return false;
  if (marksA_.size() < pa.size() + 1 || marksB_.size() < pb.size() + 1) resetMarks(A, B);
  const zeLinear::Range2d& boxB = groupsB.getGroupBox(b);
  if (!groupsA.getGroupBox(a).intersects(boxB, zeLinear::epsilonTol)) return false;
  const bool same = &A == &B;
  bool result = false;
  // Segment i joins points i - 1 and i, so a run holding points 4 to 7 has segments 5 to 7, and a
  // run of one point has none.
  for (int i = groupsA.storedFirstIndex(a) + 1; i <= groupsA.storedLastIndex(a); ++i) {
    BoundaryUVPoint *a0 = pa[std::size_t(i - 1)].get(), *a1 = pa[std::size_t(i)].get();
    const zeLinear::Range2d boxA = segmentBox(a0->getUV(), a1->getUV());
    if (!boxA.intersects(boxB, zeLinear::epsilonTol)) continue;
    for (int j = groupsB.storedFirstIndex(b) + 1; j <= groupsB.storedLastIndex(b); ++j) {
      BoundaryUVPoint *b0 = pb[std::size_t(j - 1)].get(), *b1 = pb[std::size_t(j)].get();
      // Neighbouring segments meet in a shared sample, which is no crossing; comparing pointers
      // tells this without a tolerance.
      if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) continue;
      // The pair is skipped only when both segments were refined. If just one was, the test still
      // runs so that the other can be.
      if (marksA_[std::size_t(i)] && marksB_[std::size_t(j)]) continue;
      if (zeLinear::classifySegmentRangeIntersection(boxA, b0->getUV(), b1->getUV()) == 0) continue;
      double t = 0;
      zeLinear::Point2 at;
      bool single = false;
      if (!zeLinear::doLineSegmentsIntersect(a0->getUV(), a1->getUV(), b0->getUV(), b1->getUV(), t, at, single,
                                             zeLinear::epsilonTol))
        continue;
      if (!marksA_[std::size_t(i)]) refineSegment(a0, a1);
      if (!marksB_[std::size_t(j)]) refineSegment(b0, b1);
      marksA_[std::size_t(i)] = marksB_[std::size_t(j)] = 1;
      // Within one loop i and j index the same segments, so both mark lists are kept equal.
      if (same) marksA_[std::size_t(j)] = marksB_[std::size_t(i)] = 1;
      result = true;
    }
  }
  return result;
}

bool ShellFaceTesselation::resolveSelfIntersections(ShellBoundaryTesselation& loop)
{
  for (int pass = 0; loop.isValid(); ++pass) {
    // Reassembles the points after the previous pass's refinements; validity is tested again
    // because this can change it.
    loop.getPoints();
    if (!loop.isValid() || pass >= repairPasses) return false;
    const int count = loop.getGroups().getCount();
    resetMarks(loop, loop);
    bool any = false;
    // The call stands left of the "or" so that it runs for each pair of runs even after a crossing
    // was found. j starts at i because a run can cross itself.
    for (int i = 0; i < count; ++i)
      for (int j = i; j < count; ++j) any = intersectGroups(loop, i, loop, j) || any;
    if (!any) return true;
  }
  return false;
}

bool ShellFaceTesselation::resolveCrossings(ShellBoundaryTesselation& A, ShellBoundaryTesselation& B)
{
  if (!A.isValid()) return false;
  // Success takes separate boxes, an A without runs, or a pass that finds no crossing. A crossing
  // still found in the fourth pass gives false.
  for (int pass = 0; pass < repairPasses && B.isValid(); ++pass) {
    const zeLinear::Range2d& boxA = A.getUVBox();
    const zeLinear::Range2d& boxB = B.getUVBox();
    if (!A.isValid()) return false;
    if (!B.isValid()) break;
    if (!boxA.intersects(boxB, zeLinear::epsilonTol)) return true;
    const int countA = A.getGroups().getCount(), countB = B.getGroups().getCount();
    resetMarks(A, B);
    if (countA == 0) return true;
    bool any = false;
    for (int i = 0; i < countA; ++i)
      for (int j = 0; j < countB; ++j) any = intersectGroups(A, i, B, j) || any;
    if (!any) return true;
    if (!A.isValid()) return false;
  }
  return false;
}

// ---- inner loops against the outer loop ----------------------------------------

bool ShellFaceTesselation::innerLoopsInside(int depth)
{
  // Depth counts the rounds: 0 to 4 may each refine the outer loop, and depth 5 gives up.
  if (depth > outerRefinements || loops_.empty() || !loops_.front()->isValid()) return false;
  if (loops_.size() == 1) return true;
  ShellBoundaryTesselation& outer = *loops_.front();
  bool refined = false;
  for (std::size_t k = 1; k < loops_.size(); ++k) {
    ShellBoundaryTesselation& inner = *loops_[k];
    if (!inner.isValid()) continue;
    const zeLinear::Range2d box = inner.getUVBox();
    if (box.isEmpty()) continue;
    const zeLinear::Point2 lo = box.getMin(), hi = box.getMax();
    const zeLinear::Point2 corners[4] = {lo, hi, zeLinear::Point2(hi.x, lo.y), zeLinear::Point2(lo.x, hi.y)};
    // One corner of the inner loop's box inside or on the outer loop is enough to leave this inner
    // loop alone; the outer loop is refined only when all four are outside.
    bool allOutside = true;
    for (const zeLinear::Point2& c : corners)
      if (outer.classifyPoint(c) != 2) {
        allOutside = false;
        break;
      }
    if (allOutside) refined = refineOuterNear(box.center());
  }
  // The refined outer loop may now reach around the inner loops, so they are tested again from the
  // first.
  return refined ? innerLoopsInside(depth + 1) : true;
}

bool ShellFaceTesselation::refineOuterNear(const zeLinear::Point2& uv)
{
  if (loops_.empty()) return false;
  ShellBoundaryTesselation& outer = *loops_.front();
  BoundaryUVPointGroup& groups = outer.getGroups();
  const auto& points = outer.currentPoints();
  double best = std::numeric_limits<double>::max(), bestParam = 0;
  int bestGroup = -1;
  const zeLinear::Point target(uv.x, uv.y, 0);
  for (int g = 0; g < groups.getCount(); ++g) {
    const int first = groups.storedFirstIndex(g), last = groups.storedLastIndex(g);
    if (last - first + 1 < 2) continue;
    zeGeom::Polyline line;
    for (int i = first; i <= last; ++i) {
      const zeLinear::Point2& p = points[std::size_t(i)]->getUV();
      // The point index serves as the polyline's parameter, so the projection's parameter names
      // the segment: 7.4 lies between points 7 and 8.
      line.appendPoint(zeLinear::Point(p.x, p.y, 0), i);
    }
    double d = 0, t = 0;
    zeLinear::Point closest;
    if (zeGeom::PolylineProjectPt(line).project(target, d, t, closest) && d < best) {
      best = d;
      bestParam = t;
      bestGroup = g;
    }
  }
  if (bestGroup < 0) return false;
  // The first segment whose index range holds the parameter is taken: 7.4 selects i = 8, while 7.0
  // in the middle of a run already matches i = 7. True means that a segment was found, not that a
  // sample was inserted; the depth limit of innerLoopsInside ends the repetition.
  for (int i = groups.storedFirstIndex(bestGroup) + 1; i <= groups.storedLastIndex(bestGroup); ++i)
    if (bestParam >= i - 1 - zeLinear::epsilonTol && bestParam <= i + zeLinear::epsilonTol) {
      refineSegment(points[std::size_t(i - 1)].get(), points[std::size_t(i)].get());
      return true;
    }
  return false;
}

// ---- the checks --------------------------------------------------------------------

void ShellFaceTesselation::checkLoops(int faceIndex, int faceCount)
{
  const int face = faceIndex + 1;
  const int n = getLoopCount();
  // The loops are all sampled before the checks start, since the later steps compare them with
  // each other.
  for (int k = 0; k < n; ++k) {
    zeOS::StopWatch watch;
    watch.start();
    loops_[std::size_t(k)]->tessellateEdges();
    watch.stop();
    output().print(2, "Tessellated boundary %d of %d on face %d of %d: %s\n", k + 1, n, face, faceCount,
                   zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  }

  zeOS::StopWatch watch;
  watch.start();
  for (const auto& loop : loops_)
    if (!loop->isValid() || !resolveSelfIntersections(*loop)) {
      loop->setInvalid();
      output().error(1, "Face %d of %d: A boundary self intersects and is being marked invalid.\n", face, faceCount);
    }

  if (n >= 2 && loops_.front()->isValid() && !innerLoopsInside(0))
    output().error(1, "Face %d of %d: Inner tessellated boundary is outside tessellated outer boundary.\n", face,
                   faceCount);

  // Loops marked invalid drop out of later pairs: if loops 0 and 1 cross beyond repair, neither is
  // compared with loop 2.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      ShellBoundaryTesselation &A = *loops_[std::size_t(i)], &B = *loops_[std::size_t(j)];
      if (!A.isValid() || !B.isValid() || resolveCrossings(A, B)) continue;
      A.setInvalid();
      B.setInvalid();
      output().error(1, "Face %d of %d: Two boundaries intersect and are being marked invalid.\n", face, faceCount);
    }

  // Area is tested last, on the loops that are still valid. At most one area message is written
  // per face, and the outer loop's takes precedence.
  bool outerFailed = false, innerFailed = false;
  for (int k = 0; k < n; ++k) {
    ShellBoundaryTesselation& loop = *loops_[std::size_t(k)];
    if (!loop.isValid() || loop.hasArea()) continue;
    (k == 0 ? outerFailed : innerFailed) = true;
  }
  if (outerFailed)
    output().error(1, "Face %d of %d: Outer boundary has zero area.  Marking face invalid.\n", face, faceCount);
  else if (innerFailed)
    output().error(1, "Face %d of %d: An inner boundary has zero area.  Ignoring that boundary.\n", face, faceCount);
  watch.stop();
  output().print(3, "Boundary/boundary intersection on face %d of %d: %s\n", face, faceCount,
                 zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

// ---- classification ----------------------------------------------------------------

int ShellFaceTesselation::classifyPoint(const zeLinear::Point2& uv)
{
  if (loops_.empty() || loops_.front()->pointCount() < 3) return 0;
  const int r = loops_.front()->classifyPoint(uv);
  // A point on or outside the outer loop is settled here; holes matter only for points inside it.
  if (r != 0) return r;
  for (std::size_t k = 1; k < loops_.size(); ++k) {
    ShellBoundaryTesselation& inner = *loops_[k];
    if (inner.pointCount() <= 3) continue;
    const int c = inner.classifyPoint(uv);
    // Inside a hole means outside the face.
    if (c == 0) return 2;
    if (c == 1) return 1;
  }
  return 0;
}

int ShellFaceTesselation::classifyBox(const zeLinear::Range2d& box)
{
  if (loops_.empty() || loops_.front()->pointCount() < 3) return 2;
  const int r = loops_.front()->classifyBox(box);
  if (r != 0) return r;
  if (loops_.size() == 1) return 0;
  bool containsHole = false;
  for (std::size_t k = 1; k < loops_.size(); ++k) {
    ShellBoundaryTesselation& inner = *loops_[k];
    if (inner.pointCount() <= 3) continue;
    const int c = inner.classifyBox(box);
    if (c == 0) return 2;
    if (c == 1) return 1;
    // A hole within the box is only remembered, because a later hole may still cross the box (1)
    // or enclose it (2), and either answer takes precedence over 3.
    if (c == 3) containsHole = true;
  }
  return containsHole ? 3 : 0;
}

void ShellFaceTesselation::writeTT(std::FILE* file, bool parameterSpace)
{
  for (const auto& loop : loops_) loop->writeTT(file, parameterSpace);
}

void ShellFaceTesselation::writeEdgeCurves(std::FILE* file, bool parameterSpace) const
{
  for (const auto& loop : loops_) loop->writeEdgeCurves(file, parameterSpace);
}

}  // namespace zeTess
