# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSTAGE=<folder> -DSTRIP=<strip> -P StripStage.cmake
# Takes the debug information out of every program and library of the
# installer's folder (ours and the SDK's): the installer carries what runs.
file(GLOB_RECURSE binaries ${STAGE}/*.exe ${STAGE}/*.dll)
foreach(binary ${binaries})
  execute_process(COMMAND ${STRIP} --strip-debug ${binary} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${STRIP} could not strip ${binary}")
  endif()
endforeach()
