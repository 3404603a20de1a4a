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

# Side-by-side runs of the decimation against meshoptimizer's simplifier.
find_package(meshoptimizer REQUIRED CONFIG)
target_link_libraries(${exe} PRIVATE meshoptimizer::meshoptimizer)
