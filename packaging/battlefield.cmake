# Draws the software centre's screenshot with the replay tool, which ends
# with exit code 3 when the tick limit stops the game mid-flight.
#   cmake -DREPLAY=... -DKEYS=... -DPICTURE=... -P battlefield.cmake
execute_process(COMMAND ${REPLAY} --start 20:00:00.00 --keys ${KEYS} --max-ticks 50 --final ${PICTURE}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 3)
  message(FATAL_ERROR "the replay tool ended with ${status} while drawing ${PICTURE}")
endif()
