# Side-by-side runs of spline evaluation, nearest points and curve pairs against Open
# CASCADE and SISL, each built only when scripts/bench-peers has installed it.
find_package(OpenCASCADE QUIET COMPONENTS FoundationClasses ModelingData)
if(OpenCASCADE_FOUND)
  target_include_directories(${exe} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(${exe} PRIVATE TKernel TKMath TKG2d TKG3d TKGeomBase TKGeomAlgo)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT)
endif()
find_library(SISL_LIBRARY sisl)
find_path(SISL_INCLUDE_DIR sisl.h)
if(SISL_LIBRARY AND SISL_INCLUDE_DIR)
  target_include_directories(${exe} SYSTEM PRIVATE ${SISL_INCLUDE_DIR})
  target_link_libraries(${exe} PRIVATE ${SISL_LIBRARY})
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_SISL)
endif()
# Eigen (header-only) for the sparse elimination run.
find_package(Eigen3 QUIET NO_MODULE)
if(Eigen3_FOUND)
  target_link_libraries(${exe} PRIVATE Eigen3::Eigen)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_EIGEN)
endif()
# Open CASCADE's sewing for the shell stitching run and its face classifier
# for the point-in-face run (its modeling algorithms).
find_library(OCCT_TOPALGO_LIBRARY TKTopAlgo)
if(OpenCASCADE_FOUND AND OCCT_TOPALGO_LIBRARY)
  target_link_libraries(${exe} PRIVATE TKTopAlgo TKBRep)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT_SEWING QUILLON_PEER_OCCT_CLASSIFIER)
endif()
# CGAL's k-d tree for the point-set gathering run.
find_package(CGAL QUIET)
if(CGAL_FOUND)
  target_link_libraries(${exe} PRIVATE CGAL::CGAL)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_CGAL)
endif()
# The IGES reading run reads the files of the reader's tests (found from the
# program's build folder, testing/source_tree.h); Open CASCADE's IGES reader
# (its data exchange) reads them beside it.
find_library(OCCT_IGES_LIBRARY TKIGES)
if(OpenCASCADE_FOUND AND OCCT_TOPALGO_LIBRARY AND OCCT_IGES_LIBRARY)
  target_link_libraries(${exe} PRIVATE TKIGES TKXSBase)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT_IGES)
endif()
# Open CASCADE's Booleans and primitives for the Boolean volume run.
find_library(OCCT_BO_LIBRARY TKBO)
find_library(OCCT_PRIM_LIBRARY TKPrim)
if(OpenCASCADE_FOUND AND OCCT_TOPALGO_LIBRARY AND OCCT_BO_LIBRARY AND OCCT_PRIM_LIBRARY)
  target_link_libraries(${exe} PRIVATE TKBO TKPrim TKTopAlgo TKBRep)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT_BOOLEANS)
endif()
# occt_iges_figures: Open CASCADE's figures for the reader's test files
# from other systems (nurbs/api/tests/data/iges/occt_figures.sh).
if(OpenCASCADE_FOUND AND OCCT_TOPALGO_LIBRARY AND OCCT_IGES_LIBRARY AND NOT TARGET occt_iges_figures)
  add_subdirectory(${folder}/occt_iges_figures ${CMAKE_CURRENT_BINARY_DIR}/occt_iges_figures)
endif()
# Open CASCADE's rounding of edges for the fillet ring run.
find_library(OCCT_FILLET_LIBRARY TKFillet)
if(OpenCASCADE_FOUND AND OCCT_TOPALGO_LIBRARY AND OCCT_BO_LIBRARY AND OCCT_PRIM_LIBRARY AND OCCT_FILLET_LIBRARY)
  target_link_libraries(${exe} PRIVATE TKFillet TKBool TKBO TKPrim TKTopAlgo TKBRep)
  target_compile_definitions(${exe} PRIVATE QUILLON_PEER_OCCT_FILLETS)
endif()
