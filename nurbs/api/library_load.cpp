// The library's load-time initialisers, in their order: the pointer-to-id
// map (destroyed at exit), the release of the class layer's evaluator
// pools at exit (after the compact-surface redirection has handed its
// evaluators back), the kernel start-up, then the standard grid evaluators
// of the built-in tessellation's set-up.

#include "nurbs/api/ptr_to_int.h"
#include "nurbs/builtin_tess/tss_grid_eval.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_eval_redirect.h"
#include "nurbs/wrappers/spline_evaluator.h"

#include <cstdlib>

namespace {

struct LibraryLoad {
  LibraryLoad()
  {
    nu__ptr_to_int_map_construct();
    std::atexit(nu__ptr_to_int_map_destroy);
    std::atexit(zeNU::releaseEvalCtxPools);
    std::atexit(zeNU::nu_eval2_compact_srf_reset);  // runs before the release
    nu_init();
    nu__tss_register_standard_grid_evaluators();
  }
};

const LibraryLoad libraryLoad;

}  // namespace
