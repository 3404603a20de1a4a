# Side-by-side runs of the bounding-box tree against CGAL's AABB_tree.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)

# Side-by-side runs of the polygon Booleans and offsets against Clipper.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
target_link_libraries(${exe} PRIVATE PkgConfig::POLYCLIPPING)

# Sheet layouts against libnest2d (header-only; Clipper and NLopt behind it),
# and the convex decomposition against CGAL's convex partitions.
# libnest2d's headers need C++17: they are compiled in nest2d_runner.cpp only.
find_path(LIBNEST2D_INCLUDE_DIR libnest2d/libnest2d.hpp REQUIRED)
find_library(NLOPT_LIBRARY nlopt REQUIRED)
target_include_directories(${exe} SYSTEM PRIVATE ${LIBNEST2D_INCLUDE_DIR})
target_link_libraries(${exe} PRIVATE ${NLOPT_LIBRARY})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/nest2d_runner.cpp PROPERTIES
  COMPILE_OPTIONS "-std=gnu++17"
  COMPILE_DEFINITIONS "LIBNEST2D_GEOMETRIES_clipper;LIBNEST2D_OPTIMIZER_nlopt")
