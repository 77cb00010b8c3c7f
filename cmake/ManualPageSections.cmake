# Run as a script (cmake -DPROGRAM=... -DOUTPUT=... -P): writes a help2man
# include file with a section SUBCOMMANDS holding each subcommand's --help,
# as printed, so the manual page says what `mcf NAME --help` says.
# Subcommands are the lines "  NAME  summary" of the program's own --help.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE overview RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]+ " names "${overview}")
set(page "[SUBCOMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND "${PROGRAM}" ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PROGRAM} ${name} --help failed")
  endif()
  # Kept as printed (no filling): backslashes escaped, and a line that would
  # start a request (a leading dot or quote) made plain text.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
  string(APPEND page ".SS \"mcf ${name}\"\n.nf${help}.fi\n")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
