# Runs one driver script against a data folder that starts empty, like a fresh install, in UTC
# (scripts set the local clock and compare stamps that carry the zone's offset).
set(ENV{TZ} UTC0)
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${VELMORA} --headless --script ${SCRIPT} --data-dir ${DATA} --content ${CONTENT} --language en --seed 1
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (${rc})")
endif()
