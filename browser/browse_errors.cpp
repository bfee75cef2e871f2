/*
 * Each function wraps a fixed German message in Cp437 and returns it by value; callers such as
 * BrowseState::WriteBlock pair the text with an error code, so one text can serve several codes.
 */
#include "browser/browse_errors.h"

#include "toolkit/host/cp437.h"

PString OpenErrorText() {
  return Cp437("Datei kann nicht geöffnet werden");
}
PString EmptyFileText() {
  return Cp437("Datei ist leer");
}
PString ReadErrorText() {
  return Cp437("Fehler beim Lesen der Datei");
}
PString WriteErrorText() {
  return Cp437("Fehler beim Schreiben der Datei");
}
PString CloseErrorText() {
  return Cp437("Fehler beim Schließen der Datei");
}
PString ConsoleOutputText() {
  return Cp437("Datei kann nicht angezeigt werden");
}
PString NewFileNotFoundText() {
  return Cp437("Datei nicht gefunden");
}
PString NotFoundText() {
  return Cp437("Suchstring nicht gefunden");
}
PString BadNumberText() {
  return Cp437("Unzulässige Zahl");
}
