# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's installed folder and its installer (NSIS, Debian's
# makensis): `cmake --build build-windows --target installer` makes
# build-windows/ledcross-<version>-setup.exe.
set(SDK_BIN ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
set(SDK_PLUGINS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
file(GLOB SDK_DLLS ${SDK_BIN}/*.dll)
list(FILTER SDK_DLLS EXCLUDE REGEX "/Qt6Test\\.dll$")
install(FILES ${SDK_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(kind platforms sqldrivers imageformats styles)
  install(DIRECTORY ${SDK_PLUGINS}/${kind} DESTINATION ${CMAKE_INSTALL_BINDIR}/plugins
          PATTERN "qoffscreen.dll" EXCLUDE PATTERN "qminimal.dll" EXCLUDE PATTERN "qdirect2d.dll" EXCLUDE)
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPlugins = plugins\n")
install(FILES ${CMAKE_BINARY_DIR}/qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QT6_INSTALL_PREFIX}/share/libical/zoneinfo DESTINATION ${CMAKE_INSTALL_DATADIR}/libical)

find_program(LEDCROSS_MAKENSIS makensis)
if(LEDCROSS_MAKENSIS)
  set(SETUP ${CMAKE_BINARY_DIR}/ledcross-${PROJECT_VERSION}-setup.exe)
  set(STAGE ${CMAKE_BINARY_DIR}/installer-stage)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${STAGE}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${STAGE}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${STAGE} -DSTRIP=${CMAKE_STRIP} -P ${CMAKE_CURRENT_LIST_DIR}/StripStage.cmake
    COMMAND ${LEDCROSS_MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
    DEPENDS ledcross ledcrossctl ledcross-sim ledcross-updater ledcrossctl-draw seed
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Making ledcross-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
endif()
