// The host of unattended runs: nothing is asked and nothing waits.
//
// Messages go to standard error with their title; a question is answered
// with its safe choice (No, Cancel or Abort) and the answer is said. Lines of
// the project list, the run's results, go to standard output.
//
// Progress goes to standard error in a form a person can follow. It shows
// the run's percentage (AComplete), the pass (Action), the pass's percentage
// (Complete) and the file at hand:
//
//   [ 35%] Reading Routines 45%: Form1.frm
//
// On a terminal that is one line, rewritten in place as the fields change,
// cut to the terminal's width, taken away before a message or a result line
// is printed and drawn again after it. When standard error is a file or a
// pipe, a plain line is written when a pass starts whose action was not
// shown since the run's percentage last changed: the files, the pass
// percentages and the actions the report's sections take in turn for each
// file (thousands in a large project) are left out there, so that a log
// holds a few lines per run besides its messages. Routine and the "shrink"
// and "restore" commands are not shown.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/host.h"

namespace tlx {

class ConsoleHost : public Host {
 public:
  // err and out default to the process's standard streams; terminal says
  // whether err is a terminal and columns how wide it is (both detected when
  // not given).
  explicit ConsoleHost(std::FILE* err = stderr, std::FILE* out = stdout, int terminal = -1, int columns = 0);
  ~ConsoleHost() override;

  MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& default_text) override;
  void Beep() override {}
  void Notice(const std::string& text) override;
  void SetStatus(StatusField field, const std::string& text) override;
  void Pause(int ms) override;
  double TakeLongestStretch() override;
  void SetProjectList(const std::vector<std::string>& lines) override;
  void AddProjectListLine(const std::string& line) override;
  std::string ChooseFile(const FileRequest& request) override { return ""; }
  void ShowHelp(const std::string& help_file, int topic) override {}
  TwipsRect WorkArea() override { return {0, 0, 1024 * 15, 768 * 15}; }

 private:
  std::string ProgressText(bool with_pass_percent) const;
  void ClearProgressLine();
  void DrawProgressLine();

  std::FILE* err_;
  std::FILE* out_;
  bool terminal_;
  int columns_;
  bool line_shown_ = false;
  std::string action_, file_, complete_, overall_;
  std::vector<std::string> actions_shown_;  // on a non-terminal, since overall_ changed
  std::chrono::steady_clock::time_point last_pause_ = std::chrono::steady_clock::now();
  double longest_stretch_ = 0;
  bool measuring_ = false;  // since the first TakeLongestStretch
};

// Turns the CrLf line ends of a message into the platform's "\n", and
// every byte a terminal would not show as text (a control character, a
// byte that is no part of a UTF-8 character) into "\xNN".
std::string ConsoleText(const std::string& text);

}  // namespace tlx
