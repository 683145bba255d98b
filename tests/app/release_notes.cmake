# A version raised in project() needs its release notes: the package's change log and the
# AppStream metainfo must name it as their newest release, or the package and the software
# centres describe another version than the program shows.
add_test(NAME app.release_notes_name_the_version
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DDIST=${CMAKE_SOURCE_DIR}/dist
    -P ${CMAKE_CURRENT_LIST_DIR}/support/release_notes_check.cmake)
