# quillon_reader_tests(<name> LIBRARY <library> [READERS <sources>...] TESTS <sources>...
#                      [LIBS <libs>...])
#
# The readers of outside data inside a library too large to build twice under
# the sanitizers (the NURBS kernel, the engine): in a build whose
# QUILLON_SANITIZE_ONLY lists <name>, the library's READERS sources alone are
# compiled with the sanitizers (the rest of the library keeps the dev build's
# flags and comes from the compiler cache), and the executable <name>_tests is
# made of the readers' TESTS (with the flags of every test executable, see
# quillon_target), linked with the library. Paths are relative to the source
# root. Every other build makes nothing here.
function(quillon_reader_tests name)
  if(NOT QUILLON_TESTS OR NOT QUILLON_SANITIZE OR NOT name IN_LIST QUILLON_SANITIZE_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LIBRARY" "READERS;TESTS;LIBS" ${ARGN})
  if(NOT TARGET ${ARG_LIBRARY})
    return()
  endif()
  list(TRANSFORM ARG_READERS PREPEND ${PROJECT_SOURCE_DIR}/)
  list(TRANSFORM ARG_TESTS PREPEND ${PROJECT_SOURCE_DIR}/)
  if(ARG_READERS)
    # A reader compiled inside a unity group would keep the group's flags.
    get_target_property(_sources ${ARG_LIBRARY} SOURCES)
    foreach(_reader IN LISTS ARG_READERS)
      if(NOT _reader IN_LIST _sources)
        message(FATAL_ERROR "${_reader} is not a source of its own in ${ARG_LIBRARY} (list it among the files compiled alone)")
      endif()
    endforeach()
    # Their own flags do not fit the library's precompiled headers.
    set_source_files_properties(${ARG_READERS} TARGET_DIRECTORY ${ARG_LIBRARY}
                                PROPERTIES COMPILE_OPTIONS "-O0;${QUILLON_SANITIZE_FLAGS}"
                                SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set(exe ${name}_tests)
  add_executable(${exe} ${ARG_TESTS})
  quillon_target(${exe})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBRARY} GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  quillon_test_code(${exe})
  quillon_test_headers(${exe})
endfunction()

# The kernel's IGES and object-file readers, and the engine's mesh-file
# readers (OBJ, OFF, PLY, OM, STL and the checks of damaged files).
quillon_reader_tests(nurbs_readers LIBRARY nurbs
  READERS
    nurbs/api/iges_boundaries.cpp nurbs/api/iges_entities.cpp nurbs/api/iges_face_check.cpp
    nurbs/api/iges_faces.cpp
    nurbs/api/iges_reader.cpp nurbs/api/iges_revolution_params.cpp nurbs/api/iges_structure.cpp
    nurbs/api/iges_tabulated_params.cpp nurbs/api/object_files.cpp nurbs/core/file_hooks.cpp
    nurbs/core/object_file.cpp
  TESTS
    nurbs/api/tests/iges_closed_form_faces_test.cpp
    nurbs/api/tests/iges_entities_test.cpp nurbs/api/tests/iges_faces_and_shells_test.cpp
    nurbs/api/tests/iges_faces_test.cpp nurbs/api/tests/iges_kept_faces_test.cpp
    nurbs/api/tests/iges_other_system_files_test.cpp
    nurbs/api/tests/iges_reader_test.cpp nurbs/api/tests/iges_real_file_types_test.cpp
    nurbs/api/tests/iges_real_files_test.cpp nurbs/api/tests/iges_sound_faces_test.cpp
    nurbs/api/tests/object_files_test.cpp nurbs/core/tests/object_file_test.cpp)
quillon_reader_tests(kerfwork_readers LIBRARY kerfwork
  READERS
    kerfwork/mesh/checked_importer.cpp kerfwork/mesh/mesh_file_check.cpp kerfwork/mesh/mesh_importer.cpp
    kerfwork/mesh/mesh_io.cpp kerfwork/mesh/stl_io.cpp
  TESTS
    kerfwork/mesh/tests/damaged_mesh_test.cpp kerfwork/mesh/tests/mesh_file_check_test.cpp
    kerfwork/mesh/tests/mesh_io_test.cpp kerfwork/mesh/tests/mesh_load_identity_test.cpp
    kerfwork/mesh/tests/stl_io_test.cpp)
# OpenMesh's default-constructed property values: see kerfwork_tests.
if(TARGET kerfwork_readers_tests)
  target_compile_options(kerfwork_readers_tests PRIVATE -Wno-maybe-uninitialized)
endif()
