# Plays in the real window under a virtual display: a driver script that screenshots and checks
# the privacy gate, the menu, Level1, the win panel and a locked tile, one that checks the desktop
# SDK stand-in's badge, toast and strip, then two seconds of free play with the desktop SDK
# stand-in that end in a screenshot. Each run is bounded by `timeout`, so a hung window fails.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
set(display -a -s "-screen 0 1280x720x24")
execute_process(COMMAND timeout 150 ${XVFB_RUN} ${display} ${VELMORA} --script ${SCRIPT}
                        --data-dir ${DATA}/script --content ${CONTENT} --language en --seed 1 --fast
                WORKING_DIRECTORY ${DATA} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window script ${SCRIPT} failed (${rc})")
endif()
# The desktop SDK stand-in's own screens, answered as the played game answers them.
get_filename_component(here ${SCRIPT} DIRECTORY)
execute_process(COMMAND timeout 150 ${XVFB_RUN} ${display} ${VELMORA} --script ${here}/window_sdk.vscn
                        --native desktop --data-dir ${DATA}/sdk --content ${CONTENT} --language en --seed 1 --fast
                WORKING_DIRECTORY ${DATA} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window script ${here}/window_sdk.vscn failed (${rc})")
endif()
execute_process(COMMAND timeout 90 ${XVFB_RUN} ${display} ${VELMORA} --data-dir ${DATA}/play
                        --content ${CONTENT} --language zh_CN --screenshot ${DATA}/play.png --after 2 --fps
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "playing in the window failed (${rc})")
endif()
foreach(shot gate menu level1 win locked health toast cat_idle cat_run1 cat_run2 cat_jump play)
  set(file ${DATA}/${shot}.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no screenshot ${file}")
  endif()
  # A PNG starts with its signature and the IHDR chunk: width and height are bytes 16..23.
  file(READ ${file} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 16 size)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "00000500000002d0")
    message(FATAL_ERROR "${file} is not a 1280 x 720 PNG (${head})")
  endif()
endforeach()
