#pragma once
// The configuration model under test: a recording host (questions answered
// from a queue, every process start, pause, beep and help request logged with
// what "Active" and the shared block said at that moment), timers that only
// remember being armed, and a session begun on an in-memory settings tree, a
// private data folder and a block of plain memory.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/session.h"
#include "framework/controls.h"
#include "store/settings.h"
#include "tests/store/store_fixture.h"

namespace lumio::config {

class FakeTimer final : public ViewTimer {
public:
    void start(uint32_t ms) override {
        armed = ms;
        ++starts;
    }
    void stop() override { armed.reset(); }
    std::optional<uint32_t> armed;
    int starts = 0;
};

class FakeHost final : public ConfigHost {
public:
    struct Process {
        bool closesInTime = true;
        bool ended = false;
    };

    std::vector<std::string> log;
    std::deque<bool> answers; // Yes/No, in order; an empty queue answers Yes
    std::vector<std::shared_ptr<Process>> processes;
    std::vector<std::string> messages; // the texts of showMessage
    SharedBlock block;        // noted in the log of each pause
    bool startsFail = false;

    bool askYesNo(std::string_view, std::string_view caption, QuestionIcon) override {
        log.push_back("ask " + std::string(caption));
        if (answers.empty()) return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void beep() override { log.push_back("beep"); }
    void showMessage(std::string_view text, std::string_view caption) override {
        log.push_back("message " + std::string(caption));
        messages.emplace_back(text);
    }
    void sleep(uint32_t ms) override {
        log.push_back("sleep " + std::to_string(ms) +
                      (block.valid() ? " request=" + std::to_string(block.reloadPreviewRequest()) : ""));
    }
    std::unique_ptr<SaverProcess> startPreview(PreviewPlace place) override {
        return start("preview " + std::to_string(place));
    }
    std::unique_ptr<SaverProcess> startFullScreen() override { return start("full screen"); }
    void openHelp(std::string_view topic) override { log.push_back("help " + std::string(topic)); }
    bool runCommand(const std::string& command) override {
        log.push_back("run " + command);
        return true;
    }

    bool logged(std::string_view line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }

private:
    class FakeProcess final : public SaverProcess {
    public:
        FakeProcess(FakeHost& host, std::shared_ptr<Process> state) : host_(host), state_(std::move(state)) {}
        void waitUntilIdle(uint32_t ms) override { host_.log.push_back("idle " + std::to_string(ms)); }
        bool close(uint32_t) override {
            host_.log.push_back("close");
            if (state_->closesInTime) state_->ended = true;
            return state_->ended;
        }
        void terminate() override {
            host_.log.push_back("terminate");
            state_->ended = true;
        }
        bool ended() override { return state_->ended; }

    private:
        FakeHost& host_;
        std::shared_ptr<Process> state_;
    };

    std::unique_ptr<SaverProcess> start(std::string what) {
        log.push_back(what + " active=" + GetSaverString(kActiveValue).value_or("(none)"));
        if (startsFail) return nullptr;
        processes.push_back(std::make_shared<Process>());
        return std::make_unique<FakeProcess>(*this, processes.back());
    }
};

class ConfigTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        saverOptions() = Options{};
        block.zeroFill();
        block.stampSizeAndVersion();
        host.block = block;
        session = std::make_unique<ConfigSession>(host, block, display);
        ASSERT_TRUE(session->begin());
    }
    void TearDown() override {
        session.reset();
        StoreTest::TearDown();
    }

    static std::string active() { return GetSaverString(kActiveValue).value_or("(none)"); }
    // Saves a display of one module of that kind under the name (making it "Active").
    static void saveDisplayOf(int32_t kind, const std::string& name) {
        Display d;
        addModule(d.modules, kind);
        ASSERT_TRUE(SaveDisplay(name, d));
    }

    std::array<uint8_t, kSharedBlockSize> memory{};
    SharedBlock block{memory};
    FakeHost host;
    Display display;
    std::unique_ptr<ConfigSession> session;
    FakeTimer quickTimer, updateTimer;
};

} // namespace lumio::config
