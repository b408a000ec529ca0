#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests that look at log lines install their own sink; the rest stay quiet.
    engine::Log::setMinLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
