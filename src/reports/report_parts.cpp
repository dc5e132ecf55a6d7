// The parts of a report composed on more than one thread (see report_parts.h).
#include "reports/report_parts.h"

#include <stdexcept>

namespace tlx {

namespace {

// Where a part composed away from the person would need the person.
[[noreturn]] void NeedsThePerson() {
  throw std::logic_error("a part of the report composed on a thread of its own needed the person");
}

}  // namespace

MsgResult PartHost::MessageBox(const std::string&, MsgIcon, MsgButtons, const std::string&) { NeedsThePerson(); }
std::optional<std::string> PartHost::InputBox(const std::string&, const std::string&, const std::string&) {
  NeedsThePerson();
}
void PartHost::Notice(const std::string&) { NeedsThePerson(); }
void PartHost::SetProjectList(const std::vector<std::string>&) { NeedsThePerson(); }
void PartHost::AddProjectListLine(const std::string&) { NeedsThePerson(); }
std::string PartHost::ChooseFile(const FileRequest&) { NeedsThePerson(); }
void PartHost::ShowHelp(const std::string&, int) { NeedsThePerson(); }

void PartContext::Renew() {
  out = std::make_unique<ReportOutput>(ReportOutput::Capturing{});
  out->KeepReportState();
  source = std::make_unique<ProcedureSource>();
  app.AbortFlag = false;
}

ComposedPart ComposeIn(const ComposePart& part, PartContext& context) {
  ComposedPart composed;
  if (!part) {
    composed.Done = true;
    return composed;
  }
  try {
    part(context.app, context.host, *context.out, *context.source);
    composed.Done = !context.app.AbortFlag;
  } catch (...) {
    composed.Done = false;
  }
  if (composed.Done) {
    composed.Texts = context.out->TakeCaptured();
    composed.StatusChanges = std::move(context.host.StatusChanges);
  } else {
    context.Renew();
  }
  context.host.StatusChanges.clear();  // empty for the next part
  return composed;
}

}  // namespace tlx
