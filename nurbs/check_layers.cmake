# Checks the kernel's layering by the includes of its files: core (records,
# object model, numeric tools) includes no other kernel area, and the
# algorithm areas do not include the class-slot layer above them.
# Run as: cmake -DSOURCE_DIR=<the nurbs folder> -P check_layers.cmake

set(faults "")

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
