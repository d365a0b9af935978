/*
 * Keeps the list, the sound state and the quick preview in step with the stored active display and
 * the session's edited one. A choice in the list first asks about unsaved edits, then goes through
 * useChosen(), which selects the display, marks the change and schedules the preview. Random play
 * mode joins that path once its display is loaded or made.
 */
#include "config/choose_display_page.h"

#include "store/settings.h"

namespace lumio::config {

void ChooseDisplayPage::init() {
    refresh();
    session_.quickPreview().schedule(quickTimer_);
}

void ChooseDisplayPage::setActive() {
    session_.quickPreview().schedule(quickTimer_);
    refresh();
}

void ChooseDisplayPage::activated() {
    session_.activated();
    session_.quickPreview().schedule(quickTimer_);
}

void ChooseDisplayPage::leave() {
    // The timer may still be armed, so it is stopped first.
    quickTimer_.stop();
    session_.quickPreview().stop();
}

bool ChooseDisplayPage::randomPlayEnabled() const {
    return GetSaverString(kActiveValue, 127).value_or("") != kSoundDisplay;
}

void ChooseDisplayPage::refresh() {
    soundSynchronised_ = session_.soundSynchronised();
    session_.displays().select(GetSaverString(kActiveValue, 127).value_or(""));
}

void ChooseDisplayPage::useChosen(std::string_view name) {
    session_.selectListedDisplay(name);
    session_.markDisplayChanged(false, updateTimer_);
    soundSynchronised_ = session_.soundSynchronised();
    session_.quickPreview().schedule(quickTimer_);
    if (session_.interactivePreview().isOpen()) session_.schedulePreviewUpdate(updateTimer_);
}

void ChooseDisplayPage::chooseDisplay(std::string_view name) {
    if (!session_.confirmDiscard()) {
        // Puts the list back on the display still being edited.
        session_.displays().select(session_.editedName());
        return;
    }
    useChosen(name);
}

void ChooseDisplayPage::toggleQuickPreview() {
    Options& o = session_.options();
    const bool wasOn = o.preview != 0;
    o.preview = wasOn ? 0 : 1;
    if (wasOn) {
        leave();
    } else {
        session_.quickPreview().schedule(quickTimer_);
    }
}

void ChooseDisplayPage::fullScreenPreview() {
    leave();
    session_.testCurrentDisplay();
}

void ChooseDisplayPage::setRandomPlayMode() {
    // Unsaved edits are lost by this as by a choice in the list, so the same
    // question comes first.
    if (!session_.confirmDiscard()) return;
    const std::string name(kSoundDisplay);
    Display& display = session_.display();
    // Loading is tried only when the file exists; a missing and an unloadable file both lead to a
    // factory copy. If that fails, the active value stays unchanged.
    if (!DisplayFileExists(name) || !LoadDisplayFile(name, display)) {
        if (!SaveFactoryDisplay(kKindRandom, name, display)) {
            session_.host().beep();
            return;
        }
        session_.displays().add(name);
    }
    // Stored before refresh(), which reads this value back to select the list row.
    SetSaverString(kActiveValue, name);
    refresh();
    useChosen(name);
}

} // namespace lumio::config
