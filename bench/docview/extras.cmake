# The mesh draw against OpenMesh's normals and stripifier; the runs use the
# shell's drawing services (appshell) as their set-up.
find_package(OpenMesh REQUIRED CONFIG)
target_link_libraries(${exe} PRIVATE appshell OpenMeshCore OpenMeshTools)
# The snap manager against CGAL's AABB_tree ray queries on the same mesh.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)
