/*
 * Draws one control as a row of fixed columns and reports what the user did in that frame without
 * changing any control itself. The source decides, through config::rowShowsFor, which parts
 * appear; the caller applies the returned events and passes fresh values next frame. ImGui IDs and
 * recorded names both come from the row's name, so rows drawn together need different names.
 */
#include "apps/lumio/settings/control_row.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "apps/lumio/settings/ui.h"

namespace lumio::app {

namespace {
constexpr float kNameWidth = 120, kValueWidth = 180, kRangeWidth = 86, kSenseWidth = 62, kSourceWidth = 100;

// Writes v only on a move, so a stored value outside the limits stays as it is until the user
// touches the slider.
bool slider(const std::string& id, float width, int32_t& v, int32_t absMin, int32_t absMax) {
    ImGui::SetNextItemWidth(ui::px(width));
    int position = v;
    const bool moved = ImGui::SliderInt(("##" + id).c_str(), &position, absMin, absMax, "%d",
                                        ImGuiSliderFlags_AlwaysClamp);
    ui::record(id);
    if (moved) v = position;
    return moved;
}
} // namespace

RowEvents controlRow(std::string_view name, const RowValues& values, int32_t absMin, int32_t absMax, bool modulatable) {
    RowEvents events;
    const std::string n(name);
    ImGui::PushID(n.c_str());
    const float x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    const float w = ImGui::CalcTextSize(n.c_str()).x;
    // Right-aligns the name: at scale 1, one 50 wide starts 70 in, while one wider than the column
    // starts at x.
    ImGui::SetCursorPosX(x + std::max(0.0f, ui::px(kNameWidth) - w));
    ImGui::TextUnformatted(n.c_str());
    ImGui::SameLine(x + ui::px(kNameWidth + 8));

    const config::RowShows shows = config::rowShowsFor(values.source);
    // All three positions start from the current values, so a caller storing them whole keeps
    // those not shown.
    events.positions = {values.value, values.rangeLo, values.rangeHi};
    if (shows.value) events.slid = slider(n + ".value", kValueWidth, events.positions.value, absMin, absMax);
    if (shows.range) {
        events.slid = slider(n + ".low", kRangeWidth, events.positions.rangeLo, absMin, absMax);
        ImGui::SameLine();
        events.slid = slider(n + ".high", kRangeWidth, events.positions.rangeHi, absMin, absMax) || events.slid;
    }
    ImGui::SameLine(x + ui::px(kNameWidth + 8 + kValueWidth + 12));
    if (shows.sense) {
        if (ImGui::SmallButton("-")) events.senseDelta = -1;
        ui::record(n + ".sense-");
        ImGui::SameLine();
        ImGui::Text("%2d", values.sense);
        ImGui::SameLine();
        if (ImGui::SmallButton("+")) events.senseDelta = 1;
        ui::record(n + ".sense+");
    }
    ImGui::SameLine(x + ui::px(kNameWidth + 8 + kValueWidth + 12 + kSenseWidth));
    ImGui::SetNextItemWidth(ui::px(kSourceWidth));
    const auto choices = config::sourceChoices(modulatable);
    // Stays "?" when the source is not among the choices offered.
    std::string shown = "?";
    for (const auto& c : choices)
        if (c.code == values.source) shown = std::string(c.name);
    if (ImGui::BeginCombo("##source", shown.c_str())) {
        for (const auto& c : choices) {
            const std::string item(c.name);
            if (ImGui::Selectable(item.c_str(), c.code == values.source) && c.code != values.source) {
                events.sourceChosen = true;
                events.source = c.code;
            }
            ui::record(n + ".source:" + item);
        }
        ImGui::EndCombo();
    }
    ui::record(n + ".source");
    ImGui::PopID();
    return events;
}

} // namespace lumio::app
