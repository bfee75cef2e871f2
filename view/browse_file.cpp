// VIEW's browser window.
//
// Design notes:
// - The window covers the whole screen width and every row but the last,
//   which carries the key bar; its frame is dressed like the library's
//   dialog windows (growing effect, shadow, close box, move handle), with
//   move limits that end above the key bar. Filling every row above it and
//   the whole width, the window is taller than those limits and as wide, so
//   dragging it moves nothing, and its shadow, cut at the limits, never
//   darkens the key bar.
// - Headers: the close box's two parts are headers 0 and 1, the centred title
//   header 2 and the line number at the bottom left header 3. The status
//   hook rewrites headers 2 and 3 and the key bar at every command cycle.
// - Long work: the busy notice stands in the title; once the work has run
//   for half a second the engine gives its percent, which follows the notice
//   right-aligned in three columns (" one moment, View is working...  42% "),
//   so that the centred notice keeps its place while the figure grows. The
//   engine calls the hook only when the figure changes, and each call sends
//   only the cells that changed.
// - Monochrome: every state that the colours tell apart keeps a look of its
//   own. The window's text is reversed (0x70); the block (0xF0) is reversed
//   with a bright background, which a monochrome terminal shows underlined
//   too (presenter.cpp); the found line is bold (0x0F); a marker's digit is
//   underlined (0x01), where its colour set's 0x70 would look like the text
//   of its row.
// - The line-end rule: while a file is read by the Unix rule (LF line ends),
//   header 4 on the top frame line, right of the title and clear of the
//   longest one, says " LF " in the frame colours. Under the DOS rule it is
//   empty, and an empty header draws nothing: a DOS file's frame shows no
//   rule. The bottom frame line has no room that stays free:
//   the line number grows towards the scroll bar.
// - File names are host paths, which may be far longer than DOS's 79
//   characters: the name is never cut for use (a cut name could be another
//   file). Only the title shows a shortened path, so that it leaves the
//   close box free and keeps the file's own name readable: a bare name too
//   long for the title keeps as much of its end as fits.
// - The key bar: the file's name is written as text, so no byte of a host
//   name (which may hold any byte but "/" and NUL) switches its colours; only
//   the fixed key hints go through the switched writer. A name that would
//   push a hint off the 80 columns is cut there with a final "~", as the
//   file list cuts its names: every key hint stays visible.
// - The key bindings go into the engine's key table, which lives for the
//   whole run; binding a key again replaces its command, so the table does
//   not grow after the first file. Beside the DOS keys stand a pager's keys
//   (q, Space, f, b, j, k, g, G, <, >, /, ?, n, N, a number before g, G or
//   %), each only where the DOS table leaves the key unbound, so every DOS
//   binding keeps its meaning; they take more room than the DOS table left,
//   so VIEW's command set enlarges it (ViewKeyTableRoom).
// - ":" waits for one more key, as a pager's ":" prompt does, with its hints
//   on the key bar: n and p move through the files of the command line, Enter
//   or the start of an answer (a digit, "$", "@") opens the go-to dialog with
//   that start typed. The dialog is the browser's own go-to question, stuffed
//   into the window's command source, so its walk runs in the command loop
//   like Ctrl-J Ctrl-L's. "/" and "?" open the search dialog with
//   "backwards" cleared or ticked.
// - Several files: the title shows the place of the file in the list,
//   " File: name (2/3) ", while the window shows it. The next and previous
//   file keys end the window only where the list goes on; the file loop
//   (view_main.cpp) opens the other file.
// - The command line's start (+N, +/text, +) is a stuffed command with its
//   stuffed answer, so it runs as the key would, Esc and the percent
//   included.
// - BrowseLoop ends when the engine's command loop returns without having
//   read a command (a window that cannot be shown): nothing else could end
//   it then.
// - The window follows the terminal's height: its bottom is anchored two
//   rows above the last screen row (its frame line and the key bar), and
//   the key bar is a backdrop layer on the last row for as long as the file
//   is browsed, so both are drawn again at the new height (screen_layout.h).
//   The window needs the frame, one text row and the key bar: 4 rows; on a
//   shorter terminal the user is told that it is too small. Shrunk below
//   that later, it keeps one text row and the terminal cuts it.
#include "view/browse_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "browser/browse_key_table.h"
#include "browser/browser.h"
#include "browser/search_matcher.h"
#include "lib/colors.h"
#include "lib/files.h"
#include "lib/message_box.h"
#include "lib/paths.h"
#include "lib/raw_window.h"
#include "lib/text_utils.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/screen_layout.h"
#include "view/file_dialog.h"
#include "view/goto_dialog.h"
#include "view/help_screen.h"
#include "view/hit_list_view.h"
#include "view/process_error.h"
#include "view/search_dialog.h"
#include "view/write_confirm.h"

ColorSet BrowserColors;

namespace {

constexpr std::uint32_t BrowserWindowOptions = 0x0103;
constexpr int TitleHeader = 2;
constexpr int LineHeader = 3;
constexpr int LineEndHeader = 4;
constexpr int LineEndHeaderOffset = 1;  // right before the corner, clear of the title
constexpr int KeyBarLead = 1;           // the blank before the name
constexpr char Switch = '\x01';
// The longest path shown in the title: " File: " + path + " " stays clear of
// the close box in the centre of the 78 columns of the top frame line.
constexpr std::uint8_t TitlePathMax = 62;
constexpr ColorPair BusyTitle{0x4E, 0x0F};
// Monochrome: a marker's digit underlined, as no row is (see the notes).
constexpr std::uint8_t MonoMarkerDigit = 0x01;
// Rows between the window's inner bottom and the last screen row: the bottom
// frame line and the key bar.
constexpr int RowsBelowText = 2;
// The top frame line and one text row above those.
constexpr int BrowserRowsNeeded = 1 + 1 + RowsBelowText;

// The file shown and its place in the command line's list; the title shows
// the place while the window shows that file (F3 may open another).
ListPlace shownPlace;
PString shownListed;
// The start of an answer typed after ":", for the go-to dialog.
PString gotoTyped;

PString PlaceText(const PString& name) {
  if (shownPlace.count < 2 || name != shownListed) return {};
  return " (" + LongToText(shownPlace.index) + "/" + LongToText(shownPlace.count) + ")";
}

// UTF-8 (the title header is): a name that fits shows as its characters,
// a longer one shortened as a CP437 path is. state: what the frame says of
// the file's growth (", arriving" while a spooled input arrives,
// ", following" in follow mode), after the place.
PString TitleText(const PString& name, const PString& state = {}) {
  const PString place = PlaceText(name) + state;
  const auto budget = static_cast<std::uint8_t>(TitlePathMax - place.size());
  std::string shown = Utf8TextOfHostName(name);
  StripPath(shown);
  if (::TextColumns(std::string_view(shown)) > budget)
    shown = Cp437ToUtf8(ShortenPathKeepingName(name, budget));
  return " File: " + shown + place + " ";
}

PString GrowthState(const Browser& b) {
  if (b.Following()) return b.FollowNotice() + ", following";
  if (b.Arriving()) return ", arriving";
  return {};
}

// A spool that could not be written whole (a full disk) says so once; what
// arrived stays shown and is not called complete.
const SpooledInput* spoolFullTold = nullptr;
void TellSpoolFull(const Browser& b) {
  const SpooledInput* spool = b.Spool();
  if (spool == nullptr || spool == spoolFullTold || !spool->Status().writeFailed) return;
  spoolFullTold = spool;
  MessageBox("No room left for the input!", " ", "What arrived is shown, not all of it.", "",
             ColorKindRed);
}

PString Highlighted(std::string_view part) {
  return Switch + PString(part) + Switch;
}

// The columns a switched text takes: its switch characters take none.
int TextColumns(const PString& switched) {
  return static_cast<int>(std::count_if(switched.begin(), switched.end(), [](char ch) {
    const auto b = static_cast<std::uint8_t>(ch);
    return b < 1 || b > 3;
  }));
}

PString LineText(std::int64_t line) {
  PString digits = LongToText(line);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
  return " Line: " + digits + " ";
}

void DressFrame(Browser& b, const PString& name) {
  const int h = b.Height();
  b.SetExplodeDelay(ExplodeDelay);
  b.AddShadow();
  AddCloseBox(b, RawCloseSpot, BrowserColors);
  b.AddTopLineSpot(RawMoveSpot);
  SetMoveLimits(b, 1, 2, 80, ScreenRows - 1);
  b.AnchorToScreenBottom(RowsBelowText);
  b.AnchorToScreenWidth();
  b.AddHeader(TitleText(name), HeaderPos::TopCentre, 0, BrowserColors[ColorIndex::Header], true);
  b.AddHeader("", HeaderPos::BottomLeft, 2, BrowserColors[ColorIndex::Frame]);
  b.AddHeader("", HeaderPos::TopRight, LineEndHeaderOffset, BrowserColors[ColorIndex::Frame]);
  b.AddVerticalScrollBar(b.Width() + 1, 1, h, 18, 177);
  b.AddHorizontalScrollBar(h + 1, 20, b.Width(), 29, 177);
}

void BindViewKeys() {
  CommandSet& keys = BrowseCommands;
  BindKey(keys, CmdQuit, 1, MouseRightKey);
  BindKey(keys, CmdQuit, 1, KeyEnter);
  BindKey(keys, CmdPrintFile, 1, CtrlKey('P'));
  BindKey(keys, CmdViewHex, 1, KeyAltH);
  BindKey(keys, CmdFind, 1, CharKey('s'));
  BindKey(keys, CmdFind, 1, CharKey('S'));
  BindKey(keys, CmdFindNext, 1, CharKey('r'));
  BindKey(keys, CmdFindNext, 1, CharKey('R'));
  BindKey(keys, CmdViewHelp, 1, KeyF1);
  // A pager's keys, where the DOS table leaves the key unbound.
  const struct {
    char key;
    CommandCode command;
  } pager[] = {
      {'q', CmdQuit},      {'Q', CmdQuit},        {' ', CmdPageDown},    {'f', CmdPageDown},
      {'b', CmdPageUp},    {'j', CmdLineDown},    {'k', CmdLineUp},      {'g', CmdCountTop},
      {'<', CmdCountTop},  {'G', CmdCountEnd},    {'>', CmdCountEnd},    {'/', CmdFind},
      {'?', CmdFind},      {'n', CmdFindNext},    {'N', CmdFindReverse}, {'%', CmdCountPercent},
      {':', CmdViewColon}, {'&', CmdViewHitList},
  };
  for (const auto& p : pager)
    BindKey(keys, p.command, 1, CharKey(static_cast<std::uint8_t>(p.key)));
  for (char d = '0'; d <= '9'; ++d)
    BindKey(keys, CmdCountDigit, 1, CharKey(static_cast<std::uint8_t>(d)));
  BindKey(keys, CmdFollow, 1, CharKey('F'));
  BindKey(keys, CmdFollow, 2, KeyCtrlQ, CtrlKey('Z'));
  BindKey(keys, CmdToggleMarkup, 2, KeyCtrlQ, CtrlKey('O'));
  BindKey(keys, CmdViewNextFile, 1, AltKey('N'));
  BindKey(keys, CmdViewPrevFile, 1, AltKey('P'));
  BindKey(keys, CmdViewHitList, 1, AltKey('L'));
  BindKey(keys, CmdToggleHits, 1, AltKey('A'));
}

// What the window does first: the stuffed command (with its stuffed answer)
// runs before any key, inside the command loop, so its walk shows its
// percent and Esc stops it.
void StuffStartCommand(Browser& b, const StartCommand& start) {
  switch (start.kind) {
    case StartCommand::Kind::None:
      break;
    case StartCommand::Kind::Line:
      b.StuffReply(LongToText(start.line));
      b.StuffCommand(CmdGotoLine);
      break;
    case StartCommand::Kind::Text:
      b.SearchOptions() = SearchOptionLetters();
      b.StuffReply(start.text);
      b.StuffCommand(CmdFind);
      break;
    case StartCommand::Kind::End:
      b.StuffCommand(CmdEndOfFile);
      break;
  }
}

// The key bar while ":" waits: a blank, then the hints, then blanks.
void WriteColonBar() {
  const std::uint8_t attrs[4] = {BrowserColors.Attr(0), BrowserColors.Attr(25),
                                 BrowserColors.Attr(26), BrowserColors.Attr(27)};
  const PString hints = ColonHints();
  PutChars(' ', KeyBarLead, ScreenRows, 1, attrs[0]);
  PutSwitchedText(hints, ScreenRows, 1 + KeyBarLead, attrs);
  const int column = 1 + KeyBarLead + TextColumns(hints);
  if (column <= ScreenColumns)
    PutChars(' ', ScreenColumns - column + 1, ScreenRows, column, attrs[0]);
}

// The key after ":": n or p the next or previous file of the list, Enter or
// the start of an answer the go-to dialog (the browser's go-to question,
// stuffed, so that its walk runs in the command loop), anything else
// nothing. True when the window ends for another file (end says which).
bool AfterColon(Browser& b, BrowseEnd& end) {
  WriteColonBar();
  const KeyCode key = NextKey();
  WriteKeyBar(b.FileName());
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  if (ch == 'n' || ch == 'N') {
    end = BrowseEnd::NextFile;
    return shownPlace.index < shownPlace.count;
  }
  if (ch == 'p' || ch == 'P') {
    end = BrowseEnd::PreviousFile;
    return shownPlace.index > 1 && shownPlace.count >= 2;
  }
  if (key == KeyEnter || (ch > ' ' && ch != 0x7F)) {
    gotoTyped = key == KeyEnter ? PString() : PString(1, static_cast<char>(ch));
    b.StuffCommand(CmdGotoLine);
  }
  return false;
}

}  // namespace

PString KeyBarHints() {
  return Cp437(" │ ") + Highlighted("F1") + " Help   " + Highlighted("F3") + " new File   " +
         Highlighted("S") + " Search   " + Highlighted("R") + " repeat Search   " +
         Highlighted("ESC") + " Quit";
}

PString ColonHints() {
  return Highlighted(":") + Cp437(" │ ") + Highlighted("n") + " next File   " + Highlighted("p") +
         " previous File   " + Highlighted("Enter") + "/" + Highlighted("0..9") + " go to Line   " +
         Highlighted("ESC") + " Cancel";
}

// UTF-8: the name's characters as themselves, cut by columns.
PString KeyBarName(const PString& fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::string name =
      Utf8TextOfHostName(slash == PString::npos ? fileName : fileName.substr(slash + 1));
  const int room = std::max(ScreenColumns - KeyBarLead - TextColumns(KeyBarHints()), 1);
  if (::TextColumns(std::string_view(name)) <= room) return name;
  return CutToColumns(name, room - 1) + "~";
}

void WriteKeyBar(const PString& fileName) {
  const std::uint8_t attrs[4] = {BrowserColors.Attr(0), BrowserColors.Attr(25),
                                 BrowserColors.Attr(26), BrowserColors.Attr(27)};
  const PString name = KeyBarName(fileName);
  const PString hints = KeyBarHints();
  int column = 1;
  PutChars(' ', KeyBarLead, ScreenRows, column, attrs[0]);
  column += KeyBarLead;
  column += PutUtf8Text(name, ScreenColumns - column + 1, ScreenRows, column, attrs[1]);
  PutSwitchedText(hints, ScreenRows, column, attrs);
  column += TextColumns(hints);
  if (column <= ScreenColumns)
    PutChars(' ', ScreenColumns - column + 1, ScreenRows, column, attrs[0]);
}

PString BusyText(int percent) {
  PString text = " one moment, View is working... ";
  if (percent < 0) return text;
  PString digits = LongToText(percent);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return text + digits + "% ";
}

void ShowViewStatus(Browser& b) {
  const bool busy = b.BusyState() != 0;
  if (busy) {
    b.SetHeaderAttr(TitleHeader, BusyTitle);
    b.SetHeaderText(TitleHeader, Cp437ToUtf8(BusyText(b.WorkPercent())));
  } else {
    b.SetHeaderAttr(TitleHeader, BrowserColors[ColorIndex::Header]);
    b.SetHeaderText(TitleHeader, TitleText(b.FileName(), GrowthState(b)));
  }
  b.SetHeaderText(LineHeader, LineText(b.TopLine()));
  b.SetHeaderText(LineEndHeader, b.LineEnds() == UnixLineEnds ? " LF " : "");
  WriteKeyBar(b.FileName());
  // The long work that follows waits for nothing, so nothing else would
  // bring the notice to the terminal before it is over.
  if (busy) PresentScreen();
  if (!busy) TellSpoolFull(b);
}

bool AnswerTextPrompt(Browser& b, const PromptRequest& request, PString& answer) {
  if (request.helpCode == HelpGotoLine)
    return GotoDialog(answer, std::exchange(gotoTyped, PString()));
  if (request.helpCode != HelpSearchText || b.LastCommand() != CmdFind) return true;
  // A pager's "/" searches forward, "?" backward; the dialog shows it ticked.
  const auto key = static_cast<std::uint8_t>(b.Commands().LastKey() & 0xFF);
  if (key == '/') SearchBackwards = false;
  if (key == '?') SearchBackwards = true;
  return SearchDialog(answer, b.SearchOptions(), [&b](const PString& text, bool ignoreCase) {
    PatternMatcher matcher;
    PatternError error;
    if (CompileSearch(b.Lines(), text, true, ignoreCase, matcher, error)) return true;
    ShowPatternError(text, error);
    return false;
  });
}

// flagA, flagB, maxLen and the default extension are not used: the dialog
// takes host paths whole.
bool AnswerFileNamePrompt(Browser& b, const PromptRequest& request, PString& answer) {
  const std::int32_t freeMemory = TotalFreeMemory();
  if (freeMemory < FileDialogMemory) {
    MessageBox("Sorry, less Memory for File-Dialog!", " ",
               "Free Memory: " + LongToText(freeMemory) + " Bytes", "", ColorKindRed);
    return false;
  }
  if (request.helpCode == HelpNewFile)
    answer = FileDialog("*.*", false, " Choose File ");
  else
    answer = FileDialog("*.*", true, request.prompt);
  if (answer.empty()) return false;

  if (request.forWriting == 1) {
    // A printer is written to, never overwritten or appended to as a file.
    if (IsPrinterName(answer) || !FileExists(answer)) return true;
    switch (WriteConfirmDialog(answer)) {
      case WriteOverwrite:
        return true;
      case WriteAppend:
        AppendBlockToFile(answer, b);
        return false;
      default:
        return false;
    }
  }
  if (!FileExists(answer) && request.mustExist != 0) {
    MessageBox("File " + ShortenPath(answer, 30), "doesn't exist!", "", "", ColorKindRed);
    return false;
  }
  if (FileSizeOf(answer) == 0) {
    MessageBox("Selected Filesize is 0 Bytes", " ", "Please choose annother File!", "",
               ColorKindRed);
    return false;
  }
  return true;
}

void ReportBrowseError(int /*sourceCode*/, int& code, const PString& message) {
  // A pattern that no longer compiles (the file is read another way now).
  if (code == BadPatternCode) {
    MessageBox("The regular expression is not valid:", Cut(message, MessageLineLength), "", "",
               ColorKindRed);
    return;
  }
  ShowProcessError();
}

BrowseEnd BrowseLoop(Browser& b, const PString& fileName) {
  if (MousePresent) MouseOn();
  BrowseEnd end = BrowseEnd::Closed;
  for (bool done = false; !done;) {
    b.SetLastCommand(CmdNone);
    b.Process();
    switch (b.LastCommand()) {
      case CmdMouseSelect:
      case CmdMouseEvent:
        if (HotSpotAtMouse(b) == RawCloseSpot) {
          WaitMouseRelease();
          done = true;
        }
        break;
      case CmdViewHelp:
        HelpScreen();
        break;
      case CmdViewHex:
        b.ToggleHexMode();
        break;
      case CmdPrintFile:
        PrintWholeFile(fileName, b.Spool() != nullptr ? b.Spool()->ReopenName() : PString());
        break;
      case CmdViewColon:
        done = AfterColon(b, end);
        if (!done) end = BrowseEnd::Closed;
        break;
      case CmdViewHitList:
        ShowHitList(b);
        break;
      case CmdViewNextFile:
        if (shownPlace.index < shownPlace.count) {
          end = BrowseEnd::NextFile;
          done = true;
        }
        break;
      case CmdViewPrevFile:
        if (shownPlace.index > 1 && shownPlace.count >= 2) {
          end = BrowseEnd::PreviousFile;
          done = true;
        }
        break;
      case CmdAccept:
      case CmdQuit:
      case CmdError:
      case CmdNone:
        done = true;
        break;
      default:
        break;
    }
  }
  if (MousePresent) MouseOff();
  EraseWindow(b);
  DisposeWindow(b);
  return end;
}

BrowseEnd BrowseFile(const PString& fileName, ListPlace place, const StartCommand& start,
                     DosResult* openFailure, const SpooledInput* spool) {
  const PString& name = fileName;
  GetColorSet(BrowserColors);
  BrowserColors[ColorIndex::Block].mono = 0xF0;
  BrowserColors[ColorIndex::Marker].mono = MonoMarkerDigit;
  if (name.empty()) return BrowseEnd::NotOpened;
  shownPlace = place;
  shownListed = name;
  gotoTyped.clear();

  if (TerminalTooSmall(BrowserRowsNeeded)) return BrowseEnd::NotOpened;
  const std::int32_t largest = LargestFreeBlock();
  const std::int32_t budget = largest - largest / 4;
  Browser b;
  if (!b.Create(2, 2, 79, ScreenRows - RowsBelowText, BrowserColors, BrowserWindowOptions,
                budget)) {
    MessageBox(" ERROR ", " ", "Low Memory for executing Browser!", "", ColorKindRed);
    return BrowseEnd::NotOpened;
  }
  CommandSet cmds;
  CreateCommandSet(BrowseKeyTable(), ViewKeyTableRoom, cmds);
  b.ClearBrowseOptions(ArrowsPage);
  DressFrame(b, name);

  AttachCommandSet(cmds, b);
  b.SetTextPromptHook([&b](const PromptRequest& request, PString& answer) {
    return AnswerTextPrompt(b, request, answer);
  });
  b.SetErrorProcedure(ReportBrowseError);
  b.SetStatusHook([](Browser& browser) { ShowViewStatus(browser); });
  b.SetFileNamePromptHook([&b](const PromptRequest& request, PString& answer) {
    return AnswerFileNamePrompt(b, request, answer);
  });
  BindViewKeys();
  SetMouseCursorColors(cmds, BrowserColors);

  if (spool != nullptr)
    b.OpenSpool(*spool, name);
  else
    b.OpenFile(name);
  if (b.LastError() != 0) {
    if (openFailure != nullptr) *openFailure = b.OpenFailure();
    MessageBox("Error on opening ", ShortenPath(name, 30), "", "", ColorKindRed);
    return BrowseEnd::OpenFailed;
  }
  StuffStartCommand(b, start);
  const BackdropLayer keyBar([&b] { WriteKeyBar(b.FileName()); });
  return BrowseLoop(b, name);
}
