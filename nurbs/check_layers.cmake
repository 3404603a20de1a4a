# Checks the kernel's layering by the includes of its files: core (records,
# object model, numeric tools) includes no other kernel area, the algorithm
# areas do not include the class-slot layer above them, and no file includes
# a header of an area ranked above its own, except the upward includes listed
# in upward_includes.txt. That list may only shrink: an upward include not in
# it fails, and so does a listed include that no longer exists.
# Run as: cmake -DSOURCE_DIR=<the nurbs folder> -P check_layers.cmake
# Rewrite the list from the tree (once, or after removing includes):
#   cmake -DSOURCE_DIR=<the nurbs folder> -DWRITE_ALLOWED=ON -P check_layers.cmake
# ALLOWED_FILE names another list (default: upward_includes.txt beside the
# areas).

cmake_minimum_required(VERSION 3.20)

set(faults "")

# The areas from the bottom up; areas on one rank ("a|b") may include each
# other. Files in tests folders are exempt.
set(area_ranks
  core curves surfaces project cci ssi brep blends
  "builtin_tess|wrappers|api"
  classes)

if(NOT ALLOWED_FILE)
  set(ALLOWED_FILE "${SOURCE_DIR}/upward_includes.txt")
endif()

# The rank of an area in area_ranks, or -1 when it has none.
function(area_rank area out)
  set(rank 0)
  foreach(entry IN LISTS area_ranks)
    string(REPLACE "|" ";" names "${entry}")
    if(area IN_LIST names)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# The kernel includes of one file that match pattern and not allowed, as
# "file: line" rows.
function(kernel_includes file pattern allowed out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"nurbs/")
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${pattern}" AND NOT line MATCHES "${allowed}")
      string(STRIP "${line}" line)
      list(APPEND found "${file}: ${line}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB core_files "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp")
foreach(file IN LISTS core_files)
  kernel_includes("${file}" "\"nurbs/" "\"nurbs/core/" found)
  list(APPEND faults ${found})
endforeach()

file(GLOB area_files "${SOURCE_DIR}/*/*.h" "${SOURCE_DIR}/*/*.cpp")
foreach(file IN LISTS area_files)
  if(NOT file MATCHES "/(core|classes|tests)/[^/]*$")
    kernel_includes("${file}" "\"nurbs/classes/" "^$" found)
    list(APPEND faults ${found})
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "kernel files include a layer above their own:\n${text}")
endif()
list(LENGTH core_files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no core files under ${SOURCE_DIR}/core")
endif()

# Every upward include of the tree, as "area/file -> nurbs/area/header" rows;
# a file or header of an area with no rank is a fault of its own.
set(upward "")
set(unranked "")
foreach(file IN LISTS area_files)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
  string(REGEX REPLACE "/.*" "" area "${name}")
  if(area STREQUAL "tests")
    continue()
  endif()
  area_rank("${area}" rank)
  if(rank EQUAL -1)
    list(APPEND unranked "${name}: area ${area} has no rank")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"nurbs/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"(nurbs/([^/\"]+)/[^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(header_area "${CMAKE_MATCH_2}")
    if(header_area STREQUAL "tests")
      continue()
    endif()
    area_rank("${header_area}" header_rank)
    if(header_rank EQUAL -1)
      list(APPEND unranked "${name}: ${header}: area ${header_area} has no rank")
    elseif(header_rank GREATER rank)
      list(APPEND upward "${name} -> ${header}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES upward)
list(SORT upward)

if(unranked)
  list(JOIN unranked "\n" text)
  message(FATAL_ERROR "kernel files outside the areas' order "
                      "(add the area to area_ranks in check_layers.cmake):\n${text}")
endif()

if(WRITE_ALLOWED)
  list(LENGTH upward count)
  list(JOIN upward "\n" text)
  file(WRITE "${ALLOWED_FILE}"
    "# Kernel includes that reach an area ranked above the including file's\n"
    "# own (order: core < curves < surfaces < project < cci < ssi < brep <\n"
    "# blends < builtin_tess, wrappers, api < classes), one\n"
    "# \"file -> included header\" per line, sorted. check_layers.cmake fails\n"
    "# on an upward include missing here and on a line here whose include is\n"
    "# gone: this list may only shrink. Never add to it; remove the line when\n"
    "# the include goes.\n"
    "${text}\n")
  message(STATUS "wrote ${count} upward includes to ${ALLOWED_FILE}")
  return()
endif()

if(NOT EXISTS "${ALLOWED_FILE}")
  message(FATAL_ERROR "no list of allowed upward includes at ${ALLOWED_FILE}")
endif()
file(STRINGS "${ALLOWED_FILE}" allowed REGEX "^[^#]")
set(added "")
foreach(row IN LISTS upward)
  if(NOT row IN_LIST allowed)
    list(APPEND added "${row}")
  endif()
endforeach()
set(gone "")
foreach(row IN LISTS allowed)
  if(NOT row IN_LIST upward)
    list(APPEND gone "${row}")
  endif()
endforeach()

set(text "")
if(added)
  list(JOIN added "\n" rows)
  string(APPEND text "new includes of an area ranked above the file's own:\n${rows}\n")
endif()
if(gone)
  list(JOIN gone "\n" rows)
  string(APPEND text "upward includes listed in ${ALLOWED_FILE} that no longer "
                     "exist (remove their lines):\n${rows}\n")
endif()
if(text)
  message(FATAL_ERROR "${text}")
endif()
