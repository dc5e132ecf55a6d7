#include "app/console_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/app_state.h"
#include "app/status.h"

namespace tlx {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TempFile = std::unique_ptr<std::FILE, FileCloser>;

std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

// The lines a terminal showed one after the other: every "\r" starts a new
// drawing of the progress line, "\x1b[K" clears the rest of it. A cleared
// line shows as "".
std::vector<std::string> Drawings(const std::string& output) {
  std::vector<std::string> drawings;
  size_t at = 0;
  while ((at = output.find('\r', at)) != std::string::npos) {
    size_t end = output.find("\x1b[K", at);
    drawings.push_back(output.substr(at + 1, end - at - 1));
    at = end;
  }
  return drawings;
}

// The start of a run as the passes report it, through the status procedures.
void ReadAndEvaluate(App& app, Host& host) {
  SetAComplete(app, host, "0%");
  SetAction(app, host, "Reading Project");
  int step = ProgressStep(app, host, 2);
  SetFile(app, host, "Form1.frm");
  SetRoutine(app, host, "Form_Load");
  SetCompleteFraction(app, host, 1, 2 * step);
  SetFile(app, host, "Module1.bas");
  SetCompleteFraction(app, host, 2, 2);
  SetAComplete(app, host, "20%");
  SetAction(app, host, "Evaluating 3 Constants");
  SetFile(app, host, "All");
  SetAComplete(app, host, "shrink");
  SetAction(app, host, "");
}

}  // namespace

TEST(ConsoleHost, PlainLinesForEachPass) {
  TempFile err(std::tmpfile()), out(std::tmpfile());
  ASSERT_TRUE(err && out);
  App app;
  {
    ConsoleHost host(err.get(), out.get(), 0);
    ReadAndEvaluate(app, host);
    // Sections that take their actions in turn for each file show each
    // action once while the run's percentage stays; a new percentage shows
    // them again.
    SetAComplete(app, host, "99%");
    for (const char* file : {"Form1.frm", "Module1.bas", "Class1.cls"}) {
      SetAction(app, host, "Writing Ref/Unref Details");
      SetFile(app, host, file);
      SetAction(app, host, "Writing XRef Info by Item");
    }
    SetAComplete(app, host, "100%");
    SetAction(app, host, "Writing Ref/Unref Details");
  }
  EXPECT_EQ(Contents(err.get()),
            "[  0%] Reading Project\n"
            "[ 20%] Evaluating 3 Constants\n"
            "[ 99%] Writing Ref/Unref Details\n"
            "[ 99%] Writing XRef Info by Item\n"
            "[100%] Writing Ref/Unref Details\n");
  EXPECT_EQ(Contents(out.get()), "");
}

TEST(ConsoleHost, OneUpdatingLineOnATerminal) {
  TempFile err(std::tmpfile()), out(std::tmpfile());
  ASSERT_TRUE(err && out);
  App app;
  {
    ConsoleHost host(err.get(), out.get(), 1, 80);
    ReadAndEvaluate(app, host);
  }
  std::vector<std::string> expected = {
      "[  0%] Reading Project",
      "[  0%] Reading Project 0%",
      "[  0%] Reading Project 0%: Form1.frm",
      "[  0%] Reading Project 50%: Form1.frm",
      "[  0%] Reading Project 50%: Module1.bas",
      "[  0%] Reading Project 100%: Module1.bas",
      "[ 20%] Reading Project 100%: Module1.bas",
      "[ 20%] Evaluating 3 Constants",
      "[ 20%] Evaluating 3 Constants: All",
      "",  // Action "" takes the line away
  };
  std::string output = Contents(err.get());
  EXPECT_EQ(Drawings(output), expected);
  EXPECT_EQ(output.find('\n'), std::string::npos);
}

TEST(ConsoleHost, TerminalLineFitsTheWidth) {
  TempFile err(std::tmpfile()), out(std::tmpfile());
  ASSERT_TRUE(err && out);
  App app;
  ConsoleHost host(err.get(), out.get(), 1, 30);
  SetAction(app, host, "Rewriting Code");
  // A long name is cut one column short of the width (UTF-8 counts once per
  // character); a line break inside a field does not break the line.
  SetFile(app, host, "Formul\xC3\xA1rio_de_pedidos_muito_longo.frm");
  SetComplete(app, host, "7%\r\n");
  std::vector<std::string> drawn = Drawings(Contents(err.get()));
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1], "Rewriting Code: Formul\xC3\xA1rio_de");
  EXPECT_EQ(drawn[2], "Rewriting Code 7%  : Formul\xC3\xA1r");
}

TEST(ConsoleHost, MessagesAndResultsBetweenProgress) {
  // A message and a result line are printed on lines of their own; the
  // progress line comes back after each.
  TempFile err(std::tmpfile()), out(std::tmpfile());
  ASSERT_TRUE(err && out);
  App app;
  {
    ConsoleHost host(err.get(), out.get(), 1, 80);
    SetAction(app, host, "Resolving References");
    MsgResult answer = host.MessageBox("Overwrite it?\r\nReally?", MsgIcon::Question, MsgButtons::YesNo,
                                       "Please Confirm");
    EXPECT_EQ(answer, MsgResult::No);
    host.AddProjectListLine("/tmp/out/Sample.txt report file created.");
  }
  EXPECT_EQ(Contents(err.get()),
            "\rResolving References\x1b[K"
            "\r\x1b[K"
            "Please Confirm: Overwrite it?\nReally?\n(unattended run: answered No)\n"
            "\rResolving References\x1b[K"
            "\r\x1b[K"
            "\rResolving References\x1b[K"
            "\r\x1b[K");
  EXPECT_EQ(Contents(out.get()), "/tmp/out/Sample.txt report file created.\n");

  // Without a terminal nothing is drawn around them.
  TempFile plain_err(std::tmpfile()), plain_out(std::tmpfile());
  {
    ConsoleHost host(plain_err.get(), plain_out.get(), 0);
    SetAction(app, host, "Resolving References");
    host.MessageBox("Done.", MsgIcon::Information, MsgButtons::OK, "Whoops!");
  }
  EXPECT_EQ(Contents(plain_err.get()), "Resolving References\nWhoops!: Done.\n");
}

// The longest stretch is the longest work between two pauses, the wait
// before a pause is reached counting too; taking it starts a new count.
TEST(ConsoleHost, LongestStretchBetweenPauses) {
  TempFile err(std::tmpfile());
  ConsoleHost host(err.get(), err.get(), 0, 80);
  host.TakeLongestStretch();
  host.Pause(10);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  host.Pause(10);
  host.Pause(10);
  EXPECT_GE(host.TakeLongestStretch(), 0.03);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(host.TakeLongestStretch(), 0.03);
}

}  // namespace tlx
