# cmake -DVERSION=2.1.0 -DDIST=dist -P release_notes_check.cmake
string(REGEX MATCH "^[0-9]+\\.[0-9]+" short "${VERSION}")

file(STRINGS ${DIST}/changelog first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^tabulon \\(([^)]*)\\)")
  message(FATAL_ERROR "dist/changelog does not begin with a tabulon entry: ${first_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "dist/changelog's newest entry is ${CMAKE_MATCH_1}, the program is ${VERSION}")
endif()

file(READ ${DIST}/org.example.tabulon.Tabulon.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\"")
  message(FATAL_ERROR "the metainfo names no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL short)
  message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, the program is ${short}")
endif()
