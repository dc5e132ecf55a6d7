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

namespace {

std::uint64_t BlockKey(int section, int variant, int kind, int index) {
  return (static_cast<std::uint64_t>(section & 3) << 62) | (static_cast<std::uint64_t>(variant & 1) << 61) |
         (static_cast<std::uint64_t>(kind & 0xFFFF) << 32) | static_cast<std::uint32_t>(index);
}

}  // namespace

const std::string* ReportOutput::KeptBlock(int section, int variant, int kind, int index) const {
  if (!keep_blocks_) return nullptr;
  const auto found = blocks_.find(BlockKey(section, variant, kind, index));
  return found == blocks_.end() ? nullptr : &found->second;
}

void ReportOutput::KeepBlock(int section, int variant, int kind, int index, std::string_view text) {
  if (keep_blocks_) blocks_.insert_or_assign(BlockKey(section, variant, kind, index), std::string(text));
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
