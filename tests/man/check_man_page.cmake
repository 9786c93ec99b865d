# cmake -DGROFF=... -DPAGE=... -P check_man_page.cmake: fails when groff warns about PAGE.
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
  RESULT_VARIABLE status ERROR_VARIABLE warnings OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff exit status ${status}\n${warnings}")
endif()
