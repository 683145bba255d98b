# The comparison road's tests read saved files back with the real readers the format tests use.
target_sources(compare_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/formats/support/external_readers.cpp)
# The folder's support files are compiled into its Qt Test executables too, so they need the
# readers as well.
file(GLOB compare_qtest_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/compare/*_qtest.cpp)
foreach(source IN LISTS compare_qtest_sources)
  get_filename_component(stem ${source} NAME_WE)
  target_sources(${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/formats/support/external_readers.cpp)
endforeach()
