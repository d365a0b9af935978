/*
 * Draws the controls the pages share and keeps two lists between frames: the layout text and the
 * postponed commands. Each control calls record() right after it is drawn, because the rectangle
 * comes from Dear ImGui's last item. Once a frame is presented, the window takes the layout text
 * and then calls runLater(). Both lists and the scale are globals without a lock, so all of this
 * belongs on the one thread that draws.
 */
#include "apps/lumio/settings/ui.h"

#include <cstdio>

namespace lumio::app::ui {

namespace {
float g_scale = 1;
std::string g_layout;
std::vector<std::function<void()>> g_later;
// Where the slider rows' parts begin, in units.
constexpr float kLabelWidth = 300, kSliderWidth = 260, kWordWidth = 44;
} // namespace

void setScale(float scale) { g_scale = scale; }
float scale() { return g_scale; }

void later(std::function<void()> command) { g_later.push_back(std::move(command)); }

// Swapping the list out first lets a command call later() without disturbing the loop; the new
// command waits for the next run. It also covers nesting: a command that asks a question draws
// frames, which call runLater() again, and the commands already taken are not run twice.
void runLater() {
    std::vector<std::function<void()>> commands;
    commands.swap(g_later);
    for (auto& c : commands) c();
}

void record(std::string_view name) {
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    char line[64];
    // A visible item from (10, 20) to (110, 44) is written as its name, then 10, 20, 100 and 24,
    // separated by tabs. Four ints of at most 11 characters fit the buffer with room to spare.
    std::snprintf(line, sizeof line, "\t%d\t%d\t%d\t%d\n", static_cast<int>(a.x), static_cast<int>(a.y),
                  static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y));
    g_layout.append(name);
    g_layout += line;
}

// Emptying the text here keeps it to one frame; the window calls this even when it writes no
// layout file, or the text would grow without end.
std::string takeLayout() {
    std::string text;
    text.swap(g_layout);
    return text;
}

bool button(const char* text, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(text);
    ImGui::EndDisabled();
    record(text);
    return pressed;
}

bool checkBox(const char* text, bool& on) {
    const bool changed = ImGui::Checkbox(text, &on);
    record(text);
    return changed;
}

bool checkBox(const char* text, int32_t& option) {
    // Any nonzero option shows as checked and is rewritten only on a click: a 2 stays 2 until
    // then, becomes 0, and 1 on the next click.
    bool on = option != 0;
    if (!checkBox(text, on)) return false;
    option = on ? 1 : 0;
    return true;
}

void heading(const char* text) {
    ImGui::Spacing();
    ImGui::TextDisabled("%s", text);
    ImGui::Separator();
}

void statusText(std::string_view text) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
}

std::string displayListBox(const char* id, const config::DisplayList& list, float widthUnits, float heightUnits) {
    std::string chosen;
    // The selection is brought into view when the list changed (on this
    // page or another) since this box showed it.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // Key and storage are taken before BeginListBox, which opens a child window with its own
    // storage and ID stack. If the box is clipped, the revision is not stored and the scroll stays
    // pending.
    const ImGuiID shownKey = ImGui::GetID(id);
    const bool scroll = storage->GetInt(shownKey, -1) != static_cast<int>(list.revision());
    if (!ImGui::BeginListBox(id, ImVec2(px(widthUnits), px(heightUnits)))) return chosen;
    for (const std::string& name : list.names()) {
        const bool selected = name == list.selected();
        if (ImGui::Selectable(name.c_str(), selected)) chosen = name;
        if (selected && scroll) ImGui::SetScrollHereY();
        record("display:" + name);
    }
    ImGui::EndListBox();
    record(id);
    storage->SetInt(shownKey, static_cast<int>(list.revision()));
    // Empty unless a name was clicked in this frame; the list is const here, so selecting the name
    // is left to the caller.
    return chosen;
}

bool optionSliderRow(const char* label, const config::OptionSlider& slider, int32_t& value, SliderWords words) {
    const float x = ImGui::GetCursorPosX(), y = ImGui::GetCursorPosY();
    // A long label wraps in its column; the slider stays on its first line.
    ImGui::AlignTextToFramePadding();
    // In units from x, the label wraps at 292, the left word starts at 300 and the slider at 344,
    // or at 300 without a left word.
    ImGui::PushTextWrapPos(x + px(kLabelWidth - 8));
    ImGui::TextUnformatted(label);
    ImGui::PopTextWrapPos();
    const float below = ImGui::GetCursorPosY();
    ImGui::SetCursorPos(ImVec2(x + px(kLabelWidth), y));
    if (words.left) {
        ImGui::TextUnformatted(words.left);
        ImGui::SameLine(x + px(kLabelWidth + kWordWidth));
    }
    ImGui::SetNextItemWidth(px(kSliderWidth));
    int position = value;
    const std::string id = std::string("##") + label;
    const bool moved = ImGui::SliderInt(id.c_str(), &position, slider.low, slider.high, "", ImGuiSliderFlags_AlwaysClamp);
    record(label);
    if (slider.hasNumber) {
        ImGui::SameLine();
        // Uses position, not value, so the number follows the drag within the same frame.
        ImGui::TextUnformatted(slider.numberText(position).c_str());
    } else if (words.right) {
        ImGui::SameLine();
        ImGui::TextUnformatted(words.right);
    }
    // A label of several lines ends lower than the slider; moving down to its end keeps the next
    // row from overlapping it.
    if (ImGui::GetCursorPosY() < below) ImGui::SetCursorPosY(below);
    if (!moved || position == value) return false;
    value = slider.clamp(position);
    return true;
}

} // namespace lumio::app::ui
