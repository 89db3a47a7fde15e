# The README's pictures, drawn by the replay tool: the title screen and a won
# game's end and whole run (examples/won-game.keys).
#
#   cmake -DREPLAY=<kestovan-replay> -DFOLDER=<folder>
#         [-DCOMPARE_WITH=<folder> -DDIGESTS=<picture_digests>] -P docs/pictures.cmake
#
# writes them into FOLDER; with COMPARE_WITH it fails, naming them, when any
# differs from the one in that folder: a PNG by its pixels (DIGESTS, the
# program of tests/golden/, reads them), so that another PNG encoder, libpng
# or zlib fails none whose pixels stayed, the GIF by its bytes.
set(pictures title-screen.png won-game.png won-game.gif)
file(MAKE_DIRECTORY ${FOLDER})
# The title screen waits for a key that never comes: the run stops at its
# first tick, with 3.
execute_process(COMMAND ${REPLAY} --max-ticks 1 --final ${FOLDER}/title-screen.png OUTPUT_QUIET RESULT_VARIABLE code)
if(NOT code EQUAL 3)
  message(FATAL_ERROR "the title screen's run ended with ${code}")
endif()
execute_process(COMMAND ${REPLAY} --keys ${CMAKE_CURRENT_LIST_DIR}/../examples/won-game.keys
                        --final ${FOLDER}/won-game.png --gif ${FOLDER}/won-game.gif OUTPUT_QUIET RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the won game's run ended with ${code}")
endif()
if(COMPARE_WITH)
  set(differing "")
  foreach(picture IN LISTS pictures)
    if(picture MATCHES "[.]png$")
      execute_process(COMMAND ${DIGESTS} ${FOLDER}/${picture} OUTPUT_VARIABLE drawn COMMAND_ERROR_IS_FATAL ANY)
      execute_process(COMMAND ${DIGESTS} ${COMPARE_WITH}/${picture} OUTPUT_VARIABLE kept COMMAND_ERROR_IS_FATAL ANY)
    else()
      file(SHA256 ${FOLDER}/${picture} drawn)
      file(SHA256 ${COMPARE_WITH}/${picture} kept)
    endif()
    if(NOT drawn STREQUAL kept)
      list(APPEND differing ${picture})
    endif()
  endforeach()
  if(differing)
    list(JOIN differing ", " differing)
    message(FATAL_ERROR "the README's pictures ${differing} are not what the game draws now: "
                        "cmake --build build --target kestovan_readme_pictures draws them anew")
  endif()
endif()
