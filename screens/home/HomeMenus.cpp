// scene1's pop-up menus: layout, the filter menus (reading time,
// relevance, Hot News, topic) and the item menu, with their choices.

#include "screens/home/Scene1.h"

namespace tavrin {

void Scene1::openLayoutMenu(int, double, double) {}
void Scene1::openFilterMenu(int, double, double) {}
void Scene1::openItemMenu(int, const Json&, double, double) {}
bool Scene1::layoutMenuOpen() const { return false; }
bool Scene1::itemMenuOpen() const { return false; }
bool Scene1::sharingPanelOpen() const { return false; }
void Scene1::removeMenus() {}

} // namespace tavrin
