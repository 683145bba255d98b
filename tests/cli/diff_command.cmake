# tabulon-cli diff runs the change-report routines.
target_link_libraries(cli_tests PRIVATE tabulon_diff)
