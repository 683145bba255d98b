# tabulon-cli dedupe runs the de-duplication routines.
target_link_libraries(cli_tests PRIVATE tabulon_dedupe)
