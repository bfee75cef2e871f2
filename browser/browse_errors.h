// The browser's error reports: its own codes and the texts it reports them
// with (CP437), beside the DOS codes of opening and reading.
//
// Classes, as the toolkit's ReportError sorts them: the DOS codes of opening
// and reading and EmptyFileCode are fatal (Process ends with CmdError);
// OutputErrorBase + a DOS code, NewFileNotFoundCode, ConsoleOutputCode,
// NotFoundCode, BadNumberCode and BadPatternCode are warnings (Process goes
// on).
#pragma once

#include "toolkit/host/pstring.h"

// The error-source code that the browser reports under.
inline constexpr int BrowserErrorSource = 9;

enum BrowseErrorCode : int {
  EmptyFileCode = 1000,
  OutputErrorBase = 10000,  // + the DOS code of block output
  NewFileNotFoundCode = 10002,
  ConsoleOutputCode = 17101,
  NotFoundCode = 27100,
  BadNumberCode = 27102,
  BadPatternCode = 27104,  // a pattern that does not compile; the message is the engine's reason
};

PString OpenErrorText();        // "Datei kann nicht geöffnet werden"
PString EmptyFileText();        // "Datei ist leer"
PString ReadErrorText();        // "Fehler beim Lesen der Datei"
PString WriteErrorText();       // "Fehler beim Schreiben der Datei"
PString CloseErrorText();       // "Fehler beim Schließen der Datei"
PString ConsoleOutputText();    // "Datei kann nicht angezeigt werden"
PString NewFileNotFoundText();  // "Datei nicht gefunden"
PString NotFoundText();         // "Suchstring nicht gefunden"
PString BadNumberText();        // "Unzulässige Zahl"
