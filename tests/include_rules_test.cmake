# Runs cmake/check_includes.cmake on small source trees written here and checks its verdict: the
# includes the layers allow pass, and each kind of include they forbid is named.
#
#   cmake -DCHECKER=<check_includes.cmake> -DWORK_DIR=<scratch folder> -P include_rules_test.cmake
cmake_minimum_required(VERSION 3.25)

set(_failures "")

# Writes a tree of files (ARGN: "file=header", one include each) and runs the checker on it. An
# empty `expected` means the tree must pass; otherwise the checker must refuse it and say that.
function(check_tree what expected)
  set(dir ${WORK_DIR}/${what})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(entry IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 source)
    list(GET parts 1 header)
    file(APPEND ${dir}/${source} "#include <vector>\n#include \"${header}\"\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out} ${err}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      string(APPEND _failures "\n${what}: refused, but the layers allow it:${said}")
    endif()
  else()
    string(FIND "${said}" "${expected}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      string(APPEND _failures "\n${what}: expected a refusal saying \"${expected}\", got:${said}")
    endif()
  endif()
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

check_tree(allowed ""
  platform/file_system.cpp=platform/status.h
  items/item_refs.h=platform/file_system.h
  strings/save.cpp=items/item_refs.h
  archives/resource_key.cpp=platform/bytes.h
  games/game_layout.h=strings/save.h
  games/opened_game.h=archives/archive_locations.h
  history/item_history.h=games/opened_game.h
  cli/cli.cpp=history/history_file.h
  packages/package_file.cpp=games/game_layout.h
  checks/language.h=games/game_layout.h
  documents/rtf_parser.cpp=platform/status.h
  editor/editor.cpp=packages/package_export.h
  editor/editor.h=documents/rtf_parser.h
  ui/main_window.cpp=editor/editor.h
  ui/main_window.h=games/opened_game.h
  win32/main_window.cpp=editor/editor.h
  cli/cli.cpp=editor/editor.h
  cli/cli.cpp=checks/language.h)
check_tree(items_on_strings
  "src/items/item_texts.h includes strings/string_index.h, but items may include only platform"
  items/item_texts.h=strings/string_index.h)
check_tree(platform_on_the_engine
  "src/platform/drives.cpp includes games/game_layout.h, but platform may include only nothing outside it"
  platform/drives.cpp=games/game_layout.h)
check_tree(engine_on_the_editor
  "src/games/game_location.cpp includes editor/editor.h, but games may include only platform, items, strings, archives"
  games/game_location.cpp=editor/editor.h)
check_tree(games_on_the_history
  "src/games/opened_game.cpp includes history/save_record.h, but games may include only platform, items, strings, archives"
  games/opened_game.cpp=history/save_record.h)
check_tree(documents_on_items
  "src/documents/rtf_parser.cpp includes items/item_refs.h, but documents may include only platform"
  documents/rtf_parser.cpp=items/item_refs.h)
check_tree(editor_on_a_face
  "src/editor/editor.cpp includes ui/main_window.h, but editor may include only"
  editor/editor.cpp=ui/main_window.h)
check_tree(face_on_another_face
  "src/ui/main_window.cpp includes win32/main_window.h, but ui may include only"
  ui/main_window.cpp=win32/main_window.h)
check_tree(command_line_on_a_face
  "src/cli/cli.cpp includes ui/message_boxes.h, but cli may include only"
  cli/cli.cpp=ui/message_boxes.h)
check_tree(folder_in_no_layer
  "src/extras is in no layer"
  extras/extra.cpp=platform/status.h)

if(_failures)
  message(FATAL_ERROR "The include rules did not say what was expected:${_failures}")
endif()
