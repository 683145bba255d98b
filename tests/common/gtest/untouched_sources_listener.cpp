// After every GoogleTest test: the sources it opened are as they were (common/untouched_sources.h).
#include <gtest/gtest.h>

#include "common/untouched_sources.h"

namespace tabulon::testing_support {
namespace {

class UntouchedSources : public ::testing::EmptyTestEventListener {
    // Still inside the test: a failure here fails it.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::string& line : take_failures()) ADD_FAILURE() << line;
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new UntouchedSources);
    return true;
}();

}  // namespace
}  // namespace tabulon::testing_support
