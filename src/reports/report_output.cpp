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

namespace {

// Item kinds are small numbers; blocks of other kinds are not kept.
constexpr int kBlockKinds = 64;
// The room of each text that holds kept blocks.
constexpr std::size_t kBlockTextRoom = 1 << 20;

int BlockList(int section, int variant, int kind) {
  if (section < 0 || section > 1 || variant < 0 || variant > 1 || kind < 0 || kind >= kBlockKinds) return -1;
  return (section * 2 + variant) * kBlockKinds + kind;
}

}  // namespace

std::optional<std::string_view> ReportOutput::KeptBlock(int section, int variant, int kind, int index) const {
  if (!keep_blocks_) return std::nullopt;
  const int list = BlockList(section, variant, kind);
  if (list < 0 || list >= static_cast<int>(block_spans_.size()) || index < 0) return std::nullopt;
  const std::vector<BlockSpan>& spans = block_spans_[static_cast<std::size_t>(list)];
  if (index >= static_cast<int>(spans.size())) return std::nullopt;
  const BlockSpan span = spans[static_cast<std::size_t>(index)];
  if (span.Text == 0) return std::nullopt;
  return std::string_view(block_texts_[span.Text - 1]).substr(span.At, span.Size);
}

void ReportOutput::KeepBlock(int section, int variant, int kind, int index, std::string_view text) {
  const int list = BlockList(section, variant, kind);
  if (!keep_blocks_ || list < 0 || index < 0 || text.size() > UINT32_MAX) return;
  if (list >= static_cast<int>(block_spans_.size())) block_spans_.resize(static_cast<std::size_t>(list) + 1);
  std::vector<BlockSpan>& spans = block_spans_[static_cast<std::size_t>(list)];
  if (index >= static_cast<int>(spans.size())) spans.resize(static_cast<std::size_t>(index) + 1);
  // A new text when the last has no room left: texts never grow past their
  // room, so the blocks kept in them never move.
  if (block_texts_.empty() || block_texts_.back().capacity() - block_texts_.back().size() < text.size()) {
    block_texts_.emplace_back();
    block_texts_.back().reserve(std::max(kBlockTextRoom, text.size()));
  }
  std::string& into = block_texts_.back();
  spans[static_cast<std::size_t>(index)] = {static_cast<std::uint32_t>(block_texts_.size()),
                                             static_cast<std::uint32_t>(into.size()),
                                             static_cast<std::uint32_t>(text.size())};
  into += text;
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
