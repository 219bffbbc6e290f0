# Writes a text file of the DOS and OS/2 archives with DOS line ends (CR LF),
# whatever the line ends of its source.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file> [-DGROFF=<groff> -DCOL=<col>] -P dos_text.cmake
#
# With GROFF and COL the input is a manual page, written out as plain text:
# groff -man -Tascii with overstrikes for bold and underlined text (-P-c,
# rather than terminal escapes), which col -bx then removes, tabs expanded.
if(GROFF)
  execute_process(
    COMMAND ${GROFF} -man -Tascii -P-c ${INPUT}
    COMMAND ${COL} -bx
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    RESULTS_VARIABLE results)
  if(NOT results STREQUAL "0;0" OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff -man -Tascii ${INPUT} | col -bx failed (${results}): ${errors}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(NOT text STREQUAL "" AND NOT text MATCHES "\r\n$")
  string(APPEND text "\r\n")
endif()
file(WRITE ${OUTPUT} "${text}")
