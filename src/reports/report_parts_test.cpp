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

// What part n writes, composed alone.
std::string Alone(const App& app, const ComposePart& part) {
  App copy = app;
  PartHost host;
  ReportOutput out{ReportOutput::Capturing{}};
  ProcedureSource source;
  part(copy, host, out, source);
  return Joined(out.TakeCaptured());
}

}  // namespace

// Parts come back in their order, each with its own text and status
// changes, whichever thread composed them and however many workers there
// are; an empty part comes back done and empty.
TEST(PartComposerTest, GivesThePartsBackInOrder) {
  App app;
  std::vector<ComposePart> parts;
  for (int n = 0; n < 300; ++n) parts.push_back(n % 50 == 0 ? ComposePart() : NumberedPart(n));
  for (int workers : {0, 1, 3}) {
    PartComposer composer(app, parts, workers);
    for (int n = 0; n < 300; ++n) {
      ComposedPart part = composer.Next();
      ASSERT_TRUE(part.Done) << n;
      if (n % 50 == 0) {
        EXPECT_TRUE(part.Texts.empty());
        continue;
      }
      EXPECT_EQ(Joined(std::move(part.Texts)), Alone(app, parts[static_cast<std::size_t>(n)])) << n;
      ASSERT_EQ(part.StatusChanges.size(), 1u);
      EXPECT_EQ(part.StatusChanges[0].first, StatusField::File);
      EXPECT_EQ(part.StatusChanges[0].second, "file " + std::to_string(n));
    }
  }
}

// A part that throws, asks the person, or meets an error under the trap
// (which would ask) comes back not done, with nothing of it kept; the
// context it failed in is made afresh, and the parts after it are whole.
TEST(PartComposerTest, AFailedPartComesBackNotDone) {
  App app;
  std::vector<ComposePart> parts;
  for (int n = 0; n < 40; ++n) parts.push_back(NumberedPart(n));
  parts[5] = [](App&, Host&, ReportOutput& out, ProcedureSource&) {
    out.Print("half");
    throw std::runtime_error("damaged");
  };
  parts[6] = [](App&, Host& host, ReportOutput&, ProcedureSource&) {
    host.MessageBox("Go on?", MsgIcon::Question, MsgButtons::YesNo, "Question");
  };
  parts[7] = [](App& app, Host& host, ReportOutput&, ProcedureSource&) {
    RunStep(app, host, "Part", [] { throw std::runtime_error("inside a step"); });
  };
  for (int workers : {0, 1}) {
    PartComposer composer(app, parts, workers);
    for (int n = 0; n < 40; ++n) {
      ComposedPart part = composer.Next();
      if (n >= 5 && n <= 7) {
        EXPECT_FALSE(part.Done) << n;
        EXPECT_TRUE(part.Texts.empty());
        EXPECT_TRUE(part.StatusChanges.empty());
      } else {
        ASSERT_TRUE(part.Done) << n;
        EXPECT_EQ(Joined(std::move(part.Texts)), Alone(app, parts[static_cast<std::size_t>(n)])) << n;
      }
    }
  }
  EXPECT_FALSE(app.AbortFlag);
}

// A composer given up early (the report was cancelled) stops its workers.
TEST(PartComposerTest, StopsWhenGivenUpEarly) {
  App app;
  std::vector<ComposePart> parts;
  for (int n = 0; n < 1000; ++n) parts.push_back(NumberedPart(n));
  PartComposer composer(app, parts, 2);
  EXPECT_TRUE(composer.Next().Done);
}

}  // namespace tlx
