# The user guide (docs/guide): its links and pictures are all there, and its pictures can still be
# made from the window as it is: each road driven under Xvfb (skipped without xvfb-run).
add_test(NAME app.guide_links COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_guide_links.sh ${CMAKE_SOURCE_DIR}/docs/guide)
add_test(NAME app.guide_pictures
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/take_guide_pictures.sh --check ${CMAKE_BINARY_DIR})
set_tests_properties(app.guide_pictures PROPERTIES SKIP_RETURN_CODE 77 RUN_SERIAL TRUE
  ENVIRONMENT "${TABULON_TEST_ENV}"
  DEPENDS "compare.comparison_pages_by_mouse_qtest;advanced.advanced_walkthrough_qtest;compare.guide_roads_qtest")
