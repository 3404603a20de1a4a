# Side-by-side runs of the bounding-box tree against CGAL's AABB_tree.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)

# Side-by-side runs of the polygon Booleans and offsets against Clipper.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
target_link_libraries(${exe} PRIVATE PkgConfig::POLYCLIPPING)

# Side-by-side runs of the sparse level set against OpenVDB (with TBB, which
# the comparison limits to one thread). Linked into the benchmark only.
# The libraries are found directly: OpenVDB's own find module also asks for
# boost components the benchmark does not use.
find_library(OPENVDB_LIBRARY openvdb REQUIRED)
find_library(TBB_LIBRARY tbb REQUIRED)
find_library(IMATH_LIBRARY NAMES Imath-3_1 Imath REQUIRED)
target_link_libraries(${exe} PRIVATE ${OPENVDB_LIBRARY} ${TBB_LIBRARY} ${IMATH_LIBRARY})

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

# Side-by-side runs of the decimation against meshoptimizer's simplifier.
find_package(meshoptimizer REQUIRED CONFIG)
target_link_libraries(${exe} PRIVATE meshoptimizer::meshoptimizer)

# The strong components and the Euler walk against LEMON's EulerIt (the Boost
# Graph Library, header-only, serves the components).
find_package(lemon CONFIG REQUIRED)
target_include_directories(${exe} SYSTEM PRIVATE ${LEMON_INCLUDE_DIRS})
target_link_libraries(${exe} PRIVATE ${LEMON_LIBRARIES})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/lemon_euler_runner.cpp PROPERTIES
  COMPILE_OPTIONS "-std=gnu++17")
