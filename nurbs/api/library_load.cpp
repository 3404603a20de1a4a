// The library's load-time initialisers, in their order: the pointer-to-id
// map (destroyed at exit), the release of the class layer's evaluator
// pools at exit (after the compact-surface redirection has handed its
// evaluators back), the kernel start-up, then the standard grid evaluators
// of the built-in tessellation's set-up, and the face splitter that trims
// the faces fitted to boundary shapes.

#include "nurbs/brep/face_from_boundary_fit.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/builtin_tess/tss_grid_eval.h"
#include "nurbs/core/ptr_to_int.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_eval_redirect.h"
#include "nurbs/wrappers/spline_evaluator.h"

#include <cstdlib>

namespace {

// A face fitted to a boundary shape is trimmed by each boundary piece's 3-D
// curve; the slots a piece leaves are of no interest there.
int splitByBoundaryPiece(nu_face* face, nu_curve* curve, double tol, int flag, int* added)
{
  int nslots = 0, status = 0;
  return nu_f_split(face, curve, nullptr, tol, flag, added, &nslots, &status);
}

struct LibraryLoad {
  LibraryLoad()
  {
    nu__ptr_to_int_map_construct();
    std::atexit(nu__ptr_to_int_map_destroy);
    std::atexit(zeNU::releaseEvalCtxPools);
    std::atexit(zeNU::nu_eval2_compact_srf_reset);  // runs before the release
    nu_init();
    nu__tss_register_standard_grid_evaluators();
    nu_ffb_face_splitter = splitByBoundaryPiece;
  }
};

const LibraryLoad libraryLoad;

}  // namespace
