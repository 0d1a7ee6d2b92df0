#pragma once
// The home screen's card lists: a tab's stories turned into the BoxTemplate
// records its list shows. The Home summary (tab 1 in the "smart" layout:
// sections, the reading-time budget, "more" arrows, the tail and the
// reading-time banner), the flat lists of every other tab and layout with
// their filters (Home joined, Recommended by relevance, Hot News by kind),
// and the first-use tip cards.
//
// Contract:
//  - The tab's list is never changed; filters run over it at each call.
//  - A story gets a card only when it has a representative article
//    (representativeArticle below); one without stays out of every list and
//    out of the Home display list. An empty section draws nothing.
//  - Every cut of a header or source label counts bytes and backs off to a
//    whole character.
//  - The only state kept between calls is the Home display list (replaced by
//    every Home summary) and the expanded Home sections of each tab; both
//    live in this module and resetHomeSummaryState() clears them.
//  - insertTipCard saves a tip's "displayed alert" state as soon as the tip
//    is put in (preference and global); intro cards change nothing.

#include "cards/BoxTemplate.h"
#include "core/Records.h"

#include <optional>
#include <set>
#include <string>

namespace tavrin::home {

// What a card list is built against, besides the list itself.
struct CardContext {
    // Ids of the stories the user tapped (their cards get the read look).
    const std::set<std::string>* tapped = nullptr;
    // The tab on screen; nothing means G.ACTIVE_TAB (tab 1 before any switch).
    std::optional<int> activeTab;
};

// The records of a tab and the grey behind them.
struct CardList {
    BoxTemplateList templates;
    double grey = 1;
};

// The article that a story opens, shows and shares: nothing without a
// numeric `nbArticles` or without articles; with `nbArticles` 1 (or 0) the
// first entry; otherwise the first of the first `nbArticles` entries whose
// title and site equal the story's, else the first entry.
std::optional<RepresentativeArticle> representativeArticle(const Json& cluster);

// A tab's card list. `list` is the tab's list (tab 1: sections); mode is
// "full" or "partial" (an older page appended); `reason` only names the
// caller; `expandGroup` is the Home section just expanded. Nothing when
// nothing is to be drawn (the message bar then says so for the tab on
// screen). Tab 1 in the "smart" class is the Home summary.
std::optional<CardList> buildCardList(const Json& list, int tab, bool fadeIn, const std::optional<std::string>& cls,
                                      const std::optional<std::string>& subclass, int perLine,
                                      const std::string& mode, const std::string& reason,
                                      std::optional<int> expandGroup, const CardContext& context = {});

// The Home summary; replaces the Home display list. Nothing for an empty
// or missing list.
std::optional<CardList> buildHomeSummary(const Json& sections, int tab, bool fadeIn, std::optional<int> expandGroup,
                                         const CardContext& context = {});

// Puts at most one first-use tip card at the top of `templates`.
struct TipResult {
    BoxTemplateList templates;
    bool inserted = false;
};
TipResult insertTipCard(BoxTemplateList templates, int tab, const std::string& mode = "");

// --- the state kept between calls
// The stories of the last Home summary, in the order of their cards.
const Json& homeDisplayList();
// The expanded Home sections of a tab (numbered from 1 by their place in
// the reply).
const std::set<int>& expandedSections(int tab);
void expandSection(int tab, int section);
void clearExpandedSections(int tab);
void resetHomeSummaryState();

} // namespace tavrin::home
