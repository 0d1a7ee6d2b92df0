// ArtTable: every image file of resources/art/, with its size and how it is
// drawn. The art generator draws from it and the art test checks the files
// against it, so a file named here is a file that exists.
//
// Sizes are the plain file's size in content points; each file also exists
// as "@2x" and "@3x" (twice and three times the pixels), the variants the
// image loader picks from content scales 1.5 and 2.5. Paths are relative to
// the resource directory and spelt exactly as the app names them.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tav::art {

enum class Kind {
    Glyph,        // a Material Icons glyph (`what` = its ligature name), its em box fitted to the shorter side
    GlyphFill,    // the same glyph's drawn shape scaled to fill the box (boxes that are not square)
    StandIn,      // our own plain mark for another company's service: `what` in a rounded square
    Disc,         // a filled circle as large as the box
    FabFace,      // a floating button's face: a filled circle with a soft shadow below it
    Glow,         // a soft dark ellipse fading out to the box's edge
    Fade,         // `color` at the top fading to clear at the bottom
    Mask,         // a white disc on opaque black: the luminance is the coverage
    Target,       // the drop target of the topic chooser
    TargetLit,    // the same target while a ball hovers over it
    Logo,         // the app's own mark
    AppBar,       // the onboarding picture of the home screen's app bar
    AppBarLabels, // the same picture with labels on its parts
    SignIn,       // a wide sign-in button with a stand-in mark and `what` as its label
    Clear,        // nothing drawn (a button's resting face)
};

// Stand-in flags: the letters cut out of the square instead of painted white,
// and a square that fills the whole box (a logo file) instead of the icon
// grid's inset.
enum : std::uint8_t { kKnockout = 1, kFullBleed = 2 };

struct ArtFile {
    std::string_view path;
    int width;
    int height;
    Kind kind;
    std::string_view what;  // glyph ligature name, stand-in letters or button label
    std::uint32_t color;    // 0xAARRGGBB
    double rotate = 0;      // degrees, clockwise
    std::uint8_t flags = 0;
    // Glyphs: the em box as a share of the shorter side. Icons that the
    // catalogue shows at about twice the scale of their neighbours carry
    // their margin in the file, so they show at the same size.
    double glyphEm = 1;
};

// Colours by the words of the file names. Light icons are white and dark ones
// black, so a tint (a multiply) gives them any colour.
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kBlack = 0xFF000000;
inline constexpr std::uint32_t kRed = 0xFFD32F2F;
inline constexpr std::uint32_t kAmber = 0xFFFFC107;
inline constexpr std::uint32_t kGrey = 0xFFBDBDBD;
inline constexpr std::uint32_t kLightBlue = 0xFF03A9F4;  // the app's primary colour
inline constexpr std::uint32_t kBlue = 0xFF0288D1;
inline constexpr std::uint32_t kDeepBlue = 0xFF01579B;   // the app bar's highlight colour
inline constexpr std::uint32_t kPressed = 0x40000000;

inline constexpr int kScales[] = {1, 2, 3};

using enum Kind;

inline constexpr ArtFile kArtFiles[] = {
    // Icons of the icon catalogue (drawn at these sizes, then scaled by the owner).
    {"art/icons/ic_close_white_.png", 32, 32, Glyph, "close", kWhite},
    {"art/icons/ic_close_black_.png", 96, 96, Glyph, "close", kBlack},
    {"art/icons/ic_arrowForward_light.png", 32, 32, Glyph, "arrow_forward", kWhite},
    {"art/article/share.png", 25, 19, GlyphFill, "share", kWhite},
    {"art/icons/ic_settings_light_.png", 96, 96, Glyph, "settings", kWhite},
    {"art/icons/ic_arrowDropDown_light_.png", 96, 96, Glyph, "arrow_drop_down", kWhite},
    {"art/icons/ic_share_light.png", 96, 96, Glyph, "share", kWhite},
    {"art/icons/ic_done_white.png", 24, 24, Glyph, "done", kWhite},
    {"art/icons/ic_check_dark_.png", 96, 96, Glyph, "check", kBlack},
    {"art/icons/ic_moreVert_light_.png", 96, 96, Glyph, "more_vert", kWhite},
    {"art/icons/ic_moreVert_dark_.png", 96, 96, Glyph, "more_vert", kBlack},
    {"art/icons/ic_refresh_light.png", 96, 96, Glyph, "refresh", kWhite},
    {"art/icons/ic_arrow_back_white_.png", 96, 96, Glyph, "arrow_back", kWhite},
    // The search suggestions' "refine" arrow points up and to the left.
    {"art/icons/ic_arrow_back_white_rotated.png", 96, 96, Glyph, "arrow_back", kWhite, 45},
    {"art/icons/ic_menu_white_.png", 96, 96, Glyph, "menu", kWhite},
    {"art/icons/ic_menu_black_.png", 96, 96, Glyph, "menu", kBlack},
    {"art/article/492.Forward.png", 39, 36, GlyphFill, "forward", kWhite},
    {"art/icons/ic_search_light_.png", 96, 96, Glyph, "search", kWhite, 0, 0, 0.6},
    {"art/icons/ic_search_dark_.png", 96, 96, Glyph, "search", kBlack, 0, 0, 0.6},
    {"art/icons/ic_bookmark_outline_black.png", 96, 96, Glyph, "bookmark_border", kBlack},
    {"art/icons/ic_bookmark_outline_white.png", 96, 96, Glyph, "bookmark_border", kWhite},
    {"art/icons/ic_bookmark_black_.png", 96, 96, Glyph, "bookmark", kBlack},
    {"art/icons/ic_bookmark_white_.png", 96, 96, Glyph, "bookmark", kWhite},
    {"art/icons/ic_history_black_48dp.png", 96, 96, Glyph, "history", kBlack},
    {"art/icons/ic_history_white_48dp.png", 96, 96, Glyph, "history", kWhite},
    {"art/icons/ic_thumb_down_black.png", 24, 24, Glyph, "thumb_down", kBlack},
    {"art/icons/ic_cancel_light_.png", 96, 96, Glyph, "cancel", kWhite},
    {"art/icons/ic_cancel_dark_.png", 96, 96, Glyph, "cancel", kBlack},
    {"art/icons/224_chevron-left.png", 15, 22, GlyphFill, "chevron_left", kWhite},
    {"art/icons/223_chevron-right.png", 15, 22, GlyphFill, "chevron_right", kWhite},
    {"art/icons/ic_updates_light_.png", 96, 96, Glyph, "update", kWhite},
    {"art/icons/ic_clear_light_.png", 96, 96, Glyph, "clear", kWhite},
    {"art/icons/ic_clear_dark_.png", 96, 96, Glyph, "clear", kBlack},
    {"art/icons/physicsaddtopic.png", 96, 96, Glyph, "add_circle_outline", kWhite},
    {"art/icons/ic_swapHoriz_dark_.png", 96, 96, Glyph, "swap_horiz", kBlack},
    {"art/icons/ic_swapHoriz_light_.png", 96, 96, Glyph, "swap_horiz", kWhite},
    {"art/icons/graph.png", 32, 32, Glyph, "bubble_chart", kWhite},
    {"art/icons/graph-black.png", 32, 32, Glyph, "bubble_chart", kBlack},
    {"art/icons/ic_apps_white_.png", 36, 36, Glyph, "apps", kWhite},
    {"art/icons/ic_today_white_.png", 36, 36, Glyph, "today", kWhite},
    {"art/icons/recommended.png", 32, 32, Glyph, "stars", kWhite},
    {"art/icons/ic_expand_more_black_.png", 48, 48, Glyph, "expand_more", kBlack},
    {"art/icons/ic_more_vert_.png", 64, 64, Glyph, "more_vert", kBlack},
    {"art/icons/ic_more_horiz_.png", 64, 64, Glyph, "more_horiz", kBlack},
    {"art/icons/ic_access_alarm_white_.png", 96, 96, Glyph, "access_alarm", kWhite},
    {"art/icons/ic_sync_white_.png", 96, 96, Glyph, "sync", kWhite},
    {"art/icons/target-white.png", 32, 32, Glyph, "gps_fixed", kWhite},
    {"art/icons/ic_home_white_.png", 96, 96, Glyph, "home", kWhite},
    {"art/icons/glyphicons_022_fire_white.png", 21, 26, GlyphFill, "whatshot", kWhite},
    {"art/icons/glyphicons_242_google_maps_white.png", 16, 24, GlyphFill, "place", kWhite},
    {"art/icons/ic_access_time_white_.png", 96, 96, Glyph, "access_time", kWhite},
    {"art/icons/octothorp-white.png", 96, 96, Glyph, "tag", kWhite},
    {"art/icons/ic_chevron_right_black_.png", 96, 96, Glyph, "chevron_right", kBlack},
    {"art/icons/ic_share_white_android.png", 96, 96, Glyph, "share", kWhite},
    {"art/icons/ic_info_outline_black_.png", 96, 96, Glyph, "info_outline", kBlack},
    {"art/icons/ic_import_export_white_.png", 96, 96, Glyph, "import_export", kWhite},
    {"art/social/log-in-with-facebook.png", 300, 46, SignIn, "Log in with Facebook", kDeepBlue},
    {"art/social/FB-f-Logo__blue_.png", 512, 512, StandIn, "F", kDeepBlue, 0, kFullBleed},
    {"art/icons/ic_warning_amber_.png", 96, 96, Glyph, "warning", kAmber},
    {"art/icons/ic_save_white_.png", 96, 96, Glyph, "save", kWhite},
    {"art/embark/tavrin-2015-logo.png", 128, 66, Logo, "tavrin", kWhite},
    {"art/icons/ic_verified_user_black_.png", 96, 96, Glyph, "verified_user", kBlack},
    {"art/icons/ic_plus_light_.png", 96, 96, Glyph, "add", kWhite, 0, 0, 0.6},

    // Floating action buttons: tap background, faces and the glyphs only they use.
    {"art/fab/fab-gradient-background.png", 70, 76, Glow, "", kBlack},
    {"art/icons/small-fab-light-blue.png", 49, 49, FabFace, "", kLightBlue},
    {"art/fab/large-blue.png", 75, 75, FabFace, "", kBlue},
    {"art/icons/arrowForward_light.png", 96, 96, Glyph, "arrow_forward", kWhite},
    {"art/icons/ic_minus_light_.png", 96, 96, Glyph, "remove", kWhite},
    {"art/article/close.png", 96, 96, Glyph, "close", kWhite},

    // App bar, tabs, banners and list rows.
    {"art/icons/ic_chevronLeft_light_.png", 96, 96, Glyph, "chevron_left", kWhite},
    {"art/icons/ic_chevronRight_light.png", 96, 96, Glyph, "chevron_right", kWhite},
    {"art/icons/ic_error_red_.png", 96, 96, Glyph, "error", kRed},
    {"art/screen1/checkmark.png", 90, 90, Glyph, "check", kWhite},
    {"art/icons/ic_arrowForward_dark_.png", 24, 24, Glyph, "arrow_forward", kBlack},
    {"art/article/transparent-gradient-320x75-reversed.png", 320, 75, Fade, "", 0x99000000},

    // Check boxes, radio buttons, page dots and their press faces.
    {"art/icons/switch-background-clear.png", 45, 45, Clear, "", 0},
    {"art/icons/switch-background-highlighted.png", 45, 45, Disc, "", kPressed},
    {"art/icons/switch-background-white.png", 45, 45, Disc, "", kWhite},
    {"art/icons/ic_toggle_checkboxOutline_dark_.png", 96, 96, Glyph, "check_box_outline_blank", kBlack},
    {"art/icons/ic_toggle_checkbox_dark_.png", 96, 96, Glyph, "check_box", kBlack},
    {"art/icons/ic_toggle_checkcircle_dark_.png", 96, 96, Glyph, "check_circle", kBlack},
    {"art/toggle/ic_radio_button_off_black.png", 96, 96, Glyph, "radio_button_unchecked", kBlack},
    {"art/toggle/ic_radio_button_off_white_.png", 96, 96, Glyph, "radio_button_unchecked", kWhite},
    {"art/toggle/ic_radio_button_on_white_.png", 96, 96, Glyph, "radio_button_checked", kWhite},
    {"art/circles/circle-grey.png", 7, 7, Disc, "", kGrey},
    {"art/circles/circle-black.png", 7, 7, Disc, "", kBlack},

    // The sharing panel's rows (dark icons shown at reduced opacity on white).
    {"art/icons/ic_mail_dark_.png", 47, 47, Glyph, "mail", kBlack},
    {"art/icons/ic_social_facebook_dark_.png", 47, 47, StandIn, "F", kBlack, 0, kKnockout},
    {"art/icons/ic_social_twitter_dark_.png", 47, 47, StandIn, "T", kBlack, 0, kKnockout},
    {"art/icons/ic_share_dark_.png", 47, 47, Glyph, "share", kBlack},
    {"art/icons/ic_social_google_plus.png", 47, 47, StandIn, "G+", kBlack, 0, kKnockout},
    {"art/icons/ic_web_dark_.png", 47, 47, Glyph, "web", kBlack},
    // "Report a problem": a bug, not the glyph of a project's own logo.
    {"art/icons/ic_polymer_source.png", 47, 47, Glyph, "bug_report", kBlack},
    {"art/icons/ic_textsms_dark_.png", 47, 47, Glyph, "textsms", kBlack},
    {"art/icons/ic_link_black_.png", 24, 24, Glyph, "link", kBlack},

    // Settings rows.
    {"art/icons/ic_cloud_upload_white.png", 24, 24, Glyph, "cloud_upload", kWhite},
    {"art/icons/ic_cloud_download_white.png", 24, 24, Glyph, "cloud_download", kWhite},
    {"art/icons/ic_add_white_.png", 24, 24, Glyph, "add", kWhite},
    {"art/icons/ic_account_circle_white_.png", 24, 24, Glyph, "account_circle", kWhite},
    {"art/icons/ic_info_outline_white_.png", 24, 24, Glyph, "info_outline", kWhite},
    {"art/icons/ic_help_white_.png", 24, 24, Glyph, "help", kWhite},
    {"art/icons/ic_comment_white_.png", 24, 24, Glyph, "comment", kWhite},

    // Onboarding pictures.
    {"art/embark/appbarmenu.png", 248, 182, AppBar, "", kLightBlue},
    {"art/embark/appbarmenu-withtext.png", 248, 182, AppBarLabels, "", kLightBlue},
    {"art/embark/appbarmenu-tablet.png", 595, 201, AppBar, "", kLightBlue},
    {"art/embark/appbarmenu-withtext-tablet.png", 595, 201, AppBarLabels, "", kLightBlue},

    // Masks and the topic chooser's targets.
    {"art/masks/circle-80x80.png", 80, 80, Mask, "", kWhite},
    {"art/physics-subject/845-location-target.png", 28, 28, Target, "", kWhite},
    {"art/physics-subject/845-location-target-selected.png", 28, 28, TargetLit, "", kWhite},
};

inline constexpr std::size_t kArtFileCount = std::size(kArtFiles);

// "icons/x.png" at scale 2 is "icons/x@2x.png"; scale 1 is the plain name.
inline std::string variantPath(std::string_view path, int scale) {
    std::string p(path);
    if (scale == 1) return p;
    auto slash = p.find_last_of('/');
    auto dot = p.find_last_of('.');
    std::string suffix = "@" + std::to_string(scale) + "x";
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return p + suffix;
    return p.substr(0, dot) + suffix + p.substr(dot);
}

} // namespace tav::art
