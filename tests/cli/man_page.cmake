# The manual page of tabulon-cli stays true to its usage text: every command and every option the
# usage names is described there.
if(TARGET tabulon-cli)
  add_test(NAME cli.man_page_covers_the_usage
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:tabulon-cli>
      -DMAN_PAGE=${CMAKE_SOURCE_DIR}/dist/tabulon-cli.1.in
      -P ${CMAKE_CURRENT_LIST_DIR}/support/man_page_check.cmake)
endif()
