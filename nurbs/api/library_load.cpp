// The library's load-time initialisers, in their order: the pointer-to-id
// map (destroyed at exit), the release of the class layer's evaluator
// pools at exit, then the kernel start-up. The compact-surface redirection
// joins here with the compact surface.

#include "nurbs/api/ptr_to_int.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/spline_evaluator.h"

#include <cstdlib>

namespace {

struct LibraryLoad {
  LibraryLoad()
  {
    nu__ptr_to_int_map_construct();
    std::atexit(nu__ptr_to_int_map_destroy);
    std::atexit(zeNU::releaseEvalCtxPools);
    nu_init();
  }
};

const LibraryLoad libraryLoad;

}  // namespace
