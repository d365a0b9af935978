#pragma once
// Small pieces the page views share: the window's scale, the record of where
// each named control was drawn (for the tests that drive the window with the
// mouse, LUMIO_SETTINGS_LAYOUT), and the rows the pages are made of.
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/display_list.h"
#include "config/option_sliders.h"
#include "store/options.h"

namespace lumio::app::ui {

// The window's scale (1 at 100 %, 2 at 200 %): every size below is in
// units of 100 %.
void setScale(float scale);
float scale();
inline float px(float units) { return units * scale(); }

// A command that may ask the user something runs after the frame being
// drawn (a question is a frame loop of its own).
void later(std::function<void()> command);
// The window's loop, between frames.
void runLater();

// The last item drawn, under this name, in this frame's layout.
void record(std::string_view name);
// This frame's layout as text lines "NAME<TAB>x<TAB>y<TAB>w<TAB>h" (window
// pixels), cleared for the next frame.
std::string takeLayout();

// A push button, recorded under its text; true when pressed.
bool button(const char* text, bool enabled = true);
// A check box over a flag; true when the user changed it.
bool checkBox(const char* text, bool& on);
// A check box over an option (0/1); true when the user changed it.
bool checkBox(const char* text, int32_t& option);
// A group's heading.
void heading(const char* text);
// Text that wraps at the column's edge (a read-only status box).
void statusText(std::string_view text);

// The list of saved displays as every page shows it, its selection in view;
// each name recorded as "display:NAME". Answers the name the user chose in
// it this frame (empty: none).
std::string displayListBox(const char* id, const config::DisplayList& list, float widthUnits, float heightUnits);

// One row of an options page: the label at the left, the slider, the number
// box beside it (or the words at the slider's ends). Answers whether the
// user moved it; `value` then holds the new position.
struct SliderWords {
    const char* left = nullptr;
    const char* right = nullptr;
};
bool optionSliderRow(const char* label, const config::OptionSlider& slider, int32_t& value, SliderWords words = {});

} // namespace lumio::app::ui
