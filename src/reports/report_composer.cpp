// The report composer (see report_composer.h).
#include "reports/report_composer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/status.h"
#include "platform/in_order.h"
#include "reports/code_categories.h"
#include "reports/control_section.h"
#include "reports/cross_reference.h"
#include "reports/procedure_report.h"
#include "reports/project_report.h"
#include "reports/ref_summary.h"
#include "reports/report_layout.h"
#include "reports/report_output.h"
#include "reports/report_parts.h"
#include "resolve/analysis_mode.h"

namespace tlx {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", ((n % 100) + 100) % 100);
  return buffer;
}

// A number as a list-output statement writes it: no blanks, a point, no
// trailing zeros.
std::string ListNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The step's failure, for the person.
void CouldNotWrite(App& app, Host& host, const std::string& path, const std::string& reason) {
  if (app.options.ErrorBeep) host.Beep();
  host.MessageBox("The report could not be written to " + path + ": " + reason + ".", MsgIcon::Exclamation,
                  MsgButtons::OK, "Whoops!");
}

}  // namespace

std::string MediumDate(const std::tm& time) {
  const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
  return TwoDigits(time.tm_mday) + "-" + kMonths[month] + "-" + TwoDigits(time.tm_year + 1900);
}

std::string MediumTime(const std::tm& time) {
  int hour = time.tm_hour % 12;
  if (hour == 0) hour = 12;
  return TwoDigits(hour) + ":" + TwoDigits(time.tm_min) + (time.tm_hour < 12 ? " AM" : " PM");
}

std::string ViewerHeader(const Options& o) {
  return "[TLX Viewer Info]" + CrLf + std::to_string(o.Orientation) + ",\"" + Trimmed(o.ViewerFont.Name) + "\"," +
         ListNumber(o.ViewerFont.Size) + CrLf;
}

std::string ReportHeading(const App& app, const Project& project, const std::tm& time) {
  const Options& o = app.options;
  std::string first = std::string(ProgramName) + " Analysis " + MediumDate(time) + " " + MediumTime(time);
  first.resize(static_cast<std::size_t>(std::max(0, o.TextCols - 8)), ' ');
  return o.MarginText + first + CrLf +                                                           //
         o.MarginText + "Project: " + project.Spec.FileName + " (" + project.Spec.Path + ")" + CrLf +  //
         o.MarginText + AnalysisModeLabel(o, true) + CrLf +                                       //
         o.RuleLine + CrLf;
}

std::string NumberedReportName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  for (long counter = 0;; ++counter) {
    std::string stem = "00000000";
    stem.replace(0, std::min<std::size_t>(8, base.size()), base.substr(0, 8));
    const std::string digits = std::to_string(counter);
    if (digits.size() >= stem.size())
      stem = digits;
    else
      stem.replace(stem.size() - digits.size(), digits.size(), digits);
    const std::string candidate = dir + stem + ext;
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0) return candidate;
  }
}

namespace {

// Writes file i's sections and its procedures' sections; run runs each of
// them and says whether to go on. False when the report must stop.
template <class Run>
bool ComposeFile(App& app, Host& host, const Project& project, const NameTables& tables, int i,
                 ProcedureSource& source, ReportOutput& out, Run&& run) {
  const Options& o = app.options;
  const ProjectFile& f = project.Entries[static_cast<std::size_t>(i)];
  SetFile(app, host, f.Spec.FileName);
  if (o.ModuleSection != 0 && !run([&] { FileReport(app, host, project, tables, i, out); })) return false;
  const int procedures =
      i < static_cast<int>(tables.FileProcedureIndex.Rows.size()) ? tables.FileProcedureIndex.Count(i) : 0;
  if (o.LocalSection != 0 && procedures > 0) {
    out.Print("");
    out.Print(UnderlineTitle(o, "\xA7 " + f.Spec.FileName + " PROCEDURE ANALYSIS"));
    for (int j = 1; j <= procedures; ++j) {
      const int p = tables.FileProcedureIndex.At(j, i);
      if (o.ProgressLevel != LevelLessFrequent)
        SetRoutine(app, host, tables.ProcedureTable[static_cast<std::size_t>(p)].Name);
      if (!run([&] { ProcedureReport(app, host, project, tables, p, source, out); })) return false;
    }
  }
  return true;
}

}  // namespace

bool ComposeReport(App& app, Host& host, const Project& project, const NameTables& tables, const std::string& path,
                   std::time_t now) {
  Options& o = app.options;
  host.Pause(10);
  if (!app.status.Visible) OpenStatus(app, host);
  if (!app.Unattended) ShowOverallProgress(app, host, false);
  SetAction(app, host, "Generating Report");
  SetComplete(app, host, "0%");
  host.Pause(10);
  auto finish_status = [&] {
    if (!app.Unattended) {
      CloseStatus(app, host);
      host.Pause(10);
    }
  };

  // The report is written beside its place and moved there when done.
  StagedFile staged;
  if (const int error = StageFile(path, o.IfExists == 1, staged); error != 0) {
    CouldNotWrite(app, host, path, error == EISDIR ? "it is a directory" : std::strerror(error));
    finish_status();
    return false;
  }
  std::FILE* const file = staged.File;
  // A report runs to hundreds of megabytes: the output gathers its writes
  // into large batches and hands them to the system from a thread of its
  // own, so the stream needs no buffer of its own to copy them through. A
  // stream that already holds the kept content of the old report keeps its
  // buffer until the output takes over.
  if (!(o.IfExists == 1 && staged.Existed)) std::setvbuf(file, nullptr, _IONBF, 0);
  // A new report starts with the viewer's header; one appended to keeps
  // the header it has.
  const bool fresh = std::ftell(file) == 0;
  ReportOutput out(file);
  out.KeepReportState();
  // Composed in Windows-1252 as the sources are; written as UTF-8 when asked.
  const int encoding = app.command_line.ReportEncoding >= 0 ? app.command_line.ReportEncoding : o.ReportEncoding;
  if (encoding == 1) out.WriteUtf8();
  out.GatherWrites();
  SetFile(app, host, "All");
  SetRoutine(app, host, "");

  bool complete = false;
  // Runs one step under the trap; false when the report must stop.
  auto step = [&](auto&& body) {
    if (RunStep(app, host, "ComposeReport", body) == StepResult::Aborted) return false;
    return !out.Failed();
  };
  auto yield_check = [&] {
    if (!o.Yield) return true;
    host.Pause(10);
    return !app.AbortFlag;
  };
  auto progress = [&](double fraction) { SetCompleteFraction(app, host, static_cast<std::int64_t>(fraction * 100), 100); };

  // The report after its heading, as a list of parts in their order. A
  // part's text is the same whichever thread composes it (see
  // report_parts.h); what it shows and checks before and after it is done
  // on this thread, as the part is written.
  enum class After { GoOn, Yield, CheckAbort };
  struct Part {
    std::function<bool()> before;  // false: the report stops
    ComposePart compose;           // empty for a part that only shows progress
    // Composes the part on this thread with the person's host, under the
    // trap; false when the report must stop. When empty, compose is run as
    // one step.
    std::function<bool()> alone;
    After after = After::GoOn;
  };
  std::vector<Part> parts;
  ProcedureSource source;
  auto mark = [&](std::function<bool()> before) { parts.push_back({std::move(before), nullptr, nullptr, After::GoOn}); };
  auto section = [&](ComposePart compose, After after) { parts.push_back({nullptr, std::move(compose), nullptr, after}); };

  // 1 to 3: the file summary, the file details and the code by category.
  if (o.ProjectFileSummary)
    section(
        [&](App& a, Host& h, ReportOutput& to, ProcedureSource&) {
          const std::string text = ProjectReport(a, h, project, tables, SummaryForm::Report, now);
          if (!text.empty()) {
            to.Print(UnderlineTitle(a.options, "\xA7 " + project.Spec.FileName + " FILE SUMMARY"));
            to.Print(text);
          }
        },
        After::Yield);
  mark([&] { return progress(0.05), true; });
  if (o.ProjectFileDetails)
    section([&](App& a, Host& h, ReportOutput& to,
                ProcedureSource&) { to.PrintSection(PrjFileDetails(a, h, project, tables, to)); },
            After::Yield);
  mark([&] { return progress(0.10), true; });
  if (o.CodeByCatInfo)
    section([&](App& a, Host& h, ReportOutput& to, ProcedureSource&) { to.PrintSection(CatCode(a, h, project, to)); },
            After::GoOn);
  mark([&] {
    if (app.AbortFlag) return false;
    progress(0.15);
    SetRoutine(app, host, "");
    SetFile(app, host, "All");
    return true;
  });
  // 4 to 7: the project's summary, controls, details and cross references.
  if (o.ProjectSection & 2)
    section(
        [&](App& a, Host& h, ReportOutput& to, ProcedureSource&) {
          SummaryGrid grid;
          FillSummaryArray(project, tables, grid, 0, 0);
          const std::string text = SummarySection(a, h, project, grid, 0, 0, true, to);
          if (!text.empty()) {
            to.Print(text);
            to.Print("");
          }
        },
        After::Yield);
  if (o.ProjectSection & 16)
    section([&](App& a, Host& h, ReportOutput& to,
                ProcedureSource&) { to.PrintSection(ControlSection(a, h, project, tables, 0, to)); },
            After::CheckAbort);
  if (o.ProjectSection & 4)
    section([&](App& a, Host& h, ReportOutput& to,
                ProcedureSource&) { to.PrintSection(DetailSection(a, h, project, tables, 0, 0, to)); },
            After::CheckAbort);
  mark([&] { return progress(0.20), true; });
  if (o.ProjectSection & 8) {
    section([&](App& a, Host& h, ReportOutput& to,
                ProcedureSource&) { to.PrintSection(XRefProcSection(a, h, project, tables, 0, 0, to)); },
            After::CheckAbort);
    section([&](App& a, Host& h, ReportOutput& to,
                ProcedureSource&) { to.PrintSection(XRefItemSection(a, h, project, tables, 0, 0, to)); },
            After::CheckAbort);
  }
  mark([&] { return progress(0.25), true; });

  // 8: each file's and each procedure's sections, a part for each file.
  // Composed alone, each section is a step of its own.
  if (o.ModuleSection != 0 || o.LocalSection != 0) {
    const int files = std::min<int>(project.CodeFileCount, static_cast<int>(project.Entries.size()) - 1);
    for (int i = 1; i <= files; ++i) {
      Part part;
      part.compose = [&, i](App& a, Host& h, ReportOutput& to, ProcedureSource& from) {
        ComposeFile(a, h, project, tables, i, from, to, [](auto&& body) { return body(), true; });
      };
      part.alone = [&, i] {
        return ComposeFile(app, host, project, tables, i, source, out, [&](auto&& body) {
          return step(body) && !app.AbortFlag;
        });
      };
      part.before = nullptr;
      part.after = After::Yield;
      parts.push_back(std::move(part));
      mark([&, i, files] { return progress(0.25 + 0.75 * i / std::max(files, 1)), true; });
    }
  }

  [&] {
    std::tm local{};
    localtime_r(&now, &local);
    if (!step([&] {
          if (fresh) out.Write(ViewerHeader(o));
          out.Write(ReportHeading(app, project, local));
        }))
      return;
    auto finish = [&](const Part& part) {
      switch (part.after) {
        case After::GoOn: return true;
        case After::Yield: return yield_check();
        case After::CheckAbort: return !app.AbortFlag;
      }
      return true;
    };
    auto alone = [&](const Part& part) {
      if (part.alone) return part.alone();
      return step([&] { part.compose(app, host, out, source); });
    };
    // Each thread composes with a context of its own, copied here before
    // any worker starts.
    const int workers = WorkerThreads();
    std::vector<std::unique_ptr<PartContext>> contexts;
    for (int thread = 0; thread <= workers; ++thread) contexts.push_back(std::make_unique<PartContext>(app));
    bool stopped = false;  // set while a part is written; still set if the report stopped there
    MakeInOrder<ComposedPart>(
        parts.size(), workers,
        [&](std::size_t i, int thread, ComposedPart& composed) {
          composed = ComposeIn(parts[i].compose, *contexts[static_cast<std::size_t>(thread)]);
        },
        [&](std::size_t i, ComposedPart& composed) {
          const Part& part = parts[i];
          stopped = true;
          if (part.before && !part.before()) return false;
          if (part.compose) {
            if (composed.Done) {
              for (const auto& [field, text] : composed.StatusChanges) PutStatusField(app, host, field, text);
              out.WriteCaptured(std::move(composed.Texts));
              if (out.Failed()) return false;
            } else if (!alone(part)) {
              return false;
            }
          }
          if (!finish(part)) return false;
          stopped = false;
          return true;
        });
    if (stopped) return;
    if (o.ProgressLevel != LevelLessFrequent) SetRoutine(app, host, "");
    SetComplete(app, host, "100%");
    complete = true;
  }();

  const bool write_failed = !out.Flush();
  const int close_error = CloseStaged(staged);
  if (write_failed || close_error != 0) {
    DiscardStaged(staged);
    CouldNotWrite(app, host, path, std::strerror(write_failed ? out.Error() : close_error));
    finish_status();
    return false;
  }
  bool keep = complete && !app.AbortFlag;
  if (!keep) {
    // An incomplete report: gone without a question with NoStop; kept, it
    // takes the report's place as it is.
    keep = !o.NoStop && host.MessageBox("Delete incomplete report file?", MsgIcon::Question, MsgButtons::YesNo,
                                        "Please Confirm") == MsgResult::No;
    complete = false;
  }
  if (!keep) {
    DiscardStaged(staged);
    finish_status();
    return false;
  }
  const std::string aside = staged.Existed && o.IfExists == 2 ? NumberedReportName(path) : std::string();
  if (const int error = CommitStaged(staged, aside); error != 0) {
    CouldNotWrite(app, host, path, std::strerror(error));
    complete = false;
  }
  finish_status();
  return complete;
}

}  // namespace tlx
