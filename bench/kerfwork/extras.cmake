# Side-by-side runs of the bounding-box tree against CGAL's AABB_tree.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)
