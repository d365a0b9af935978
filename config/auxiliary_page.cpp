/*
 * Carries slider and button states into the session's shared options; a slider move also stores
 * them while a preview listens, whereas button changes wait in memory for a later store.
 */
#include "config/auxiliary_page.h"

namespace lumio::config {

void AuxiliaryPage::sliderMoved(AuxiliarySlider s, int32_t position) {
    const OptionSlider& row = slider(s);
    session_.options().*row.option = row.clamp(position);
    if (!session_.previewsListening()) return;
    WriteOptions(session_.options());
    session_.schedulePreviewUpdate(updateTimer_);
}

void AuxiliaryPage::buttonsChanged(bool high, bool normal, bool low, bool disableMouse, bool captureTile) {
    Options& o = session_.options();
    // When several flags are set, high wins over normal and normal over low.
    if (high) o.priority = kPriorityHigh;
    else if (normal) o.priority = kPriorityNormal;
    else if (low) o.priority = kPriorityLow;
    o.disableMouse = disableMouse ? 1 : 0;
    o.captureTile = captureTile ? 1 : 0;
}

void AuxiliaryPage::test() {
    WriteOptions(session_.options());
    session_.testCurrentDisplay();
}

} // namespace lumio::config
