# gen4_dos_text(<input> <output>): a UTF-8 text as DOS and Windows text:
# ASCII alone, every line ending CR LF. The few characters the documents
# use beyond ASCII get an ASCII rendition; any other stops the archive,
# naming the file, so that no reader ever sees a stray byte.
function(gen4_dos_text input output)
  file(READ "${input}" text)
  if(text MATCHES "\r")
    message(FATAL_ERROR "${input} has a CR already: its lines must end with LF alone")
  endif()
  foreach(pair "…=..." "—=--" "–=-" "‘='" "’='" "“=\"" "”=\"" "×=x" "≤=<=" "≥=>=" "→=->" "←=<-" "≠=!=")
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} from)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${pair}" ${at} -1 to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endforeach()
  if(text MATCHES "[^\t\n -~]")
    string(REGEX MATCH "[^\n]*[^\t\n -~][^\n]*" line "${text}")
    message(FATAL_ERROR "${input} has a character beyond ASCII with no rendition in "
                        "packaging/dos_text.cmake, in the line: ${line}")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${output}" "${text}")
endfunction()
