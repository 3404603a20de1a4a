# Build conventions shared by every target of the project.

# ccache with the source root as base directory, so that a fresh clone in
# another folder (as CI makes) still hits the cache.
find_program(QUILLON_CCACHE ccache)
if(QUILLON_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros ${QUILLON_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Floating-point results must not change with the optimiser.
add_compile_options(-ffp-contract=off)

# Boost's property tree still includes the deprecated <boost/bind.hpp>, which
# prints a note unless told where its placeholders go: where they have always
# been (the global namespace), for every file alike.
add_compile_definitions(BOOST_BIND_GLOBAL_PLACEHOLDERS)

# QUILLON_SANITIZE builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer. QUILLON_SANITIZE_ONLY, a list of library names,
# narrows that to the code of those libraries: every other target,
# and every test executable, keeps the dev build's flags, so the compiler cache
# hands back the dev build's objects instead of compiling them a second time
# (scripts/test's subset). The tests still run on the sanitizers' runtime,
# which every program links: each memory access of the instrumented libraries
# is checked, and every allocation and release goes through the sanitizer's
# allocator (a double free or a leak is caught wherever it happens); only the
# tests' own code, which drives those libraries, is not instrumented. The
# instrumented code compiles at -O0: a third quicker to build than at -O1, for
# tests that then take half a minute longer on two processors, and no access
# the sanitizers check is optimised away.
set(QUILLON_SANITIZE_ONLY "" CACHE STRING "Libraries whose code alone gets the sanitizers")
set(QUILLON_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
if(QUILLON_SANITIZE)
  if(NOT QUILLON_SANITIZE_ONLY)
    add_compile_options(${QUILLON_SANITIZE_FLAGS})
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library for coverage and the sanitizers; only
# the targets in fuzz/ link libFuzzer's driver.
if(QUILLON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang (the fuzz preset sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's warnings and include root to one of our own targets.
function(quillon_target name)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  get_target_property(_type ${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    return()
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(QUILLON_SANITIZE AND QUILLON_SANITIZE_ONLY AND name IN_LIST QUILLON_SANITIZE_ONLY)
    target_compile_options(${name} PRIVATE -O0 ${QUILLON_SANITIZE_FLAGS})
  endif()
endfunction()

# quillon_tests(<library> <sources>... [LIBS <libs>...] [UNITY <groups>]
#               [HEADERS <headers>...])
# Makes the test executable <library>_tests, links it with the library and
# GoogleTest, and registers its tests with CTest. With UNITY, the .cpp
# sources compile in up to <groups> groups per folder (quillon_unity_sources),
# but for the files unity_alone.txt in the current source folder lists (one
# path from the source root a line); give UNITY in a single call per target.
# The executable reads googletest's headers precompiled, from the header
# every test executable shares (quillon_test_headers), or with HEADERS from
# one of its own that also holds <headers> (third-party headers its files all
# read); give HEADERS in the call that makes the executable.
function(quillon_tests library)
  if(NOT QUILLON_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "UNITY" "LIBS;HEADERS" ${ARGN})
  set(exe ${library}_tests)
  if(ARG_UNITY)
    set(alone)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/unity_alone.txt)
      file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/unity_alone.txt alone REGEX "^[^#]")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS unity_alone.txt)
    endif()
    set(cpp ${ARG_UNPARSED_ARGUMENTS})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    set(other ${ARG_UNPARSED_ARGUMENTS})
    list(FILTER other EXCLUDE REGEX "\\.cpp$")
    quillon_unity_sources(cpp ${exe} ${ARG_UNITY} ${cpp} ALONE ${alone})
    set(ARG_UNPARSED_ARGUMENTS ${cpp} ${other})
  endif()
  if(NOT TARGET ${exe})
    add_executable(${exe})
    quillon_target(${exe})
    target_link_libraries(${exe} PRIVATE ${library} GTest::gtest GTest::gmock GTest::gtest_main)
    # No folder goes on a test object's command line, so that the compiler
    # cache serves a clone in any folder: tests find the source tree's data
    # and the build folder at run time (testing/source_tree.h).
    quillon_test_code(${exe})
    quillon_test_headers(${exe} ${ARG_HEADERS})
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  target_sources(${exe} PRIVATE ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_LIBS)
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# quillon_test_code(<exe>)
# The flags of test executable <exe>'s own code in the optimised builds with
# debug info (dev, asan), where the tests' code takes most of a cold build:
# -O1, where -O2 costs half as much again and -O0 would take the tests'
# brute-force oracles, and the suite, from four minutes to seven on two
# processors; and no debug info (a seventh less), unless
# QUILLON_TESTS_DEBUG_INFO is on for stepping through a test. Failures still
# name their file and line (googletest's own), and the libraries under test
# keep their optimisation and their debug info.
option(QUILLON_TESTS_DEBUG_INFO "Compile the tests' own code with debug info" OFF)
function(quillon_test_code exe)
  if(QUILLON_TESTS_DEBUG_INFO)
    target_compile_options(${exe} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  else()
    target_compile_options(${exe} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g0>")
  endif()
endfunction()

# quillon_test_headers(<exe> [<headers>...])
# Every test file is written against googletest, whose headers cost more to
# read than most tests do to compile: test executable <exe> reads them from
# the one precompiled header the top folder makes for all of them (target
# quillon_test_headers), or, given <headers>, from one of its own that holds
# googletest and <headers>. A precompiled header serves only compiles with its
# own flags, which every test executable shares (the sanitizer builds' too:
# see quillon_target).
function(quillon_test_headers exe)
  if(ARGN)
    target_precompile_headers(${exe} PRIVATE <gtest/gtest.h> ${ARGN})
  else()
    target_precompile_headers(${exe} REUSE_FROM quillon_test_headers)
  endif()
endfunction()

# The standard headers nearly every file of the kernel, the engine and the
# document model includes: each of those libraries reads them once,
# precompiled (quillon_precompile_std), instead of once per file. Their files
# still compile one by one (the kernel's objects are what its link check reads).
set(QUILLON_STD_HEADERS <algorithm> <array> <cmath> <cstring> <functional> <memory> <string>
    <utility> <vector>)

# quillon_precompile_std(<target> [<headers>...])
# Precompiles QUILLON_STD_HEADERS and <headers> for <target>.
function(quillon_precompile_std target)
  target_precompile_headers(${target} PRIVATE ${QUILLON_STD_HEADERS} ${ARGN})
endfunction()

# quillon_unity_sources(<out-var> <name> <groups> <sources>... [ALONE <sources>...])
# Sets <out-var> to the sources that compile <sources> in up to <groups>
# groups per folder: each group is one generated file in the same folder
# under the current binary folder (unity/<folder>/<name>_<n>.cpp, so that an
# object file still tells its folder) that includes its members by their path
# from the source root, so that every clone writes the same text and the
# compiler cache hits across clones. A group shares one reading of the
# standard and third-party headers and one instantiation of their templates,
# which costs more than most of the kernel's small files do to compile.
# A file's group follows from a hash of its path alone, so that a file added,
# removed or taken out leaves every other group as it was.
# Names local to one file (anonymous namespace, static) share a group with
# the other members': a file whose local names clash with (or overload) an
# earlier member's is listed in ALONE, or its names renamed, and so are files
# that take compile options of their own (the readers under the sanitizers),
# so that a group's object is the same in every build and comes from the
# compiler cache.
function(quillon_unity_sources out name groups)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  set(alone)
  foreach(src IN LISTS ARG_ALONE)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    list(APPEND alone ${src})
  endforeach()
  set(result)
  set(units)
  foreach(src IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(src ${src} ABSOLUTE)
    if(src IN_LIST alone)
      list(APPEND result ${src})
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    file(RELATIVE_PATH folder ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    get_filename_component(folder ${folder} DIRECTORY)
    string(MD5 hash "${rel}")
    string(SUBSTRING ${hash} 0 6 hash)
    math(EXPR group "0x${hash} % ${groups}")
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/unity/${folder}/${name}_${group}.cpp)
    string(MAKE_C_IDENTIFIER "${unit}" key)
    if(NOT DEFINED text_${key})
      list(APPEND units ${unit})
    endif()
    string(APPEND text_${key} "#include \"${rel}\"\n")
  endforeach()
  foreach(unit IN LISTS units)
    string(MAKE_C_IDENTIFIER "${unit}" key)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text_${key}}" @ONLY)
    list(APPEND result ${unit})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# quillon_folder_library(<name> [PUBLIC <libs>...] [PRIVATE <libs>...] [TEST_UNITY <groups>])
# The shared library <name> from the *.cpp files of the current folder, with
# the project's conventions, and <name>_tests from its tests/*.cpp (in unity
# groups with TEST_UNITY, see quillon_tests). A folder that holds no sources
# yet builds nothing.
function(quillon_folder_library name)
  cmake_parse_arguments(ARG "" "TEST_UNITY" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} SHARED ${sources})
  quillon_target(${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources)
    if(ARG_TEST_UNITY)
      quillon_tests(${name} ${test_sources} UNITY ${ARG_TEST_UNITY})
    else()
      quillon_tests(${name} ${test_sources})
    endif()
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/OneDefinition.cmake)
