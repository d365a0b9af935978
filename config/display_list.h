#pragma once
// The names of the saved displays as the pages list them. Every page's
// display box is a view of this one list, so all of them always hold the
// same names in the same order with the same selection.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::config {

class DisplayList {
public:
    // The display files of the settings folder, sorted as a sorted list box
    // sorts (letters without regard to case).
    void fillFromFolder();
    void fill(std::vector<std::string> names);
    // Adds a name in its sorted place unless it is listed already.
    void add(std::string_view name);
    void remove(std::string_view name);

    const std::vector<std::string>& names() const { return names_; }
    std::optional<std::size_t> indexOf(std::string_view name) const; // exact name
    bool contains(std::string_view name) const { return indexOf(name).has_value(); }

    // The selected name; selecting a name that is not listed selects nothing.
    std::string_view selected() const { return selected_; }
    std::optional<std::size_t> selectedIndex() const { return indexOf(selected_); }
    void select(std::string_view name);

    // Changes with every change of the names or the selection, so a view
    // knows when to show the list again.
    uint32_t revision() const { return revision_; }

private:
    std::vector<std::string> names_;
    std::string selected_;
    uint32_t revision_ = 0;
};

} // namespace lumio::config
