# A library's tests/ folder is its own: no other library, bench or fuzz
# target includes a header from it (shared test helpers live in testing/).
#
# Run as a script:
#   cmake -DROOT=<source root> -DLIBRARIES=<folder;folder;...> -P TestsFolderIncludes.cmake
# LIBRARIES are the library folders relative to ROOT (nested ones allowed:
# platform/basekit); a file belongs to the longest library folder that holds
# it, and files outside every library folder (bench/, fuzz/, testing/) belong
# to none. Every quoted #include whose path has a tests/ folder in it, resolved
# beside the including file first and from ROOT second, must lie in the
# including file's own library. Each offending line is printed as
# "file:line: includes <path> (tests of <library>)" and the script fails.
#
# With -DSELF_TEST=ON the script instead builds a small tree holding one
# allowed and one offending include in a scratch folder under SCRATCH, runs
# itself over it, and fails unless exactly the offending line is reported.

cmake_minimum_required(VERSION 3.25)

# Library folder of `relative` (a path relative to ROOT), or "" when none.
function(library_of relative libraries out)
  set(best "")
  foreach(library IN LISTS libraries)
    string(LENGTH "${library}/" length)
    string(SUBSTRING "${relative}" 0 ${length} head)
    if(head STREQUAL "${library}/")
      string(LENGTH "${best}" best_length)
      if(length GREATER best_length)
        set(best "${library}")
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Offending lines of the tree at root, in ${out}.
function(find_offences root libraries out)
  file(GLOB_RECURSE files RELATIVE ${root} LIST_DIRECTORIES false
       ${root}/*.h ${root}/*.hpp ${root}/*.cpp ${root}/*.cc ${root}/*.inl)
  list(FILTER files EXCLUDE REGEX "^(build|\\.git)/")
  list(SORT files)
  set(offences "")
  foreach(file IN LISTS files)
    file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*tests/")
    if(NOT lines)
      continue()
    endif()
    # Line numbers: read the file once more with every line.
    file(STRINGS ${root}/${file} all_lines)
    library_of("${file}" "${libraries}" own)
    get_filename_component(dir "${file}" DIRECTORY)
    set(number 0)
    foreach(line IN LISTS all_lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*tests/[^\"]*)\"")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      # Beside the including file first, as the compiler looks.
      if(dir)
        set(beside "${dir}/${included}")
      else()
        set(beside "${included}")
      endif()
      cmake_path(NORMAL_PATH beside)
      if(EXISTS ${root}/${beside})
        set(target "${beside}")
      else()
        set(target "${included}")
        cmake_path(NORMAL_PATH target)
      endif()
      if(NOT target MATCHES "(^|/)tests/")
        continue()
      endif()
      library_of("${target}" "${libraries}" theirs)
      if(own STREQUAL "" OR NOT own STREQUAL theirs)
        if(theirs STREQUAL "")
          set(theirs "no library")
        endif()
        list(APPEND offences "${file}:${number}: includes ${target} (tests of ${theirs})")
      endif()
    endforeach()
  endforeach()
  set(${out} "${offences}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  set(tree "${SCRATCH}/tests_folder_includes_self_test")
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/alpha/tests/fixture.h "#pragma once\n")
  file(WRITE ${tree}/alpha/tests/alpha_test.cpp "#include \"alpha/tests/fixture.h\"\n#include \"fixture.h\"\n")
  file(WRITE ${tree}/alpha/inner/tests/inner_test.cpp "#include \"alpha/tests/fixture.h\"\n")
  file(WRITE ${tree}/beta/tests/beta_test.cpp "// beta\n#include \"alpha/tests/fixture.h\"\n")
  file(WRITE ${tree}/bench/beta_bench.cpp "#include \"../alpha/tests/fixture.h\"\n")
  find_offences(${tree} "alpha;beta" offences)
  file(REMOVE_RECURSE ${tree})
  set(expected "bench/beta_bench.cpp:1: includes alpha/tests/fixture.h (tests of alpha)"
               "beta/tests/beta_test.cpp:2: includes alpha/tests/fixture.h (tests of alpha)")
  if(NOT offences STREQUAL expected)
    string(REPLACE ";" "\n  " got "${offences}")
    message(FATAL_ERROR "the check found:\n  ${got}\nwhere it should find the bench's and beta's includes only")
  endif()
  message(STATUS "the check finds exactly the two offending includes")
  return()
endif()

find_offences(${ROOT} "${LIBRARIES}" offences)
if(offences)
  list(LENGTH offences count)
  string(REPLACE ";" "\n" text "${offences}")
  message("${text}")
  message(FATAL_ERROR "${count} includes of another library's tests/ folder: move what they use into testing/")
endif()
