# Checks what each folder of src/ may include.
# Below the subsystems, and database/, which every subsystem opens its building
# through, a folder may include only from the folders beneath it and itself:
#   platform/  platform/, and within it a folder only itself and the platform
#              folders its library links (PLATFORM_LINKS)
#   program/   platform/, program/
#   controls/  platform/, controls/
#   kit/       platform/, program/, controls/, kit/
#   database/  platform/, program/, controls/, kit/, database/
# Above database/, each subsystem folder has one row in the "may use" table
# below: every layer beneath the subsystems, itself, and the other subsystem
# folders it includes today. The table is a ratchet: a new include of another
# subsystem folder fails the check until the row is changed in the same commit,
# and an edge that goes away must leave its row too. A folder of src/ without
# a row is refused as a whole.
# A project header counts whether it is included in quotes or in angle brackets;
# every include is first resolved to the file it names (as the compiler looks
# for it, "." and ".." stepped through wherever they stand), and a header is
# the project's when that file lies in src/ and its first folder there is one
# of src/'s top folders or a subsystem folder (APP_FOLDERS).
# Run as: cmake -DSRC=<the src folder> -DAPP_FOLDERS=<folder,folder,...>
#               -DPLATFORM_LINKS=<folder=linked,linked|...> -P include_direction.cmake
# PLATFORM_LINKS is made at configure time from the platform libraries' link
# lines, so that the check follows CMakeLists.txt.
# Prints one line per include that runs upward, steps out of its folder by
# "..", or per row out of date, and fails when there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "include_direction: SRC is not set")
endif()
# The src/ folder as an absolute, normal path, that every include is resolved from.
get_filename_component(_src_root "${SRC}" ABSOLUTE)
cmake_path(NORMAL_PATH _src_root)
string(REGEX REPLACE "/+$" "" _src_root "${_src_root}")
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

# The "may use" table of the subsystem folders (the folders other than the
# lower layers each row also allows).
set(_below_subsystems platform program controls kit database)
set(_may_use_audits       common graphs mainwindow scoring)
set(_may_use_common)
set(_may_use_graphs       audits common mainwindow reports)
set(_may_use_handheld     audits common mainwindow randomrooms)
set(_may_use_import       common)
set(_may_use_mainwindow   audits common graphs handheld import reports scoring tables)
set(_may_use_programme    common)
set(_may_use_randomrooms  common handheld)
set(_may_use_reports      common graphs mainwindow scoring)
set(_may_use_scoring      audits common mainwindow)
set(_may_use_tables       audits common programme)
set(_subsystem_folders audits common graphs handheld import mainwindow programme
    randomrooms reports scoring tables)
foreach(_folder IN LISTS _subsystem_folders)
  set(_allowed_${_folder} ${_below_subsystems} ${_folder} ${_may_use_${_folder}})
endforeach()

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

# The faults found, by kind: folders without a row, includes that run upward
# or outside their folder's row, includes that step out by "..", and rows that
# name a folder no longer included.
set(_rowless)
set(_faults)
set(_dotted)
set(_stale)
set(_checked 0)
# Every top folder of the tree checked must have a row.
set(_layers platform program controls kit database ${_subsystem_folders})
foreach(_entry IN LISTS _entries)
  if(IS_DIRECTORY ${SRC}/${_entry} AND NOT _entry IN_LIST _layers)
    list(APPEND _rowless "${_entry}/: a folder with no row in the \"may use\" table")
  endif()
endforeach()
foreach(_layer IN LISTS _layers)
  if(NOT IS_DIRECTORY ${SRC}/${_layer})
    continue()
  endif()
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
        set(_quoted TRUE)
      elseif(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(_included "${CMAKE_MATCH_1}")
        set(_shown "<${_included}>")
        set(_quoted FALSE)
      else()
        continue()
      endif()
      # Every include is resolved to the file it names, as the compiler finds
      # it, before its folder is judged, however it is spelled: a quoted one
      # beside the including file first, then from src/ (the include path); one
      # in angle brackets from src/ only; "." and ".." anywhere in it stepped
      # through. Where neither file is there (a planted tree, a library's
      # header), a quoted name that starts with "./" or "../" is taken from the
      # file's folder and any other from src/. One that lands outside src/ is
      # not the project's. Stepping through ".." is refused where the folder's
      # name would do.
      set(_from_root "${_src_root}/${_included}")
      cmake_path(NORMAL_PATH _from_root)
      set(_named "${_from_root}")
      if(_quoted)
        get_filename_component(_dir "${_file}" DIRECTORY)
        set(_from_file "${_src_root}/${_dir}/${_included}")
        cmake_path(NORMAL_PATH _from_file)
        if(EXISTS "${_from_file}" AND NOT IS_DIRECTORY "${_from_file}")
          set(_named "${_from_file}")
        elseif(NOT EXISTS "${_from_root}" AND _included MATCHES "^\\.\\.?/")
          set(_named "${_from_file}")
        endif()
      endif()
      cmake_path(IS_PREFIX _src_root "${_named}" NORMALIZE _inside)
      if(NOT _inside)
        continue()
      endif()
      cmake_path(RELATIVE_PATH _named BASE_DIRECTORY "${_src_root}" OUTPUT_VARIABLE _resolved)
      if(_included MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND _dotted "${_file}: includes ${_shown}, which leaves its folder by \"..\": name it \"${_resolved}\"")
      endif()
      set(_included "${_resolved}")
      # An include without a folder is one beside the file (a moc file) or a
      # library's header.
      if(NOT _included MATCHES "/")
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" _top "${_included}")
      if(NOT _top IN_LIST _project_tops)
        continue()
      endif()
      if(_layer IN_LIST _subsystem_folders AND _top IN_LIST _may_use_${_layer})
        list(APPEND _used_${_layer} ${_top})
      endif()
      if(NOT _top IN_LIST _allowed_${_layer})
        if(_layer IN_LIST _subsystem_folders)
          list(APPEND _faults
            "${_file}: includes ${_shown}, not in ${_layer}/'s row of the \"may use\" table")
        else()
          list(APPEND _faults "${_file}: includes ${_shown}, above ${_layer}/")
        endif()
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

# A row that names a folder its folder no longer includes is out of date.
foreach(_folder IN LISTS _subsystem_folders)
  if(NOT IS_DIRECTORY ${SRC}/${_folder})
    continue()
  endif()
  foreach(_used IN LISTS _may_use_${_folder})
    if(NOT _used IN_LIST _used_${_folder})
      list(APPEND _stale
        "${_folder}/'s row of the \"may use\" table names ${_used}/, which ${_folder}/ no longer includes")
    endif()
  endforeach()
endforeach()

if(_checked EQUAL 0)
  message(FATAL_ERROR "include_direction: no source found under ${SRC}")
endif()
# Each kind counted in its own words, the lines printed as they are, one a
# line (a fatal error's text would be wrapped).
set(_all)
set(_counts)
foreach(_kind rowless faults dotted stale)
  list(LENGTH _${_kind} _n)
  if(_n EQUAL 0)
    continue()
  endif()
  list(APPEND _all ${_${_kind}})
  if(_kind STREQUAL "rowless")
    set(_what "folder without a row" "folders without a row")
  elseif(_kind STREQUAL "faults")
    set(_what "include that runs upward or outside its row" "includes that run upward or outside their row")
  elseif(_kind STREQUAL "dotted")
    set(_what "include that steps out of its folder by \"..\"" "includes that step out of their folder by \"..\"")
  else()
    set(_what "row that names a folder no longer included" "rows that name a folder no longer included")
  endif()
  if(_n EQUAL 1)
    list(GET _what 0 _what)
  else()
    list(GET _what 1 _what)
  endif()
  list(APPEND _counts "${_n} ${_what}")
endforeach()
if(_all)
  list(JOIN _all "\n" _text)
  list(JOIN _counts ", " _summary)
  message(NOTICE "Includes and rows out of line:\n${_text}\ninclude_direction: ${_summary}")
  message(FATAL_ERROR "include_direction: ${_summary}")
endif()
message(STATUS "include_direction: ${_checked} files include only downward or as their row allows")
