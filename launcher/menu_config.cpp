// The menu configuration reader.
//
// Design note: the file is read as DOS read a text file: a line ends at a
// carriage return, and a line feed right after it belongs to that line end
// (a line feed anywhere else is an ordinary character, so a file of line
// feeds only is one long line); a Ctrl-Z ends the file; of a longer line only
// the first 255 characters count and the rest is skipped up to its end. The
// file goes through a fixed buffer, never into memory whole, so a file of one
// endless line costs time, not memory.
//
// The table holds 50 entries: entry lines after the 50th are not read (the
// file is taken as it stands up to there). An entry whose key field is empty
// gets the key 0. File names are host paths, taken whole.
#include "launcher/menu_config.h"

#include <array>
#include <cstddef>

#include "lib/files.h"
#include "lib/text_utils.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/terminal/text.h"

MenuTable Menu;

namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr std::uint8_t CtrlZ = 0x1A;

// Lines of a DOS text file, read through a fixed buffer.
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
      while (n < count && bytes[n] != '\r' && bytes[n] != CtrlZ) ++n;
      const std::size_t room = maxLength - line.size();
      line.append(reinterpret_cast<const char*>(bytes), n < room ? n : room);
      pos_ += n;
      if (n == count) continue;
      if (bytes[n] == CtrlZ) {
        ended_ = true;
      } else {
        ++pos_;
        if (Peek() == '\n') ++pos_;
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

bool ReadEntries(TextLineReader& reader) {
  Menu.Title = reader.ReadLine(MenuTextWidth);
  while (!reader.AtEnd() && Menu.EntryCount < MaxMenuEntries) {
    PString line = reader.ReadLine(MaxLineLength);
    TrimChar(line, ' ', TrimBoth);
    if (line.empty() || line[0] == ';') continue;
    const PString key = NextConfigField(line);
    ++Menu.EntryCount;
    MenuEntry& entry = Menu.Entry(Menu.EntryCount);
    entry.Key = key.empty() ? 0 : UpperChar(static_cast<std::uint8_t>(key[0]));
    entry.Label = Cut(NextConfigField(line), MenuTextWidth);
    const PString second = NextConfigField(line);
    entry.SecondLine = Cut(second, MenuTextWidth);
    Menu.DisplayLines += second.empty() ? 1 : 2;
  }
  return reader.Error() == DosOk;
}

}  // namespace

bool ReadMenuConfig(const PString& fileName) {
  Menu = MenuTable{};
  ResetDisk();
  if (!FileExists(fileName)) return false;
  DosFile file;
  bool ok = file.OpenRead(fileName) == DosOk;
  if (ok) {
    TextLineReader reader(file);
    ok = ReadEntries(reader);
    ok = file.Close() == DosOk && ok;
  }
  if (!ok) Menu = MenuTable{};
  return ok;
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
