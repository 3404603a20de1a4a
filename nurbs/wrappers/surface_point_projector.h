#pragma once
// zeNU::nuCompactSurfacePointProjector: projects many points onto one
// compact surface. The spans are visited best-first by the distance from
// the point to their boxes; inside a span the search starts from a coarse
// grid of surface points (or from power-basis iso-curves near poles and on
// retry), runs Newton's iteration on the span's Bezier form, falls back to
// the kernel's alternating iso-curve minimiser when Newton stalls, and the
// winner is polished by Newton on the whole surface.
//
// Per-span data (box, Bezier copy and its evaluator, power basis,
// iso-curves, grid) is built the first time a span is needed and kept until
// the projector is destroyed, so repeated projections cost the box
// distances plus the work in the few nearest spans. A projector is used by
// one thread at a time; the evaluator and Bezier pools it draws from take
// the kernel's lock hooks.

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"

#include <vector>

struct nu_spline;
struct nu_surface;

namespace zeNU {

class nuCompactSurfaceEval;

// One span of the projector's surface and what has been built for it. A
// span owns pooled objects once set up; the projector gives them back
// (release). Copies share them: a span is copied only before its set-up.
class nuCompactSurfacePointProjectorSpan {
public:
  void setSpanIndex(int i, int j)
  {
    i_ = i;
    j_ = j;
  }
  int getUIndex() const { return i_; }
  int getVIndex() const { return j_; }
  // The box of span (i, j)'s control points of the whole surface; once.
  void setBox(const nuCompactSurface& whole);
  const zeLinear::Range3d& getBox() const { return box_; }
  bool isNull() const { return null_; }

  // The span's Bezier copy, its evaluator, its tighter box and its
  // almost-pole flags (cleared in the whole surface's closed or periodic
  // directions); scratch receives the extracted span. True only for the
  // call that did the set-up and succeeded; a span of zero parameter length
  // or one the kernel cannot convert becomes null.
  bool setBez(const nuCompactSurface& whole, nuCompactSurface& scratch);

  // The nearest point found in the span from a grid start (or from the
  // power basis when powerStart or an almost-pole flag is set): (u, v) in
  // the whole surface's parameters and the distance to P. Needs setBez.
  double project(const zeLinear::Point& P, bool powerStart, double& u, double& v);

  // Gives back every pooled object (evaluator, power basis, iso-curves).
  void release();

private:
  void powerBasisStart(const zeLinear::Point& P, double& u, double& v);
  void gridStart(const zeLinear::Point& P, double& u, double& v);
  void minimiseOnPowerBasis(const zeLinear::Point& P, double& u, double& v);
  nu_surface* powerBasis();

  int i_ = -1, j_ = -1;
  zeLinear::Range3d box_;
  bool boxSet_ = false;
  int almostPoleU_ = 0, almostPoleV_ = 0;
  nuCompactSurface bez_;
  nuCompactSurfaceEval* eval_ = nullptr;
  bool setUp_ = false;
  bool null_ = false;
  double u0_ = 0, u1_ = 0, v0_ = 0, v1_ = 0;
  nu_surface* power_ = nullptr;
  std::vector<nu_spline*> isoCurves_;
  std::vector<zeLinear::Point> grid_;
};

class nuCompactSurfacePointProjector {
public:
  // The surface is not owned and must outlive the projector; nothing is
  // built before the first projection.
  explicit nuCompactSurfacePointProjector(const nuCompactSurface& surface);
  // Gives back the evaluators, power bases and iso-curves taken.
  ~nuCompactSurfacePointProjector();
  nuCompactSurfacePointProjector(const nuCompactSurfacePointProjector&) = delete;
  nuCompactSurfacePointProjector& operator=(const nuCompactSurfacePointProjector&) = delete;

  // Every span starts from its power basis (normally only the retry after
  // Newton on the whole surface left the domain does).
  void doNUProjection(bool powerStart) { powerStart_ = powerStart; }
  // Spans whose box lies this far or farther from the point are skipped;
  // negative (the default) means no limit.
  void setMaxDistance(double d) { maxDistance_ = d; }

  // The parameters of the point of the surface nearest to P: true with
  // (u, v) written, always inside the domain (values within a
  // NU_tol_mach10 fraction of the first or last span from an end snap to
  // that end); false with (u, v) untouched when no span lies within the
  // maximum distance or every candidate span is degenerate. Cost: one box
  // distance per span, then Newton iterations in the spans whose boxes are
  // nearer than the best distance found (the first visit of a span also
  // builds its Bezier copy).
  bool project(const zeLinear::Point& P, double& u, double& v);

private:
  void setUpSpans();
  bool searchSpans(const zeLinear::Point& P, double& u, double& v);
  void snap(double& u, double& v) const;

  const nuCompactSurface* surface_;
  nuCompactSurfaceEval* eval_;
  bool powerStart_ = false;
  double maxDistance_ = -1.0;
  double uMin_ = 0, uMax_ = 0, vMin_ = 0, vMax_ = 0;
  double uLow_ = 0, uHigh_ = 0, vLow_ = 0, vHigh_ = 0;
  std::vector<nuCompactSurfacePointProjectorSpan> spans_;
  std::vector<double> candidateDistances_;
  std::vector<int> candidateSpans_;
  nuCompactSurface scratch_;
};

}  // namespace zeNU
