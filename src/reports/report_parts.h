// The parts of a report composed on more than one thread.
//
// A report is a sequence of parts (the file summary, the code by category,
// each project-level section, each file with its procedures). Each part
// writes the same text whoever composes it, so the parts can be composed
// ahead, on worker threads and on the report's own thread, while the
// report's thread writes them to the file in their order.
//
// Each thread composes with a context of its own: a copy of the App (the
// sections set status fields and read the options), a PartHost that records
// the status changes instead of showing them, a capturing ReportOutput with
// the per-report memos, and a ProcedureSource. The report's thread replays
// a part's status changes as it writes the part, so that the person sees
// the same progress as from a report composed in one piece.
//
// A part that fails (an exception, or anything that would ask the person)
// comes back not done; the report's thread composes it again itself,
// under the error trap, with the real host.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/host.h"
#include "reports/procedure_report.h"
#include "reports/report_output.h"

namespace tlx {

// Composes one part with the app, host, output and procedure source given.
using ComposePart = std::function<void(App&, Host&, ReportOutput&, ProcedureSource&)>;

// The host of a part composed away from the person: it keeps the status
// changes, lets no events run, hands errors back and refuses to ask (a
// question throws, and the part is composed again where it can be asked).
class PartHost : public Host {
 public:
  std::vector<std::pair<StatusField, std::string>> StatusChanges;

  MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& default_text) override;
  void Beep() override {}
  void Notice(const std::string& text) override;
  bool HandsErrorsBack() const override { return true; }
  void SetStatus(StatusField field, const std::string& text) override { StatusChanges.emplace_back(field, text); }
  void Pause(int) override {}
  void SetProjectList(const std::vector<std::string>& lines) override;
  void AddProjectListLine(const std::string& line) override;
  std::string ChooseFile(const FileRequest& request) override;
  void ShowHelp(const std::string& help_file, int topic) override;
  TwipsRect WorkArea() override { return {}; }
};

// A part as its composer gives it back.
struct ComposedPart {
  bool Done = false;  // composed to its end; otherwise nothing of it is kept
  std::vector<std::string> Texts;
  std::vector<std::pair<StatusField, std::string>> StatusChanges;
};

// The worker threads a report uses beside its own: one fewer than the
// processors (the writer takes little), at most three.
int ReportWorkers();

class PartComposer {
 public:
  // Starts workers threads (fewer when no more can be started) on parts,
  // which must outlive the composer. A part that is empty (no function)
  // writes nothing.
  PartComposer(const App& app, const std::vector<ComposePart>& parts, int workers);
  // Stops the workers once their parts are done.
  ~PartComposer();
  PartComposer(const PartComposer&) = delete;
  PartComposer& operator=(const PartComposer&) = delete;

  // The next part in order. While it is not ready this thread composes
  // later parts itself, or waits for a worker.
  ComposedPart Next();

 private:
  // What one thread composes with. The App is copied on the calling
  // thread, before any worker starts.
  struct Context {
    explicit Context(const App& app) : app(app) { Renew(); }
    // A fresh output and source, after a part failed with its memos half
    // made.
    void Renew() {
      out = std::make_unique<ReportOutput>(ReportOutput::Capturing{});
      out->KeepReportState();
      source = std::make_unique<ProcedureSource>();
      app.AbortFlag = false;
    }
    App app;
    PartHost host;
    std::unique_ptr<ReportOutput> out;
    std::unique_ptr<ProcedureSource> source;
  };
  struct Slot {
    bool Ready = false;
    ComposedPart Part;
  };
  // How far composing may run ahead of writing, in parts.
  static constexpr std::size_t kAhead = 64;

  void Work(Context& context);
  ComposedPart Compose(std::size_t i, Context& context);

  const std::vector<ComposePart>& parts_;
  std::vector<std::unique_ptr<Context>> contexts_;  // the calling thread's first, then one per worker

  std::mutex mutex_;
  std::condition_variable ready_;  // a part was composed
  std::condition_variable ahead_;  // a part was written, or the workers are to stop
  std::vector<Slot> slots_;
  std::size_t next_ = 0;     // the first part nobody has taken
  std::size_t written_ = 0;  // parts given back by Next
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tlx
