// The scripted host. See scripted_host.h.
#include "app/scripted_host.h"

namespace tlx {

namespace {

// The answer a message box gives when none is queued: the first button of each set; the return
// after the switch covers values outside the listed enumerators.
MsgResult FirstButton(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgResult::OK;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
  }
  return MsgResult::OK;
}

}  // namespace

// The call is recorded before it is answered, so defaulted answers still appear in messages.
MsgResult ScriptedHost::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                   const std::string& title) {
  messages.push_back({text, icon, buttons, title});
  if (message_answers.empty()) return FirstButton(buttons);
  MsgResult answer = message_answers.front();
  message_answers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedHost::InputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& default_text) {
  inputs.push_back({prompt, title, default_text});
  // An empty queue gives nullopt, the same as a queued nullopt: the input box counts as cancelled.
  if (input_answers.empty()) return std::nullopt;
  std::optional<std::string> answer = input_answers.front();
  input_answers.pop_front();
  return answer;
}

UnreferencedAnswer ScriptedHost::AskUnreferenced(const UnreferencedQuestion& question) {
  unreferenced_questions.push_back(question);
  // With no queued answer the result is a value-initialized UnreferencedAnswer.
  if (unreferenced_answers.empty()) return {};
  UnreferencedAnswer answer = unreferenced_answers.front();
  unreferenced_answers.pop_front();
  return answer;
}

std::string ScriptedHost::ChooseFile(const FileRequest& request) {
  file_requests.push_back(request);
  if (file_answers.empty()) return "";
  std::string answer = file_answers.front();
  file_answers.pop_front();
  return answer;
}

// generate_forms stores a copy taken before Edit runs, so it shows the form as the dialog received
// it; Edit then changes the caller's form itself.
GenerateChoice ScriptedHost::AskGenerate(App& app, GenerateForm& form) {
  generate_forms.push_back(form);
  if (generate_answers.empty()) return GenerateChoice::Done;
  GenerateAnswer answer = std::move(generate_answers.front());
  generate_answers.pop_front();
  if (answer.Edit) answer.Edit(form);
  return answer.Choice;
}

}  // namespace tlx
