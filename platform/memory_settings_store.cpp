/*
 * Holds one tree of keys per root in memory, where each key owns its subkeys and values. The
 * public operations lock the mutex and walk down from the root, mostly through find, which keeps
 * its last hit in lastFound_; code that removes keys resets that pointer so it cannot dangle.
 * Values go only into keys that exist, so createKey has to come before setValue. Results are
 * copied out, and callers never hold pointers into the tree.
 */
#include "platform/memory_settings_store.h"

#include "base/strings.h"

namespace lumio {

struct MemorySettingsStore::Key {
    std::string name;
    // Indexed by the upper-case name: lookups ignore case, the stored name keeps it.
    std::map<std::string, std::unique_ptr<Key>> children;
    // Upper-case name to the name as first spelled, paired with its value.
    std::map<std::string, std::pair<std::string, RegValue>> values;
};

MemorySettingsStore::MemorySettingsStore() { clear(); }
MemorySettingsStore::~MemorySettingsStore() = default;

void MemorySettingsStore::clear() {
    std::lock_guard lock(mutex_);
    for (auto& r : roots_) r = std::make_unique<Key>();
    lastFound_ = nullptr;
}

MemorySettingsStore::Key* MemorySettingsStore::root(RegRoot r) {
    // A root number outside 0 to 2 gives null instead of reading past the array; a negative one
    // becomes huge in the cast.
    const auto i = static_cast<std::size_t>(r);
    return i < 3 ? roots_[i].get() : nullptr;
}

// Call with mutex_ held, since even a lookup writes the cache fields. A path without parts answers
// the root itself.
MemorySettingsStore::Key* MemorySettingsStore::find(RegRoot r, std::string_view path) {
    // Readers set value after value in one key: the last key found is kept,
    // so the walk down a deep path is not repeated for each of them.
    if (lastFound_ && r == lastRoot_ && path == lastPath_) return lastFound_;
    Key* k = root(r);
    for (std::string_view part : splitKeyPath(path)) {
        if (!k) return nullptr;
        auto it = k->children.find(toUpperAscii(part));
        k = it == k->children.end() ? nullptr : it->second.get();
    }
    // Only hits are kept: a remembered miss would turn wrong once createKey adds that key.
    if (k) {
        lastRoot_ = r;
        lastPath_.assign(path);
        lastFound_ = k;
    }
    return k;
}

bool MemorySettingsStore::keyExists(RegRoot r, std::string_view path) {
    std::lock_guard lock(mutex_);
    return find(r, path) != nullptr;
}

int32_t MemorySettingsStore::createKey(RegRoot r, std::string_view path) {
    std::lock_guard lock(mutex_);
    Key* k = root(r);
    const auto parts = splitKeyPath(path);
    if (!k || parts.size() > kMaxKeyDepth) return kRegInvalid;
    // All parts are checked before the first key is made, so a refused path leaves nothing half
    // created.
    for (std::string_view part : parts)
        if (hasControlCharacter(part)) return kRegInvalid;
    for (std::string_view part : parts) {
        auto& slot = k->children[toUpperAscii(part)];
        // An existing key is reused with its old spelling: after "Foo", creating "FOO\Bar" adds
        // Bar under "Foo".
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = std::string(part);
        }
        k = slot.get();
    }
    return kRegOk;
}

int32_t MemorySettingsStore::getValue(RegRoot r, std::string_view path, std::string_view name, RegValue& out) {
    std::lock_guard lock(mutex_);
    Key* k = find(r, path);
    if (!k) return kRegNotFound;
    auto it = k->values.find(toUpperAscii(name));
    if (it == k->values.end()) return kRegNotFound;
    out = it->second.second;
    return kRegOk;
}

int32_t MemorySettingsStore::setValue(RegRoot r, std::string_view path, std::string_view name, uint32_t type,
                                      std::span<const uint8_t> data) {
    std::lock_guard lock(mutex_);
    if (hasControlCharacter(name)) return kRegInvalid;
    Key* k = find(r, path);
    if (!k) return kRegNotFound;
    auto& slot = k->values[toUpperAscii(name)];
    // Overwriting keeps the first spelling: "Size" set again as "SIZE" gets the new data but is
    // still listed as "Size".
    if (slot.first.empty()) slot.first = std::string(name);
    slot.second.type = type;
    slot.second.data.assign(data.begin(), data.end());
    return kRegOk;
}

int32_t MemorySettingsStore::deleteValue(RegRoot r, std::string_view path, std::string_view name) {
    std::lock_guard lock(mutex_);
    Key* k = find(r, path);
    if (!k) return kRegNotFound;
    return k->values.erase(toUpperAscii(name)) ? kRegOk : kRegNotFound;
}

int32_t MemorySettingsStore::deleteKey(RegRoot r, std::string_view path) {
    std::lock_guard lock(mutex_);
    auto parts = splitKeyPath(path);
    if (parts.empty()) return kRegBadKey;
    // The parts are views into path, so the pointer difference is the last part's offset: for
    // "A\B\C" it is 4, and the parent is "A\B\".
    std::string parent(path.substr(0, static_cast<std::size_t>(parts.back().data() - path.data())));
    Key* p = find(r, parent);
    if (!p) return kRegNotFound;
    auto it = p->children.find(toUpperAscii(parts.back()));
    if (it == p->children.end()) return kRegNotFound;
    if (!it->second->children.empty()) return kRegAccessDenied; // as RegDeleteKey on NT
    p->children.erase(it);
    lastFound_ = nullptr;
    return kRegOk;
}

void MemorySettingsStore::removeTree(RegRoot r, std::string_view path) {
    std::lock_guard lock(mutex_);
    // Reset before anything goes, as the kept key may lie inside the doomed tree. The find below
    // can only cache the parent, which survives.
    lastFound_ = nullptr;
    auto parts = splitKeyPath(path);
    if (parts.empty()) {
        if (Key* k = root(r)) {
            k->children.clear();
            k->values.clear();
        }
        return;
    }
    std::string parent(path.substr(0, static_cast<std::size_t>(parts.back().data() - path.data())));
    if (Key* p = find(r, parent)) p->children.erase(toUpperAscii(parts.back()));
}

std::vector<std::string> MemorySettingsStore::subkeyNames(RegRoot r, std::string_view path) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    // A missing key and one without subkeys both give an empty list.
    if (Key* k = find(r, path))
        for (auto& [_, child] : k->children) names.push_back(child->name);
    return names;
}

std::vector<std::string> MemorySettingsStore::valueNames(RegRoot r, std::string_view path) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (Key* k = find(r, path))
        for (auto& [_, v] : k->values) names.push_back(v.first);
    return names;
}

std::vector<MemorySettingsStore::KeyView> MemorySettingsStore::dump(RegRoot r) {
    std::lock_guard lock(mutex_);
    std::vector<KeyView> out;
    auto walk = [&](auto&& self, const Key& k, const std::string& path) -> void {
        // The root has the empty path and gets no entry of its own; a key A holding B yields "A",
        // then "A\B".
        if (!path.empty()) {
            KeyView view{path, {}};
            for (auto& [_, v] : k.values) view.values.push_back(v);
            out.push_back(std::move(view));
        }
        for (auto& [_, child] : k.children)
            self(self, *child, path.empty() ? child->name : path + '\\' + child->name);
    };
    if (Key* k = root(r)) walk(walk, *k, "");
    return out;
}

} // namespace lumio
