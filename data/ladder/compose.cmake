# A machine's PLC program made of the default mill's and rungs of its own: BASE with PART put in before
# its END1 line, written to OUT (cmake -DBASE=... -DPART=... -DOUT=... -P compose.cmake).
file(READ ${BASE} base)
file(READ ${PART} part)
string(FIND "${base}" "\nEND1\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${BASE} has no END1 line")
endif()
math(EXPR at "${at} + 1")
string(SUBSTRING "${base}" 0 ${at} head)
string(SUBSTRING "${base}" ${at} -1 tail)
file(WRITE ${OUT} "${head}${part}${tail}")
