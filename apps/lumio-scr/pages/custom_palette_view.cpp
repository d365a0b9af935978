// The Custom palette editor (DLGCUSTOMPALETTE) over config::CustomPalettePanel:
// the owner-drawn grid of the 236 colours with its mouse selection, the
// operation buttons, the masks, the colour sliders and palette files. The
// grid shows each entry in its colour (the screen mixes them; a display of
// 256 colours shows the nearest).
#include <array>

#include "apps/lumio-scr/pages/file_dialogs.h"
#include "apps/lumio-scr/pages/panel_views.h"
#include "config/custom_palette_panel.h"
#include "resources/resource_ids.h"
#include "store/display.h"

namespace lumio::scr {

namespace {

using config::PaletteOperation;

// Looked up by command(); an operation button without a row here would do nothing when clicked.
constexpr std::array<std::pair<int, PaletteOperation>, 12> kOperations = {{
    {IDC_OP_RANDOM, PaletteOperation::Random},     {IDC_OP_GRADIENT, PaletteOperation::Gradient},
    {IDC_OP_REVERSE, PaletteOperation::Reverse},   {IDC_OP_NEGATIVE, PaletteOperation::Negative},
    {IDC_OP_SMOOTH, PaletteOperation::Smooth},     {IDC_OP_ROUGH, PaletteOperation::Rough},
    {IDC_OP_SHIFT, PaletteOperation::Shift},       {IDC_OP_UNDO, PaletteOperation::Undo},
    {IDC_OP_STENCIL, PaletteOperation::Stencil},   {IDC_OP_UNSTENCIL, PaletteOperation::Unstencil},
    {IDC_OP_COPY, PaletteOperation::CopyTo},       {IDC_OP_MERGE, PaletteOperation::MergeTo},
}};
constexpr std::array<int, 3> kSliders = {IDC_SLIDER_RED, IDC_SLIDER_GREEN, IDC_SLIDER_BLUE};
// The index here and in kSliders is the channel number handed to the model: 0 red, 1 green, 2
// blue. Both arrays must keep that order.
constexpr std::array<int, 3> kMasks = {IDC_CHANNEL_RED, IDC_CHANNEL_GREEN, IDC_CHANNEL_BLUE};

// Input comes by two ways: buttons and sliders through handle(), the mouse on the grid through the
// subclass procedure gridMouse. Both change model_ and then repaint from it. The host is told by
// panelChanged() after an operation, an import, a slider move or a finished selection, but not on
// each step of a mouse drag.
class CustomPaletteView final : public PanelView {
public:
    CustomPaletteView(PanelHost& host, HWND panel)
        : host_(host), panel_(panel), grid_(GetDlgItem(panel, IDC_ENTRY_GRID)),
          model_(host.model().session(), host.model().updateTimer(), host.model().paletteEdit()) {}
    // The subclass holds a pointer to this view, so it must go before the view does, or the next
    // mouse message would reach a destroyed object. The procedure and id 0 must match those given
    // in init().
    ~CustomPaletteView() override { RemoveWindowSubclass(grid_, gridMouse, 0); }
    CustomPaletteView(const CustomPaletteView&) = delete;
    CustomPaletteView& operator=(const CustomPaletteView&) = delete;

    void init() override {
        for (int id : kSliders) {
            SendDlgItemMessageA(panel_, id, TBM_SETRANGEMIN, FALSE, 0);
            // Only the second range message redraws, once both ends are set.
            SendDlgItemMessageA(panel_, id, TBM_SETRANGEMAX, TRUE, 255);
        }
        SetWindowSubclass(grid_, gridMouse, 0, reinterpret_cast<DWORD_PTR>(this));
        showState();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_DRAWITEM:
            if (wp != IDC_ENTRY_GRID) return FALSE;
            drawGrid(reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hDC);
            return TRUE;
        case WM_HSCROLL:
            // During a drag only the grid is repainted. showState() waits for the end, because it
            // sets the slider positions and would interfere with the thumb the user is holding.
            if (LOWORD(wp) == TB_ENDTRACK) {
                model_.sliderDragEnded();
            } else {
                // All three positions are sent whichever slider moved, so the message's source
                // need not be looked up.
                model_.slidersMoved(sliderPosition(panel_, IDC_SLIDER_RED), sliderPosition(panel_, IDC_SLIDER_GREEN),
                                    sliderPosition(panel_, IDC_SLIDER_BLUE));
                InvalidateRect(grid_, nullptr, FALSE);
                host_.panelChanged();
                return TRUE;
            }
            showState();
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED) command(LOWORD(wp));
            return TRUE;
        default:
            return FALSE;
        }
    }

private:
    // Sees the grid's messages before the control does. The entry is worked out for every message,
    // but lp holds a mouse position only in the mouse cases, so entry must not be used outside
    // them.
    static LRESULT CALLBACK gridMouse(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
        auto* view = reinterpret_cast<CustomPaletteView*>(self);
        RECT r{};
        GetClientRect(w, &r);
        // With the mouse captured the position can lie left of or above the grid. The cast to
        // short keeps the sign: 0xFFFB becomes -5 and not 65531.
        const int entry = config::gridEntryAt(r.right, r.bottom, static_cast<short>(LOWORD(lp)),
                                              static_cast<short>(HIWORD(lp)));
        switch (msg) {
        case WM_LBUTTONDOWN:
            // The capture brings the moves and the release here even when the mouse leaves the
            // grid; otherwise a drag could remain open.
            SetCapture(w);
            view->model_.press(entry);
            InvalidateRect(w, nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            if (!view->model_.dragging()) break;
            view->model_.drag(entry);
            InvalidateRect(w, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP:
            // A release without a drag begun here goes on to the control itself.
            if (!view->model_.dragging()) break;
            ReleaseCapture();
            view->model_.release();
            view->showState();
            view->host_.panelChanged();
            return 0;
        // The second press of a double click is dropped, so it does not start another selection.
        case WM_LBUTTONDBLCLK:
            return 0;
        default:
            break;
        }
        return DefSubclassProc(w, msg, wp, lp);
    }

    void command(int id) {
        // Operations and masks are looked up first and return at once; the switch below gets only
        // the ids found in neither table.
        for (const auto& [button, op] : kOperations)
            if (id == button) {
                model_.apply(op);
                showState();
                host_.panelChanged();
                return;
            }
        for (std::size_t c = 0; c < kMasks.size(); ++c)
            if (id == kMasks[c]) {
                model_.toggleMask(static_cast<int>(c));
                showState();
                return;
            }
        switch (id) {
        case IDC_OP_IMPORT: {
            std::string path;
            if (chooseFile(panel_, path, config::kPalettePattern, false)) {
                // The dialog's answer is split into separate paths and only the first is imported.
                // An empty selection imports nothing.
                const std::vector<std::string> chosen = SplitFileSelection(path);
                if (!chosen.empty()) model_.importFile(chosen.front());
            }
            showState();
            host_.panelChanged();
            break;
        }
        case IDC_OP_EXPORT: {
            // Goes in as the suggested name and is used as the target only if the dialog was
            // confirmed.
            std::string path(config::kPaletteSaveName);
            if (chooseFile(panel_, path, config::kPalettePattern, true)) model_.exportFile(path);
            break;
        }
        case IDC_TEST_MODULE: model_.test(); break;
        case IDC_HELP_BUTTON: model_.help(); break;
        default: break;
        }
    }

    // The release step: buttons, masks, sliders, the grid.
    void showState() {
        EnableWindow(GetDlgItem(panel_, IDC_OP_GRADIENT), model_.gradientEnabled());
        EnableWindow(GetDlgItem(panel_, IDC_OP_REVERSE), model_.gradientEnabled());
        for (std::size_t c = 0; c < 3; ++c) {
            check(panel_, kMasks[c], model_.masked(static_cast<int>(c)));
            EnableWindow(GetDlgItem(panel_, kSliders[c]), model_.sliderEnabled(static_cast<int>(c)));
            SendDlgItemMessageA(panel_, kSliders[c], TBM_SETPOS, TRUE, model_.sliders()[c]);
        }
        // No erasing is asked for, as drawGrid fills the whole area itself; erasing first would
        // make the grid flicker.
        InvalidateRect(grid_, nullptr, FALSE);
    }

    void drawGrid(HDC dc) {
        RECT r{};
        GetClientRect(grid_, &r);
        // The grey stays visible as a gap of 2 pixels between neighbouring cells, since each frame
        // is drawn 1 pixel inside its cell.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        for (int i = 0; i < gfx::kLogicalEntries; ++i) {
            const config::GridCell c = config::gridCell(r.right, r.bottom, i);
            RECT frame{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
            // A selected entry is told by its white frame. Stock brushes are shared and need no
            // deleting, unlike the fill brush below.
            FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(model_.selected(i) ? WHITE_BRUSH : BLACK_BRUSH)));
            const gfx::PaletteEntry& e = model_.entries()[static_cast<std::size_t>(i)];
            HBRUSH fill = CreateSolidBrush(RGB(e.peRed, e.peGreen, e.peBlue));
            RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
            FillRect(dc, &inside, fill);
            // Each entry makes its own brush; without this every repaint would leave one behind
            // per entry and use up the process's GDI objects.
            DeleteObject(fill);
            if (model_.stenciled(i)) {
                // The mark is roughly the middle third. A cell from 0 to 20 has its inside from 2
                // to 18, so w is 16 / 3 = 5 and the mark runs from 7 to 13.
                const int w = (inside.right - inside.left) / 3, h = (inside.bottom - inside.top) / 3;
                RECT mark{inside.left + w, inside.top + h, inside.right - w, inside.bottom - h};
                FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            }
        }
    }

    // Held by reference, so the host must outlive the panel's view.
    PanelHost& host_;
    HWND panel_;
    HWND grid_;
    config::CustomPalettePanel model_;
};

} // namespace

std::unique_ptr<PanelView> makeCustomPalettePanel(PanelHost& host, HWND panel) {
    return std::make_unique<CustomPaletteView>(host, panel);
}

} // namespace lumio::scr
