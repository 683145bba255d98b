#pragma once
// Source files are never modified: every file a reader opens as a source while a test runs is
// watched from its first opening (device, inode, size, change and modification times: any write
// or replacement changes one of them, so an unchanged record means unchanged bytes, at the cost
// of one stat per file). After the test none may have changed. A "schema.ini" beside a text
// source is the one file the program writes in a source's folder, and is not watched.
//
// GoogleTest executables check after every test (gtest/untouched_sources_listener.cpp) and fail
// it; a fixture that removes its scratch folder checks first (its sources would be gone by then).
// Qt Test executables report what was found at exit and end with status 1.

#include <string>
#include <vector>

namespace tabulon::testing_support {

// Compares every watched source with its record and empties the watch; a source that changed,
// or vanished from a folder that is still there, is kept as a failure for take_failures(). A
// fixture calls this before it removes its scratch folder.
void check_sources_now();

// check_sources_now(), then the failures found so far, one line each; they are then forgotten.
std::vector<std::string> take_failures();

// For a test that rewrites one of its own sources on purpose: what is watched so far is dropped.
void forget_sources();

}  // namespace tabulon::testing_support
