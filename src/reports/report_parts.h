// The parts of a report composed on more than one thread.
//
// A report is a sequence of parts (the file summary, the code by category,
// each project-level section, each file with its procedures). Each part
// writes the same text whoever composes it, so the parts can be composed
// ahead, on worker threads and on the report's own thread, while the
// report's thread writes them to the file in their order (MakeInOrder).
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

#include <functional>
#include <memory>
#include <string>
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

// What one thread composes parts with. The App is copied on the report's
// thread, before any worker starts.
struct PartContext {
  explicit PartContext(const App& app) : app(app) { Renew(); }
  // A fresh output and source, after a part failed with its memos half made.
  void Renew();
  App app;
  PartHost host;
  std::unique_ptr<ReportOutput> out;
  std::unique_ptr<ProcedureSource> source;
};

// Composes a part with context (an empty part writes nothing); a part that
// fails comes back not done and leaves context renewed.
ComposedPart ComposeIn(const ComposePart& part, PartContext& context);

}  // namespace tlx
