#include "core/SceneNames.h"

#include "platform/screens/ScreenManager.h"

namespace tavrin {

std::string currentScreenName() {
    auto* screens = tav::screens::ScreenManager::current();
    return screens ? screens->currentScreen() : std::string();
}

} // namespace tavrin
