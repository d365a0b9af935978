#pragma once
#include <gtest/gtest.h>

#include <array>

#include "framework/controls.h"
#include "platform/shared_block.h"

namespace lumio {

// Puts the process-wide evaluator into its start state with a plain-memory
// shared block (no sound until a test says so) and restores "no block" after.
class EvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEvaluatorState();
        setRangePreview(0);
        setConfigurationMode(false);
        block.stampSizeAndVersion();
        setProcessSharedBlock(block);
    }
    void TearDown() override {
        setProcessSharedBlock(SharedBlock());
        setRangePreview(0);
        setConfigurationMode(false);
        resetEvaluatorState();
    }
    void companion(bool running, bool modulesEnabled = true) {
        block.setCompanionRunning(running ? 1 : 0);
        block.setModulesSoundEnabled(modulesEnabled ? 1 : 0);
    }

    std::array<uint8_t, kSharedBlockSize> memory{};
    SharedBlock block{std::span<uint8_t, kSharedBlockSize>(memory)};
};

} // namespace lumio
