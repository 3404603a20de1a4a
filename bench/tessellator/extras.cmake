# Side-by-side runs of the constrained triangulation against CGAL's.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)
# Curve sampling beside Open CASCADE's tangential deflection, and surface
# tessellation beside its incremental mesher (when the modeling algorithms
# are there too), built only when scripts/bench-peers has installed them.
find_package(OpenCASCADE QUIET COMPONENTS FoundationClasses ModelingData ModelingAlgorithms)
if(OpenCASCADE_FOUND)
  target_include_directories(${exe} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(${exe} PRIVATE TKernel TKMath TKG3d TKGeomBase)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT)
  # Open CASCADE's package file runs once per configuration, so the targets
  # of a component no earlier search asked for are read here.
  if(NOT TARGET TKMesh)
    include(${OpenCASCADE_DIR}/OpenCASCADEModelingAlgorithmsTargets.cmake OPTIONAL)
  endif()
  if(TARGET TKMesh AND TARGET TKTopAlgo)
    target_link_libraries(${exe} PRIVATE TKG2d TKBRep TKTopAlgo TKMesh)
    target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT_MESH)
  endif()
endif()
