# Which folder of src/ may include which: the layers, checked on every build.
#
#   cmake -DSOURCE_DIR=<src folder> [-DSTAMP=<file to touch when all is well>] -P check_includes.cmake
#
# Nothing below calls into anything above it. The platform is at the bottom. The engine's folders
# come in this order, each over the ones before it: a folder may include its own headers and those
# of the folders listed before it, never one after it. The commands document's reader (documents)
# stands beside them, on the platform alone. The editor is over the whole engine; the faces (ui,
# win32) over the editor, and never each other; the command line over the engine and the editor's
# sentences, never a face.
cmake_minimum_required(VERSION 3.25)

set(_order platform items strings archives games history packages checks)

set(_allowed_platform "")
set(_before "platform")
foreach(_folder IN LISTS _order)
  if(NOT _folder STREQUAL "platform")
    set(_allowed_${_folder} ${_before})
    list(APPEND _before ${_folder})
  endif()
endforeach()
set(_allowed_documents platform)
set(_engine ${_order} documents)
set(_allowed_editor ${_engine})
set(_allowed_ui ${_engine} editor)
set(_allowed_win32 ${_engine} editor)
set(_allowed_cli ${_engine} editor)
set(_folders ${_engine} editor ui win32 cli)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes.cmake: give the src folder as -DSOURCE_DIR=...")
endif()

set(_problems "")
file(GLOB _present LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(_folder IN LISTS _present)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${_folder})
    continue()
  endif()
  if(NOT _folder IN_LIST _folders)
    string(APPEND _problems "\n  src/${_folder} is in no layer: give it its place in cmake/check_includes.cmake")
    continue()
  endif()
  file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${_folder}/*.h
       ${SOURCE_DIR}/${_folder}/*.cpp ${SOURCE_DIR}/${_folder}/*.in)
  foreach(_file IN LISTS _files)
    file(STRINGS ${SOURCE_DIR}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/([^\"]*)\".*$" "\\1;\\2"
             _parts "${_line}")
      list(GET _parts 0 _target)
      list(GET _parts 1 _header)
      if(_target STREQUAL _folder OR _target IN_LIST _allowed_${_folder})
        continue()
      endif()
      list(JOIN _allowed_${_folder} ", " _may)
      if(_may STREQUAL "")
        set(_may "nothing outside it")
      endif()
      string(APPEND _problems
             "\n  src/${_file} includes ${_target}/${_header}, but ${_folder} may include only ${_may}")
    endforeach()
  endforeach()
endforeach()

if(_problems)
  message(FATAL_ERROR "A folder includes one above it or beside it:${_problems}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
