#pragma once
// The names screens are registered and reached under: every scene name the
// app uses comes from here, so a misspelt name is a compile error rather
// than a "no screen is registered" at run time.

#include <string>

namespace tavrin::scenes {

inline constexpr const char* kScene1 = "scene1";
inline constexpr const char* kScene2 = "scene2";
inline constexpr const char* kScene2a = "scene2a";
inline constexpr const char* kScene3Search = "scene3-search";
inline constexpr const char* kScene4AddSubjectSearch = "scene4-add-subject-search";
inline constexpr const char* kScene5Timeline = "scene5-timeline";
inline constexpr const char* kScene6Topics = "scene6-topics";
inline constexpr const char* kScene8Webview = "scene8-webview";
inline constexpr const char* kScene9Settings = "scene9-settings";
inline constexpr const char* kScene10Proposed = "scene10-proposed";
inline constexpr const char* kScene11UserProfile = "scene11-user-profile";
inline constexpr const char* kScene12AddSubjects = "scene12-addsubjects";
inline constexpr const char* kScene13PhysicsSubjectSelection = "scene13-physics-subject-selection";
inline constexpr const char* kScene15Map = "scene15-map";
inline constexpr const char* kScene16SourceSubjects = "scene16-sourcesubjects";
inline constexpr const char* kScene18Error = "scene18-error";
inline constexpr const char* kScene19Embark = "scene19-embark";
inline constexpr const char* kScene21Sync = "scene21-sync";
inline constexpr const char* kScene22EditedSubjects = "scene22-editedsubjects";
inline constexpr const char* kScene23DialogBox = "scene23-dialogbox";
inline constexpr const char* kScene24FacebookSave = "scene24-facebook-save";
inline constexpr const char* kScene25FacebookLoad = "scene25-facebook-load";

// Every name above, in order.
inline constexpr const char* kAllScenes[] = {
    kScene1, kScene2, kScene2a, kScene3Search, kScene4AddSubjectSearch, kScene5Timeline,
    kScene6Topics, kScene8Webview, kScene9Settings, kScene10Proposed, kScene11UserProfile,
    kScene12AddSubjects, kScene13PhysicsSubjectSelection, kScene15Map, kScene16SourceSubjects,
    kScene18Error, kScene19Embark, kScene21Sync, kScene22EditedSubjects, kScene23DialogBox,
    kScene24FacebookSave, kScene25FacebookLoad,
};

} // namespace tavrin::scenes

namespace tavrin {

// The name of the screen shown now (ScreenManager::current()); "" when there
// is no screen manager or no screen yet.
std::string currentScreenName();

} // namespace tavrin
