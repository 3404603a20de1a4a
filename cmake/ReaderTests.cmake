# quillon_reader_tests(<name> LIBRARY <library> [READERS <sources>...] TESTS <sources>...
#                      [LIBS <libs>...] [UNITY <groups> ALONE_LIST <file>])
#
# The readers of outside data inside a library too large to build twice under
# the sanitizers (the NURBS kernel, the engine): in a build whose
# QUILLON_SANITIZE_ONLY lists <name>, the library's READERS sources alone are
# compiled with the sanitizers (the rest of the library keeps the dev build's
# flags and comes from the compiler cache), and the executable <name>_tests is
# made of the readers' TESTS, instrumented too, linked with the library. Paths
# are relative to the source root. Every other build makes nothing here.
# A library that QUILLON_SANITIZE_ONLY instruments whole (the document model)
# names no READERS: <name>_tests then holds the test files of the part of its
# suite that runs under the sanitizers, so that the rest of the suite is not
# compiled a second time, instrumented, for tests that do not run there.
# With UNITY, the TESTS compile in up to <groups> groups per folder
# (quillon_unity_sources), but for the files the list ALONE_LIST names.
function(quillon_reader_tests name)
  if(NOT QUILLON_TESTS OR NOT QUILLON_SANITIZE OR NOT name IN_LIST QUILLON_SANITIZE_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LIBRARY;UNITY;ALONE_LIST" "READERS;TESTS;LIBS" ${ARGN})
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
                                PROPERTIES COMPILE_OPTIONS "-O1;${QUILLON_SANITIZE_FLAGS}"
                                SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set(exe ${name}_tests)
  if(ARG_UNITY)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${ARG_ALONE_LIST} _alone REGEX "^[^#]")
    quillon_unity_sources(ARG_TESTS ${exe} ${ARG_UNITY} ${ARG_TESTS} ALONE ${_alone})
  endif()
  add_executable(${exe} ${ARG_TESTS})
  # quillon_target instruments it: <name> is in QUILLON_SANITIZE_ONLY.
  quillon_target(${exe})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBRARY} GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  target_precompile_headers(${exe} PRIVATE <gtest/gtest.h>)
endfunction()

# The kernel's IGES and object-file readers, and the engine's mesh-file
# readers (OBJ, OFF, PLY, OM, STL and the checks of damaged files).
quillon_reader_tests(nurbs_readers LIBRARY nurbs
  READERS
    nurbs/api/iges_boundaries.cpp nurbs/api/iges_entities.cpp nurbs/api/iges_faces.cpp
    nurbs/api/iges_reader.cpp nurbs/api/iges_revolution_params.cpp nurbs/api/iges_structure.cpp
    nurbs/api/iges_tabulated_params.cpp nurbs/api/object_files.cpp nurbs/core/file_hooks.cpp
    nurbs/core/object_file.cpp
  TESTS
    nurbs/api/tests/iges_closed_form_faces_test.cpp
    nurbs/api/tests/iges_entities_test.cpp nurbs/api/tests/iges_faces_and_shells_test.cpp
    nurbs/api/tests/iges_faces_test.cpp nurbs/api/tests/iges_other_system_files_test.cpp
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
# The document model's tests that scripts/test runs under the sanitizers (its
# filter *DocumentFile*:*Undo*:*History*: the document files, the undo engine
# and the history, and every test of an attribute's undo): the files that hold
# them. The dev build runs them all once, in docmodel_tests.
quillon_reader_tests(docmodel_history LIBRARY docmodel
  TESTS
    docmodel/core/tests/attribute_test.cpp docmodel/core/tests/camera_test.cpp
    docmodel/core/tests/document_file_test.cpp docmodel/core/tests/document_test.cpp
    docmodel/core/tests/history_packets_test.cpp docmodel/core/tests/history_test.cpp
    docmodel/core/tests/image_test.cpp docmodel/core/tests/material_test.cpp
    docmodel/core/tests/mesh_test.cpp docmodel/core/tests/shading_data_test.cpp
    docmodel/core/tests/transform_test.cpp docmodel/core/tests/undo_test.cpp
    docmodel/core/tests/value_test.cpp
    docmodel/fab/tests/fab_assembly_test.cpp docmodel/fab/tests/fab_layout_test.cpp
    docmodel/fab/tests/fab_mesh_test.cpp docmodel/fab/tests/fab_panels_test.cpp
    docmodel/fab/tests/fab_param_values_test.cpp docmodel/fab/tests/fab_pipeline_test.cpp
    docmodel/fab/tests/fab_slices_test.cpp
    docmodel/alg/tests/document_services_test.cpp docmodel/alg/tests/fab_pipeline_test.cpp
    docmodel/alg/tests/pipeline_commands_test.cpp docmodel/alg/tests/slice_setup_test.cpp
  LIBS appshell
  # Grouped as in docmodel_tests, so each group holds members of one group there.
  UNITY 4 ALONE_LIST docmodel/unity_alone.txt)
