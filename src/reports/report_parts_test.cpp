#include "reports/report_parts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/error_trap.h"
#include "app/status.h"

namespace tlx {

namespace {

// A part that writes its number many times (small writes and a large
// section) and says which part it is in the status window.
ComposePart NumberedPart(int n) {
  return [n](App& app, Host& host, ReportOutput& out, ProcedureSource&) {
    SetFile(app, host, "file " + std::to_string(n));
    for (int k = 0; k < n % 7; ++k) out.Print("part " + std::to_string(n));
    out.PrintSection(std::string(ReportOutput::kGatherBelow + n, static_cast<char>('a' + n % 26)));
  };
}

std::string Joined(std::vector<std::string> texts) {
  std::string all;
  for (const std::string& text : texts) all += text;
  return all;
}

// What a part writes, composed alone.
std::string Alone(const App& app, const ComposePart& part) {
  App copy = app;
  PartHost host;
  ReportOutput out{ReportOutput::Capturing{}};
  ProcedureSource source;
  part(copy, host, out, source);
  return Joined(out.TakeCaptured());
}

}  // namespace

// A part composed in a context gives back the text and status changes it
// gives composed alone, part after part in the same context; an empty part
// comes back done and empty.
TEST(ComposeInTest, GivesThePartsTextAndStatusChanges) {
  App app;
  PartContext context(app);
  for (int n = 0; n < 60; ++n) {
    const ComposePart part = n % 20 == 0 ? ComposePart() : NumberedPart(n);
    ComposedPart composed = ComposeIn(part, context);
    ASSERT_TRUE(composed.Done) << n;
    if (!part) {
      EXPECT_TRUE(composed.Texts.empty());
      EXPECT_TRUE(composed.StatusChanges.empty());
      continue;
    }
    EXPECT_EQ(Joined(std::move(composed.Texts)), Alone(app, part)) << n;
    ASSERT_EQ(composed.StatusChanges.size(), 1u);
    EXPECT_EQ(composed.StatusChanges[0].first, StatusField::File);
    EXPECT_EQ(composed.StatusChanges[0].second, "file " + std::to_string(n));
  }
}

// A part that throws, asks the person, or meets an error under the trap
// (which would ask) comes back not done, with nothing of it kept; the
// context is renewed and the next part composed in it is whole.
TEST(ComposeInTest, AFailedPartComesBackNotDone) {
  App app;
  const ComposePart failing[] = {
      [](App& app, Host& host, ReportOutput& out, ProcedureSource&) {
        SetFile(app, host, "half");
        out.Print("half");
        throw std::runtime_error("damaged");
      },
      [](App&, Host& host, ReportOutput&, ProcedureSource&) {
        host.MessageBox("Go on?", MsgIcon::Question, MsgButtons::YesNo, "Question");
      },
      [](App& app, Host& host, ReportOutput&, ProcedureSource&) {
        RunStep(app, host, "Part", [] { throw std::runtime_error("inside a step"); });
      },
  };
  PartContext context(app);
  for (const ComposePart& part : failing) {
    ComposedPart composed = ComposeIn(part, context);
    EXPECT_FALSE(composed.Done);
    EXPECT_TRUE(composed.Texts.empty());
    EXPECT_TRUE(composed.StatusChanges.empty());
    composed = ComposeIn(NumberedPart(3), context);
    ASSERT_TRUE(composed.Done);
    EXPECT_EQ(Joined(std::move(composed.Texts)), Alone(app, NumberedPart(3)));
  }
  EXPECT_FALSE(app.AbortFlag);
  EXPECT_FALSE(context.app.AbortFlag);
}

}  // namespace tlx
