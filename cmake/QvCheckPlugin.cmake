# Checks that a screen plug-in module exports the entry points the loader binds by name.
# cmake -DMODULE=<file> -DNM=<nm> -P QvCheckPlugin.cmake
set(required ASF_vCreate ASF_vDestroy ASF_vShow ASF_vHide ASF_vRefresh ASF_vPaint ASF_vSize ASF_nWndProc)
execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the exports of ${MODULE}")
endif()
set(missing)
foreach(entry ${required})
  # Exported with C linkage: the plain name, as a defined text symbol.
  if(NOT symbols MATCHES "[0-9a-f]+ T ${entry}\n")
    list(APPEND missing ${entry})
  endif()
endforeach()
if(missing)
  file(REMOVE ${MODULE})
  # The missing names first, the module's path on a line of its own: CMake wraps a long line of an error
  # at its blanks, and a long build folder would put the names on a line of their own.
  string(REPLACE ";" " " missing "${missing}")
  message(FATAL_ERROR "screen plug-in does not export: ${missing}\n  ${MODULE}")
endif()
