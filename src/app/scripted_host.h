// A host for tests: answers come from queues filled by the test, and every
// call is recorded so the test can check what the person would have seen.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"

namespace tlx {

struct RecordedMessage {
  std::string Text;
  MsgIcon Icon;
  MsgButtons Buttons;
  std::string Title;
};

struct RecordedInput {
  std::string Prompt;
  std::string Title;
  std::string Default;
};

class ScriptedHost : public Host {
 public:
  // Queued answers, used in order. With an empty queue a message box answers
  // its first button (OK, Abort, Yes or Retry) and an input box is cancelled.
  std::deque<MsgResult> message_answers;
  std::deque<std::optional<std::string>> input_answers;
  std::deque<std::string> file_answers;
  // Answers to the questions about unreferenced items; with an empty queue
  // the question is cancelled.
  std::deque<UnreferencedAnswer> unreferenced_answers;

  std::vector<RecordedMessage> messages;
  std::vector<RecordedInput> inputs;
  std::vector<std::pair<StatusField, std::string>> status;
  std::vector<std::string> project_list;
  std::vector<std::string> notices;
  std::vector<FileRequest> file_requests;
  std::vector<UnreferencedQuestion> unreferenced_questions;
  std::vector<std::pair<std::string, int>> help_topics;
  std::vector<int> pauses;
  int beeps = 0;
  TwipsRect work_area{0, 0, 15360, 11520};
  PrinterMetrics printer;  // what Printer answers
  std::vector<std::pair<std::string, double>> printer_fonts;  // the fonts Printer was asked about

  MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& default_text) override;
  void Beep() override { ++beeps; }
  UnreferencedAnswer AskUnreferenced(const UnreferencedQuestion& question) override;
  void Notice(const std::string& text) override { notices.push_back(text); }
  void SetStatus(StatusField field, const std::string& text) override { status.emplace_back(field, text); }
  void Pause(int ms) override { pauses.push_back(ms); }
  void SetProjectList(const std::vector<std::string>& lines) override { project_list = lines; }
  void AddProjectListLine(const std::string& line) override { project_list.push_back(line); }
  std::string ChooseFile(const FileRequest& request) override;
  void ShowHelp(const std::string& help_file, int topic) override { help_topics.emplace_back(help_file, topic); }
  TwipsRect WorkArea() override { return work_area; }
  PrinterMetrics Printer(const std::string& font_name, double font_size) override {
    printer_fonts.emplace_back(font_name, font_size);
    return printer;
  }

  // --- The Generate dialog and the main window during a run -------------

  // The answers of the Generate dialog, used in order: the choice, after
  // Edit (when set) changed the form as the person would. With an empty
  // queue the dialog answers Done.
  struct GenerateAnswer {
    GenerateChoice Choice = GenerateChoice::Done;
    std::function<void(GenerateForm&)> Edit;
  };
  std::deque<GenerateAnswer> generate_answers;
  int generate_minimized_polls = 0;        // GenerateMinimized answers true this many times
  std::vector<GenerateForm> generate_forms;  // the form each time the dialog was shown
  int generate_closes = 0;
  std::vector<MainWindowShow> main_window_shows;
  std::vector<bool> busy_pointers;
  std::vector<std::pair<std::string, bool>> shown_reports;  // path, modal

  GenerateChoice AskGenerate(App& app, GenerateForm& form) override;
  bool GenerateMinimized() override { return generate_minimized_polls > 0 ? (--generate_minimized_polls, true) : false; }
  void CloseGenerate() override { ++generate_closes; }
  void ShowMainWindow(MainWindowShow how) override { main_window_shows.push_back(how); }
  void SetBusyPointer(bool busy) override { busy_pointers.push_back(busy); }
  bool ShowReport(const std::string& path, bool modal) override {
    shown_reports.emplace_back(path, modal);
    return true;
  }
};

}  // namespace tlx
