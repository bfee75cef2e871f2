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
    foundPos_ = -1;
    FileSearch search(lines_);
    const SearchOutcome hit =
        search.Search(searchText_, ParseSearchOptions(searchOptions_, prompted));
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
