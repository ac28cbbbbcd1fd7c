# Checks the direction of the includes below the subsystems: a folder may
# include only from the folders beneath it and from itself.
#   platform/  platform/
#   program/   platform/, program/
#   controls/  platform/, controls/
#   kit/       platform/, program/, controls/, kit/
# Run as: cmake -DSRC=<the src folder> -P include_direction.cmake
# Prints one line per include that runs upward and fails when there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "include_direction: SRC is not set")
endif()

set(_allowed_platform platform)
set(_allowed_program platform program)
set(_allowed_controls platform controls)
set(_allowed_kit platform program controls kit)

set(_faults)
set(_checked 0)
foreach(_layer platform program controls kit)
  file(GLOB_RECURSE _files RELATIVE ${SRC} ${SRC}/${_layer}/*.h ${SRC}/${_layer}/*.cpp)
  list(SORT _files)
  foreach(_file IN LISTS _files)
    math(EXPR _checked "${_checked} + 1")
    file(STRINGS ${SRC}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _included "${_line}")
      # An include without a folder is one beside the file (a moc file).
      if(NOT _included MATCHES "/")
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" _top "${_included}")
      if(NOT _top IN_LIST _allowed_${_layer})
        list(APPEND _faults "${_file}: includes \"${_included}\", above ${_layer}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_checked EQUAL 0)
  message(FATAL_ERROR "include_direction: no source found under ${SRC}")
endif()
if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "Includes that run upward:\n${_text}")
endif()
message(STATUS "include_direction: ${_checked} files include only downward")
