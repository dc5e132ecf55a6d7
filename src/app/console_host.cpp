// The console host. See console_host.h.
#include "app/console_host.h"

#include <unistd.h>

namespace tlx {

namespace {

MsgResult SafeAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNo: return MsgResult::No;
  }
  return MsgResult::Cancel;
}

const char* AnswerWord(MsgResult r) {
  switch (r) {
    case MsgResult::OK: return "OK";
    case MsgResult::Cancel: return "Cancel";
    case MsgResult::Abort: return "Abort";
    case MsgResult::Retry: return "Retry";
    case MsgResult::Ignore: return "Ignore";
    case MsgResult::Yes: return "Yes";
    case MsgResult::No: return "No";
  }
  return "";
}

}  // namespace

std::string ConsoleText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  return out;
}

ConsoleHost::ConsoleHost(std::FILE* err, std::FILE* out, int terminal)
    : err_(err), out_(out), terminal_(terminal < 0 ? isatty(fileno(err)) != 0 : terminal != 0) {}

ConsoleHost::~ConsoleHost() { ClearProgressLine(); }

MsgResult ConsoleHost::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                  const std::string& title) {
  ClearProgressLine();
  std::string body = ConsoleText(text);
  std::fprintf(err_, "%s%s%s\n", title.empty() ? "" : title.c_str(), title.empty() ? "" : ": ", body.c_str());
  MsgResult answer = SafeAnswer(buttons);
  if (buttons != MsgButtons::OK) std::fprintf(err_, "(unattended run: answered %s)\n", AnswerWord(answer));
  std::fflush(err_);
  return answer;
}

std::optional<std::string> ConsoleHost::InputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& default_text) {
  ClearProgressLine();
  std::fprintf(err_, "%s%s%s\n(unattended run: no answer given)\n", title.empty() ? "" : title.c_str(),
               title.empty() ? "" : ": ", ConsoleText(prompt).c_str());
  std::fflush(err_);
  return std::nullopt;
}

void ConsoleHost::SetStatus(StatusField field, const std::string& text) {
  switch (field) {
    case StatusField::Action:
      if (text == action_) return;
      action_ = text;
      file_.clear();
      complete_.clear();
      break;
    case StatusField::File:
      if (text == file_) return;
      file_ = text;
      break;
    case StatusField::Complete:
      if (text == complete_) return;
      complete_ = text;
      if (!terminal_) return;  // plain lines carry actions and files only
      break;
    case StatusField::Routine:
    case StatusField::AComplete: return;
  }
  if (action_.empty() && file_.empty()) {
    ClearProgressLine();
    return;
  }
  if (terminal_) {
    DrawProgressLine();
  } else if (field != StatusField::Complete) {
    std::fprintf(err_, "%s%s%s\n", action_.c_str(), file_.empty() ? "" : ": ", file_.c_str());
    std::fflush(err_);
  }
}

void ConsoleHost::DrawProgressLine() {
  std::string line = action_;
  if (!file_.empty()) line += ": " + file_;
  if (!complete_.empty()) line += " " + complete_;
  if (line.size() > 200) line.resize(200);
  std::fprintf(err_, "\r%s\x1b[K", line.c_str());
  std::fflush(err_);
  line_shown_ = true;
}

void ConsoleHost::ClearProgressLine() {
  if (!line_shown_) return;
  std::fprintf(err_, "\r\x1b[K");
  std::fflush(err_);
  line_shown_ = false;
}

void ConsoleHost::SetProjectList(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) AddProjectListLine(line);
}

void ConsoleHost::AddProjectListLine(const std::string& line) {
  ClearProgressLine();
  std::fprintf(out_, "%s\n", ConsoleText(line).c_str());
  std::fflush(out_);
}

}  // namespace tlx
