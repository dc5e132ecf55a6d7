// The error trap: the one policy for unexpected run-time errors.
//
// A step that fails unexpectedly throws; the procedure that names itself to
// the trap (RunStep) hands the error to ErrorTrap, which describes the error
// and the state of the run, asks Abort, Retry or Ignore (nothing is asked
// with NoStop: the answer is Abort), logs the story to TLXERROR.LOG and
// returns the choice. Retry runs the step again, Ignore goes on with the next
// step, Abort sets AbortFlag and leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "app/host.h"

namespace tlx {

struct App;

// An unexpected error with the run-time error number and description the
// program reports (53 "File not found", 75 "Path/File access error", ...).
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

struct ErrorDetails {
  int Number = 0;
  std::string Description;
};

// The number and description of an exception caught by a trapped step.
ErrorDetails DescribeException(const std::exception_ptr& error);

enum class TrapChoice { Abort = 3, Retry = 4, Ignore = 5 };

// Describes error, asks the person (unless NoStop) and logs the entry.
// code_line and procedure may be empty.
TrapChoice ErrorTrap(App& app, Host& host, const ErrorDetails& error, const std::string& code_line,
                     const std::string& procedure);

// The error log stays small whatever a run meets: the project path of an
// entry's header is cut after kErrorLogPathCap bytes, its text (and each line
// added to it) after kErrorLogTextCap bytes, and a log that has grown to
// kErrorLogRotateSize is renamed to "TLXERROR.LOG.1" (replacing the one
// before) when the next entry is written, which starts a new log.
constexpr std::size_t kErrorLogPathCap = 1024;
constexpr std::size_t kErrorLogTextCap = 16384;
constexpr std::uintmax_t kErrorLogRotateSize = 1 << 20;

// Appends an entry (header and text) to the error log. With close the entry
// ends with a rule of 60 "=" and the file is closed; without it the file is
// kept open for ErrorLogLine and a later WriteErrorLog(app, text, true).
// Called with an empty text and close, it only forgets the open file.
// Returns false when the log could not be written (never throws).
bool WriteErrorLog(App& app, const std::string& text, bool close);
// Adds a line to the entry kept open by WriteErrorLog(..., false).
void ErrorLogLine(App& app, const std::string& line);

// Appends text as one line to the debug log when DebugMode is not 0.
// Errors are ignored.
void WriteDebugLog(App& app, const std::string& text);

// The error log's path: TLXERROR.LOG in the program's directory.
std::string ErrorLogPath(const App& app);

enum class StepResult { Done, Ignored, Aborted };

// Runs step under the error trap. An exception thrown by the step is handed
// to ErrorTrap: Retry runs the step again, Ignore returns Ignored, Abort sets
// AbortFlag and returns Aborted.
template <class Step>
StepResult RunStep(App& app, Host& host, const std::string& procedure, Step&& step,
                   const std::string& code_line = "");

// Declared here so RunStep can set it without including app_state.h.
void SetAbortFlag(App& app);

template <class Step>
StepResult RunStep(App& app, Host& host, const std::string& procedure, Step&& step,
                   const std::string& code_line) {
  for (;;) {
    try {
      step();
      return StepResult::Done;
    } catch (...) {
      if (host.HandsErrorsBack()) throw;
      ErrorDetails details = DescribeException(std::current_exception());
      switch (ErrorTrap(app, host, details, code_line, procedure)) {
        case TrapChoice::Retry: continue;
        case TrapChoice::Ignore: return StepResult::Ignored;
        case TrapChoice::Abort: SetAbortFlag(app); return StepResult::Aborted;
      }
    }
  }
}

}  // namespace tlx
