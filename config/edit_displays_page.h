#pragma once
// The "Edit Displays" page: the second list of displays, "Clear" and the
// interactive preview. The tree of the display, its panels and the
// save, import, delete and module commands build on this.
#include <string_view>

#include "config/session.h"

namespace lumio::config {

class EditDisplaysPage {
public:
    // `updateTimer` is the page's preview-update timer (666).
    EditDisplaysPage(ConfigSession& session, ViewTimer& updateTimer) : session_(session), updateTimer_(updateTimer) {}

    void init() { session_.markDisplayChanged(session_.displayChanged(), updateTimer_); }
    void activated() { session_.activated(); }
    // PSN_APPLY: the sheet closes with OK only when unsaved edits may go.
    bool mayApply() { return session_.confirmDiscard(); }
    // The page's window is going: the interactive preview goes with it.
    void destroyed() { session_.interactivePreview().close(); }

    // A display chosen in the page's list; No to the question keeps the
    // edited one.
    void chooseDisplay(std::string_view name);
    // "Clear": the display's "ClearFirst".
    void setClearFirst(bool on);
    bool clearFirst() const { return session_.display().clearFirst != 0; }
    // "Interactive...": opens the interactive preview, or closes it.
    void toggleInteractivePreview() { session_.interactivePreview().toggle(); }
    // F10 in the tree shows the "Interactive..." button.
    void revealInteractiveButton() { interactiveShown_ = true; }
    bool interactiveButtonShown() const { return interactiveShown_; }
    bool saveEnabled() const { return session_.displayChanged(); }
    void help() { session_.openHelpTopic(help_code::editDisplays); }

private:
    ConfigSession& session_;
    ViewTimer& updateTimer_;
    bool interactiveShown_ = false;
};

} // namespace lumio::config
