# Some tests run the program itself (signals reach a process, not a function call).
if(TARGET tabulon-cli)
  add_dependencies(cli_tests tabulon-cli)
endif()
