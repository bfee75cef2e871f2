// The menu configuration reader.
//
// Design note: the file may come from DOS or from a Linux editor, so a line
// ends at CR LF, at a lone CR or at a lone LF (an LF right after a CR belongs
// to that CR's line end). A Ctrl-Z ends the file; of a longer line only the
// first 255 characters count and the rest is skipped up to its end. The file
// goes through a fixed buffer, never into memory whole, so a file of one
// endless line costs time, not memory.
//
// Lines holding nothing but blanks and tabs are skipped, and so are comments,
// whose first character other than a blank or a tab is ";": an editor that
// indents with tabs must not turn a comment into an invisible entry that
// shifts every later exit code. Otherwise an entry line is stripped of blanks
// only, as before.
//
// The encoding: a configuration whose first 64 KiB (up to a Ctrl-Z) are
// valid UTF-8 with at least one multibyte sequence is UTF-8, the way VIEW
// tells a UTF-8 file; every other one is CP437 and read byte for byte, as
// always. A UTF-8 line is decoded before it is taken apart (quotes, commas,
// blanks and ";" are ASCII, so the fields come out the same) and kept as
// UTF-8 (Menu.Utf8), so a title or a label of any script shows as itself; a
// byte that is not UTF-8 becomes its CP437 glyph's UTF-8 form, so the text
// stays UTF-8. The 255-, 40-character bounds count characters, not bytes,
// and "&ł" makes ł the hot letter. The key field's first character is kept
// as its CP437 byte, upper-cased (0 where CP437 lacks it).
//
// The table holds 50 entries: entry lines after the 50th are not read (the
// file is taken as it stands up to there). An entry whose key field is empty
// gets the key 0. File names are host paths, taken whole.
#include "launcher/menu_config.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "lib/text_utils.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/text.h"

MenuTable Menu;

namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr std::uint8_t CtrlZ = 0x1A;
constexpr std::size_t MaxUtf8Length = 4;  // bytes of one character

// Lines of a text file (CR LF, CR or LF line ends), read through a fixed
// buffer.
class TextLineReader {
 public:
  explicit TextLineReader(DosFile& file) : file_(file) {}

  // The end of the file, a Ctrl-Z or a read error.
  bool AtEnd() { return Peek() < 0; }
  DosResult Error() const { return error_; }

  // The next line without its line end, cut to maxLength.
  PString ReadLine(std::size_t maxLength) {
    PString line;
    while (!ended_ && (pos_ < size_ || Fill())) {
      // Scan the buffered bytes for the line end or a Ctrl-Z.
      const std::uint8_t* bytes = buffer_.data() + pos_;
      const std::size_t count = size_ - pos_;
      std::size_t n = 0;
      while (n < count && bytes[n] != '\r' && bytes[n] != '\n' && bytes[n] != CtrlZ) ++n;
      const std::size_t room = maxLength - line.size();
      line.append(reinterpret_cast<const char*>(bytes), n < room ? n : room);
      pos_ += n;
      if (n == count) continue;
      if (bytes[n] == CtrlZ) {
        ended_ = true;
      } else {
        ++pos_;
        if (bytes[n] == '\r' && Peek() == '\n') ++pos_;
      }
      break;
    }
    return line;
  }

 private:
  // The next byte, or -1 at the end.
  int Peek() {
    if (ended_) return -1;
    if (pos_ == size_ && !Fill()) return -1;
    if (buffer_[pos_] == CtrlZ) {
      ended_ = true;
      return -1;
    }
    return buffer_[pos_];
  }

  bool Fill() {
    pos_ = 0;
    size_ = 0;
    const DosResult result = file_.Read(buffer_.data(), buffer_.size(), size_);
    if (result != DosOk) error_ = result;
    if (result != DosOk || size_ == 0) {
      size_ = 0;
      ended_ = true;
      return false;
    }
    return true;
  }

  DosFile& file_;
  std::array<std::uint8_t, 16384> buffer_{};
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
  DosResult error_ = DosOk;
};

// The file's start up to a Ctrl-Z tells UTF-8 from CP437; the failure when
// it cannot be read.
DosResult TellEncoding(DosFile& file, bool& utf8) {
  std::string sample(Utf8SampleSize, '\0');
  std::size_t got = 0;
  const DosResult read = file.ReadAt(0, sample.data(), sample.size(), got);
  if (read != DosOk) return read;
  sample.resize(got);
  const std::size_t ctrlZ = sample.find(static_cast<char>(CtrlZ));
  if (ctrlZ != std::string::npos) sample.resize(ctrlZ);
  utf8 = IsUtf8Text(sample);
  return DosOk;
}

// The next line, at most maxLength characters of it. A UTF-8 line is read
// with room for characters of four bytes, then decoded.
PString ReadConfigLine(TextLineReader& reader, std::size_t maxLength, bool utf8) {
  if (!utf8) return reader.ReadLine(maxLength);
  const PString bytes = reader.ReadLine(maxLength * MaxUtf8Length);
  PString line;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < bytes.size() && characters < maxLength; ++characters) {
    const Utf8Char c = DecodeUtf8Char(std::string_view(bytes).substr(i));
    AppendUtf8(line, c.Valid() ? c.cp : Cp437ToUnicode(static_cast<std::uint8_t>(bytes[i])));
    i += c.length;
  }
  return line;
}

// The first count characters of a UTF-8 text.
PString CutCharacters(std::string_view utf8, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < utf8.size(); ++n)
    at += std::max<std::size_t>(DecodeUtf8Char(utf8.substr(at)).length, 1);
  return PString(utf8.substr(0, at));
}

// The key: the first character's CP437 byte, upper-cased.
std::uint8_t KeyOf(const PString& field, bool utf8) {
  if (field.empty()) return 0;
  std::uint8_t byte = static_cast<std::uint8_t>(field[0]);
  if (utf8 && !UnicodeToCp437(DecodeUtf8Char(field).cp, byte)) return 0;
  return UpperChar(byte);
}

// Nothing but blanks and tabs, or a comment.
bool IsSkippedLine(const PString& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == PString::npos || line[first] == ';';
}

DosResult ReadEntries(TextLineReader& reader, bool utf8) {
  Menu.Title = ReadConfigLine(reader, MenuTextWidth, utf8);
  while (!reader.AtEnd() && Menu.EntryCount < MaxMenuEntries) {
    PString line = ReadConfigLine(reader, MaxLineLength, utf8);
    if (IsSkippedLine(line)) continue;
    TrimChar(line, ' ', TrimBoth);
    const PString key = NextConfigField(line);
    ++Menu.EntryCount;
    MenuEntry& entry = Menu.Entry(Menu.EntryCount);
    entry.Key = KeyOf(key, utf8);
    const auto bounded = [utf8](std::string_view text) {
      return utf8 ? CutCharacters(text, MenuTextWidth) : Cut(text, MenuTextWidth);
    };
    entry.Label = bounded(NextConfigField(line));
    const PString second = NextConfigField(line);
    entry.SecondLine = bounded(second);
    Menu.DisplayLines += second.empty() ? 1 : 2;
  }
  return reader.Error();
}

}  // namespace

bool ReadMenuConfig(const PString& fileName) {
  DosResult failure;
  return ReadMenuConfig(fileName, failure);
}

// The open refuses whatever is not an existing regular file (a missing
// name, a directory, a device), so its failure is the reason.
bool ReadMenuConfig(const PString& fileName, DosResult& failure) {
  Menu = MenuTable{};
  ResetDisk();
  DosFile file;
  failure = file.OpenRead(fileName);
  bool utf8 = false;
  if (failure == DosOk) failure = TellEncoding(file, utf8);
  if (failure == DosOk) {
    TextLineReader reader(file);
    Menu.Utf8 = utf8;
    failure = ReadEntries(reader, utf8);
    const DosResult closed = file.Close();
    if (failure == DosOk) failure = closed;
  }
  if (failure != DosOk) Menu = MenuTable{};
  return failure == DosOk;
}

PString NextConfigField(PString& line) {
  TrimChar(line, ',', TrimEnd);
  TrimChar(line, ';', TrimEnd);
  line += ',';
  if (line == ",") {
    line.clear();
    return {};
  }
  if (line[0] == '"') line.erase(0, 1);
  const std::size_t end = line.find("\",");
  if (end == PString::npos) {
    PString field = std::move(line);
    line.clear();
    return field;
  }
  PString field = line.substr(0, end);
  line.erase(0, end + 2);
  return field;
}
