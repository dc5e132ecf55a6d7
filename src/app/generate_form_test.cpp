/*
 * Checks the Generate dialog's rules through its public functions: the places lines of both
 * dialogs, each page's fixed texts, the top line, the VB3 command-line rewrite and the Generate
 * button's checks. The table-driven tests run each case under SCOPED_TRACE, so a failure names its
 * case. The last test shares one App and one ScriptedHost across its cases and clears the host's
 * recorded messages before each one, so every case counts only the messages it caused.
 */
#include "app/generate_form.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

// The Generate lines resolve "$Project" from Dirs[DirProject]: "/src/app/" with "tmp/" gives
// "/src/app/tmp", without the trailing separator. The root "/" stays "/" in the batch lines.
TEST(GenerateFormTest, TheDialogsSayWhereTheRunWrites) {
  Options o;
  o.Files[FileCurrentINI] = "/home/me/TRIMLX.INI";
  o.Dirs[DirProject] = "/src/app/";
  o.Dirs[DirTemp] = "$Project/tmp/";
  o.Dirs[DirReport] = "/out/reports/";
  o.Dirs[DirNewProject] = "$PROJECT/new/";
  o.Dirs[DirNewEXE] = "/";
  EXPECT_EQ(GeneratePlacesLines(o),
            (std::vector<std::string>{"Options file: /home/me/TRIMLX.INI", "Temporary files: /src/app/tmp"}));
  EXPECT_EQ(BatchPlacesLines(o), (std::vector<std::string>{"Options file: /home/me/TRIMLX.INI",
                                                           "Reports: /out/reports", "New projects: $PROJECT/new",
                                                           "New executables: /", "Temporary files: $Project/tmp",
                                                           "\"$Project\" is the directory of each project."}));
  // Once no directory uses "$Project", the explaining line goes away, so six batch lines become
  // five.
  o.Dirs[DirTemp] = o.Dirs[DirNewProject] = "/tmp/";
  EXPECT_EQ(BatchPlacesLines(o).size(), 5u);
}

TEST(GenerateFormTest, EachPageHasItsCaptionsHelpAndBrowseKind) {
  const GeneratePageTexts expected[] = {
      {"Generate &Reports", "&Name of Report File to Generate", "&Generate Report", "Load R&eport Viewer when done",
       2200, 3},
      {"Generate &Code", "&New Project Directory && File", "&Generate Code", "R&etain new code after compile", 2100,
       2},
  };
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    const GeneratePageTexts& e = expected[page];
    const GeneratePageTexts& texts = GeneratePage(page);
    EXPECT_STREQ(texts.Tab, e.Tab);
    EXPECT_STREQ(texts.FieldCaption, e.FieldCaption);
    EXPECT_STREQ(texts.GenerateCaption, e.GenerateCaption);
    EXPECT_STREQ(texts.OptionCaption, e.OptionCaption);
    EXPECT_EQ(texts.HelpTopic, e.HelpTopic);
    EXPECT_EQ(texts.BrowseKind, e.BrowseKind);
  }
}

TEST(GenerateFormTest, TheInfoLineHasTheElapsedTimeInLowerCase) {
  EXPECT_EQ(GenerateInfoText("Elapsed Time = 1 hour, 2 minutes, 5 seconds"),
            "Trimlex Pro has completed its analysis (elapsed time = 1 hour, 2 minutes, 5 seconds).");
}

TEST(GenerateFormTest, MakeOnTheCommandLineNamesTheProjectAndExecutableForVB3) {
  struct Case {
    const char* command_line;
    int interaction, target;
    const char* adjusted;
  };
  // Only "/make" or "/m" standing alone is rewritten, trimmed but kept in its own case (" /M "
  // becomes "/M …"). A command line with more after the switch, one already rewritten, or an empty
  // one comes back unchanged.
  const Case cases[] = {
      {"/make", 1, 3, "/make $Project /x/App.exe"},
      {" /M ", 1, 3, "/M $Project /x/App.exe"},
      {"/MAKE", 1, 3, "/MAKE $Project /x/App.exe"},
      {"/make", 1, 6, "/make"},     // only for VB3
      {"/make", 3, 3, "/make"},     // only for the command-line interaction
      {"/make /d X=1", 1, 3, "/make /d X=1"},
      {"/make $Project /x/App.exe", 1, 3, "/make $Project /x/App.exe"},
      {"", 1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command_line);
    EXPECT_EQ(AdjustedCommandLine(c.command_line, c.interaction, c.target, "/x/App.exe"), c.adjusted);
  }
}

// The field the Generate button sends the person back to.
TEST(GenerateFormTest, GenerateChecksThePageFieldAndTheExecutableWhenVBIsDriven) {
  test::TempDir dir;
  App app;
  // NoStop 0 lets ValidatePath tell the person why a path is refused, so each refusal records
  // exactly one message.
  app.options.NoStop = 0;
  ScriptedHost host;
  const std::string file = dir / "Sample.txt";
  struct Case {
    int page;
    std::string field0, exe;
    int interaction;
    int refused;
  };
  const Case cases[] = {
      {0, "", "", 0, 0},
      {0, file, "", 1, -1},          // the report page never looks at the executable
      {1, "", file, 1, 0},
      {1, file, "", 0, -1},          // nothing done with VB: no executable needed
      {1, file, "", 1, 1},
      {1, file, "   ", 3, 1},
      {1, file, dir / "App.exe", 2, -1},
  };
  for (const Case& c : cases) {
    // The trace key packs a case as page*100 + interaction*10 + refused: page 1, interaction 3 and
    // refused 1 read 131.
    SCOPED_TRACE(c.page * 100 + c.interaction * 10 + c.refused);
    host.messages.clear();
    GenerateForm form;
    form.Page = c.page;
    form.PageText[c.page] = c.field0;
    form.PageText[1 - c.page] = file;  // the other page's text is not checked
    form.ExePath = c.exe;
    app.options.VBInteraction = c.interaction;
    EXPECT_EQ(RefusedGenerateField(app, host, form), c.refused);
    EXPECT_EQ(host.messages.size(), c.refused < 0 ? 0u : 1u);
  }
}

}  // namespace

}  // namespace tlx
