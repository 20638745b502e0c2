# Runs the driver on a script path that is no file: it must fail with a line naming the path,
# never pass as an empty script.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${VELMORA} --headless --script ${SCRIPT} --data-dir ${DATA} --content ${CONTENT} --language en
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 2 OR NOT out MATCHES "FAIL script ${SCRIPT}: is a directory, not a file" OR out MATCHES "OK")
  message(FATAL_ERROR "--script ${SCRIPT} gave ${rc}:\n${out}")
endif()
