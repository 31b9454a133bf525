# The leak-report build's check. The program with an injected leak reports exactly that block
# (1536 bytes, named by its module and offset) and not the block it freed; the game, run
# headless for a few frames, writes a whole report in its own folder at exit.

set(kSeparator "-----------------------------------------------------------")

# check_report(<file> <out-total>): the header, an empty line, entry lines, the separator and the
# total line with its kilobytes; the total in <out-total>.
function(check_report file out_total)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no ${file}")
  endif()
  file(READ "${file}" text)
  if(NOT text MATCHES "^Memory Leak Report for [A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]+ [0-9]+\n\n")
    message(FATAL_ERROR "no report header in ${file}:\n${text}")
  endif()
  if(NOT text MATCHES "\n${kSeparator}\nTotal Unfreed: ([0-9]+) bytes \\(([0-9]+)KB\\)\n\n$")
    message(FATAL_ERROR "no separator and total at the end of ${file}:\n${text}")
  endif()
  set(total ${CMAKE_MATCH_1})
  math(EXPR kilobytes "${total} / 1024")
  if(NOT CMAKE_MATCH_2 EQUAL kilobytes)
    message(FATAL_ERROR "${total} bytes reported as ${CMAKE_MATCH_2}KB")
  endif()
  set(${out_total} ${total} PARENT_SCOPE)
  set(report_text "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home/run")
set(ENV{XDG_DATA_HOME} "${WORK_DIR}/home/data")
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/home/config")
set(ENV{XDG_RUNTIME_DIR} "${WORK_DIR}/home/run")
set(ENV{ORVEL_DIAGNOSTICS_LOG} "${WORK_DIR}/diagnostics.log")

execute_process(COMMAND "${LEAKER}" WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 180)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the leaking program failed: ${rc}\n${out}\n${err}")
endif()
check_report("${WORK_DIR}/mem_leaks.txt" total)
get_filename_component(leaker_name "${LEAKER}" NAME)
string(REGEX MATCHALL "[^\n]*: Leak [^\n]*" entries "${report_text}")
if(NOT entries MATCHES "^${leaker_name}\\+0x[0-9a-f]+\\(0\\) : Leak 1536 bytes$" OR NOT total EQUAL 1536)
  message(FATAL_ERROR "expected the one 1536-byte block of ${leaker_name}:\n${report_text}")
endif()
# The same lines go to the diagnostics channel.
file(READ "${WORK_DIR}/diagnostics.log" log)
if(NOT log MATCHES "Leak 1536 bytes" OR NOT log MATCHES "Total Unfreed: 1536 bytes \\(1KB\\)")
  message(FATAL_ERROR "the report is not in the diagnostics log:\n${log}")
endif()

get_filename_component(game_dir "${GAME}" DIRECTORY)
file(REMOVE "${game_dir}/mem_leaks.txt")
execute_process(COMMAND "${GAME}" --headless --nosound --frames 20 RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 400)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game failed: ${rc}\n${out}\n${err}")
endif()
check_report("${game_dir}/mem_leaks.txt" game_total)
message(STATUS "the game left ${game_total} bytes at exit")
