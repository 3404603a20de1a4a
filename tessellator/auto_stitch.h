#pragma once
// zeTess::AutoStitch: repairs a shell whose faces were made one by one, so
// that the tedges that should be shared have no twins. It finds the loose
// tedges (a 3-D edge and no twin) that run along each other within the
// stitching tolerance, between two faces or between two borders of one
// face across the seam of a closed surface; splits them where a match
// begins and ends; links the matched pieces as twins sharing one 3-D edge;
// and orients the faces consistently per connected set of faces (the
// majority of each set keeps its orientation; with preserveSurfaceNormal no
// face is flipped and disagreeing links are given up instead). The shell
// tessellation can then treat the shell as watertight.
//
// The constructor takes the shell (not owned; null allowed) and the
// tolerance (negative: 0.005 of the shell's box diagonal, decided by
// perform) and cleans the shell up for tessellation (zeNU::nuCleanupShell).
// perform() changes the shell in place, once: faces flipped, twins linked
// and unlinked, tedges split and short G1 neighbours joined, tolerances
// raised; it reports no failure (pairs it cannot twin are reported on the
// application output and left loose). Progress: the first fifth covers the
// sampling of the edges, the rest the edge/edge matrix.
//
// Results after perform: faces, loose edges found, edges with matches,
// links given up by the orientation, connected sets and each face's set
// (-1 outside 0 .. faces - 1 or before perform).
//
// Cost: sampling linear in the edges; candidate pairs are culled by face
// boxes, then edge boxes. One thread; nothing else may use the shell while
// perform runs. Not copyable.

#include "platform/basekit/progress.h"

#include <memory>

struct nu_shell;

namespace zeTess {

class AutoStitchState;

class AutoStitch {
public:
  AutoStitch(nu_shell* shell, double tolerance);
  virtual ~AutoStitch();
  AutoStitch(const AutoStitch&) = delete;
  AutoStitch& operator=(const AutoStitch&) = delete;

  // Reports to the given progress from now on (not owned).
  void setProgress(zeUtil::Progress& progress);
  void setPreserveSurfaceNormal(bool preserve);
  bool isPreserveSurfaceNormal() const;

  void perform();

  // The stitching tolerance (the one decided by perform for a negative one).
  double getTolerance() const;
  int getNumFaces() const;
  int getNumOpenEdges() const;
  int getNumTwinnedEdges() const;
  int getNumUntwinnedEdges() const;
  int getNumConnectedSets() const;
  int getSetNum(int face) const;

  // The working state, for inspection.
  AutoStitchState& getState() const { return *state_; }

private:
  std::unique_ptr<AutoStitchState> state_;
  bool performed_ = false;
};

}  // namespace zeTess
