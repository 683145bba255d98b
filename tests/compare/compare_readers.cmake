# The comparison road's tests read saved files back with the real readers the format tests use.
target_sources(compare_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/formats/support/external_readers.cpp)
