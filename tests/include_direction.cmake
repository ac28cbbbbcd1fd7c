# Checks the direction of the includes below the subsystems and of database/,
# which every subsystem opens its building through: a folder may include only
# from the folders beneath it and from itself.
#   platform/  platform/, and within it a folder only itself and the platform
#              folders its library links (PLATFORM_LINKS)
#   program/   platform/, program/
#   controls/  platform/, controls/
#   kit/       platform/, program/, controls/, kit/
#   database/  platform/, program/, controls/, kit/, database/
# A project header counts whether it is included in quotes or in angle brackets;
# a header is the project's when its first folder is one of src/'s top folders
# or a subsystem folder (APP_FOLDERS).
# Run as: cmake -DSRC=<the src folder> -DAPP_FOLDERS=<folder,folder,...>
#               -DPLATFORM_LINKS=<folder=linked,linked|...> -P include_direction.cmake
# PLATFORM_LINKS is made at configure time from the platform libraries' link
# lines, so that the check follows CMakeLists.txt.
# Prints one line per include that runs upward and fails when there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "include_direction: SRC is not set")
endif()
if(NOT APP_FOLDERS)
  message(FATAL_ERROR "include_direction: APP_FOLDERS is not set")
endif()
if(NOT DEFINED PLATFORM_LINKS)
  message(FATAL_ERROR "include_direction: PLATFORM_LINKS is not set")
endif()

set(_allowed_platform platform)
set(_allowed_program platform program)
set(_allowed_controls platform controls)
set(_allowed_kit platform program controls kit)
set(_allowed_database platform program controls kit database)

# The folders whose headers are the project's: the layers below the subsystems,
# the subsystems' top folders and whatever else stands in src/.
set(_project_tops platform program controls kit)
string(REPLACE "," ";" _app_folders "${APP_FOLDERS}")
foreach(_folder IN LISTS _app_folders)
  string(REGEX MATCH "^[^/]+" _top "${_folder}")
  list(APPEND _project_tops ${_top})
endforeach()
file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
foreach(_entry IN LISTS _entries)
  if(IS_DIRECTORY ${SRC}/${_entry})
    list(APPEND _project_tops ${_entry})
  endif()
endforeach()
list(REMOVE_DUPLICATES _project_tops)

# Each platform folder's allowed platform folders: itself and what it links.
string(REPLACE "|" ";" _link_rows "${PLATFORM_LINKS}")
foreach(_row IN LISTS _link_rows)
  if(NOT _row MATCHES "^([^=]+)=(.*)$")
    message(FATAL_ERROR "include_direction: PLATFORM_LINKS row \"${_row}\" is not folder=linked,...")
  endif()
  string(REPLACE "," ";" _linked "${CMAKE_MATCH_2}")
  set(_platform_links_${CMAKE_MATCH_1} ${CMAKE_MATCH_1} ${_linked})
endforeach()

set(_faults)
set(_checked 0)
foreach(_layer platform program controls kit database)
  file(GLOB_RECURSE _files RELATIVE ${SRC} ${SRC}/${_layer}/*.h ${SRC}/${_layer}/*.cpp)
  list(SORT _files)
  foreach(_file IN LISTS _files)
    math(EXPR _checked "${_checked} + 1")
    set(_own_platform)
    if(_layer STREQUAL "platform" AND _file MATCHES "^platform/([^/]+)/")
      set(_own_platform ${CMAKE_MATCH_1})
    endif()
    file(STRINGS ${SRC}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(_included "${CMAKE_MATCH_1}")
        set(_shown "\"${_included}\"")
      elseif(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(_included "${CMAKE_MATCH_1}")
        set(_shown "<${_included}>")
      else()
        continue()
      endif()
      # An include without a folder is one beside the file (a moc file) or a
      # library's header.
      if(NOT _included MATCHES "/")
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" _top "${_included}")
      if(NOT _top IN_LIST _project_tops)
        continue()
      endif()
      if(NOT _top IN_LIST _allowed_${_layer})
        list(APPEND _faults "${_file}: includes ${_shown}, above ${_layer}/")
      elseif(_own_platform AND _included MATCHES "^platform/([^/]+)/")
        set(_target ${CMAKE_MATCH_1})
        if(NOT DEFINED _platform_links_${_own_platform})
          set(_platform_links_${_own_platform} ${_own_platform})
        endif()
        if(NOT _target IN_LIST _platform_links_${_own_platform})
          list(APPEND _faults
            "${_file}: includes ${_shown}, a platform folder that ${_own_platform}/ does not link")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_checked EQUAL 0)
  message(FATAL_ERROR "include_direction: no source found under ${SRC}")
endif()
if(_faults)
  # Printed as they are, one a line: a fatal error's text would be wrapped.
  list(LENGTH _faults _count)
  list(JOIN _faults "\n" _text)
  message(NOTICE "Includes that run upward:\n${_text}")
  message(FATAL_ERROR "include_direction: ${_count} includes run upward")
endif()
message(STATUS "include_direction: ${_checked} files include only downward")
