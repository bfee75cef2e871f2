// The prompted search around the file side's search core: the two prompts,
// the found line and the placement of the hit in view.
#include "browser/browser.h"
#include "toolkit/host/cp437.h"

void Browser::Search(bool prompted) {
  if (prompted && !PromptText(HelpSearchText, Cp437("Suchstring: "), 0, 0,
                              static_cast<std::uint8_t>(MaxSearchText), searchText_))
    return;
  if (searchText_.empty()) return;
  if (prompted && !PromptText(HelpSearchOptions, Cp437("Optionen: "), 0, 0,
                              static_cast<std::uint8_t>(MaxSearchOptions), searchOptions_))
    return;
  // Abandoned, the old found line and view come back; the text and options
  // stay as typed, for R.
  RunAbandonable([&] {
    searched_ = true;
    foundPos_ = -1;
    FileSearch search(lines_);
    const SearchOutcome hit = search.Search(searchText_, searchOptions_, prompted);
    if (hit.badPattern) {
      ReportError(BadPatternCode, hit.patternError.reason);
      return;
    }
    if (!hit.found) {
      UpdateContents();
      ReportError(NotFoundCode, NotFoundText());
      return;
    }
    foundPos_ = hit.foundPos;
    horizOffset_ = search.PlaceHit(hit, horizOffset_, maxColumn_);
    UpdateContents();
  });
}

void Browser::ToggleHits() {
  hitsOn_ = !hitsOn_;
  UpdateContents();
}

// B in the options is the direction: taken away or added for this search
// only, also when a read error abandons it.
void Browser::SearchOtherWay() {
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
