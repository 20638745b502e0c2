# `--data-dir ""` is refused with a FAIL line naming the option, and the player's own data folder
# (here a scratch one, through XDG_DATA_HOME) is never touched.
file(REMOVE_RECURSE ${HOME_DATA})
file(MAKE_DIRECTORY ${HOME_DATA})
set(ENV{XDG_DATA_HOME} ${HOME_DATA})
file(WRITE ${HOME_DATA}/empty.vscn "setpref int coins 1\n")
execute_process(COMMAND ${VELMORA} --headless --script ${HOME_DATA}/empty.vscn --data-dir "" --content ${CONTENT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "--data-dir \"\" was accepted:\n${out}${err}")
endif()
if(NOT out MATCHES "FAIL --data-dir")
  message(FATAL_ERROR "no FAIL line naming --data-dir:\n${out}${err}")
endif()
if(EXISTS ${HOME_DATA}/velmora)
  message(FATAL_ERROR "the player's own data folder was used")
endif()
