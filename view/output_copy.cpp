/*
 * Takes the inputs one at a time through open, copy and close, and turns each failure into a line
 * in the caller's list. The result of each step tells the loop whether to go on, and the exit code
 * comes from the growth of that list.
 */
#include "view/output_copy.h"

#include <cerrno>

#include "toolkit/host/input_copy.h"
#include "toolkit/host/standard_streams.h"

namespace {

// False when the copy must end (the output failed or its reader left).
bool CopyOne(const PString& name, int output, std::vector<std::string>& errorLines) {
  const bool standardInput = name == StandardInputName;
  int err = 0;
  const int in = standardInput ? StandardInputHandle : OpenInputToCopy(name, err);
  if (in < 0) {
    errorLines.push_back("cannot open " + name + ": " + ErrnoText(err));
    return true;
  }
  const CopyOutcome outcome = CopyInput(in, output);
  // Standard input was not opened here, so its handle stays open.
  if (!standardInput) CloseInputToCopy(in);
  // Tested before the other write errors, so that a reader who left adds no line and does not
  // raise the exit code.
  if (outcome.writeError == EPIPE) return false;
  if (outcome.writeError != 0) {
    errorLines.push_back("cannot write to standard output: " + ErrnoText(outcome.writeError));
    return false;
  }
  if (outcome.readError != 0) {
    // A directory opens but is no input: it cannot be opened as one.
    const char* verb = outcome.readError == EISDIR ? "cannot open " : "cannot read ";
    errorLines.push_back(verb + (standardInput ? std::string("(standard input)") : name) + ": " +
                         ErrnoText(outcome.readError));
  }
  return true;
}

}  // namespace

int CopyInputsToOutput(const std::vector<PString>& files, std::vector<std::string>& errorLines,
                       int output) {
  // The list may already hold lines; only those added by this call make the result 1.
  const std::size_t before = errorLines.size();
  if (files.empty()) {
    CopyOne(PString(StandardInputName), output, errorLines);
  } else {
    for (const PString& name : files)
      if (!CopyOne(name, output, errorLines)) break;
  }
  return errorLines.size() > before ? 1 : 0;
}
