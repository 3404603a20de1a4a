# Side-by-side runs of the hit test against CGAL's AABB_tree ray queries.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)
