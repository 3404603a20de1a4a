# Checks that the kernel's files do not cast to nu_ob* by hand: O() in
# core/object.h gives the object of any record, as<T>() the record back.
# The casts still written are listed per file in object_casts.txt; that list
# may only shrink: a file casting more often than listed (or not listed)
# fails, and so does a file casting less often than listed (lower its count
# or remove its line).
# Run as: cmake -DSOURCE_DIR=<the nurbs folder> -P check_casts.cmake
# Rewrite the list from the tree (only after removing casts):
#   cmake -DSOURCE_DIR=<the nurbs folder> -DWRITE_ALLOWED=ON -P check_casts.cmake
# ALLOWED_FILE names another list (default: object_casts.txt beside the
# areas).

cmake_minimum_required(VERSION 3.20)

if(NOT ALLOWED_FILE)
  set(ALLOWED_FILE "${SOURCE_DIR}/object_casts.txt")
endif()

# Every cast of the tree as "area/file count" rows, sorted.
file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(FILTER files EXCLUDE REGEX "/core/object\\.h$")
set(found "")
set(total 0)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "reinterpret_cast<[ \t]*(const[ \t]+)?nu_ob[ \t]*\\*")
  set(count 0)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "reinterpret_cast<[ \t]*(const[ \t]+)?nu_ob[ \t]*\\*" casts "${line}")
    list(LENGTH casts n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  if(count GREATER 0)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    list(APPEND found "${name} ${count}")
    math(EXPR total "${total} + ${count}")
  endif()
endforeach()
list(SORT found)

if(WRITE_ALLOWED)
  list(LENGTH found nfiles)
  list(JOIN found "\n" text)
  file(WRITE "${ALLOWED_FILE}"
    "# Casts to nu_ob* written by hand in kernel files, one \"file count\"\n"
    "# per line, sorted. Write O(record) (core/object.h) instead, and\n"
    "# as<T>(object) for the way back. check_casts.cmake fails on a file\n"
    "# casting more often than listed here and on a count here above the\n"
    "# file's: this list may only shrink. Never add to it; lower the count\n"
    "# (or remove the line) when casts go.\n"
    "${text}\n")
  message(STATUS "wrote ${total} casts in ${nfiles} files to ${ALLOWED_FILE}")
  return()
endif()

if(NOT EXISTS "${ALLOWED_FILE}")
  message(FATAL_ERROR "no list of allowed casts at ${ALLOWED_FILE}")
endif()
file(STRINGS "${ALLOWED_FILE}" allowed REGEX "^[^#]")

# The allowed count of each listed file, in allowed_<file> variables.
set(listed "")
foreach(row IN LISTS allowed)
  if(NOT row MATCHES "^([^ ]+) ([0-9]+)$")
    message(FATAL_ERROR "a line of ${ALLOWED_FILE} is not \"file count\": ${row}")
  endif()
  set("allowed_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  list(APPEND listed "${CMAKE_MATCH_1}")
endforeach()

set(more "")
set(fewer "")
set(present "")
foreach(row IN LISTS found)
  string(REGEX MATCH "^([^ ]+) ([0-9]+)$" _ "${row}")
  set(name "${CMAKE_MATCH_1}")
  set(count "${CMAKE_MATCH_2}")
  list(APPEND present "${name}")
  if(NOT DEFINED "allowed_${name}")
    list(APPEND more "${name}: ${count} casts, none allowed")
  elseif(count GREATER "${allowed_${name}}")
    list(APPEND more "${name}: ${count} casts, ${allowed_${name}} allowed")
  elseif(count LESS "${allowed_${name}}")
    list(APPEND fewer "${name}: ${count} casts, ${allowed_${name}} listed")
  endif()
endforeach()
foreach(name IN LISTS listed)
  if(NOT name IN_LIST present)
    list(APPEND fewer "${name}: no casts, ${allowed_${name}} listed")
  endif()
endforeach()

set(text "")
if(more)
  list(JOIN more "\n" rows)
  string(APPEND text "casts to nu_ob* written by hand (use O() of core/object.h):\n${rows}\n")
endif()
if(fewer)
  list(JOIN fewer "\n" rows)
  string(APPEND text "files of ${ALLOWED_FILE} that cast less often than listed "
                     "(lower their counts):\n${rows}\n")
endif()
if(text)
  message(FATAL_ERROR "${text}")
endif()
