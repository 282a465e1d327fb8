# Runs nc-records on PROGRAM (dialect DIALECT, block-skip switch word SKIP) and compares its standard output
# and exit code with GOLDEN. The golden's first line is "exit=<code>", the record lines follow.
# MAP, when given, is the parameter file (else the root's own); FLAGS, when given, an option of the tool
# (--flags).
set(map_args)
if(MAP)
  set(map_args --map ${MAP})
endif()
# SIGNALS, when given, the PLC-to-NC signal words G<n>=<value>, separated by commas.
set(signal_args)
if(SIGNALS)
  string(REPLACE "," ";" signal_list "${SIGNALS}")
  foreach(s ${signal_list})
    list(APPEND signal_args --signal ${s})
  endforeach()
endif()
execute_process(COMMAND ${TOOL} --dialect ${DIALECT} --skip ${SKIP} ${map_args} ${signal_args} ${FLAGS} ${PROGRAM} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
set(actual "exit=${code}\n${out}")
file(READ ${GOLDEN} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "records of ${PROGRAM} differ from ${GOLDEN}\n--- expected\n${expected}--- actual\n${actual}--- stderr\n${err}")
endif()
