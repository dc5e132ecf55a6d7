/*
 * Each test builds the words that would follow the program name, runs ParseCommandLine on them and
 * checks the fields of the returned CommandLine. A usage error is matched by a fragment of Error
 * rather than its whole text, and a well-formed line is shown by an empty Error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tlx {

// The path after /p is taken as its argument, the next word, so it is never read as a switch even
// though it starts with a slash. /NoS still counts as /NOS in mixed case.
TEST(CommandLine, SwitchesAreWholeWordsInAnyCase) {
  CommandLine cl = ParseCommandLine({"/p", "/home/me/projects/all.lst", "/NoS"});
  EXPECT_TRUE(cl.HasProject);
  EXPECT_EQ(cl.Project, "/home/me/projects/all.lst");
  EXPECT_FALSE(cl.HasList);  // "/projects/all.lst" holds "/p" and "/l" but is no switch
  EXPECT_TRUE(cl.NoStop);
  EXPECT_TRUE(cl.Error.empty());
}

TEST(CommandLine, QuotedNameWithBlankAndLaterSwitch) {
  // Traced: the outer quotes are removed and each doubled quote becomes one, giving /tmp/my proj/a
  // "b".vbp, with the blank kept inside the name.
  CommandLine cl = ParseCommandLine({"/P", "\"/tmp/my proj/a \"\"b\"\".vbp\"", "/NOS"});
  EXPECT_EQ(cl.Project, "/tmp/my proj/a \"b\".vbp");
  EXPECT_TRUE(cl.NoStop);
}

TEST(CommandLine, ProjectAndListAreOneRunEach) {
  CommandLine cl = ParseCommandLine({"/L", "x.lst", "/P", "y.vbp"});
  EXPECT_NE(cl.Error.find("cannot be run together"), std::string::npos) << cl.Error;
  // --jobs is refused next to /P and also when no list is given at all, whether written as two
  // words or as --jobs=2. With /L it is accepted and stored.
  EXPECT_NE(ParseCommandLine({"--jobs", "2", "/P", "y.vbp"}).Error.find("'--jobs' needs a list"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"--jobs=2"}).Error.find("'--jobs' needs a list"), std::string::npos);
  cl = ParseCommandLine({"--jobs", "2", "/L", "x.lst"});
  EXPECT_TRUE(cl.Error.empty()) << cl.Error;
  EXPECT_EQ(cl.Jobs, 2);
}

TEST(CommandLine, LongOptions) {
  CommandLine cl = ParseCommandLine({"--ini=/tmp/a.ini", "--project", "p.vbp", "--report", "--code",
                                     "--help-dir", "/opt/help", "--version"});
  EXPECT_TRUE(cl.HasIni);
  EXPECT_EQ(cl.Ini, "/tmp/a.ini");
  EXPECT_EQ(cl.Project, "p.vbp");
  EXPECT_TRUE(cl.Report);
  EXPECT_TRUE(cl.Code);
  EXPECT_EQ(cl.HelpDir, "/opt/help");
  EXPECT_TRUE(cl.Version);
}

TEST(CommandLine, RegistryFilesAccumulateInOrder) {
  // Both forms of --registry add a file, the value of the = form is unquoted too, and a /P between
  // them does not reset the list.
  CommandLine cl = ParseCommandLine({"--registry", "/tmp/a.reg", "/P", "p.vbp", "--registry=\"/tmp/b c.reg\""});
  EXPECT_EQ(cl.RegistryFiles, (std::vector<std::string>{"/tmp/a.reg", "/tmp/b c.reg"}));
  EXPECT_EQ(cl.Project, "p.vbp");
  EXPECT_TRUE(cl.Error.empty());
  EXPECT_NE(UsageText().find("--registry FILE"), std::string::npos);
}

TEST(CommandLine, UsageErrors) {
  struct Case { std::vector<std::string> words; const char* error_part; };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option"},
      {{"/P"}, "needs an argument"},
      {{"project.vbp"}, "unexpected argument"},
      {{"/INI"}, "needs an argument"},
      {{"--registry"}, "needs an argument"},
  };
  for (const Case& c : cases) {
    CommandLine cl = ParseCommandLine(c.words);
    EXPECT_NE(cl.Error.find(c.error_part), std::string::npos) << cl.Error;
  }
}

TEST(CommandLine, ExportJsonNeedsAProject) {
  CommandLine cl = ParseCommandLine({"/P", "p.vbp", "--export-json", "/tmp/items.json"});
  EXPECT_EQ(cl.ExportJson, "/tmp/items.json");
  EXPECT_TRUE(cl.Error.empty());
  EXPECT_EQ(ParseCommandLine({"--export-json=out.json", "--project=p.vbp"}).ExportJson, "out.json");
  EXPECT_NE(ParseCommandLine({"--export-json", "x.json"}).Error.find("needs a project"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"/L", "a.lst", "--export-json", "x.json"}).Error.find("needs a project"),
            std::string::npos);
  EXPECT_NE(ParseCommandLine({"/P", "p.vbp", "--export-json"}).Error.find("needs an argument"), std::string::npos);
}

}  // namespace tlx
