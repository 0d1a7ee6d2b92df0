#include "core/Startup.h"

namespace tavrin {

StartupServices& services() {
    static StartupServices s;
    return s;
}

void resetServices() { services() = StartupServices{}; }

} // namespace tavrin
