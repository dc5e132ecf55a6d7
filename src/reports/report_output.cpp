// The open report file (see report_output.h).
#include "reports/report_output.h"

#include <cerrno>

namespace tlx {

void ReportOutput::Write(std::string_view text) {
  if (!file_ || error_ != 0 || text.empty()) return;
  errno = 0;
  // The report is written by one thread: the stream needs no lock.
  if (fwrite_unlocked(text.data(), 1, text.size(), file_) != text.size()) {
    error_ = errno != 0 ? errno : EIO;
    return;
  }
  written_ += static_cast<std::int64_t>(text.size());
}

void ReportOutput::Print(std::string_view text) {
  Write(text);
  Write("\r\n");
}

bool ReportOutput::Flush() {
  if (!file_ || error_ != 0) return error_ == 0;
  errno = 0;
  if (std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  return error_ == 0;
}

std::string ReportOutput::TakeText() {
  if (spare_.empty()) return std::string();
  std::string text = std::move(spare_.back());
  spare_.pop_back();
  text.clear();
  return text;
}

void ReportOutput::PrintSection(std::string&& text) {
  if (!text.empty()) Print(text);
  Keep(std::move(text));
}

void ReportOutput::WriteSection(std::string&& text) {
  Write(text);
  Keep(std::move(text));
}

void ReportOutput::Keep(std::string&& text) {
  // A few spare texts are enough: sections are written one after another.
  if (text.capacity() > 0 && spare_.size() < 4) spare_.push_back(std::move(text));
}

}  // namespace tlx
