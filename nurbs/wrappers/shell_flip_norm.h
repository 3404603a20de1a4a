#pragma once
// An undoable operation that takes the flipnorm flag off a shell's faces:
// each flipped face is transposed instead (its surface's u and v exchanged
// and its pcurves mapped, which reverses the surface normal), so the
// faces' normals stay where they were while no face needs the flag.
//
// The shell is not owned; it and its faces must outlive the operation's
// doIt/undoIt calls. Caller's thread. Cost: one transposition per flipped
// face (its surface grid and pcurves).

#include "platform/basekit/containers.h"

struct nu_face;
struct nu_shell;

namespace zeNU {

class nuShellFlipNorm {
public:
  // shell may be null (then every operation does nothing).
  explicit nuShellFlipNorm(nu_shell* shell) : shell_(shell) {}

  // Forgets the faces of an earlier doIt, then transposes every face of the
  // shell's ring whose flipnorm is set, clears the flag and remembers it.
  void doIt();
  // Transposes every remembered face again and sets its flipnorm (when the
  // shell still has faces).
  void undoIt();
  // Forgets the remembered faces: the operation can no longer be undone.
  void noUndo() { faces_.clear(); }

  const ze::vector<nu_face*>& faces() const { return faces_; }

private:
  nu_shell* shell_;
  ze::vector<nu_face*> faces_;
};

}  // namespace zeNU
