/*
 * Edits the display's play sequence as rows whose seconds are text, separate from the stored
 * SequenceList. fill() loads the rows; adding or moving them is followed by store() and then
 * changed(), so the list is written before the display is marked. Selecting a display or a row
 * sets the chosen name, which the quick timer later previews in the panel's frame.
 */
#include "config/sequencer_panel.h"

#include <algorithm>
#include <cstdlib>

#include "base/strings.h"
#include "store/display.h"

namespace lumio::config {

SequencerPanel::SequencerPanel(ConfigSession& session, ViewTimer& updateTimer, ViewTimer& quickTimer,
                               PreviewPlace frame)
    : session_(session), updateTimer_(updateTimer), quickTimer_(quickTimer), frame_(frame) {
    fill();
}

void SequencerPanel::fill() {
    std::vector<std::string> playable;
    for (std::string& name : ListDisplayNames()) {
        // "Preview" and a try-out are whatever was edited last, gone or
        // rewritten by the time the sequence plays them.
        if (name == kPreviewDisplay || name == kTestingDisplay) continue;
        // Displays with a sequencer or a Random module are not offered either, which keeps a
        // sequence from being put inside another. Rows already stored are not filtered this way.
        if (!HasSequencer(name) && !HasRandomModule(name)) playable.push_back(std::move(name));
    }
    // In the order the other lists of displays show them.
    DisplayList sorted;
    sorted.fill(std::move(playable));
    available_ = sorted.names();
    const SequenceList& seq = session_.display().sequence;
    rows_.clear();
    for (const SequenceItem& item : seq.items)
        rows_.push_back({std::string(fieldText(item.name)), std::to_string(item.seconds), item.clearFlag != 0});
    playInOrder_ = seq.orderedPlay != 0;
    afterCommand();
    // Cleared before the timer is started, so when it fires it stops the running preview and
    // starts no other.
    chosen_.clear();
    restartPreview();
}

// Reads the leading digits only: "12a5" gives 12, and empty text or "abc" gives 0.
int32_t SequencerPanel::secondsOf(std::string_view text) {
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Held at the 32-bit maximum after each digit, so long input cannot overflow the 64-bit
        // sum: "3000000000" ends as 2147483647.
        n = std::min<int64_t>(n * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(n);
}

// Drops other characters instead of stopping at them, so "1a2" becomes "12" here, where
// secondsOf() alone would read 1.
void SequencerPanel::setSecondsText(std::string_view text) {
    seconds_.clear();
    for (char c : text)
        if (c >= '0' && c <= '9') seconds_ += c;
}

void SequencerPanel::setPlayInOrder(bool on) {
    playInOrder_ = on;
    store();
    changed();
}

void SequencerPanel::store() {
    if (rows_.empty()) return;
    SequenceList& seq = session_.display().sequence;
    seq.items.clear();
    for (const Row& row : rows_) {
        SequenceItem item;
        copyBounded(item.name, row.name);
        item.seconds = secondsOf(row.seconds);
        item.clearFlag = row.clear ? 1 : 0;
        seq.items.push_back(item);
    }
    // An old position might lie beyond the end of the rebuilt list, so play begins at its start.
    seq.position = 0;
    seq.orderedPlay = playInOrder_ ? 1 : 0;
}

void SequencerPanel::changed() { session_.markDisplayChanged(true, updateTimer_); }

void SequencerPanel::afterCommand() {
    // After every command only a selection in "Available" enables anything;
    // a row selected again enables its buttons.
    rowSel_.reset();
}

void SequencerPanel::restartPreview() {
    if (quickPreviewOn()) quickTimer_.start(kQuickPreviewDelayMs);
}

void SequencerPanel::quickPreviewTimer() {
    quickTimer_.stop();
    session_.quickPreview().stop();
    // An empty name would make the quick preview show the "Active" display, so nothing is started
    // without a choice.
    if (!chosen_.empty()) session_.quickPreview().start(frame_, chosen_);
}

void SequencerPanel::toggleQuickPreview() {
    Options& o = session_.options();
    o.preview = o.preview ? 0 : 1;
    if (o.preview) restartPreview();
    else session_.quickPreview().stop();
}

void SequencerPanel::selectAvailable(std::size_t index) {
    if (index >= available_.size()) return;
    availableSel_ = index;
    chosen_ = available_[index];
    restartPreview();
}

void SequencerPanel::selectRow(std::size_t index) {
    if (index >= rows_.size()) return;
    // Selecting a row drops the selection in "Available", so add() does nothing until a display is
    // selected there again.
    availableSel_.reset();
    rowSel_ = index;
    chosen_ = rows_[index].name;
    restartPreview();
}

// The row takes the seconds and the clear setting as they are now; changing them later leaves
// existing rows alone.
void SequencerPanel::appendRow(const std::string& name) {
    rows_.push_back({name, seconds_, clearFirst_});
}

void SequencerPanel::add() {
    if (!availableSel_) return;
    appendRow(available_[*availableSel_]);
    store();
    changed();
    // The selection in "Available" stays, so a second add() appends the same display again;
    // duplicates are allowed.
    afterCommand();
}

void SequencerPanel::addAvailable(std::size_t index) {
    if (index >= available_.size()) return;
    availableSel_ = index;
    add();
}

void SequencerPanel::addAll() {
    for (const std::string& name : available_) appendRow(name);
    store();
    changed();
    afterCommand();
}

void SequencerPanel::remove() {
    if (!rowSel_ || *rowSel_ >= rows_.size()) return;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*rowSel_));
    store();
    changed();
    afterCommand();
}

void SequencerPanel::removeAll() {
    rows_.clear();
    changed();
    afterCommand();
}

void SequencerPanel::moveUp() {
    if (!rowSel_ || *rowSel_ >= rows_.size()) return;
    // The first row swaps with itself and stays where it is.
    const std::size_t to = *rowSel_ == 0 ? 0 : *rowSel_ - 1;
    std::swap(rows_[*rowSel_], rows_[to]);
    // The selection follows the row, so repeated moves carry it along: from index 2 to 1, then to
    // 0. afterCommand() would clear it, so it is not called here.
    rowSel_ = to;
    store();
    changed();
}

void SequencerPanel::moveDown() {
    if (!rowSel_ || *rowSel_ >= rows_.size()) return;
    // Held at the last row: with three rows, index 2 gives min(3, 2) = 2 and the row stays.
    const std::size_t to = std::min(*rowSel_ + 1, rows_.size() - 1);
    std::swap(rows_[*rowSel_], rows_[to]);
    rowSel_ = to;
    store();
    changed();
}

void SequencerPanel::test() {
    session_.quickPreview().stop();
    // The test runs the session's display, so the rows must be written to it first.
    store();
    session_.testCurrentDisplay();
}

void SequencerPanel::close() {
    // A second call must not write this panel's old rows over a sequence changed since.
    if (closed_) return;
    closed_ = true;
    // The timer stops before the preview, so it cannot start a new one after the panel has closed.
    quickTimer_.stop();
    session_.quickPreview().stop();
    store();
}

} // namespace lumio::config
