#pragma once
// The Sequencer panel of the Edit Displays page: the saved displays that may
// be played ("Available": neither sequences nor random displays, so
// sequences do not nest, nor "Preview" and the try-out), the ordered list of displays to play with a
// duration and a clear flag each ("Selected"), "Play in order", and a quick
// preview of the display last chosen in either list. The list is stored into
// the edited display's sequence after every change, before a test and when
// the panel closes; an empty list leaves the stored sequence as it was.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/session.h"

namespace lumio::config {

inline constexpr std::string_view kDefaultSequenceSeconds = "16";

class SequencerPanel {
public:
    struct Row {
        std::string name;
        std::string seconds; // as typed
        bool clear = true;
        std::string clearText() const { return clear ? "Y" : "N"; }
        bool operator==(const Row&) const = default;
    };

    // `quickTimer` is the panel's quick-preview timer (1), `frame` where
    // its quick preview runs.
    SequencerPanel(ConfigSession& session, ViewTimer& updateTimer, ViewTimer& quickTimer, PreviewPlace frame);
    ~SequencerPanel() { close(); }
    SequencerPanel(const SequencerPanel&) = delete;
    SequencerPanel& operator=(const SequencerPanel&) = delete;

    // ---- what the panel shows
    const std::vector<std::string>& available() const { return available_; }
    const std::vector<Row>& rows() const { return rows_; }
    std::optional<std::size_t> availableSelection() const { return availableSel_; }
    std::optional<std::size_t> rowSelection() const { return rowSel_; }
    const std::string& secondsText() const { return seconds_; }
    bool clearFirst() const { return clearFirst_; }
    bool playInOrder() const { return playInOrder_; }
    const std::string& chosenName() const { return chosen_; }
    bool addEnabled() const { return availableSel_.has_value(); }
    bool rowButtonsEnabled() const { return rowSel_.has_value(); } // "<--", "Up", "Down"
    bool quickPreviewOn() const { return session_.options().preview != 0; }

    // ---- the boxes
    // "Seconds:" keeps the digits of what is typed, nothing else.
    void setSecondsText(std::string_view text);
    void setClearFirst(bool on) { clearFirst_ = on; }
    void setPlayInOrder(bool on);

    // ---- the lists
    void selectAvailable(std::size_t index);
    void selectRow(std::size_t index);
    void add();                                // "-->"
    void addAvailable(std::size_t index);      // a double-click in "Available"
    void addAll();                             // "All -->"
    void remove();                             // "<--"
    void removeAll();                          // "<-- All"
    void moveUp();
    void moveDown();

    // ---- the quick preview and the buttons
    void toggleQuickPreview();
    void quickPreviewTimer();
    void deactivated() { session_.quickPreview().stop(); }
    void activated() { restartPreview(); }
    void test();
    void help() { session_.openHelpTopic(help_code::sequencer); }
    // The panel closes: the preview stops, the list is stored.
    void close();

    // The seconds a row's text gives: its leading digits, 0 for none.
    static int32_t secondsOf(std::string_view text);

private:
    void fill();
    void store();
    void changed();
    void afterCommand();
    void restartPreview();
    void appendRow(const std::string& name);

    ConfigSession& session_;
    ViewTimer& updateTimer_;
    ViewTimer& quickTimer_;
    PreviewPlace frame_;
    std::vector<std::string> available_;
    std::vector<Row> rows_;
    std::optional<std::size_t> availableSel_, rowSel_;
    std::string seconds_{kDefaultSequenceSeconds};
    bool clearFirst_ = true;
    bool playInOrder_ = false;
    std::string chosen_;
    bool closed_ = false;
};

} // namespace lumio::config
