# cmake -DTOOL=orbel-overlay -DWORD=--man -DOUT=FILE -P WriteToolText.cmake: writes what
# the tool prints for WORD into FILE, and fails the build when the tool fails.
get_filename_component(folder ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${TOOL} ${WORD} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "${TOOL} ${WORD} failed: ${result}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
