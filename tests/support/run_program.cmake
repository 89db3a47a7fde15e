# Runs a program and checks how it ends: cmake -DPROGRAM=<program>
# -DARGUMENTS=<arguments joined by |> [-DINPUT=<file for standard input>]
# [-DNO_DISPLAY=ON, to run it where no window can open] -DEXIT_CODE=<n>
# -DOUTPUT=<regex of standard output> -DERROR=<regex of standard error>
# [-DABSENT=<file that must not exist afterwards>]
# [-DEMULATOR=<the command that runs it, its words joined by |>] -P run_program.cmake
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT INPUT)
  set(INPUT /dev/null)
endif()
if(NO_DISPLAY)
  unset(ENV{DISPLAY})
  unset(ENV{WAYLAND_DISPLAY})
  unset(ENV{SDL_VIDEODRIVER})
endif()
if(ABSENT)
  file(REMOVE "${ABSENT}")
endif()
execute_process(COMMAND ${emulator} "${PROGRAM}" ${arguments} INPUT_FILE "${INPUT}"
  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT code EQUAL EXIT_CODE)
  message(FATAL_ERROR "exit code ${code}, not ${EXIT_CODE}\nstdout: ${output}\nstderr: ${error}")
endif()
if(NOT output MATCHES "${OUTPUT}")
  message(FATAL_ERROR "standard output does not match ${OUTPUT}:\n${output}")
endif()
if(NOT error MATCHES "${ERROR}")
  message(FATAL_ERROR "standard error does not match ${ERROR}:\n${error}")
endif()
if(ABSENT AND EXISTS "${ABSENT}")
  message(FATAL_ERROR "${ABSENT} was written")
endif()
