/*
 * Keeps the hooks type-erased in one map by name, built on first use.
 */
#include "core/Hooks.h"

#include <map>

namespace tavrin::apphooks {

namespace {
std::map<std::string, std::any>& table() {
    static std::map<std::string, std::any> t;
    return t;
}
} // namespace

namespace detail {
void put(const std::string& name, std::any fn) { table()[name] = std::move(fn); }
std::any get(const std::string& name) {
    // Uses find because operator[] would add an empty entry, and exists would then report a hook
    // nobody registered.
    auto it = table().find(name);
    return it == table().end() ? std::any{} : it->second;
}
} // namespace detail

bool unregisterHook(const std::string& name) { return table().erase(name) > 0; }
bool exists(const std::string& name) { return table().count(name) > 0; }
void clear() { table().clear(); }

} // namespace tavrin::apphooks
