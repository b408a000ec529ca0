#pragma once
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// The running test's name as a file name (parameterised names hold a slash).
inline std::string safeTestName() {
    std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : n)
        if (ch == '/')
            ch = '_';
    return n;
}

} // namespace testsupport
