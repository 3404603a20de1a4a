# Side-by-side runs of the bounding-box tree against CGAL's AABB_tree.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)

# Side-by-side runs of the polygon Booleans and offsets against Clipper.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
target_link_libraries(${exe} PRIVATE PkgConfig::POLYCLIPPING)
