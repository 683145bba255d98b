# The statement test files are found at test discovery too, when the test environment is not
# set: the runner falls back to the source folder known at build time.
target_compile_definitions(engine_tests PRIVATE TABULON_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}")
