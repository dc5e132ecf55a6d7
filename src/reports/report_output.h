// The open report file as the composer and the sections write to it.
//
// Sections build their text as one string and hand it over in pieces of
// about 20,480 characters, so that large reports are not held in memory
// whole. The composer has the file written by a thread of its own
// (GatherWrites). A failed write (a full disk, a file system gone read-only) is kept:
// later writes are skipped and the composer, which checks Failed() before it
// declares the report complete, tells the person and keeps the incomplete
// file from taking the report's place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/staged_file.h"
#include "reports/item_names.h"

namespace tlx {

// Sections hand their text over once it has grown past this many characters.
constexpr std::size_t kReportFlushSize = 20480;

class ReportOutput {
 public:
  // file may be nullptr: nothing is written and nothing fails (a section
  // asked for its text alone).
  explicit ReportOutput(std::FILE* file);
  // An output that keeps what is written instead, for a part of the report
  // composed beside the rest: TakeCaptured gives it to the report's own
  // output, which writes it in its place (WriteCaptured).
  struct Capturing {};
  explicit ReportOutput(Capturing);
  // Waits for what the writer still holds (see Flush).
  ~ReportOutput();
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  void Write(std::string_view text);
  // Writes text and a line end (CrLf).
  void Print(std::string_view text);
  // Pushes every byte written so far to the file; false when that failed.
  bool Flush();
  // Hands the report's writing to a thread of its own, so that the system's
  // writes run beside the composing of the next sections. The many small
  // writes of a report (a title, a line end: those under kGatherBelow) are
  // gathered into pieces, and the pieces and the sections' large texts go
  // in batches of about kWriteRoom, in their order, each batch in one
  // system write. The file holds everything by the time Flush returns. The
  // composer asks for it; sections tested on their own write straight
  // through. Without a thread (none could be started) writes stay on the
  // caller's thread, in the same order.
  static constexpr std::size_t kGatherBelow = 4096;
  static constexpr std::size_t kWriteRoom = 1 << 20;
  void GatherWrites();

  // The texts written to a capturing output since the last call, in order.
  std::vector<std::string> TakeCaptured();
  // Writes texts taken from a capturing output, in order.
  void WriteCaptured(std::vector<std::string>&& texts);

  // From here on the bytes go to the file as UTF-8: the report is composed
  // in Windows-1252 and turned into UTF-8 as it is written.
  void WriteUtf8() { utf8_ = true; }

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // the errno of the first failure
  std::int64_t Written() const { return written_; }
  std::FILE* file() const { return file_; }
  // The item names this report has worked out so far.
  ItemNameMemo& Names() { return names_; }

  // The composer asks for per-report state (KeptState) while it writes one
  // report with one set of options; otherwise none is kept.
  void KeepReportState() { keep_state_ = true; }
  // What a section works out once for the whole report (the facts and
  // names of the items the cross references list), of the section's own
  // type, made on the first request; nullptr when no state is kept, and
  // the section then works it out for itself.
  enum KeptStateOf { kXrefState = 0, kKeptStates };
  template <class State>
  State* KeptState(KeptStateOf of) {
    if (!keep_state_ || of < 0 || of >= kKeptStates) return nullptr;
    std::shared_ptr<void>& state = states_[static_cast<std::size_t>(of)];
    if (!state) state = std::make_shared<State>();
    return static_cast<State*>(state.get());
  }

  // An empty text with the room of one the report has finished with, so
  // that the many small sections of a report do not each grow theirs anew.
  std::string TakeText();
  // Prints a section's last text and a line end when it is not empty, then
  // keeps its room for TakeText.
  void PrintSection(std::string&& text);
  // Writes text as it is, then keeps its room for TakeText.
  void WriteSection(std::string&& text);

 private:
  class Writer;

  void Keep(std::string&& text);
  // Appends text to the batch, gathered into its open piece.
  void Gather(std::string_view text);
  // Puts a large text into the batch as a piece of its own.
  void Append(std::string&& text);
  // Hands a large text to the writer as it is, without a copy; false, and
  // text left as it was, when there is no writer or the text is small.
  bool HandWhole(std::string& text);
  // Hands the batch to the writer; false once the writer has failed.
  bool HandBatch();
  // Waits for the writer to write all it holds and ends its thread.
  void StopWriter();

  // False when the write failed.
  bool WriteThrough(std::string_view text);

  // Whether writes are gathered into the batch: handed to the writer, or
  // kept by a capturing output.
  bool Gathering() const { return writer_ || capturing_; }

  std::FILE* file_;
  bool capturing_ = false;
  bool utf8_ = false;
  int error_ = 0;
  std::int64_t written_ = 0;
  ItemNameMemo names_;
  std::vector<std::string> spare_;  // texts kept for their room
  bool keep_state_ = false;
  std::shared_ptr<void> states_[kKeptStates];

  std::unique_ptr<Writer> writer_;  // set while the writes are handed over
  std::vector<std::string> batch_;  // pieces not handed over (or taken) yet
  std::size_t batch_bytes_ = 0;
  bool piece_open_ = false;  // batch_.back() gathers small writes
};

}  // namespace tlx
