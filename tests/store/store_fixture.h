#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/memory_settings_store.h"
#include "tests/store/temp_folder.h"

namespace lumio {

// Every test of the store runs on an in-memory settings tree and a private
// XDG data folder, so nothing of the user's own settings is touched.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        useSettingsStore(&store);
        const char* old = std::getenv("XDG_DATA_HOME");
        hadData_ = old != nullptr;
        if (old) oldData_ = old;
        setenv("XDG_DATA_HOME", tmp.path("data").c_str(), 1);
    }
    void TearDown() override {
        useSettingsStore(nullptr);
        if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }

    MemorySettingsStore store;
    TempFolder tmp;

private:
    bool hadData_ = false;
    std::string oldData_;
};

} // namespace lumio
