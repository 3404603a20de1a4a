# quillon_one_definition_test(<library> <folder>...)
#
# Two different definitions of one name in one program (two structs of the
# same name in the same namespace, each in its own header) compile and link
# without a word: the linker keeps one copy of the inline and template code
# made for that name (a vector's growth, a heap's sift), and every user of
# the other definition runs it on the wrong layout.
#
# The test <library>_one_definition compiles one translation unit that
# includes every header of the library's folders (given relative to the
# current source folder), where two such definitions are a redefinition error
# that names both places. The unit is not part of the default build; the test
# builds it (one compile of the headers: seconds) and fails with the
# compiler's message. New headers are picked up when CMake runs again, which
# the glob asks for at every build.
function(quillon_one_definition_test library)
  if(NOT QUILLON_TESTS)
    return()
  endif()
  set(headers)
  foreach(folder IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  list(SORT headers)
  set(content "// Every header of ${library}, once each (made by CMake: see cmake/OneDefinition.cmake).\n")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    string(APPEND content "#include \"${relative}\"\n")
  endforeach()
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/${library}_one_definition.cpp)
  # Written only when the list changes, so the unit is not rebuilt for nothing.
  file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
  set(target ${library}_one_definition)
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${unit})
  quillon_target(${target})
  # What the library's users get is what its headers may rely on.
  target_link_libraries(${target} PRIVATE ${library})
  add_test(NAME ${target} COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${target})
endfunction()
