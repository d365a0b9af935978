// The Standard palette panel (DLGPALETTE) over config::StandardPalettePanel:
// the ten parameter rows of the channel being edited, its colour effect and
// the channel buttons. CTRL held sends a change to all three channels.
#include <array>

#include "apps/lumio-scr/pages/panel_views.h"
#include "config/standard_palette_panel.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// Row p starts at y = 9 + 15 * p, so row 3 sits at 54.
constexpr int kRowX = 109, kRowY = 9, kRowStep = 15;
// The effect buttons in effect order (Ramp, Fade, Smooth, Coarse, Blackout, Random, Custom).
constexpr std::array<int, 7> kEffectButtons = {IDC_EFFECT_RAMP,     IDC_EFFECT_FADE,   IDC_EFFECT_SMOOTH,
                                               IDC_EFFECT_COARSE,   IDC_EFFECT_BLACKOUT, IDC_EFFECT_RANDOM,
                                               IDC_EFFECT_CUSTOM};
// A button's place in this array is the channel number given to the model, so the order must not
// change; "all" is number 3.
constexpr std::array<int, 4> kChannelButtons = {IDC_CHANNEL_RED, IDC_CHANNEL_GREEN, IDC_CHANNEL_BLUE, IDC_CHANNEL_ALL};

// The high bit marks a held key and makes the value negative. The state is that of the message
// being handled, not of this instant.
bool ctrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// Turns the panel's messages into model calls, then writes the model's values back to the
// controls. Changes to values, sources or effects also end in host_.panelChanged(); switching the
// channel refills the panel without it.
class StandardPaletteView final : public PanelView {
public:
    // The model starts on the channel the host's model names, and works with that model's session
    // and update timer.
    StandardPaletteView(PanelHost& host, HWND panel)
        : host_(host), panel_(panel),
          model_(host.model().session(), host.model().updateTimer(), host.model().paletteChannel()) {}

    void init() override {
        // The rows must exist before showChannel fills them at the end of init.
        for (int p = 0; p < kPaletteParameters; ++p)
            createRow(panel_, p, kRowX, kRowY + kRowStep * p, kPaletteRow, model_.label(p), model_.modulatable(p));
        for (std::size_t c = 0; c < kChannelButtons.size(); ++c)
            check(panel_, kChannelButtons[c], static_cast<int>(c) == model_.channel());
        showChannel();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_HSCROLL: {
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
            // editOfSlider answers 0 for a slider that has no box to keep in step.
            if (const int edit = editOfSlider(id)) setText(panel_, edit, std::to_string(sliderPosition(panel_, id)));
            // The model takes the positions of all rows at once, so the whole set is read although
            // one slider moved.
            std::array<config::SliderPositions, kPaletteParameters> all{};
            for (int p = 0; p < kPaletteParameters; ++p) all[static_cast<std::size_t>(p)] = rowSliders(panel_, p);
            model_.slidersMoved(all, ctrlHeld());
            host_.panelChanged();
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lp);
            const RowControl c = rowControl(static_cast<int>(header->idFrom));
            if (header->code != UDN_DELTAPOS || c.part != RowPart::SenseSpin) return FALSE;
            // The model applies the step, and the box is then written from the model, so it shows
            // the value that was really kept.
            model_.senseDelta(c.slot, reinterpret_cast<const NMUPDOWN*>(lp)->iDelta, ctrlHeld());
            setText(panel_, IDC_ROW_SENSE_EDIT + c.slot, std::to_string(model_.control(c.slot).sense));
            host_.panelChanged();
            // TRUE tells the up-down control not to change its own position, since the new value
            // was already set here.
            return answer(panel_, TRUE);
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            const uint32_t rgb = model_.textColour();
            // The model's colour has red in the high byte while Windows wants it in the low one:
            // 0xFF8000 is taken apart into RGB(255, 128, 0).
            SetTextColor(reinterpret_cast<HDC>(wp), RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
            // Windows paints the control's background with the returned brush. It is a stock
            // object, so nobody has to free it.
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        }
        default:
            return FALSE;
        }
    }

private:
    // Tries the channel buttons, then the effect buttons, then the parameter rows, and last the
    // single buttons; the first match ends the search.
    void command(int id, int code) {
        for (std::size_t c = 0; c < kChannelButtons.size(); ++c)
            if (id == kChannelButtons[c] && code == BN_CLICKED) {
                model_.selectChannel(static_cast<int>(c));
                showChannel();
                return;
            }
        for (std::size_t e = 0; e < kEffectButtons.size(); ++e)
            if (id == kEffectButtons[e] && code == BN_CLICKED && checked(panel_, id)) {
                model_.setEffect(static_cast<int32_t>(e), ctrlHeld());
                host_.panelChanged();
                return;
            }
        // The callbacks update the model and the row concerned; the host is told once afterwards,
        // when rowCommand answers true.
        const bool row = rowCommand(
            panel_, id, code,
            [&](int p, int32_t source) {
                model_.setSource(p, source, ctrlHeld());
                // Which controls a row shows is asked again, because it can depend on the source
                // just chosen.
                showRow(panel_, p, model_.rowShows(p), true);
            },
            [&](int p, config::RowField field, const std::string& text) {
                model_.readBox(p, field, text);
                // Writes the row back from the model, so the boxes show what it made of the typed
                // text.
                showValues(p);
            });
        if (row) {
            host_.panelChanged();
            return;
        }
        switch (id) {
        case IDC_RESET:
            model_.reset();
            showChannel();
            host_.panelChanged();
            break;
        case IDC_TEST_SETTINGS: model_.test(); break;
        case IDC_HELP_BUTTON: model_.help(); break;
        default: break;
        }
    }

    void showValues(int p) {
        const PaletteControl& k = model_.control(p);
        setRow(panel_, p, {model_.absMin(p), model_.absMax(p), k.value, k.rangeLo, k.rangeHi, k.sense, k.source});
    }

    // Refills the whole panel from the model; used at the start, after a channel switch and after
    // a reset.
    void showChannel() {
        for (int p = 0; p < kPaletteParameters; ++p) {
            showValues(p);
            showRow(panel_, p, model_.rowShows(p), true);
        }
        // An effect number outside 0 to 6 leaves all seven buttons unmarked.
        for (std::size_t e = 0; e < kEffectButtons.size(); ++e)
            check(panel_, kEffectButtons[e], static_cast<int32_t>(e) == model_.effect());
        InvalidateRect(panel_, nullptr, TRUE); // the boxes take the channel's colour
    }

    // Held by reference, so the host must outlive the panel.
    PanelHost& host_;
    HWND panel_;
    config::StandardPalettePanel model_;
};

} // namespace

std::unique_ptr<PanelView> makeStandardPalettePanel(PanelHost& host, HWND panel) {
    return std::make_unique<StandardPaletteView>(host, panel);
}

} // namespace lumio::scr
