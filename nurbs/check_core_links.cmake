# Checks that the kernel's core calls no other kernel area at link time: no
# symbol an object file of core/ needs may be defined by an object file of
# another area, except the class registrations core's start-up calls
# (nu__register_<CLASS>_ID, one per class, defined beside each class). A
# layer above core that must take part in a core routine installs a hook
# (core/hooks.h, core/parametric.h's evaluation hook) instead.
# Run as: cmake -DNM=<nm> -DOBJECTS="<object files of the nurbs target>" -P check_core_links.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT NM OR NOT OBJECTS)
  message(FATAL_ERROR "check_core_links.cmake needs NM and OBJECTS")
endif()

list(REMOVE_ITEM OBJECTS "")
# The library's precompiled standard headers are no object of any area.
list(FILTER OBJECTS EXCLUDE REGEX "\\.gch$")
set(core_objects "")
set(other_objects "")
foreach(object IN LISTS OBJECTS)
  if(object MATCHES "/core/[^/]+$")
    list(APPEND core_objects "${object}")
  elseif(object MATCHES "/(curves|surfaces|project|cci|ssi|brep|blends|builtin_tess|wrappers|api|classes)/[^/]+$")
    list(APPEND other_objects "${object}")
  else()
    message(FATAL_ERROR "An object file of no kernel area (was the kernel built in one unit?): ${object}")
  endif()
endforeach()
if(NOT core_objects OR NOT other_objects)
  message(FATAL_ERROR "No object files of core or of the other areas among OBJECTS")
endif()

# The global symbols a set of object files defines (defined) or needs
# (undefined), one name per list entry.
function(symbols mode objects out)
  execute_process(COMMAND ${NM} --format=posix ${mode} ${objects}
                  OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${NM} failed: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    # "name type [value size]"; object headings end with ':'.
    if(line MATCHES ":$")
      continue()
    endif()
    if(line MATCHES "^([^ ]+) [A-Za-z]( |$)")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

symbols("--undefined-only" "${core_objects}" needed)
symbols("--defined-only;--extern-only" "${other_objects}" defined)

set(faults "")
foreach(name IN LISTS needed)
  if(name IN_LIST defined AND NOT name MATCHES "nu__register_[A-Z0-9_]+_ID")
    list(APPEND faults "${name}")
  endif()
endforeach()

if(faults)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "Core needs symbols that other kernel areas define (give core a hook instead):\n  ${text}")
endif()
list(LENGTH core_objects count)
message(STATUS "core: ${count} object files, no call into another area")
