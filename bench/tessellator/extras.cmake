# Side-by-side runs of the constrained triangulation against CGAL's.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)
