/*
 * Trades the flipnorm flag of a shell's faces for a transposition and back, with faces_ linking
 * doIt to undoIt.
 */
#include "nurbs/wrappers/shell_flip_norm.h"

#include "nurbs/brep/face_orientation.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"

namespace zeNU {

void nuShellFlipNorm::doIt()
{
  faces_.clear();
  if (!shell_ || !shell_->face) return;
  for (nu_face* f : nu_ring::members(shell_->face)) {
    if (!f->flipnorm) continue;
    nu_face_trns(f);
    f->flipnorm = 0;
    faces_.push_back(f);
  }
}

void nuShellFlipNorm::undoIt()
{
  // faces_ stays filled, so a second undoIt would transpose again.
  if (!shell_ || !shell_->face) return;
  for (nu_face* f : faces_) {
    nu_face_trns(f);
    f->flipnorm = 1;
  }
}

}  // namespace zeNU
