#pragma once
// The working records of the shell stitcher (auto_stitch.h): one per face
// of the shell, one per loose tedge with its sampled polyline and its
// matches, one per measured overlap of two edges, and one per twin relation
// of a face. A face and its edges, the edges and their overlaps refer to
// each other by plain pointers into the stitcher's working state, which
// owns every record and keeps them in place until it is destroyed.
//
// Copying a record copies its fields (lists element by element, the source
// spline by reference); the pointers of a copy still name the originals.

#include "nurbs/wrappers/shared_objects.h"
#include "platform/basekit/linear/range.h"
#include "platform/geomkit/polyline.h"
#include "platform/geomkit/polyline_bbox_cache.h"

#include <list>
#include <vector>

struct nu_face;
struct nu_spline;
struct nu_tedge;

namespace zeTess {

class AutoStitchEdge;
class AutoStitchFace;
class AutoStitchState;

// One measured overlap of edge a onto edge b: the parameter ranges on both,
// the mean and largest gap, the length of b over its range and whether b
// runs against a. The score is filled for accepted pairs (smaller is
// better); a discarded overlap is skipped when matches are resolved.
class AutoStitchProjection {
public:
  virtual ~AutoStitchProjection() = default;

  AutoStitchEdge* a = nullptr;
  AutoStitchEdge* b = nullptr;
  double overlapTolerance = -1;
  double rangeA[2] = {0, 0};
  double rangeB[2] = {0, 0};
  double meanGap = -1;
  double largestGap = -1;
  bool reversed = false;
  double overlapLength = -1;  // -1: not measured yet
  double score = 0;
  bool discarded = false;

  // The edge and its range on side a (true) or b.
  AutoStitchEdge* edge(bool sideA) const { return sideA ? a : b; }
  double* range(bool sideA) { return sideA ? rangeA : rangeB; }
  const double* range(bool sideA) const { return sideA ? rangeA : rangeB; }
  // The length of b's polyline over its range, measured on first use.
  double getOverlapLength();
  // The share of the edge (a or b) the overlap covers: 1 when the overlap
  // is longer than the edge or within the overlap tolerance of its length.
  double coverage(bool sideA);
  // One line on standard output: the edge indices, mean gap, overlap
  // length, range on a and both coverages in percent.
  void print();
};

// One edge's view of an overlap: side is true when the edge is the
// projection's a; the range is the edge's own, trimmed apart from the
// projection's as matches are resolved.
struct AutoStitchEdgeMatch {
  AutoStitchProjection* projection = nullptr;
  bool side = true;
  double range[2] = {0, 0};

  AutoStitchEdge* edge() const { return projection->edge(side); }
  AutoStitchEdge* otherEdge() const { return projection->edge(!side); }
};

// A loose tedge: its polyline (points with edge-curve parameters), the
// lazily computed tolerances, its matches sorted by range start and the
// pieces it has been split into (its own tedge first).
class AutoStitchEdge {
public:
  virtual ~AutoStitchEdge() = default;

  nu_tedge* tedge = nullptr;
  AutoStitchFace* face = nullptr;
  int index = -1;
  double length = -1;
  zeGeom::Polyline polyline;
  zeGeom::PolylineBBoxCache boxCache;
  double boxDiagonal = 0;
  double edgeTol = -1, samplingTol = -1, gapTol = -1, reachTol = -1;
  bool isoComputed = false, isIso = false, isoInU = false;
  double isoValue = 0;
  zeNU::NUSharedHandle<nu_spline> source;
  std::list<AutoStitchEdgeMatch> matches;
  std::vector<nu_tedge*> pieces;

  // min(box diagonal / 500, stitching tolerance).
  double edgeTolerance();
  // min(edge tolerance, mean edge tolerance of all edges).
  double samplingTolerance();
  // Four sampling tolerances when the mean edge tolerance is larger, else one.
  double gapTolerance();
  // A box diagonal over eight.
  double reach();
  // The polyline's length between two parameters.
  double lengthOver(const double range[2]) const { return polyline.length(range[0], range[1]); }
  // The polyline as a kernel spline of degree 1 on the same parameters (one
  // span per segment); empty for fewer than two points.
  zeNU::NUSharedHandle<nu_spline> polylineSpline() const;
};

// One twin relation of a face: an existing kernel twin (tedge set) or a
// matched pair (match set), linked to the entry on the other side.
class AutoStitchFaceTwinEdge {
public:
  virtual ~AutoStitchFaceTwinEdge() = default;

  nu_tedge* tedge = nullptr;
  AutoStitchEdgeMatch* match = nullptr;
  AutoStitchFaceTwinEdge* partner = nullptr;
  AutoStitchFace* face = nullptr;
  bool leader = false;
  bool reversed = false;
  bool visited = false;
  bool done = false;
};

// A face of the shell with its orientation state and twin entries.
class AutoStitchFace {
public:
  virtual ~AutoStitchFace() = default;

  AutoStitchState* state = nullptr;
  nu_face* face = nullptr;
  int index = 0;
  int edgeCount = 0;
  int setNum = -1;
  int consistent = 0, inconsistent = 0;
  bool flipnorm = false, flipped = false, fixed = false, open = false;
  std::list<AutoStitchFaceTwinEdge> entries;
  zeLinear::Range3d box;
  double score = -1;
  double sizeTol = -1;

  // min(stitching tolerance, the kernel face's box diagonal / 5).
  double sizeTolerance();
  // Toggles both the current orientation and the flipped flag.
  void flip()
  {
    flipnorm = !flipnorm;
    flipped = !flipped;
  }
};

}  // namespace zeTess
