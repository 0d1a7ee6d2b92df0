/*
 * Keeps the single hooks record, built on first use.
 */
#include "core/HomeHooks.h"

namespace tavrin {

HomeHooks& homeHooks() {
    static HomeHooks hooks;
    return hooks;
}

} // namespace tavrin
