// The write-confirmation dialog and the append of a block.
//
// Design note: the append opens the existing file for reading and writing
// (no truncation) and moves to its end; the bytes come from the browser's
// WriteOutput (the block, or the hit list's lines while it writes them), so
// they are the file's bytes as the browser shows them (masked to 7 bits in
// its 7-bit mode), in writes of AppendChunk bytes; a failed
// write stops the copy with what went before it kept. The host refuses to
// open the browsed file for writing (a sharing violation, as DOS's deny-write
// share mode made it), which gives the same box as any other failure: the
// file being browsed is never changed.
//
// Both take the name whole, as the engine writes it: a name cut to DOS's 79
// characters could be another file, asked about or appended to in place of
// the one the user named (or missed, so that the block replaced the file
// without a question).
#include "view/write_confirm.h"

#include "browser/browser.h"
#include "lib/colors.h"
#include "lib/files.h"
#include "lib/message_box.h"
#include "lib/paths.h"
#include "lib/text_dialog.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/windows/commands.h"
#include "toolkit/windows/key_table.h"

namespace {

constexpr std::uint8_t CmdOverwrite = 201;
constexpr std::uint8_t CmdCancel = 202;
constexpr std::uint8_t CmdOverlay = 203;

void AddingFailed() {
  MessageBox("An Error occured by adding Data!", " ", "Please Check Drive!", "", ColorKindRed);
}

}  // namespace

std::uint8_t WriteConfirmDialog(const PString& fileName) {
  if (!FileExists(fileName)) return WriteOverwrite;

  TextDialog dlg;
  InitTextDialog(0, 0, 0, " Caution! ", 0, dlg);
  EnableTextDialogF1(dlg);
  SetTextDialogKind(ColorKindRed, dlg);
  AddTextLine(" ", dlg);
  AddCentredLine("File " + ShortenPath(fileName, 25) + " exist!", dlg);
  AddTextLine(" ", dlg);
  AddCentredLine("Text append or overwrite Textfile?", dlg);
  AddTextDialogButton(" &Overwrite ", false, CmdOverwrite, dlg);
  AddTextDialogButton(" Over&lay ", true, CmdOverlay, dlg);
  AddTextDialogButton(" &Cancel ", false, CmdCancel, dlg);
  SetTextDialogButtonGaps(3, 0, 0, dlg);

  std::uint8_t r;
  do {
    r = RunTextDialog(dlg);
  } while (r == CmdHelp);
  DoneTextDialog(dlg);
  // The text dialog took over the cursor keys, Space and Esc in the shared
  // table; VIEW's other dialogs need them as the toolkit binds them.
  RestoreDialogKeys();
  if (r == CmdOverwrite) return WriteOverwrite;
  if (r == CmdOverlay) return WriteAppend;
  return WriteCancel;
}

void AppendBlockToFile(const PString& fileName, Browser& browser) {
  DosFile out;
  if (out.OpenReadWrite(fileName) != DosOk) {
    out.Close();
    AddingFailed();
    return;
  }
  std::int64_t endOfFile = 0;
  MemoryBlock buffer;
  if (out.SeekEnd(endOfFile) != DosOk || !GetBlock(buffer, AppendChunk)) {
    out.Close();
    AddingFailed();
    return;
  }
  const bool failed = browser.WriteOutput(out, {buffer.get(), buffer.size}) != DosOk;
  if (failed) AddingFailed();
  const DosResult closed = out.Close();
  FreeBlock(buffer);
  if (closed != DosOk && !failed) AddingFailed();
}
