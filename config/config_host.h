#pragma once
// What the configuration pages ask of the program around them: questions,
// the beep, pauses, timers, the saver processes of previews and tests, help
// and outside programs. The Windows property sheet answers with message
// boxes, window timers and processes; the tests answer with a recording fake.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumio::config {

// A one-shot timer of a view (a page's window timer): start() (re)arms it;
// the view calls the page back when it fires, and the page stops it.
class ViewTimer {
public:
    virtual ~ViewTimer() = default;
    virtual void start(uint32_t ms) = 0;
    virtual void stop() = 0;
};

// The window a preview saver fills (the quick-preview frame of a page, the
// interactive preview window), as a number; the view knows what it is.
using PreviewPlace = uint64_t;

// A saver process the configuration started: a preview or a full-screen test.
class SaverProcess {
public:
    virtual ~SaverProcess() = default;
    virtual void waitUntilIdle(uint32_t ms) = 0;
    // Asks its saver window to close and waits up to `ms` for the process to
    // end; false when it is still there.
    virtual bool close(uint32_t ms) = 0;
    virtual void terminate() = 0;
    virtual bool ended() = 0;
};

enum class QuestionIcon { Warning, Question };

class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(std::string_view text, std::string_view caption, QuestionIcon icon) = 0;
    // The "that cannot be done" beep.
    virtual void beep() = 0;
    // A message the user acknowledges (a file that could not be used).
    virtual void showMessage(std::string_view text, std::string_view caption) {
        (void)text;
        (void)caption;
    }
    virtual void sleep(uint32_t ms) = 0;
    // This program as a preview in that place ("/P" and the place), or as a
    // full-screen saver (" /S"); none when it could not be started.
    virtual std::unique_ptr<SaverProcess> startPreview(PreviewPlace place) = 0;
    virtual std::unique_ptr<SaverProcess> startFullScreen() = 0;
    // The help at a topic path ("/Lumio/..."); an empty path is its start page.
    virtual void openHelp(std::string_view topicPath) = 0;
    // An outside program's registered command (the companion, WinAMP).
    virtual bool runCommand(const std::string& command) = 0;
};

} // namespace lumio::config
