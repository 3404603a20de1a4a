# Side-by-side runs of the constrained triangulation against CGAL's.
find_package(CGAL REQUIRED)
target_link_libraries(${exe} PRIVATE CGAL::CGAL)
# Curve sampling beside Open CASCADE's tangential deflection, built only
# when scripts/bench-peers has installed it.
find_package(OpenCASCADE QUIET COMPONENTS FoundationClasses ModelingData)
if(OpenCASCADE_FOUND)
  target_include_directories(${exe} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(${exe} PRIVATE TKernel TKMath TKG3d TKGeomBase)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT)
endif()
