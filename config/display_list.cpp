/*
 * Keeps the names sorted and free of duplicates, with a selection that is either empty or one of
 * them. Lookups compare exactly, while the order ignores case. The revision goes up with each
 * refill and with each real change; calls that alter nothing leave it alone.
 */
#include "config/display_list.h"

#include <algorithm>

#include "store/display.h"

namespace lumio::config {

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Without regard to case first; names that differ only in case keep a fixed order.
bool listedBefore(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]);
    // A shorter name goes before a longer one it begins; "ABC" goes before "abc". Only identical
    // names tie, so sorting puts duplicates side by side for std::unique.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

void DisplayList::fillFromFolder() { fill(ListDisplayNames()); }

void DisplayList::fill(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), listedBefore);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    names_ = std::move(names);
    if (!contains(selected_)) selected_.clear();
    ++revision_;
}

void DisplayList::add(std::string_view name) {
    if (contains(name)) return;
    // The search needs names_ sorted by this same order.
    names_.insert(std::upper_bound(names_.begin(), names_.end(), name, listedBefore), std::string(name));
    ++revision_;
}

void DisplayList::remove(std::string_view name) {
    const auto at = indexOf(name);
    if (!at) return;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(*at));
    // The name is read again after the erase, so it must not be a view into names_.
    if (selected_ == name) selected_.clear();
    ++revision_;
}

std::optional<std::size_t> DisplayList::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return i;
    return std::nullopt;
}

void DisplayList::select(std::string_view name) {
    const std::string_view now = contains(name) ? name : std::string_view();
    if (now == selected_) return;
    selected_ = std::string(now);
    ++revision_;
}

} // namespace lumio::config
