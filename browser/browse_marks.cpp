// Design note: markers, blocks and their output, and the new-file command.
//
// A block is marked by whole lines (hex: rows) at the top of the window and
// is the byte range from BlockBegin up to, not including, BlockEnd. Writing
// it copies the file's bytes (ANDed with CharMask), adding and converting
// nothing, in writes of OutputChunk bytes read straight from the file: a
// block of gigabytes takes about what copying the file takes, and the page
// cache keeps the screen's pages. A failed write stops the output with what
// went before it written; a read error writes what lies before the failed
// page, then is reported as any read error. The output is created anew (the
// application's hook has decided about an existing file) or is the printer,
// which the host layer reaches by its device name "LPT1".."LPT9" (the
// environment variable of that name, else the print spooler). The host
// layer's output check refuses the browsed file, by any name or through the
// printer's variable, as a sharing violation (10032), and the terminal as
// console output (17101), before a byte is written. A print the user gives
// up while the spooler does not take it or does not end is reported too.
//
// Every failure here is a warning (10000 + the DOS code, 17101, 10002): the
// command loop goes on. Only a new file that cannot be opened ends the loop,
// with CmdError, through the recovery point; the old file is closed by then.
#include <memory>

#include "browser/browse_state.h"
#include "browser/hit_lines_copy.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/page_aligned.h"

void BrowseState::ResetMarks() {
  markers_.fill(Marker{});
  blockBegin_ = blockEnd_ = Marker{0, 0};
  foundPos_ = -1;
}

void BrowseState::SetMarker(int n) {
  if (n < 0 || n > 9) return;
  Marker& m = markers_[static_cast<std::size_t>(n)];
  if (m.pos == TopPos())
    m = Marker{};
  else if (TopPos() < LastPos())
    m = Marker{TopPos(), TopLine()};
  RedrawView();
}

void BrowseState::JumpToMarker(int n) {
  if (n < 0 || n > 9) return;
  const Marker& m = markers_[static_cast<std::size_t>(n)];
  if (m.pos != -1) SetTop(m.pos, m.line);
}

void BrowseState::MarkBlock(BlockMark mark, bool atEnd) {
  if (!atEnd) {
    MarkOf(mark) = Marker{TopPos(), TopLine()};
  } else {
    lines_.RewindToTop();
    lines_.NextLine();
    MarkOf(mark) = Marker{lines_.ScanPos(), TopLine() + 1};
  }
  blockVisible_ = true;
  RedrawView();
}

void BrowseState::MarkBlockEndAtBottom() {
  if (TopPos() < LastPos()) {
    lines_.RewindToTop();
    std::int64_t line = TopLine();
    for (int row = 0; row < ViewRows(); ++row) {
      if (lines_.ScanPos() < LastPos()) {
        lines_.NextLine();
        ++line;
      }
    }
    blockEnd_ = Marker{lines_.ScanPos(), line};
  } else {
    blockEnd_ = Marker{TopPos(), TopLine()};
  }
  blockVisible_ = true;
  RedrawView();
}

void BrowseState::JumpToMark(BlockMark mark) {
  const Marker& m = MarkOf(mark);
  if (m.line != 0) SetTop(m.pos, m.line);
}

void BrowseState::ToggleBlock() {
  blockVisible_ = !blockVisible_;
  RedrawView();
}

void BrowseState::WriteBlock(bool toPrinter) {
  if (!outputHits_ && (!blockVisible_ || blockEnd_.pos <= blockBegin_.pos)) return;
  PString name;
  if (toPrinter) {
    name = "LPT1";
    name[3] = static_cast<char>('1' + printerNumber_ - 1);
  } else if (!PromptFileName(
                 FileNamePrompt(HelpOutputFile, Cp437("Name der Ausgabedatei: "), 1, 0, 79),
                 name)) {
    return;
  }

  DosFile out;
  bool reported = false;
  const DosResult created = out.Create(name);
  if (created == DosConsoleOutput) {
    ReportFailure(ConsoleOutputCode, ConsoleOutputText());
    return;
  }
  if (created != DosOk) {
    ReportFailure(OutputErrorBase + created, OpenErrorText());
    reported = true;
  } else {
    const PageAlignedBytes buffer = AllocatePageAligned(OutputChunk);
    const DosResult written =
        buffer ? WriteOutput(out, {buffer.get(), OutputChunk}) : DosResult(DosNotEnoughMemory);
    if (written != DosOk) {
      ReportFailure(OutputErrorBase + written, WriteErrorText());
      reported = true;
    }
  }
  if (!out.IsOpen()) return;
  // A printer's close is silent, unless the user gave up waiting for it.
  const DosResult closed = out.Close();
  if (closed != DosOk && !reported && (!toPrinter || closed == DosGivenUp))
    ReportFailure(OutputErrorBase + closed, CloseErrorText());
}

void BrowseState::WriteHitLines(HitStore& store) {
  outputHits_ = &store;
  WriteBlock(false);
  outputHits_ = nullptr;
}

DosResult BrowseState::WriteOutput(DosFile& out, std::span<std::uint8_t> buffer) {
  if (!outputHits_) return WriteRange(blockBegin_.pos, blockEnd_.pos, out, buffer);
  DosResult written = DosOk;
  if (!CopyHitLines(File(), *outputHits_, lines_.Rule(), CharMask(),
                    [&](const std::uint8_t* data, std::size_t n) {
                      written = out.Write(data, n);
                      return written == DosOk;
                    }) &&
      written == DosOk)
    ReadFailed(DosReadFault);
  return written;
}

// The name is compared as given: host names are case-sensitive.
void BrowseState::AskNewFile() {
  PString answer = FileName();
  if (!PromptFileName(FileNamePrompt(HelpNewFile, Cp437("Neue Datei: "), 0, 1, 79), answer)) return;
  if (answer.empty() || answer == FileName()) return;
  if (!FileAttrExists(answer)) {
    ReportFailure(NewFileNotFoundCode, NewFileNotFoundText());
    return;
  }
  OpenFile(answer);
  if (HasFailed()) {
    if (recoveryDepth_ > 0) throw RecoveryPoint{};
    return;
  }
  ShowStatus();
  RedrawView();
}
