// Design note: markers, blocks and their output, and the new-file command.
//
// A block is marked by whole lines (hex: rows) at the top of the window and
// is the byte range from BlockBegin up to, not including, BlockEnd. Writing
// it copies the file's bytes (ANDed with CharMask) in chunks of 1024 through
// CopyRange, adding and converting nothing. The output is created anew (the
// application's hook has decided about an existing file) or is the printer,
// which the host layer reaches by its device name "LPT1".."LPT9" (the
// environment variable of that name, else the print spooler). The host
// layer's output check refuses the browsed file, by any name or through the
// printer's variable, as a sharing violation (10032), and the terminal as
// console output (17101), before a byte is written. A print the user gives
// up while the spooler does not take it or does not end is reported too.
//
// Every failure here is a warning (10000 + the DOS code, 17101, 10002):
// Process goes on. Only a new file that cannot be opened ends Process, with
// CmdError, through the recovery point; the old file is closed by then.
#include <array>

#include "browser/browser.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"

void Browser::ResetMarks() {
  markers_.fill(Marker{});
  blockBegin_ = blockEnd_ = Marker{0, 0};
  foundPos_ = -1;
}

void Browser::SetMarker(int n) {
  if (n < 0 || n > 9) return;
  Marker& m = markers_[static_cast<std::size_t>(n)];
  if (m.pos == TopPos())
    m = Marker{};
  else if (TopPos() < LastPos())
    m = Marker{TopPos(), TopLine()};
  UpdateContents();
}

void Browser::JumpToMarker(int n) {
  if (n < 0 || n > 9) return;
  const Marker& m = markers_[static_cast<std::size_t>(n)];
  if (m.pos != -1) SetTop(m.pos, m.line);
}

void Browser::MarkBlock(BlockMark mark, bool atEnd) {
  if (!atEnd) {
    MarkOf(mark) = Marker{TopPos(), TopLine()};
  } else {
    lines_.RewindToTop();
    lines_.NextLine();
    MarkOf(mark) = Marker{lines_.ScanPos(), TopLine() + 1};
  }
  blockVisible_ = true;
  UpdateContents();
}

void Browser::MarkBlockEndAtBottom() {
  if (TopPos() < LastPos()) {
    lines_.RewindToTop();
    std::int64_t line = TopLine();
    for (int row = Top(); row <= Bottom(); ++row) {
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
  UpdateContents();
}

void Browser::JumpToMark(BlockMark mark) {
  const Marker& m = MarkOf(mark);
  if (m.line != 0) SetTop(m.pos, m.line);
}

void Browser::ToggleBlock() {
  blockVisible_ = !blockVisible_;
  UpdateContents();
}

void Browser::WriteBlock(bool toPrinter) {
  if (!blockVisible_ || blockEnd_.pos <= blockBegin_.pos) return;
  PString name;
  if (toPrinter) {
    name = "LPT1";
    name[3] = static_cast<char>('1' + printerNumber_ - 1);
  } else if (!PromptFileName(HelpOutputFile, Cp437("Name der Ausgabedatei: "), 1, 1, 1, 0, 79,
                             name)) {
    return;
  }

  DosFile out;
  bool reported = false;
  const DosResult created = out.Create(name);
  if (created == DosConsoleOutput) {
    ReportError(ConsoleOutputCode, Cp437("Datei kann nicht angezeigt werden"));
    return;
  }
  if (created != DosOk) {
    ReportError(OutputErrorBase + created, OpenErrorText());
    reported = true;
  } else {
    std::array<std::uint8_t, OutputChunk> buffer{};
    for (std::int64_t p = blockBegin_.pos; p < blockEnd_.pos;) {
      const auto n =
          static_cast<std::size_t>(std::min<std::int64_t>(blockEnd_.pos - p, OutputChunk));
      CopyRange(p, p + static_cast<std::int64_t>(n), buffer.data(), buffer.size());
      const DosResult written = out.Write(buffer.data(), n);
      if (written != DosOk) {
        ReportError(OutputErrorBase + written, Cp437("Fehler beim Schreiben der Datei"));
        reported = true;
        break;
      }
      p += static_cast<std::int64_t>(n);
    }
  }
  if (!out.IsOpen()) return;
  // A printer's close is silent, unless the user gave up waiting for it.
  const DosResult closed = out.Close();
  if (closed != DosOk && !reported && (!toPrinter || closed == DosGivenUp))
    ReportError(OutputErrorBase + closed, Cp437("Fehler beim Schließen der Datei"));
}

// The name is compared as given: host names are case-sensitive.
void Browser::AskNewFile() {
  PString answer = FileName();
  if (!PromptFileName(HelpNewFile, Cp437("Neue Datei: "), 1, 1, 0, 1, 79, answer)) return;
  if (answer.empty() || answer == FileName()) return;
  if (!FileAttrExists(answer)) {
    ReportError(NewFileNotFoundCode, Cp437("Datei nicht gefunden"));
    return;
  }
  OpenFile(answer);
  if (LastError() != 0) {
    if (recoveryDepth_ > 0) throw RecoveryPoint{};
    return;
  }
  ShowStatus();
  UpdateContents();
}
