# The workbook reports are read back by LibreOffice and openpyxl, run as the codec tests run them.
target_sources(diff_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../formats/support/external_readers.cpp)
