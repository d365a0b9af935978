// `lumio settings`: one SDL window with the pages of the Windows property
// sheet as tabs, the live preview beside them, and OK / Cancel below. The
// window only shows the page models of config/ and hands them the user's
// input; one ConfigSession is the run of the configuration, as on Windows.
#include "apps/lumio/settings/settings_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/lumio/ending.h"
#include "apps/lumio/exit_codes.h"
#include "apps/lumio/help.h"
#include "apps/lumio/host/sdl_beep.h"
#include "apps/lumio/settings/page_views.h"
#include "apps/lumio/settings/preview_pane.h"
#include "apps/lumio/settings/settings_host.h"
#include "apps/lumio/settings/ui.h"
#include "apps/lumio/video_start.h"
#include "config/session.h"
#include "platform/files.h"
#include "runtime/services.h"
#include "store/display.h"
#include "store/options.h"

namespace lumio::app {

namespace {

// Sizes at 100 %.
constexpr int kWindowWidth = 1120, kWindowHeight = 660;
constexpr int kPaneWidth = 320, kPaneHeight = 240;
constexpr float kFontSize = 15;
// A frame at least this often while a preview draws; otherwise the window
// waits for input or its next timer.
constexpr uint32_t kPreviewFrameMs = 16, kIdleWaitMs = 250;
constexpr uint32_t kNoticeMs = 8000;

// The scale the user asked for, else what the desktop says.
float chooseScale(const char* given) {
    auto fit = [](double f) { return static_cast<float>(std::round(f * 4) / 4); };
    if (given) return fit(std::strtod(given, nullptr));
    if (const char* gdk = std::getenv("GDK_SCALE"); gdk && std::atoi(gdk) >= 1) return fit(std::atoi(gdk));
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        const float f = fit(ddpi / 96.0);
        return f >= 1 ? f : 1;
    }
    return 1;
}

bool validScale(float s) { return s >= 1 && s <= 4; }

const char* fontFile() {
    if (const char* f = std::getenv("LUMIO_FONT_FILE"); f && fileExists(f)) return f;
    for (const char* path : {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"})
        if (fileExists(path)) return path;
    return nullptr;
}

class SettingsWindow {
public:
    SettingsWindow(SDL_Window* window, SDL_Renderer* renderer, SharedBlock block)
        : window_(window), renderer_(renderer),
          host_([this](std::string_view text, std::string_view caption, bool yesNo) { return ask(text, caption, yesNo); },
                [this](std::string text) { notice(std::move(text)); }),
          session_(host_, block, currentDisplay(), options_), pane_(renderer, block, session_.interactivePreview()) {}

    ~SettingsWindow() {
        views_.clear();
        session_.interactivePreview().attach(nullptr, nullptr);
    }

    bool begin() {
        if (!session_.begin()) return false;
        SDL_SetWindowTitle(window_, session_.caption().c_str());
        host_.setPane(&pane_);
        pane_.resize(static_cast<int>(ui::px(kPaneWidth)), static_cast<int>(ui::px(kPaneHeight)));
        session_.interactivePreview().attach(&pane_, &restartTimer_);
        views_.push_back(makeChooseDisplayView(session_));
        views_.push_back(makeEditDisplaysView(session_));
        views_.push_back(makeAuxiliaryView(session_));
        views_.push_back(makeSoundView(session_));
        views_[0]->enter();
        // The preview follows the edited display from the start.
        session_.interactivePreview().open();
        if (const char* path = std::getenv("LUMIO_SETTINGS_LAYOUT"); path && *path) layoutPath_ = path;
        return true;
    }

    // Until OK, Cancel, the close box or a signal; answers whether it was OK.
    bool loop() {
        while (!closed_) {
            if (endRequested()) break;
            waitAndHandleEvents();
            serveTimers();
            frame([this] { drawSheet(); });
        }
        return accepted_;
    }

    void end() {
        // The pages go first (Edit Displays closes the preview), then the run.
        views_.clear();
        session_.end(accepted_);
    }

private:
    // ---- events, timers, frames
    // Dear ImGui reads keys and buttons once a frame: a press and its
    // release in one frame (a touchpad's tap, a quick key) would be lost, so
    // a release that follows a press of the same frame waits for the next.
    void waitAndHandleEvents() {
        uint32_t wait = pane_.saverRunning() ? kPreviewFrameMs : kIdleWaitMs;
        if (nextTimerMs_ > 0 && nextTimerMs_ < wait) wait = nextTimerMs_;
        bool pressed = false;
        if (heldRelease_) {
            handle(*heldRelease_);
            heldRelease_.reset();
            return;
        }
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(wait))) return;
        do {
            const bool release = e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP;
            if (release && pressed) {
                heldRelease_ = e;
                return;
            }
            pressed = pressed || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN;
            handle(e);
        } while (SDL_PollEvent(&e));
    }

    void handle(const SDL_Event& e) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) {
            closeRequested_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            // A full-screen test ends when the user comes back.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !asking_ && !views_.empty())
                views_[page_]->activated();
        }
    }

    void serveTimers() {
        uint32_t next = 0;
        serveTimer(restartTimer_, next, [&] { session_.interactivePreview().restartTimerFired(); });
        for (auto& view : views_) {
            const uint32_t left = view->serveTimers();
            if (left > 0 && (next == 0 || left < next)) next = left;
        }
        nextTimerMs_ = next;
    }

    template <class Draw>
    void frame(Draw&& draw) {
        pane_.upload();
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImGuiViewport* view = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(view->Pos);
        ImGui::SetNextWindowSize(view->Size);
        ImGui::Begin("##sheet", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        draw();
        ImGui::End();
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer_);
        writeLayout();
        ui::runLater();
    }

    // The tests find the controls by name in this file.
    void writeLayout() {
        std::string text = ui::takeLayout();
        if (layoutPath_.empty() || text == writtenLayout_) return;
        if (writeFileAtomic(layoutPath_, text)) writtenLayout_ = std::move(text);
    }

    // ---- the sheet
    void drawSheet() {
        const ImGuiIO& io = ImGui::GetIO();
        // Ctrl+PageDown / Ctrl+PageUp turn the pages, as in a property sheet.
        int wanted = -1;
        if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_PageDown)))
            wanted = static_cast<int>((page_ + 1) % views_.size());
        if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_PageUp)))
            wanted = static_cast<int>((page_ + views_.size() - 1) % views_.size());
        if (wantedAfterRefusal_ >= 0) wanted = std::exchange(wantedAfterRefusal_, -1);
        if (clickedPage_ >= 0) wanted = std::exchange(clickedPage_, -1);

        const float paneColumn = ui::px(kPaneWidth) + ImGui::GetStyle().ItemSpacing.x * 3;
        const float footer = ImGui::GetFrameHeightWithSpacing() * 2;
        ImGui::BeginChild("##pages", ImVec2(ImGui::GetContentRegionAvail().x - paneColumn, -footer));
        if (ImGui::BeginTabBar("##tabs")) {
            for (std::size_t i = 0; i < views_.size(); ++i) {
                const ImGuiTabItemFlags flags =
                    wanted == static_cast<int>(i) ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
                const bool shown = ImGui::BeginTabItem(views_[i]->title(), nullptr, flags);
                ui::record(std::string("page:") + views_[i]->title());
                // A tab clicked while a control of the page below held the
                // focus is not always taken by the tab bar: it is selected
                // in the next frame.
                if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && i != page_)
                    clickedPage_ = static_cast<int>(i);
                if (!shown) continue;
                if (i != page_) turnTo(i);
                // The keyboard works in the page shown: Tab reaches its
                // sliders and boxes, the arrows its controls (Escape leaves
                // it for the tabs and OK / Cancel).
                if (std::exchange(focusPage_, false)) ImGui::SetNextWindowFocus();
                ImGui::BeginChild("##page");
                views_[i]->draw();
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::EndChild();
        ImGui::SameLine();
        drawPreview();
        drawFooter();
    }

    void turnTo(std::size_t page) {
        views_[page_]->leave();
        page_ = page;
        views_[page_]->enter();
        focusPage_ = true;
    }

    void drawPreview() {
        ImGui::BeginGroup();
        ui::heading("Preview Window");
        const ImVec2 size(static_cast<float>(pane_.width()), static_cast<float>(pane_.height()));
        const bool live = session_.interactivePreview().isOpen() && pane_.texture();
        if (live) {
            ImGui::Image(pane_.texture(), size);
        } else {
            // Black, as the frame of a preview that is not running.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(0, 0, 0, 255));
            ImGui::Dummy(size);
        }
        ui::record("preview");
        const std::string_view name = session_.editedName();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + size.x);
        ImGui::Text("%.*s%s", static_cast<int>(name.size()), name.data(), session_.displayChanged() ? " (changed)" : "");
        ImGui::PopTextWrapPos();
        ui::record("edited display");
        if (!session_.interactivePreview().isOpen()) ImGui::TextDisabled("The preview is closed (\"Interactive...\").");
        ImGui::EndGroup();
    }

    void drawFooter() {
        ImGui::Separator();
        if (!notice_.empty() && SDL_GetTicks() - noticeAt_ < kNoticeMs) {
            ImGui::TextUnformatted(notice_.c_str());
            ImGui::SameLine();
        }
        const ImGuiStyle& style = ImGui::GetStyle();
        const float buttons = ImGui::CalcTextSize("OK").x + ImGui::CalcTextSize("Cancel").x +
                              style.FramePadding.x * 4 + style.ItemSpacing.x + ui::px(60);
        ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - buttons);
        if (ui::button("OK")) ui::later([this] { ok(); });
        ImGui::SameLine();
        if (ui::button("Cancel") || closeRequested_) cancel();
        closeRequested_ = false;
    }

    void ok() {
        // An Edit Displays page with unsaved edits may keep the window open.
        for (std::size_t i = 0; i < views_.size(); ++i) {
            if (!views_[i]->mayApply()) {
                if (i != page_) wantedAfterRefusal_ = static_cast<int>(i);
                return;
            }
        }
        for (auto& view : views_) view->apply();
        accepted_ = true;
        closed_ = true;
    }

    void cancel() {
        views_[page_]->leave();
        accepted_ = false;
        closed_ = true;
    }

    // ---- questions and notices
    // A question in the window itself (the pages wait for the answer): "Yes"
    // (Enter, Y) or "No" (Escape, N, the close box); a message has "OK"
    // (Enter, Escape, the close box) alone.
    bool ask(std::string_view text, std::string_view caption, bool yesNo) {
        // The page that asks is in the middle of a command: no other page
        // event reaches the pages until the answer.
        const bool outer = std::exchange(asking_, true);
        int answer = -1;
        bool first = true;
        while (answer < 0) {
            if (endRequested()) break;
            waitAndHandleEvents();
            if (std::exchange(closeRequested_, false)) answer = 0;
            frame([&] {
                const ImGuiViewport* view = ImGui::GetMainViewport();
                ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x / 2, view->Pos.y + view->Size.y / 3),
                                        ImGuiCond_Always, ImVec2(0.5f, 0.5f));
                ImGui::SetNextWindowSize(ImVec2(ui::px(460), 0));
                const std::string title = std::string(caption) + "##question";
                ImGui::Begin(title.c_str(), nullptr,
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoSavedSettings);
                ImGui::SetWindowFocus();
                ui::statusText(text);
                ui::record(std::string("question:") + std::string(caption));
                ImGui::Spacing();
                if (first) ImGui::SetKeyboardFocusHere();
                if (!yesNo) {
                    if (ui::button("OK") || ImGui::IsKeyPressed(SDL_SCANCODE_RETURN) ||
                        ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE))
                        answer = 1;
                } else {
                    if (ui::button("Yes")) answer = 1;
                    ImGui::SameLine();
                    if (ui::button("No")) answer = 0;
                    if (ImGui::IsKeyPressed(SDL_SCANCODE_Y) || ImGui::IsKeyPressed(SDL_SCANCODE_RETURN)) answer = 1;
                    if (ImGui::IsKeyPressed(SDL_SCANCODE_N) || ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE)) answer = 0;
                }
                ImGui::End();
                first = false;
            });
        }
        asking_ = outer;
        return answer == 1;
    }

    void notice(std::string text) {
        notice_ = std::move(text);
        noticeAt_ = SDL_GetTicks();
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Options options_; // the pages' copy; the preview's run reads the stored ones
    SettingsHost host_;
    config::ConfigSession session_;
    PreviewPane pane_;
    FrameTimer restartTimer_;
    std::vector<std::unique_ptr<PageView>> views_;
    std::size_t page_ = 0;
    int wantedAfterRefusal_ = -1, clickedPage_ = -1;
    uint32_t nextTimerMs_ = 0;
    bool closeRequested_ = false, closed_ = false, accepted_ = false;
    std::string notice_;
    uint32_t noticeAt_ = 0;
    std::string layoutPath_, writtenLayout_;
    std::optional<SDL_Event> heldRelease_;
    bool asking_ = false;
    bool focusPage_ = true; // the first page has it from the start
};

// Dear ImGui over an SDL window and its renderer, for as long as this lives.
struct ImGuiOnSdl {
    ImGuiOnSdl(SDL_Window* window, SDL_Renderer* renderer, float scale) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // nothing of the window is kept beside the settings
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        ImGui::StyleColorsLight();
        ImGuiStyle& style = ImGui::GetStyle();
        style.FrameBorderSize = 1;
        style.ScaleAllSizes(scale);
        if (const char* face = fontFile()) {
            io.Fonts->AddFontFromFileTTF(face, kFontSize * scale);
        } else {
            ImFontConfig config;
            config.SizePixels = 13 * scale;
            io.Fonts->AddFontDefault(&config);
        }
        ImGui_ImplSDL2_InitForSDLRenderer(window);
        ImGui_ImplSDLRenderer_Init(renderer);
    }
    ~ImGuiOnSdl() {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiOnSdl(const ImGuiOnSdl&) = delete;
    ImGuiOnSdl& operator=(const ImGuiOnSdl&) = delete;
};

} // namespace

int runSettings(int argc, char** argv) {
    const Ending ending;
    const char* scaleText = nullptr;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scaleText = argv[++i];
        } else if (arg.starts_with("--scale=")) {
            scaleText = argv[i] + std::strlen("--scale=");
        } else {
            std::fprintf(stderr, "lumio: settings: unknown argument %s\n", argv[i]);
            printHelp(HelpTopic::Settings, stderr);
            return kExitUsage;
        }
    }
    if (scaleText && !validScale(chooseScale(scaleText))) {
        std::fprintf(stderr, "lumio: settings: the scale \"%s\" is not between 1 and 4\n", scaleText);
        return kExitUsage;
    }

    SdlVideo video(true);
    if (!video.ok) return kExitNoVideo;
    // The configuration works against the block the savers share.
    SharedBlockPtr mapping = openSharedBlockOrSay();
    if (!mapping) return kExitNoBlock;

    const float scale = std::min(4.0f, std::max(1.0f, chooseScale(scaleText)));
    ui::setScale(scale);
    // A window of controls: SDL's own software renderer is enough, also on
    // an X server without direct rendering. SDL_RENDER_DRIVER chooses another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // Its pixels go to the window as the saver's do (MIT-SHM), not through
    // an OpenGL texture SDL would otherwise put under the window surface.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Window* window = SDL_CreateWindow(std::string(config::kProductName).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, static_cast<int>(kWindowWidth * scale),
                                          static_cast<int>(kWindowHeight * scale), SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "lumio: settings: cannot open the window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        return kExitNoVideo;
    }
    SdlBeep beep;
    useBeep(&beep);
    int code = 0;
    {
        const ImGuiOnSdl imgui(window, renderer, scale);
        SettingsWindow settings(window, renderer, sharedBlockView(*mapping));
        if (!settings.begin()) {
            std::fprintf(stderr, "lumio: settings: the configuration cannot start without the shared block\n");
            code = kExitNoBlock;
        } else {
            settings.loop();
            settings.end();
        }
    }
    useBeep(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return code;
}

} // namespace lumio::app
