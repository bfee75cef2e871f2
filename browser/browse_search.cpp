// The prompted search around the file side's search core: the two prompts,
// the found line and the placement of the hit in view.
#include "browser/browse_state.h"
#include "toolkit/host/cp437.h"

void BrowseState::Search(bool prompted) {
  if (prompted && !PromptText(TextPrompt(HelpSearchText, Cp437("Suchstring: "), 0,
                                         static_cast<std::uint8_t>(MaxSearchText)),
                              searchText_))
    return;
  if (searchText_.empty()) return;
  if (prompted && !PromptText(TextPrompt(HelpSearchOptions, Cp437("Optionen: "), 0,
                                         static_cast<std::uint8_t>(MaxSearchOptions)),
                              searchOptions_))
    return;
  // Abandoned, the old found line and view come back; the text and options
  // stay as typed, for R.
  RunAbandonable([&] {
    searched_ = true;
    foundPos_ = -1;
    FileSearch search(lines_);
    const SearchOutcome hit =
        search.Search(searchText_, ParseSearchOptions(searchOptions_, prompted));
    if (hit.badPattern) {
      ReportFailure(BadPatternCode, hit.patternError.reason);
      return;
    }
    if (!hit.found) {
      RedrawView();
      ReportFailure(NotFoundCode, NotFoundText());
      return;
    }
    foundPos_ = hit.foundPos;
    horizOffset_ = search.PlaceHit(hit, horizOffset_, maxColumn_);
    RedrawView();
  });
}

void BrowseState::ToggleHits() {
  hitsOn_ = !hitsOn_;
  RedrawView();
}

// B in the options is the direction: taken away or added for this search
// only, also when a read error abandons it.
void BrowseState::SearchOtherWay() {
  struct Kept {
    PString& options;
    const PString before;
    explicit Kept(PString& o) : options(o), before(o) {}
    ~Kept() { options = before; }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
  } kept(searchOptions_);
  PString other;
  for (char c : kept.before)
    if (c != 'B' && c != 'b') other += c;
  if (other.size() == kept.before.size()) other += 'B';
  searchOptions_ = other;
  Search(false);
}
