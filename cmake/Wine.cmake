# SPDX-License-Identifier: GPL-3.0-or-later
# A Windows build made on Linux runs its generators and its tests through
# Wine: build/wine-run starts a program of the build under Wine with a prefix
# of the build's own (WINEPREFIX, else build/wine), the SDK's DLLs on the
# path and its plugins, and is the emulator CMake puts before every command
# that names one of the build's programs (custom commands, add_test).
find_program(LEDCROSS_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(LEDCROSS_WINE NAMES wine64 wine)
if(NOT LEDCROSS_WINE)
  message(FATAL_ERROR "Wine is needed to run the build's generators: install the package wine64 "
                      "(or pass -DCMAKE_CROSSCOMPILING_EMULATOR=…)")
endif()
find_program(LEDCROSS_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(LEDCROSS_WINESERVER NAMES wineserver64 wineserver)
if(NOT LEDCROSS_WINESERVER)
  message(FATAL_ERROR "wineserver not found: install the package wine64")
endif()
# Z:\ is the Unix root in every Wine prefix.
function(lc_wine_path out unix)
  string(REPLACE "/" "\\" windows "Z:${unix}")
  set(${out} "${windows}" PARENT_SCOPE)
endfunction()
lc_wine_path(LEDCROSS_WINE_DLLS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
lc_wine_path(LEDCROSS_WINE_PLUGINS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
# libical's zone data (src/rota/rota.cpp), where an installed program has it beside itself.
lc_wine_path(LEDCROSS_WINE_ZONEINFO "${QT6_INSTALL_PREFIX}/share/libical/zoneinfo")
set(LEDCROSS_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# A new prefix takes minutes to make: once, here, not in the first test.
if(NOT EXISTS ${LEDCROSS_WINE_PREFIX}/system.reg)
  message(STATUS "Making the Wine prefix ${LEDCROSS_WINE_PREFIX}")
  execute_process(COMMAND ${CMAKE_BINARY_DIR}/wine-run wineboot --init RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "wineboot could not make the prefix ${LEDCROSS_WINE_PREFIX}")
  endif()
endif()
# The fonts the Linux build draws with (Liberation, Comic Neue: the free
# twins of Arial and Comic Sans MS), so that both builds draw the same
# bitmaps; a Windows PC has the originals.
file(GLOB LEDCROSS_WINE_FONTS /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/opentype/comic-neue/*.otf
     /usr/share/fonts/truetype/comic-neue/*.ttf)
file(COPY ${LEDCROSS_WINE_FONTS} DESTINATION ${LEDCROSS_WINE_PREFIX}/drive_c/windows/Fonts)
