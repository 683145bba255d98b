# The page tests are built with this folder's support files, which read saved files back with the
# real readers of the format tests: they need those readers too.
file(GLOB page_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/compare/*_qtest.cpp)
foreach(source IN LISTS page_tests)
  get_filename_component(stem ${source} NAME_WE)
  target_sources(${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/formats/support/external_readers.cpp)
endforeach()
