#include "config/edit_displays_page.h"

namespace lumio::config {

void EditDisplaysPage::chooseDisplay(std::string_view name) {
    if (!session_.confirmDiscard()) {
        session_.displays().select(session_.editedName());
        return;
    }
    session_.selectListedDisplay(name);
    session_.markDisplayChanged(false, updateTimer_);
    if (session_.interactivePreview().isOpen()) session_.schedulePreviewUpdate(updateTimer_);
}

void EditDisplaysPage::setClearFirst(bool on) {
    session_.display().clearFirst = on ? 1 : 0;
    session_.markDisplayChanged(true, updateTimer_);
}

} // namespace lumio::config
