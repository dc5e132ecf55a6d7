// The console host. See console_host.h.
#include "app/console_host.h"

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "text/code_page.h"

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

int TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    int value = std::atoi(columns);
    if (value > 0) return value;
  }
  return 80;
}

// The first n characters of text (a UTF-8 character counts once).
std::string FirstCharacters(const std::string& text, int n) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && count++ == n) return text.substr(0, i);
  }
  return text;
}

// A field's text on one line: line ends and tabs become blanks, other bytes
// a terminal would not show as text are escaped.
std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return ConsoleText(line);
}

// "  5%" style: the run's percentage right-aligned in four places.
std::string Padded(const std::string& percent, size_t width) {
  return percent.size() < width ? std::string(width - percent.size(), ' ') + percent : percent;
}

// The length of the UTF-8 character at text[i] that a terminal shows as
// text; 0 for a byte that is no part of one (a control character, a C1
// control, a stray or cut-off byte).
size_t ShownCharacter(const std::string& text, size_t i) {
  char32_t c = 0;
  const size_t length = Utf8Sequence(std::string_view(text).substr(i), &c);
  if (length == 0 || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return 0;
  return length;
}

}  // namespace

std::string ConsoleText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') {
      out += text[i] == '\r' ? '\n' : text[i];
      ++i;
      continue;
    }
    // Bytes a terminal would not show as text (a file name of raw bytes,
    // an escape sequence) are shown as \xNN.
    if (const size_t length = ShownCharacter(text, i); length > 0) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i++]);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

ConsoleHost::ConsoleHost(std::FILE* err, std::FILE* out, int terminal, int columns)
    : err_(err),
      out_(out),
      terminal_(terminal < 0 ? isatty(fileno(err)) != 0 : terminal != 0),
      columns_(columns > 0 ? columns : terminal_ ? TerminalColumns(err) : 80) {}

ConsoleHost::~ConsoleHost() { ClearProgressLine(); }

MsgResult ConsoleHost::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                  const std::string& title) {
  ClearProgressLine();
  std::string body = ConsoleText(text);
  std::fprintf(err_, "%s%s%s\n", title.empty() ? "" : title.c_str(), title.empty() ? "" : ": ", body.c_str());
  MsgResult answer = SafeAnswer(buttons);
  if (buttons != MsgButtons::OK) std::fprintf(err_, "(unattended run: answered %s)\n", AnswerWord(answer));
  std::fflush(err_);
  DrawProgressLine();
  return answer;
}

void ConsoleHost::Pause(int) {
  // Nothing waits on the console: a pause only ends a stretch of work, and
  // stretches are measured only once somebody asked for them.
  if (!measuring_) return;
  const auto now = std::chrono::steady_clock::now();
  longest_stretch_ = std::max(longest_stretch_, std::chrono::duration<double>(now - last_pause_).count());
  last_pause_ = now;
}

double ConsoleHost::TakeLongestStretch() {
  if (!measuring_) {
    measuring_ = true;
    last_pause_ = std::chrono::steady_clock::now();
  }
  Pause(0);
  const double longest = longest_stretch_;
  longest_stretch_ = 0;
  return longest;
}

void ConsoleHost::Notice(const std::string& text) {
  ClearProgressLine();
  std::fprintf(err_, "%s\n", ConsoleText(text).c_str());
  std::fflush(err_);
  DrawProgressLine();
}

std::optional<std::string> ConsoleHost::InputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& default_text) {
  ClearProgressLine();
  std::fprintf(err_, "%s%s%s\n(unattended run: no answer given)\n", title.empty() ? "" : title.c_str(),
               title.empty() ? "" : ": ", ConsoleText(prompt).c_str());
  std::fflush(err_);
  DrawProgressLine();
  return std::nullopt;
}

void ConsoleHost::SetStatus(StatusField field, const std::string& text) {
  if (field == StatusField::Routine) return;  // the console shows no routine
  std::string line = OneLine(text);
  switch (field) {
    case StatusField::Action:
      if (line == action_) return;
      action_ = line;
      file_.clear();  // the file of the previous pass
      complete_.clear();
      break;
    case StatusField::File:
      if (line == file_) return;
      file_ = line;
      break;
    case StatusField::Complete:
      if (line == complete_) return;
      complete_ = line;
      break;
    case StatusField::AComplete:
      if (line == "shrink" || line == "restore" || line == overall_) return;
      overall_ = line;
      actions_shown_.clear();
      break;
    case StatusField::Routine: return;
  }
  if (terminal_) {
    DrawProgressLine();
    return;
  }
  if (field != StatusField::Action || action_.empty()) return;
  for (const std::string& shown : actions_shown_)
    if (shown == action_) return;
  actions_shown_.push_back(action_);
  std::fprintf(err_, "%s\n", ProgressText(false).c_str());
  std::fflush(err_);
}

std::string ConsoleHost::ProgressText(bool with_pass_percent) const {
  std::string line;
  if (!overall_.empty()) line = "[" + Padded(overall_, 4) + "] ";
  line += action_;
  if (with_pass_percent && !complete_.empty()) line += " " + complete_;
  if (!file_.empty()) line += ": " + file_;
  return line;
}

void ConsoleHost::DrawProgressLine() {
  if (!terminal_) return;
  if (action_.empty() && file_.empty()) {
    ClearProgressLine();
    return;
  }
  // One column short of the width, so the terminal never wraps the line.
  std::string line = FirstCharacters(ProgressText(true), columns_ > 1 ? columns_ - 1 : 1);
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
  bool shown = line_shown_;
  ClearProgressLine();
  std::fprintf(out_, "%s\n", ConsoleText(line).c_str());
  std::fflush(out_);
  if (shown) DrawProgressLine();
}

}  // namespace tlx
