// The Sequencer panel (DLGSEQUENCER) over config::SequencerPanel: the list of
// displays that may be played, the list view of those to play, their buttons
// and a quick preview of the display last chosen.
#include "apps/lumio-scr/pages/panel_views.h"
#include "apps/lumio-scr/pages/sheet_host.h"
#include "config/sequencer_panel.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

constexpr UINT_PTR kQuickPreviewTimer = 1;

// Passes clicks to the model and redraws from it. There are two depths of redraw: showState
// rebuilds the list view and ends in showChosen, which alone updates the name and the buttons.
class SequencerView final : public PanelView {
public:
    // The timer is declared before the model that receives it, so it is made first and destroyed
    // last; keep the members in that order.
    SequencerView(PanelHost& host, HWND panel)
        : host_(host), panel_(panel), list_(GetDlgItem(panel, IDC_SEQ_SELECTED)), quickTimer_(panel, kQuickPreviewTimer),
          model_(host.model().session(), host.model().updateTimer(), quickTimer_,
                 placeOf(GetDlgItem(panel, IDC_PREVIEW_FRAME))) {}

    void init() override {
        HWND available = GetDlgItem(panel_, IDC_SEQ_AVAILABLE);
        for (const std::string& name : model_.available())
            SendMessageA(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        RECT r{};
        GetClientRect(list_, &r);
        ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
        // The name column takes what the fixed ones leave: in a client width of 200 it gets 130,
        // and with 34 and 32 the columns fill 196 pixels.
        addColumn(0, "Display Name", r.right - 70);
        addColumn(1, "Sec", 34);
        addColumn(2, "Clr", 32);
        setText(panel_, IDC_SEQ_SECONDS, model_.secondsText());
        showState();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_TIMER:
            if (wp == kQuickPreviewTimer) model_.quickPreviewTimer();
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lp);
            // Rebuilding the list raises this same notification; updating_ keeps those from being
            // taken as the user's choice.
            if (header->idFrom != IDC_SEQ_SELECTED || header->code != LVN_ITEMCHANGED || updating_) return FALSE;
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
            // Passes just the step from unselected to selected. Moving from row 2 to row 4
            // notifies for both: row 2 lost the state and is skipped, row 4 gained it and is
            // chosen.
            if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return FALSE;
            model_.selectRow(static_cast<std::size_t>(change->iItem));
            // Clears the other list's selection, so one list at a time shows a choice. A selection
            // set by message sends no LBN_SELCHANGE, so this does not come back as a command.
            SendDlgItemMessageA(panel_, IDC_SEQ_AVAILABLE, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            // The full showState would delete the list's items in the middle of the list's own
            // notification.
            showChosen();
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(lp) != GetDlgItem(panel_, IDC_PREVIEW_FRAME)) return FALSE;
            // Colour messages return their brush directly, not through the message result. While
            // the preview runs, the null brush keeps the frame from painting over it; otherwise
            // the frame is black. Stock brushes need no deleting.
            return reinterpret_cast<INT_PTR>(
                GetStockObject(host_.model().session().quickPreview().running() ? NULL_BRUSH : BLACK_BRUSH));
        case kPanelActivate:
            if (wp) {
                model_.activated();
                showState();
            } else {
                model_.deactivated();
            }
            return TRUE;
        case WM_DESTROY:
            return FALSE;
        default:
            return FALSE;
        }
    }

private:
    void addColumn(int index, const char* title, int width) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        // The structure also serves for reading text back, hence its non-const pointer; inserting
        // just reads it.
        column.pszText = const_cast<char*>(title);
        column.cx = width;
        ListView_InsertColumn(list_, index, &column);
    }

    // Commands that break rebuild the display and tell the page; those that return do neither.
    void command(int id, int code) {
        switch (id) {
        case IDC_SEQ_AVAILABLE: {
            const LRESULT at = SendDlgItemMessageA(panel_, IDC_SEQ_AVAILABLE, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL answers a negative number when nothing is selected. Otherwise the index
            // goes to the model as it is, so the list box has to keep the model's order.
            if (at < 0) return;
            if (code == LBN_SELCHANGE) model_.selectAvailable(static_cast<std::size_t>(at));
            else if (code == LBN_DBLCLK) model_.addAvailable(static_cast<std::size_t>(at));
            else return;
            break;
        }
        case IDC_SEQ_SECONDS:
            if (code != EN_CHANGE) return;
            model_.setSecondsText(windowText(GetDlgItem(panel_, IDC_SEQ_SECONDS)));
            // Returning here matters: showState moves the focus to the list when a row is
            // selected, which would take it from the box during typing.
            return;
        case IDC_CLEAR_FIRST: model_.setClearFirst(checked(panel_, IDC_CLEAR_FIRST)); return;
        case IDC_SEQ_ORDERED: model_.setPlayInOrder(checked(panel_, IDC_SEQ_ORDERED)); break;
        case IDC_QUICK_PREVIEW:
            model_.toggleQuickPreview();
            // Erasing makes the frame ask for its brush again, which depends on whether the
            // preview runs.
            InvalidateRect(GetDlgItem(panel_, IDC_PREVIEW_FRAME), nullptr, TRUE);
            break;
        case IDC_SEQ_ADD: model_.add(); break;
        case IDC_SEQ_REMOVE: model_.remove(); break;
        case IDC_SEQ_ADD_ALL: model_.addAll(); break;
        case IDC_SEQ_REMOVE_ALL: model_.removeAll(); break;
        case IDC_SEQ_UP: model_.moveUp(); break;
        case IDC_SEQ_DOWN: model_.moveDown(); break;
        case IDC_TEST_SETTINGS: model_.test(); break;
        case IDC_HELP_BUTTON: model_.help(); return;
        default: return;
        }
        showState();
        host_.panelChanged();
    }

    void showChosen() {
        setText(panel_, IDC_SEQ_NAME, model_.chosenName());
        EnableWindow(GetDlgItem(panel_, IDC_SEQ_ADD), model_.addEnabled());
        for (int id : {IDC_SEQ_REMOVE, IDC_SEQ_UP, IDC_SEQ_DOWN})
            EnableWindow(GetDlgItem(panel_, id), model_.rowButtonsEnabled());
    }

    void showState() {
        updating_ = true;
        ListView_DeleteAllItems(list_);
        const auto& rows = model_.rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<char*>(rows[i].name.c_str());
            const int at = ListView_InsertItem(list_, &item);
            ListView_SetItemText(list_, at, 1, const_cast<char*>(rows[i].seconds.c_str()));
            // A named string gives the call a writable buffer that lasts until it returns.
            std::string clear = rows[i].clearText();
            ListView_SetItemText(list_, at, 2, clear.data());
        }
        if (const auto sel = model_.rowSelection()) {
            const int at = static_cast<int>(*sel);
            ListView_SetItemState(list_, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            // The focus follows the selection, so after a button such as Up the keyboard acts on
            // the list.
            SetFocus(list_);
        }
        // Reset after the selection is set, since that too raises LVN_ITEMCHANGED.
        updating_ = false;
        check(panel_, IDC_CLEAR_FIRST, model_.clearFirst());
        check(panel_, IDC_SEQ_ORDERED, model_.playInOrder());
        check(panel_, IDC_QUICK_PREVIEW, model_.quickPreviewOn());
        showChosen();
    }

    PanelHost& host_;
    HWND panel_;
    HWND list_;
    WindowTimer quickTimer_;
    config::SequencerPanel model_;
    bool updating_ = false;
};

} // namespace

std::unique_ptr<PanelView> makeSequencerPanel(PanelHost& host, HWND panel) {
    return std::make_unique<SequencerView>(host, panel);
}

} // namespace lumio::scr
