# How the build keeps its time down, in one place, applied target by target:
#
#   varnelle_precompile_headers(TARGET KIND...)
#
# parses once, for every source of TARGET, the outside headers its sources share, instead of once
# a source: GoogleTest's and GoogleMock's headers cost every test source several seconds. KIND
# is one or more of
#   tests   GoogleTest and GoogleMock (a test program)
#   qt      the Qt Widgets headers the windows use (the Qt face; with tests, QTest too)
# and the standard library's common headers come with each. Only outside headers go in, never
# the project's own, so that a source still has to include what it uses from the project; a
# source that forgets a standard or Qt header is caught by a build with VARNELLE_PCH=OFF.
#
# A new test program or Qt library gets the same with one line beside its add_executable or
# add_library.

option(VARNELLE_PCH "Precompile the outside headers the tests and the windows share" ON)

function(varnelle_precompile_headers target)
  if(NOT VARNELLE_PCH)
    return()
  endif()
  set(_headers <algorithm> <filesystem> <functional> <map> <memory> <optional> <string>
               <string_view> <utility> <vector>)
  foreach(_kind IN LISTS ARGN)
    if(_kind STREQUAL "tests")
      list(APPEND _headers <gtest/gtest.h> <gmock/gmock.h>)
    elseif(_kind STREQUAL "qt")
      list(APPEND _headers <QAction> <QApplication> <QComboBox> <QDialog> <QDialogButtonBox>
                           <QDir> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu>
                           <QMenuBar> <QPushButton> <QString> <QTextEdit> <QTimer>
                           <QVBoxLayout> <QWidget>)
    else()
      message(FATAL_ERROR "varnelle_precompile_headers: unknown kind ${_kind}")
    endif()
  endforeach()
  if("tests" IN_LIST ARGN AND "qt" IN_LIST ARGN)
    list(APPEND _headers <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()
