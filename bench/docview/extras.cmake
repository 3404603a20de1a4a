# The mesh draw against OpenMesh's normals and stripifier; the runs use the
# shell's drawing services (appshell) as their set-up.
find_package(OpenMesh REQUIRED CONFIG)
target_link_libraries(${exe} PRIVATE appshell OpenMeshCore OpenMeshTools)
