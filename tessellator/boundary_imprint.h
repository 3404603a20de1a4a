#pragma once
// zeTess::tessImprintQuads: the imprint of a face's sample tree and its
// boundary loops into each other, just before the face is triangulated.
//
// Every side of a leaf that lies inside the face becomes an imprinted line
// between its two samples, each side once even when two leaves share it,
// plus the leaf's diagonal (c0, c3) when no finer neighbour put a sample on
// any of its sides (such a side is left to the finer leaves). A side that
// meets the face's loops is cut at the crossings, and the pieces inside the
// face become lines ending at boundary points: an existing loop point near
// the crossing when the line stays within 30 degrees of the side and crosses
// no other loop segment, else a point inserted into the loop at the crossing
// (and into the twin loop of a shared edge; on a seam of the face both sides
// of the seam get it). Pieces that cross the boundary at less than 20 or
// more than 160 degrees (in parameters scaled to about equal lengths on the
// surface), that are shorter than a tenth of their side, that lie outside
// the face or whose ends cannot be resolved are skipped without a message.
//
// Side effects: the samples' imprinted-right and imprinted-top flags (they
// stay for the tree's life), points added to the face's loops (and their
// twins), the metrics' imprinted-point count. The segment lists of the walk
// live in the shell context's OverlappingBoundaries (a face without a
// context uses a stack of its own for the call).
//
// imprint expects the tree's samples and quads classified against the face
// (0 inside, 1 on the boundary, 2 outside, 3 not classified; quads by their
// box) and the face's loops assembled. It never fails as a whole. Costs:
// per side, the segments near its leaf (each level's list filtered from its
// parent's). One thread at a time; two faces of one shell never at once.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "tessellator/overlapping_boundaries.h"

#include <cstdint>

namespace zeTess {

class BoundaryUVPoint;
class ShellFaceTesselation;
class SurfaceQuad;
class SurfaceSample;

// One end of an imprinted line: a tree sample or a boundary point.
class LinePoint {
public:
  LinePoint() = default;
  explicit LinePoint(SurfaceSample* sample);
  explicit LinePoint(BoundaryUVPoint* point);
  LinePoint(const LinePoint&) = default;
  LinePoint& operator=(const LinePoint&) = default;
  virtual ~LinePoint() = default;

  const zeLinear::Point2& getUV() const { return uv_; }
  SurfaceSample* getSample() const { return sample_; }
  BoundaryUVPoint* getBoundaryPoint() const { return boundaryPoint_; }
  // The sample's index when there is a sample, else the boundary point's
  // (-1 when neither).
  std::int32_t getVertexIndex() const;

private:
  zeLinear::Point2 uv_;
  SurfaceSample* sample_ = nullptr;
  BoundaryUVPoint* boundaryPoint_ = nullptr;
};

class ImprintedLine {
public:
  ImprintedLine() = default;
  ImprintedLine(const LinePoint& from, const LinePoint& to) : from_(from), to_(to) {}
  ImprintedLine(const ImprintedLine&) = default;
  ImprintedLine& operator=(const ImprintedLine&) = default;
  virtual ~ImprintedLine() = default;

  const LinePoint& getFrom() const { return from_; }
  const LinePoint& getTo() const { return to_; }

private:
  LinePoint from_, to_;
};

// One event along the side being imprinted: its end samples, a point
// crossing of a loop segment, or a run along one (an overlap).
struct ImprintCrossing {
  double t = 0;  // along the side, 0 at its first sample, 1 at its second
  zeLinear::Point2 uv;
  std::int32_t segment = -1;  // in the current list; -1 first sample, -2 second
  SurfaceSample* sample = nullptr;
  std::int32_t classification = 1;
  double t2 = -1;  // the far end of an overlap, -1 for a point crossing
  zeLinear::Point2 uv2;
  bool single = true;
};

class tessImprintQuads {
public:
  tessImprintQuads() = default;
  tessImprintQuads(const tessImprintQuads&) = default;
  tessImprintQuads& operator=(const tessImprintQuads&) = default;
  virtual ~tessImprintQuads() = default;

  // Stores both, empties the lines, scales := 1.
  void init(SurfaceQuad* quadTree, ShellFaceTesselation* face);
  // The whole imprint (see above); answers faceIndex. Nothing without a
  // tree or a face.
  int imprint(int faceIndex);
  const ze::vector<ImprintedLine>& getLines() const { return lines_; }

private:
  struct Piece;

  void walk(SurfaceQuad* quad, OverlappingBoundary* parent, OverlappingBoundaries& stack);
  void imprintLeaf(SurfaceQuad* leaf, OverlappingBoundary& list);
  void imprintSide(SurfaceSample* s1, SurfaceSample* s2, OverlappingBoundary& list, bool horizontal);
  void findCrossings(SurfaceSample* s1, SurfaceSample* s2, const OverlappingBoundary& list);
  void imprintPiece(Piece& piece);
  bool crossesSteeply(const Piece& piece, const ImprintCrossing& end) const;
  bool resolve(Piece& piece, int which, bool insertion);
  BoundaryUVPoint* insertAt(Piece& piece, const ImprintCrossing& e);
  void followSplit(Piece& piece, int split);
  bool isAcceptable(const Piece& piece) const;
  bool classifiesInside(const zeLinear::Point2& a, const zeLinear::Point2& b) const;

  SurfaceQuad* quadTree_ = nullptr;
  ShellFaceTesselation* face_ = nullptr;
  ze::vector<ImprintedLine> lines_;
  ze::vector<ImprintCrossing> crossings_;
  double scaleU_ = 1.0, scaleV_ = 1.0;
};

}  // namespace zeTess
