# nc-records on machine data cut short (empty, 100 bytes, half its size): refused with a non-zero exit
# code, the reason on standard error and no record on standard output. TOOL, MAP (a whole parameter file),
# PROGRAM, WORK (a folder of the test's own).
file(MAKE_DIRECTORY ${WORK})
file(SIZE ${MAP} whole)
math(EXPR half "${whole} / 2")
foreach(size 0 100 ${half})
  set(cut ${WORK}/cut${size}.q2p)
  execute_process(COMMAND head -c ${size} ${MAP} OUTPUT_FILE ${cut} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot cut ${MAP} to ${size} bytes")
  endif()
  execute_process(COMMAND ${TOOL} --map ${cut} ${PROGRAM} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE code)
  if(code EQUAL 0 OR NOT out STREQUAL "" OR NOT err MATCHES "machine data cannot be read: ${cut}")
    message(FATAL_ERROR "a map of ${size} of ${whole} bytes: exit ${code}\n--- records\n${out}--- stderr\n${err}")
  endif()
endforeach()
# The whole file gives records.
execute_process(COMMAND ${TOOL} --map ${MAP} ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR out STREQUAL "")
  message(FATAL_ERROR "the whole map: exit ${code}, records:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
