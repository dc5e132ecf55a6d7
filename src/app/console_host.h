// The host of unattended runs: nothing is asked and nothing waits.
//
// Messages go to standard error with their title; a question is answered
// with its safe choice (No, Cancel or Abort) and the answer is said. Lines of
// the project list, the run's results, go to standard output. Progress goes
// to standard error: one updating line on a terminal, plain lines when
// standard error is a file or a pipe.
#pragma once

#include <cstdio>
#include <string>

#include "app/host.h"

namespace tlx {

class ConsoleHost : public Host {
 public:
  // err and out default to the process's standard streams; terminal says
  // whether err is a terminal (detected when not given).
  explicit ConsoleHost(std::FILE* err = stderr, std::FILE* out = stdout, int terminal = -1);
  ~ConsoleHost() override;

  MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& default_text) override;
  void Beep() override {}
  void SetStatus(StatusField field, const std::string& text) override;
  void Pause(int ms) override {}
  void SetProjectList(const std::vector<std::string>& lines) override;
  void AddProjectListLine(const std::string& line) override;
  std::string ChooseFile(const FileRequest& request) override { return ""; }
  void ShowHelp(const std::string& help_file, int topic) override {}
  TwipsRect WorkArea() override { return {0, 0, 1024 * 15, 768 * 15}; }

 private:
  void ClearProgressLine();
  void DrawProgressLine();

  std::FILE* err_;
  std::FILE* out_;
  bool terminal_;
  bool line_shown_ = false;
  std::string action_, file_, complete_;
};

// Turns the CrLf line ends of a message into the platform's "\n".
std::string ConsoleText(const std::string& text);

}  // namespace tlx
