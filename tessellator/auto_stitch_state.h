#pragma once
// The working state of the shell stitcher (auto_stitch.h) and its steps.
// perform() runs them in order: tolerance, tedge clean-up, joining of short
// G1 neighbours, face and edge records, edge sampling, the edge/edge
// matrix (prepare, auto_stitch.cpp), then match resolution, orientation
// (auto_stitch_orientation.cpp) and applying the result to the kernel
// shell (auto_stitch_apply.cpp) (finish). Duplicate-surface detection
// (auto_stitch_duplicates.cpp), the single-pass orientation and the
// diagnostics (auto_stitch_diagnostics.cpp) are not run by perform; a
// caller runs them between the steps. Internal to the stitcher and its
// tests; the records are those of auto_stitch_records.h.

#include "tessellator/auto_stitch_records.h"

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/progress.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nurbs/core/curve.h"

struct nu_shell;
struct nu_face;

namespace zeTess {

// The multi-spline curve an object is, or null (tedge curves of other
// classes are left alone by the stitcher).
inline nu_curve* stitchCurveOf(nu_ob* ob)
{
  return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr;
}

// The consecutive edges of one face: edges [first, first + count).
struct AutoStitchEdgeGroup {
  AutoStitchFace* face;
  int first, count;
  bool holds(int edge) const { return edge >= first && edge < first + count; }
};

class AutoStitchState {
public:
  AutoStitchState(nu_shell* shell, double tolerance);
  ~AutoStitchState();
  AutoStitchState(const AutoStitchState&) = delete;
  AutoStitchState& operator=(const AutoStitchState&) = delete;

  void perform();
  // perform in two halves: prepare up to the edge/edge matrix (false when
  // nothing is left to match: no faces, or sets already given by the
  // kernel twins), finish from match resolution on. A caller may look at
  // or change the matrix in between (detectDuplicateSurfaces).
  bool prepare();
  void finish();
  // Match resolution, the first step of finish.
  void resolveMatches();

  // The mean of the edge tolerances of all edges (computed once).
  double meanEdgeTolerance();
  void setProgress(zeUtil::Progress& progress);
  // The edges grouped by face, in edge order.
  std::vector<AutoStitchEdgeGroup> edgeGroups();

  nu_shell* shell;
  double tolerance;
  double meanEdgeTol = -1;
  bool preserveSurfaceNormal = false;
  std::deque<AutoStitchFace> faces;
  std::map<const nu_face*, int> faceIndex;
  int connectedSets = 0;
  std::deque<AutoStitchEdge> edges;
  // Row i holds the overlaps of edge i onto the edges named by the keys.
  std::vector<std::map<int, std::unique_ptr<AutoStitchProjection>>> matrix;
  std::vector<AutoStitchProjection*> accepted;
  int untwinned = 0;
  zeUtil::Progress* progress;
  bool ownsProgress = true;
  zeOS::AppOutputStream& output;
  int matrixElements = 0;

  // ---- orientation (auto_stitch_orientation.cpp) ----
  // linkEntries, then orientSets.
  void orient();
  // Twin entries of every face (kernel twins, then matches), linked across
  // faces, each matched link's direction tested.
  void linkEntries();
  // Connected sets grown from the best-matched faces, then the majority
  // rule per set.
  void orientSets();
  // One pass over the links of a face without a set (which takes the set
  // number), best-matched first: a disagreeing neighbour is flipped and
  // fixed, or, when already fixed, the link is given up. Not run by
  // perform (linkEntries must have run).
  void orientSinglePass(AutoStitchFace& face, int set);
  // No link of the face disagrees.
  bool hasNoInconsistentLink(const AutoStitchFace& face) const;
  // Sets through existing kernel twins only, for shells with at most one
  // loose edge.
  void assignSetsByKernelTwins();
  // Two edges of one face on opposite borders of their surface, both
  // iso-lines in the same direction.
  bool isSeam(AutoStitchEdge& a, AutoStitchEdge& b);

  // Two faces whose edges all match each other's on equal surfaces: the
  // overlaps of the one less connected to the rest are discarded. Needs
  // the matrix (after prepare); not run by perform.
  void detectDuplicateSurfaces();

  // Writes the face (index in the face list) and the 3-D edge of each of
  // its tedges that has one to "stitch_face_<index>_3d.nu", and the face
  // and those tedges' pcurves pushed forward onto its surface to
  // "stitch_face_<index>_2d.nu", in the folder (the current one when
  // empty); false for an index outside the list or a file that cannot be
  // opened (auto_stitch_diagnostics.cpp).
  bool dumpFace(int index, const std::string& folder);

  // ---- applying (auto_stitch_apply.cpp) ----
  void apply();

private:
  void cleanTedges();
  void joinShortNeighbours();
  void buildFaces();
  int countLooseTedges() const;
  void buildEdges();
  void sampleEdges(zeUtil::Progress& sub);
  void buildMatrix(zeUtil::Progress& sub);
  void testPair(int i, int j, int& tested);
  std::unique_ptr<AutoStitchProjection> measure(AutoStitchEdge& a, AutoStitchEdge& b);

  double faceScore(AutoStitchFace& face);
  std::vector<AutoStitchFace*> collectCandidates(int set, bool& holdBackOpen, bool secondTry);
  void evaluate(AutoStitchFace& f, int set);
  void giveUpShortestLink(AutoStitchFace& f, int set);
  void growSet(AutoStitchFace& seed, int set);
  void computeIso(AutoStitchEdge& e);

  void twinPair(AutoStitchFaceTwinEdge& e, AutoStitchFaceTwinEdge& f);
  void tidyMatches(AutoStitchEdge& edge);
  // The untwinned piece of the match's edge over the match's range, split
  // out of a longer piece as needed; null when there is none or a split
  // failed.
  nu_tedge* findPiece(AutoStitchEdgeMatch& match, double s);
  nu_tedge* splitPiece(AutoStitchEdge& edge, nu_tedge* piece, double t, double s);
};

}  // namespace zeTess
