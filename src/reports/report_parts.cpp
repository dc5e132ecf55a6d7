// The parts of a report composed on more than one thread (see report_parts.h).
#include "reports/report_parts.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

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

int ReportWorkers() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : static_cast<int>(std::min(processors - 1, 3u));
}

PartComposer::PartComposer(const App& app, const std::vector<ComposePart>& parts, int workers)
    : parts_(parts), slots_(parts.size()) {
  contexts_.push_back(std::make_unique<Context>(app));
  for (int w = 0; w < workers; ++w) {
    contexts_.push_back(std::make_unique<Context>(app));
    Context* context = contexts_.back().get();
    try {
      workers_.emplace_back([this, context] { Work(*context); });
    } catch (const std::system_error&) {
      contexts_.pop_back();  // no more threads to be had: the ones started do
      break;
    }
  }
}

PartComposer::~PartComposer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    ahead_.notify_all();
  }
  for (std::thread& worker : workers_) worker.join();
}

void PartComposer::Work(Context& context) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ahead_.wait(lock, [&] { return stopping_ || next_ >= parts_.size() || next_ < written_ + kAhead; });
    if (stopping_ || next_ >= parts_.size()) return;
    const std::size_t i = next_++;
    lock.unlock();
    ComposedPart part = Compose(i, context);
    lock.lock();
    slots_[i].Part = std::move(part);
    slots_[i].Ready = true;
    ready_.notify_all();
  }
}

ComposedPart PartComposer::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t want = written_;
  if (want >= parts_.size()) return {};
  while (!slots_[want].Ready) {
    if (next_ < parts_.size() && next_ < want + kAhead) {
      // Compose the first part nobody has taken: the one wanted, or one
      // after it while a worker finishes the one wanted.
      const std::size_t i = next_++;
      lock.unlock();
      ComposedPart part = Compose(i, *contexts_.front());
      lock.lock();
      slots_[i].Part = std::move(part);
      slots_[i].Ready = true;
      continue;
    }
    ready_.wait(lock);
  }
  ComposedPart part = std::move(slots_[want].Part);
  slots_[want] = Slot{};
  ++written_;
  ahead_.notify_all();
  return part;
}

ComposedPart PartComposer::Compose(std::size_t i, Context& context) {
  ComposedPart part;
  if (!parts_[i]) {
    part.Done = true;
    return part;
  }
  context.host.StatusChanges.clear();
  try {
    parts_[i](context.app, context.host, *context.out, *context.source);
    part.Done = !context.app.AbortFlag;
  } catch (...) {
    part.Done = false;
  }
  if (part.Done) {
    part.Texts = context.out->TakeCaptured();
    part.StatusChanges = std::move(context.host.StatusChanges);
  } else {
    context.Renew();
  }
  context.host.StatusChanges.clear();
  return part;
}

}  // namespace tlx
