// The library's load-time initialisers, in their order: the pointer-to-id
// map (destroyed at exit), then the kernel start-up. The class layer's
// evaluator pools and its compact-surface redirection join here when the
// class layer exists.

#include "nurbs/api/ptr_to_int.h"
#include "nurbs/core/startup.h"

#include <cstdlib>

namespace {

struct LibraryLoad {
  LibraryLoad()
  {
    nu__ptr_to_int_map_construct();
    std::atexit(nu__ptr_to_int_map_destroy);
    nu_init();
  }
};

const LibraryLoad libraryLoad;

}  // namespace
