# SPDX-License-Identifier: GPL-3.0-or-later
# lc_add_library(<name> SOURCES ... [DEPS ...])
# One static library per src/ folder; DEPS names what the layer may use.
function(lc_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# lc_add_test(<name> [CORE|GUI] SOURCES ... [DEPS ...] [LABELS ...])
# A GoogleTest binary registered with CTest. CORE: it needs no display and
# runs in a QCoreApplication, without the GUI libraries; GUI: it draws (a
# QGuiApplication); else it shows windows (a QApplication). Window tests run
# offscreen; on Windows (under Wine, whose timers the offscreen platform
# slows down to minutes) on the system's own platform.
function(lc_add_test name)
  cmake_parse_arguments(ARG "CORE;GUI" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOUIC OFF)
  set(main lc_testmain_widgets)
  if(ARG_CORE)
    set(main lc_testmain_core)
  elseif(ARG_GUI)
    set(main lc_testmain_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest ${main})
  target_compile_definitions(${name} PRIVATE
    LEDCROSS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LEDCROSS_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set(platform offscreen)
  if(WIN32)
    set(platform windows)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
