// The open report file (see report_output.h).
#include "reports/report_output.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "text/code_page.h"

namespace tlx {

namespace {

// The room of a piece that gathers small writes.
constexpr std::size_t kPieceRoom = 64 * 1024;
// How far the writer may fall behind before the composer waits for it.
constexpr std::size_t kMaxQueued = 16u << 20;
// The writer starts the write-back of the file to the disk each time this
// much more has been written.
constexpr std::int64_t kWriteBackStep = 8 << 20;
// Texts kept for their room: sections are written one after another, and
// the writer gives back the pieces it has written.
constexpr std::size_t kSpareTexts = 16;

}  // namespace

// The thread that writes the batches of one report, in the order they are
// handed, each batch with as few system writes as it takes. It asks the
// system to start writing the file out to the disk as it goes, so that the
// sync when the report is closed has little left to wait for. After its
// first failure it drops what it is handed and keeps the errno.
class ReportOutput::Writer {
 public:
  Writer(int fd, bool utf8) : fd_(fd), base_(::lseek(fd, 0, SEEK_CUR)), utf8_(utf8), thread_([this] { Run(); }) {}
  ~Writer() { Stop(); }

  // Queues batch, waiting while the writer is far behind, and moves the
  // written pieces it has given back into spare. The errno of the writer's
  // first failure, 0 when none.
  int Hand(std::vector<std::string>&& batch, std::size_t bytes, std::vector<std::string>& spare) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return queued_bytes_ < kMaxQueued || error_ != 0; });
    if (error_ == 0) {
      queue_.emplace_back(std::move(batch), bytes);
      queued_bytes_ += bytes;
      work_.notify_one();
    }
    for (std::string& piece : written_pieces_)
      if (spare.size() < kSpareTexts) spare.push_back(std::move(piece));
    written_pieces_.clear();
    return error_;
  }

  // Waits until everything handed is written and ends the thread; the
  // errno of the first failure.
  int Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      work_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  void Run() {
    std::vector<std::string> batch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and all is written
      batch = std::move(queue_.front().first);
      const std::size_t bytes = queue_.front().second;
      queue_.pop_front();
      const bool failed = error_ != 0;
      lock.unlock();
      if (utf8_ && !failed)
        for (std::string& piece : batch) piece = Cp1252ToUtf8(piece);
      const int error = failed ? 0 : WriteBatch(batch);
      for (std::string& piece : batch) piece.clear();
      lock.lock();
      if (error != 0 && error_ == 0) error_ = error;
      queued_bytes_ -= bytes;
      for (std::string& piece : batch)
        if (written_pieces_.size() < kSpareTexts) written_pieces_.push_back(std::move(piece));
      batch.clear();
      room_.notify_one();
    }
  }

  // The errno of a failure, 0 when the whole batch was written.
  int WriteBatch(const std::vector<std::string>& batch) {
    std::vector<iovec> parts;
    parts.reserve(batch.size());
    for (const std::string& piece : batch)
      if (!piece.empty()) parts.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
    std::size_t next = 0;
    while (next < parts.size()) {
      const int count = static_cast<int>(std::min<std::size_t>(parts.size() - next, IOV_MAX));
      const ssize_t done = ::writev(fd_, &parts[next], count);
      if (done < 0) {
        if (errno == EINTR) continue;
        return errno != 0 ? errno : EIO;
      }
      if (done == 0) return EIO;
      written_ += done;
      // Steps over what was written; a part written in half goes again
      // from where the write stopped.
      std::size_t left = static_cast<std::size_t>(done);
      while (left > 0) {
        iovec& part = parts[next];
        if (left < part.iov_len) {
          part.iov_base = static_cast<char*>(part.iov_base) + left;
          part.iov_len -= left;
          break;
        }
        left -= part.iov_len;
        ++next;
      }
    }
    if (base_ >= 0 && written_ - written_back_ >= kWriteBackStep) {
      // Only a request to start: the sync at the close still waits for the
      // disk and reports its failures.
      ::sync_file_range(fd_, base_ + written_back_, written_ - written_back_, SYNC_FILE_RANGE_WRITE);
      written_back_ = written_;
    }
    return 0;
  }

  const int fd_;
  const off_t base_;  // where the file stood when the writer began; -1 for a pipe
  const bool utf8_;   // the pieces are turned from Windows-1252 into UTF-8
  std::int64_t written_ = 0;
  std::int64_t written_back_ = 0;  // written out to the disk from base_ on

  std::mutex mutex_;
  std::condition_variable work_;  // a batch was queued, or the writer is to stop
  std::condition_variable room_;  // a batch was written
  std::deque<std::pair<std::vector<std::string>, std::size_t>> queue_;
  std::size_t queued_bytes_ = 0;
  std::vector<std::string> written_pieces_;  // emptied, kept for their room
  bool stopping_ = false;
  int error_ = 0;

  std::thread thread_;  // last: it starts once the members above exist
};

ReportOutput::ReportOutput(std::FILE* file) : file_(file) {}

ReportOutput::ReportOutput(Capturing) : file_(nullptr), capturing_(true) {}

ReportOutput::~ReportOutput() {
  if (writer_) {
    HandBatch();
    StopWriter();
  }
}

void ReportOutput::GatherWrites() {
  if (!file_ || writer_ || error_ != 0) return;
  // From here on the writer writes to the file's descriptor: what the
  // stream holds goes first.
  errno = 0;
  if (std::fflush(file_) != 0) {
    error_ = errno != 0 ? errno : EIO;
    return;
  }
  try {
    writer_ = std::make_unique<Writer>(::fileno(file_), utf8_);
  } catch (const std::system_error&) {
    // No thread to be had: the writes go straight through on this one.
  }
}

void ReportOutput::Write(std::string_view text) {
  if ((!file_ && !capturing_) || error_ != 0 || text.empty()) return;
  if (Gathering())
    Gather(text);
  else if (!WriteThrough(text))
    return;
  written_ += static_cast<std::int64_t>(text.size());
}

void ReportOutput::Print(std::string_view text) {
  // A line that fits the open piece takes its line end in the same step.
  if (piece_open_ && error_ == 0 && batch_.back().capacity() - batch_.back().size() >= text.size() + 2) {
    batch_.back().append(text.data(), text.size()).append("\r\n", 2);
    batch_bytes_ += text.size() + 2;
    written_ += static_cast<std::int64_t>(text.size()) + 2;
    if (writer_ && batch_bytes_ >= kWriteRoom) HandBatch();
    return;
  }
  Write(text);
  Write(std::string_view("\r\n", 2));
}

void ReportOutput::Gather(std::string_view text) {
  if (!piece_open_ || batch_.back().capacity() - batch_.back().size() < text.size()) {
    std::string piece = TakeText();
    piece.reserve(std::max(text.size(), kPieceRoom));
    batch_.push_back(std::move(piece));
    piece_open_ = true;
  }
  batch_.back().append(text.data(), text.size());
  batch_bytes_ += text.size();
  if (writer_ && batch_bytes_ >= kWriteRoom) HandBatch();
}

void ReportOutput::Append(std::string&& text) {
  batch_bytes_ += text.size();
  batch_.push_back(std::move(text));
  piece_open_ = false;
  if (writer_ && batch_bytes_ >= kWriteRoom) HandBatch();
}

bool ReportOutput::HandBatch() {
  if (batch_.empty()) return error_ == 0;
  std::vector<std::string> batch;
  batch.swap(batch_);
  const std::size_t bytes = batch_bytes_;
  batch_bytes_ = 0;
  piece_open_ = false;
  const int error = writer_->Hand(std::move(batch), bytes, spare_);
  if (error != 0 && error_ == 0) error_ = error;
  return error_ == 0;
}

void ReportOutput::StopWriter() {
  const int error = writer_->Stop();
  writer_.reset();
  if (error != 0 && error_ == 0) error_ = error;
}

bool ReportOutput::WriteThrough(std::string_view text) {
  std::string converted;
  if (utf8_) text = converted = Cp1252ToUtf8(text);
  errno = 0;
  // Only this thread writes through the stream: it needs no lock.
  if (fwrite_unlocked(text.data(), 1, text.size(), file_) != text.size()) {
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

bool ReportOutput::Flush() {
  if (!file_) return true;
  if (writer_) {
    if (error_ == 0) HandBatch();
    StopWriter();
  }
  if (error_ != 0) return false;
  errno = 0;
  if (std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  return error_ == 0;
}

std::vector<std::string> ReportOutput::TakeCaptured() {
  std::vector<std::string> texts;
  if (!capturing_) return texts;
  texts.swap(batch_);
  batch_bytes_ = 0;
  piece_open_ = false;
  return texts;
}

void ReportOutput::WriteCaptured(std::vector<std::string>&& texts) {
  for (std::string& text : texts) {
    if ((!file_ && !capturing_) || error_ != 0) return;
    if (text.empty()) continue;
    if (Gathering()) {
      written_ += static_cast<std::int64_t>(text.size());
      Append(std::move(text));
    } else {
      Write(text);
    }
  }
}

std::string ReportOutput::TakeText() {
  if (spare_.empty()) return std::string();
  std::string text = std::move(spare_.back());
  spare_.pop_back();
  text.clear();
  return text;
}

bool ReportOutput::HandWhole(std::string& text) {
  // A capturing output copies a large text instead and keeps its room for
  // the part's next section: what it captures leaves with the part and
  // never comes back.
  if (!writer_ || error_ != 0 || text.size() < kGatherBelow) return false;
  written_ += static_cast<std::int64_t>(text.size());
  Append(std::move(text));
  return true;
}

void ReportOutput::PrintSection(std::string&& text) {
  if (HandWhole(text)) {
    Write(std::string_view("\r\n", 2));
    return;
  }
  if (!text.empty()) Print(text);
  Keep(std::move(text));
}

void ReportOutput::WriteSection(std::string&& text) {
  if (HandWhole(text)) return;
  Write(text);
  Keep(std::move(text));
}

void ReportOutput::Keep(std::string&& text) {
  if (text.capacity() > 0 && spare_.size() < kSpareTexts) spare_.push_back(std::move(text));
}

}  // namespace tlx
