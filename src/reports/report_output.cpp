// The open report file (see report_output.h).
#include "reports/report_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace tlx {

void ReportOutput::GatherWrites() {
  gather_ = true;
  gathered_.reserve(kWriteRoom);
}

void ReportOutput::Write(std::string_view text) {
  if (!file_ || error_ != 0 || text.empty()) return;
  if (gather_ && text.size() < kGatherBelow) {
    if (gathered_.size() + text.size() > kWriteRoom && !DrainGathered()) return;
    gathered_ += text;
  } else {
    if (!DrainGathered() || !WriteThrough(text)) return;
  }
  written_ += static_cast<std::int64_t>(text.size());
}

bool ReportOutput::DrainGathered() {
  if (gathered_.empty()) return error_ == 0;
  const bool written = WriteThrough(gathered_);
  gathered_.clear();  // its room stays for the next piece
  return written;
}

bool ReportOutput::WriteThrough(std::string_view text) {
  errno = 0;
  // The report is written by one thread: the stream needs no lock.
  if (fwrite_unlocked(text.data(), 1, text.size(), file_) != text.size()) {
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

void ReportOutput::Print(std::string_view text) {
  // A gathered text takes its line end in the same step.
  if (gather_ && file_ && error_ == 0 && text.size() + 2 < kGatherBelow &&
      gathered_.size() + text.size() + 2 <= kWriteRoom) {
    gathered_.append(text.data(), text.size()).append("\r\n", 2);
    written_ += static_cast<std::int64_t>(text.size()) + 2;
    return;
  }
  Write(text);
  Write(std::string_view("\r\n", 2));
}

bool ReportOutput::Flush() {
  if (!file_ || error_ != 0) return error_ == 0;
  if (!DrainGathered()) return false;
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
