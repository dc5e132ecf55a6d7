// The new project writer: the project files of a VB6 and a VB3 fixture
// against reviewed copies, the removal question, the names of the added
// modules, and every refusal that keeps the copy away from the sources.
//
// The reviewed copies are tests/fixtures/newproject/*.golden, byte for
// byte, with the fixtures' directory written as $FIXTURES, the output
// directory as $OUT and the test's temporary directory as $TEMP. After a deliberate change, run with
// TLX_UPDATE_GOLDEN=1 and review the difference before committing it.
#include "rewrite/new_project.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/file_utils.h"
#include "project_fixture.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

class NewProjectTest : public test::WholeAnalysisFixture {
 protected:
  CodeGeneration gen;
  std::string out;  // the new project directory, with its "/"

  void SetUp() override {
    test::WholeAnalysisFixture::SetUp();
    app.options.NoStop = 0;
    app.options.ErrorBeep = 0;
    // The tests write into one directory again and again; whether that may
    // overwrite is a test of its own.
    app.options.CodeOverWritePrompt = 0;
    UseOutput(dir / "out/");
  }

  void UseOutput(const std::string& new_dir) {
    out = new_dir;
    fs::create_directories(out);
    app.options.Dirs[DirNewProject] = out;
  }

  // Analyses the project and sets the copy's paths as a run would.
  void Prepare(const std::string& project_path, int target = 6, int set = 2) {
    Analyse(project_path);
    gen.NewProjectPath = out + project.Spec.FileName;
    gen.NewExePath = dir / "exe/" + FileNamePart(project.ExePath[set]);
    gen.TargetVersion = target;
    gen.SettingsSet = set;
  }

  // The new project file, once the files staged so far are in place (the
  // pipeline puts them there when the whole copy is written).
  std::string Written() {
    EXPECT_EQ(gen.Copy.Commit(gen.NewProjectPath), 0);
    return test::ReadFile(gen.NewProjectPath);
  }

  void ExpectGolden(const std::string& golden_name) {
    std::string text = Replaced(Written(), test::SourcePath("tests/fixtures/newproject"), "$FIXTURES");
    text = Replaced(text, StripBackslash(out), "$OUT");
    text = Replaced(text, dir.path(), "$TEMP");
    const std::string golden_path = test::SourcePath("tests/fixtures/newproject/" + golden_name);
    if (const char* update = std::getenv("TLX_UPDATE_GOLDEN"); update && std::string(update) == "1")
      test::WriteFile(golden_path, text);
    const std::string golden = test::ReadFile(golden_path);
    ASSERT_FALSE(golden.empty()) << golden_path;
    EXPECT_EQ(text, golden);
  }

  // Files of a project made for the test, under dir / "src".
  std::string MakeProject(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) test::WriteFile(dir / ("src/" + name), bytes);
    return dir / ("src/" + files.front().first);
  }

  // The refusal said with NoStop: false, nothing written, one notice that
  // holds every part given.
  void ExpectRefused(const std::vector<std::string>& parts) {
    app.options.NoStop = 1;
    const bool existed = fs::exists(fs::symlink_status(gen.NewProjectPath));
    EXPECT_FALSE(CreateNP(app, host, project, tables, gen, false));
    EXPECT_EQ(fs::exists(fs::symlink_status(gen.NewProjectPath)), existed);
    EXPECT_TRUE(gen.Written.empty());
    ASSERT_EQ(host.notices.size(), 1u);
    for (const std::string& part : parts) EXPECT_NE(host.notices[0].find(part), std::string::npos) << host.notices[0];
  }
};

constexpr const char* kModule = "Attribute VB_Name = \"%s\"\r\nOption Explicit\r\n";

std::string ModuleText(const std::string& name) { return Replaced(kModule, "%s", name); }

TEST_F(NewProjectTest, Vb6ProjectWithSubdirectoriesAndRemovedModule) {
  const std::string source = test::SourcePath("tests/fixtures/newproject/vb6");
  app.options.RecreateDirTree = 1;
  app.options.OneGlobal = 1;
  app.options.RemoveFiles = 1;
  app.options.QueryRemove = 0;
  Prepare(source + "/Proj.vbp");
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  ExpectGolden("Proj.vbp.golden");
  EXPECT_TRUE(host.messages.empty());

  // Entries: frmMain, frmSub, clsThing, modDead, modUsed.
  ASSERT_EQ(project.EntryCount, 5);
  EXPECT_EQ(gen.NewFileList[2].OutputPath, out + "ui/frmSub.frm");
  EXPECT_EQ(gen.NewFileList[2].ProjectText, "ui\\frmSub.frm");
  EXPECT_EQ(gen.NewFileList[4].OutputPath, "");  // modDead left out
  EXPECT_EQ(gen.NewFileList[5].OutputPath, out + "modUsed.bas");
  EXPECT_EQ(gen.NewFileList[5].Kind, KindModule);
  EXPECT_EQ(gen.NewProjectDir, out);
  EXPECT_EQ(gen.SpecialPaths[spGlobalModule], out + "Proj.TXG");
  EXPECT_EQ(gen.SpecialPaths[spStringModule], out + "Proj.TXC");
  EXPECT_EQ(gen.GlobalModuleName, "TLXGlobal");

  // The form's companion lies beside its copy, byte for byte.
  EXPECT_EQ(test::ReadFile(out + "ui/frmSub.frx"), test::ReadFile(source + "/ui/frmSub.frx"));
  EXPECT_EQ(gen.Written, (std::vector<std::string>{out + "ui/frmSub.frx", gen.NewProjectPath}));

  // The re-write call, with the consolidated module switched off, writes
  // the project file again without it and keeps the stamp single.
  app.options.OneGlobal = 0;
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, true));
  const std::string again = Written();
  EXPECT_EQ(again.find("TLXGlobal"), std::string::npos);
  EXPECT_TRUE(test::HasLine(again, "VersionComments=\"Fixture Trimlex Pro Version\""));
  EXPECT_EQ(gen.Written.size(), 2u);
}

// ".mak" projects: VB3 names its files alone; a VB4 copy for 16 bits
// writes the first settings set's executable and keeps the other set's.
TEST_F(NewProjectTest, MakeFiles) {
  struct Case {
    const char* dir;
    const char* file;
    int target, set;
  };
  const Case cases[] = {{"vb3", "PROJ.MAK", 3, 1}, {"vb4", "PROJ4.MAK", 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string source = test::SourcePath("tests/fixtures/newproject/") + c.dir;
    app.options.RemoveFiles = 1;
    app.options.QueryRemove = 0;
    gen = CodeGeneration{};
    Prepare(source + "/" + c.file, c.target, c.set);
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
    ExpectGolden(std::string(c.file) + ".golden");
  }
}

// The removal question: asked once per line, never again by the re-write
// call, and never when nothing may be asked.
TEST_F(NewProjectTest, RemovalQuestion) {
  const std::string source = test::SourcePath("tests/fixtures/newproject/vb6");
  struct Case {
    int no_stop, unattended, query;
    std::optional<MsgResult> answer;  // nullopt: no question is asked
    bool listed;
  };
  const Case cases[] = {
      {0, 0, 1, MsgResult::Yes, false}, {0, 0, 1, MsgResult::No, true}, {0, 0, 0, std::nullopt, false},
      {1, 0, 1, std::nullopt, false},   {0, 1, 1, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.no_stop << c.unattended << c.query);
    gen = CodeGeneration{};
    host.messages.clear();
    app.options.RemoveFiles = 1;
    app.options.NoStop = c.no_stop;
    app.Unattended = c.unattended;
    app.options.QueryRemove = c.query;
    if (c.answer) host.message_answers = {*c.answer};
    Prepare(source + "/Proj.vbp");
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
    EXPECT_EQ(test::HasLine(Written(), "Module=modDead; modDead.bas"), c.listed);
    EXPECT_EQ(gen.NewFileList[4].OutputPath.empty(), !c.listed);
    ASSERT_EQ(host.messages.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(host.messages[0].Title, "Unreferenced Files");
      EXPECT_EQ(host.messages[0].Text,
                "Trimlex Pro is configured to omit unused files\r\n\r\nNo references were found to "
                "\"modDead.bas\"\r\n\r\nPlease confirm its omission from optimized copy:");
      EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNo);
      EXPECT_EQ(host.messages[0].Icon, MsgIcon::Question);
    }
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, true));
    EXPECT_EQ(host.messages.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(test::HasLine(Written(), "Module=modDead; modDead.bas"), c.listed);
  }
}

TEST_F(NewProjectTest, ServerModeRemovesNoFile) {
  app.options.RemoveFiles = 1;
  app.options.QueryRemove = 0;
  Prepare(test::SourcePath("tests/fixtures/newproject/vb6/Proj.vbp"));
  app.options.ServerMode = true;
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  EXPECT_TRUE(test::HasLine(Written(), "Module=modDead; modDead.bas"));
  EXPECT_EQ(gen.NewFileList[4].OutputPath, out + "modDead.bas");
}

// Unused libraries with their removal on; registered ones rebuilt with
// FixBadRefs.
TEST_F(NewProjectTest, ObjectAndReferenceLines) {
  Prepare(test::SourcePath("tests/fixtures/newproject/vb6/Proj.vbp"));
  const std::string reference =
      "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\SYSTEM\\STDOLE2.TLB#OLE Automation";
  const std::string object = "Object={6B7E6392-850A-101B-AFC0-4210102A8DA7}#1.3#0; COMCTL32.OCX";
  ASSERT_EQ(project.ObjectCount, 1);
  ASSERT_EQ(project.ReferenceCount, 1);
  LibraryRef& obj = project.ObjectLibraries[1];
  LibraryRef& ref = project.ReferenceLibraries[1];
  obj.Used = ref.Used = false;
  app.options.QueryRemove = 0;

  struct Case {
    int remove_objects, remove_references, fix;
    bool registered;
    std::string object_line, reference_line;  // "" when left out
  };
  const Case cases[] = {
      {0, 0, 0, true, object, reference},
      {1, 1, 0, true, "", ""},
      {0, 0, 1, false, object, reference},
      {0, 0, 1, true, "Object={6B7E6392-850A-101B-AFC0-4210102A8DA7}#1.4#0; MSCOMCTL.OCX",
       "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\Windows\\System32\\stdole2.tlb#OLE "
       "Automation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.remove_objects << c.fix << c.registered);
    gen.Written.clear();
    app.options.RemoveObjects = c.remove_objects;
    app.options.RemoveReferences = c.remove_references;
    app.options.FixBadRefs = c.fix;
    obj.LibVersion = c.registered ? "1.4" : "";
    obj.Server32 = c.registered ? "C:\\Windows\\System32\\MSCOMCTL.OCX" : "";
    ref.LibVersion = c.registered ? "2.0" : "";
    ref.TypeLib32 = c.registered ? "C:\\Windows\\System32\\stdole2.tlb" : "";
    ref.Description = "OLE Automation";
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
    const std::vector<std::string> lines = test::Lines(Written());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], c.reference_line.empty() ? "Form=frmMain.frm" : c.reference_line);
    if (!c.object_line.empty()) {
      EXPECT_TRUE(test::HasLine(Written(), c.object_line));
    }
    EXPECT_EQ(Written().find("Object=") != std::string::npos, !c.object_line.empty());
  }
}

// The stamp goes into VersionComments once, also into a comment that has
// it from an earlier run; a project without the line gets one at its end,
// before the sections of other tools.
TEST_F(NewProjectTest, VersionCommentsStamp) {
  struct Case {
    std::string line;  // the project's VersionComments line, "" for none
    std::string expected;
  };
  const Case cases[] = {
      {"VersionComments=\"Mine\"", "VersionComments=\"Mine Trimlex Pro Version\""},
      {"VersionComments=\"Mine Trimlex Pro Version\"", "VersionComments=\"Mine Trimlex Pro Version\""},
      {"", "VersionComments=\" Trimlex Pro Version\""},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string name = "P" + std::to_string(++run);
    std::string vbp = "Type=Exe\r\nModule=M; M.bas\r\n" + (c.line.empty() ? "" : c.line + "\r\n") +
                      "Name=\"P\"\r\n[VBCompiler]\r\nLinkSwitches=\"\"\r\n";
    const std::string path = MakeProject({{name + ".vbp", vbp}, {"M.bas", ModuleText("M")}});
    project = Project{};
    gen = CodeGeneration{};
    UseOutput(dir / ("out" + name + "/"));
    Prepare(path);
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, true));
    const std::vector<std::string> lines = test::Lines(Written());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.expected), 1);
    const auto section = std::find(lines.begin(), lines.end(), "[VBCompiler]");
    ASSERT_NE(section, lines.end());
    EXPECT_LT(std::find(lines.begin(), lines.end(), c.expected), section);
  }
}

// Wherever the project file points, the copy stays in the new project
// directory: files outside the project's directory go to its top, and only
// subdirectories of the project's directory are made again.
TEST_F(NewProjectTest, OutputPathsStayInTheNewDirectory) {
  const std::string path = MakeProject(
      {{"proj/P.vbp", "Type=Exe\r\nModule=C; ..\\common\\C.bas\r\nModule=A; " + dir / "src/abs/A.bas" +
                          "\r\nModule=D; Sub\\..\\sub\\Deeper\\D.bas\r\nModule=B; B.bas\r\n"},
       {"common/C.bas", ModuleText("C")},
       {"abs/A.bas", ModuleText("A")},
       {"proj/sub/deeper/D.bas", ModuleText("D")},
       {"proj/B.bas", "\xFC binary module"}});
  app.options.RecreateDirTree = 1;
  Prepare(path);
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  struct Expected {
    const char* output;
    const char* text;
    bool unanalysed;
  };
  // Entries by name: A, B, C, D.
  const Expected expected[] = {
      {"A.bas", "A.bas", false}, {"B.bas", "B.bas", true}, {"C.bas", "C.bas", false},
      {"sub/deeper/D.bas", "sub\\deeper\\D.bas", false}};
  ASSERT_EQ(project.EntryCount, 4);
  for (int e = 1; e <= 4; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(gen.NewFileList[e].OutputPath, out + expected[e - 1].output);
    EXPECT_EQ(gen.NewFileList[e].ProjectText, expected[e - 1].text);
    EXPECT_EQ(gen.NewFileList[e].CopiedUnanalysed, expected[e - 1].unanalysed);
    EXPECT_TRUE(test::HasLine(Written(), std::string("Module=") + "ABCD"[e - 1] + "; " + expected[e - 1].text));
  }
  EXPECT_TRUE(fs::is_directory(out + "sub/deeper"));
}

// Lines are told apart as the project reader counts them (CR, LF and CR LF
// end a line, Ctrl-Z ends the file); the settings the project lacked come
// before its first setting line.
TEST_F(NewProjectTest, LineEndsAndInsertedSettings) {
  const std::string path =
      MakeProject({{"P.vbp", "Type=Exe\rModule=M; m.BAS\r\n\nName=\"P\"\n\x1aReference=ignored\r\n"},
                   {"M.bas", ModuleText("M")}});
  Prepare(path);
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  EXPECT_EQ(Written(), "Type=Exe\r\nModule=M; M.bas\r\n\r\nExeName32=\"P.exe\"\r\nPath32=\"..\\exe\"\r\nName=\"P\"\r\n"
                       "VersionComments=\" Trimlex Pro Version\"\r\n");
}

// The project file names the new executable's directory as VB does:
// relative to the copy's directory on the same drive of the Wine prefix, by
// its drive letter on another one, and never by a native path.
TEST_F(NewProjectTest, ExecutableDirectoryRelativeOrByItsWindowsDrive) {
  const std::string prefix = dir / "wine";
  fs::create_directories(prefix + "/drive_c/windows");
  fs::create_directories(prefix + "/dosdevices");
  fs::create_symlink("/", prefix + "/dosdevices/z:");
  fs::create_directories(dir / "ddrive/bin");
  fs::create_symlink(dir / "ddrive", prefix + "/dosdevices/d:");
  app.machine.WindowsDir = prefix + "/drive_c/windows";
  const std::string path = MakeProject({{"P.vbp", "Type=Exe\r\nModule=M; M.bas\r\nExeName32=\"Old.exe\"\r\n"
                                                  "Path32=\"C:\\Old\"\r\n"},
                                        {"M.bas", ModuleText("M")}});
  Prepare(path);
  struct Case {
    std::string exe;
    const char* line;
  };
  const Case cases[] = {{dir / "exe/P.exe", "Path32=\"..\\exe\""},
                        {dir / "ddrive/bin/P.exe", "Path32=\"D:\\bin\""},
                        {out + "P.exe", "Path32=\".\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    gen = CodeGeneration{};
    gen.NewProjectPath = out + "P.vbp";
    gen.NewExePath = c.exe;
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
    EXPECT_TRUE(test::HasLine(Written(), c.line)) << Written();
  }
}

// Every path the project file holds names the same file from the copy's
// directory: a relative one that names something is rebased; absolute ones,
// and the names of nothing, stay as written; no native path is written.
TEST_F(NewProjectTest, PathsAreRebasedToTheCopy) {
  const std::string vbp =
      "Type=Exe\r\n"
      "Reference=*\\A..\\CorLib\\CorLib.vbp\r\n"
      "Reference=*\\G{00020430-0000-0000-C000-0000000000A1}#2.0#0#..\\TypeLibrary\\CorType.tlb#Cor Types\r\n"
      "Reference=*\\G{00020430-0000-0000-C000-0000000000A2}#2.0#0#..\\..\\WINDOWS\\SYSTEM\\NONE.TLB#Gone\r\n"
      "Object=*\\A..\\Controls\\Ctl.vbp\r\n"
      "Object={00020430-0000-0000-C000-0000000000A3}#1.0#0; GRID32.OCX\r\n"
      "Module=M; M.bas\r\n"
      "ResFile32=\"Resources\\App.RES\"\r\n"
      "HelpFile=\"..\\Help\\P.hlp\"\r\n"
      "RelatedDoc=\"C:\\Docs\\P.htm\"\r\n"
      "CompatibleEXE32=\"bin\\Gone.exe\"\r\n"
      "ExeName32=\"P.exe\"\r\nPath32=\"..\\bin\"\r\nName=\"P\"\r\n";
  const std::string path = MakeProject({{"proj/P.vbp", vbp},
                                        {"proj/M.bas", ModuleText("M")},
                                        {"CorLib/CorLib.vbp", "Type=OleDll\r\n"},
                                        {"typelibrary/CORTYPE.TLB", "tlb"},
                                        {"Controls/Ctl.vbp", "Type=Control\r\n"},
                                        {"proj/resources/App.res", "res"},
                                        {"help/P.hlp", "hlp"}});
  app.options.FixBadRefs = 0;
  Prepare(path);
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  const std::string text = Written();
  for (const char* line : {
           "Reference=*\\A..\\src\\CorLib\\CorLib.vbp",
           "Reference=*\\G{00020430-0000-0000-C000-0000000000A1}#2.0#0#..\\src\\typelibrary\\CORTYPE.TLB#Cor Types",
           "Reference=*\\G{00020430-0000-0000-C000-0000000000A2}#2.0#0#..\\..\\WINDOWS\\SYSTEM\\NONE.TLB#Gone",
           "Object=*\\A..\\src\\Controls\\Ctl.vbp",
           "Object={00020430-0000-0000-C000-0000000000A3}#1.0#0; GRID32.OCX",
           "ResFile32=\"..\\src\\proj\\resources\\App.res\"",
           "HelpFile=\"..\\src\\help\\P.hlp\"",
           "RelatedDoc=\"C:\\Docs\\P.htm\"",
           "CompatibleEXE32=\"bin\\Gone.exe\"",
           "Path32=\"..\\exe\"",
       })
    EXPECT_TRUE(test::HasLine(text, line)) << line << "\n" << text;
  EXPECT_EQ(text.find('/'), std::string::npos) << text;
}

// A designer file (a data report) named on a "Designer" line is copied as
// it is with its companion, and the line names the copy.
TEST_F(NewProjectTest, DesignerFilesAreCopied) {
  const std::string path = MakeProject({{"P.vbp", "Type=Exe\r\nModule=M; M.bas\r\nDesigner=Reports\\rptSales.Dsr\r\n"
                                                  "Designer=Missing.Dsr\r\nName=\"P\"\r\n"},
                                        {"M.bas", ModuleText("M")},
                                        {"reports/rptSales.Dsr", "VERSION 5.00\r\nBegin {78E93846} rptSales\r\n"},
                                        {"reports/RPTSALES.DSX", std::string("\0\1dsx", 5)}});
  Prepare(path);
  struct Case {
    int recreate;
    std::string copy, line;
  };
  const Case cases[] = {{0, "rptSales.Dsr", "Designer=rptSales.Dsr"},
                        {1, "reports/rptSales.Dsr", "Designer=reports\\rptSales.Dsr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recreate);
    app.options.RecreateDirTree = c.recreate;
    gen.Written.clear();
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
    const std::string copy = out + c.copy;
    EXPECT_FALSE(fs::exists(copy));  // staged, not yet in place
    EXPECT_TRUE(test::HasLine(Written(), c.line));
    EXPECT_EQ(test::ReadFile(copy), test::ReadFile(dir / "src/reports/rptSales.Dsr"));
    EXPECT_EQ(test::ReadFile(ParentPath(copy, 0) + "RPTSALES.DSX"), std::string("\0\1dsx", 5));
    EXPECT_EQ(gen.Written, (std::vector<std::string>{copy, ParentPath(copy, 0) + "RPTSALES.DSX", gen.NewProjectPath}));
    EXPECT_TRUE(test::HasLine(Written(), c.line));
    EXPECT_TRUE(test::HasLine(Written(), "Designer=Missing.Dsr"));
    // The re-write call names the copy again.
    ASSERT_TRUE(CreateNP(app, host, project, tables, gen, true));
    EXPECT_TRUE(test::HasLine(Written(), c.line));
  }
}

// A generated module named like a file of the project gets a digit in
// place of the last character of its file name and module name.
TEST_F(NewProjectTest, GeneratedModuleNamesAvoidTheProjectsFiles) {
  const std::string path = MakeProject({{"P.vbp", "Type=Exe\r\nModule=TLXGlobal; P.TXG\r\nName=\"P\"\r\n"},
                                        {"P.TXG", ModuleText("TLXGlobal")}});
  app.options.OneGlobal = 1;
  Prepare(path);
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  EXPECT_EQ(gen.SpecialPaths[spGlobalModule], out + "P.TX1");
  EXPECT_EQ(gen.GlobalModuleName, "TLXGloba1");
  const std::vector<std::string> lines = test::Lines(Written());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Module=TLXGloba1; P.TX1");
}

// Two code files with one file name: the later one is renamed, and a form
// whose designer names its companion is not renamed but refused.
TEST_F(NewProjectTest, SameFileNameInTwoDirectories) {
  const std::string path =
      MakeProject({{"proj/P.vbp", "Type=Exe\r\nModule=Util; Util.bas\r\nModule=CommonUtil; ..\\common\\UTIL.BAS\r\n"
                                  "Module=Other; Uti1.bas\r\nName=\"P\"\r\n"},
                   {"proj/Util.bas", ModuleText("Util")},
                   {"proj/Uti1.bas", ModuleText("Other")},
                   {"common/UTIL.BAS", ModuleText("CommonUtil")}});
  Prepare(path);
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  // Entries by name: Uti1, UTIL (common), Util. The shared one comes later
  // in the project file than the local Util.bas and takes the first name
  // that no file keeps as its own.
  EXPECT_EQ(gen.NewFileList[1].OutputPath, out + "Uti1.bas");
  EXPECT_EQ(gen.NewFileList[2].OutputPath, out + "UTI2.BAS");
  EXPECT_EQ(gen.NewFileList[3].OutputPath, out + "Util.bas");
  EXPECT_TRUE(test::HasLine(Written(), "Module=CommonUtil; UTI2.BAS"));
  EXPECT_TRUE(test::HasLine(Written(), "Module=Util; Util.bas"));
}

TEST_F(NewProjectTest, NoFreeNameRefusesTheCopy) {
  std::string vbp = "Type=Exe\r\nModule=Util; Util.bas\r\n";
  std::vector<std::pair<std::string, std::string>> files = {{"proj/P.vbp", ""}, {"proj/Util.bas", ModuleText("Util")}};
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string name = std::string("Uti") + digit;
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
    files.emplace_back("proj/" + name + ".bas", ModuleText(name));
  }
  vbp += "Module=Shared; ..\\common\\Util.bas\r\n";
  files.emplace_back("common/Util.bas", ModuleText("Shared"));
  files.front().second = vbp;
  Prepare(MakeProject(files));
  ExpectRefused({dir / "src/common/Util.bas", "no other name is free"});
}

TEST_F(NewProjectTest, FormWithCompanionIsNotRenamed) {
  const std::string form = "VERSION 5.00\r\nBegin VB.Form %s\r\n   Icon = \"Main.frx\":0000\r\nEnd\r\n"
                           "Attribute VB_Name = \"%s\"\r\n";
  const std::string path = MakeProject({{"proj/P.vbp", "Type=Exe\r\nForm=Main.frm\r\nForm=..\\shared\\Main.frm\r\n"},
                                        {"proj/Main.frm", Replaced(form, "%s", "F1")},
                                        {"shared/Main.frm", Replaced(form, "%s", "F2")},
                                        {"shared/Main.FRX", "x"}});
  Prepare(path);
  ExpectRefused({dir / "src/shared/Main.frm", dir / "src/proj/Main.frm", "Main.FRX"});
}

// The copy never goes into a directory of the sources, through a link, or
// over a file of the project.
TEST_F(NewProjectTest, RefusesPlacesOfTheSources) {
  const std::string vbp = "Type=Exe\r\nForm=ui\\A.frm\r\nModule=B; ..\\out\\ui\\B.bas\r\n";
  const std::string path =
      MakeProject({{"proj/P.vbp", vbp},
                   {"proj/ui/A.frm", "VERSION 5.00\r\nBegin VB.Form A\r\nEnd\r\nAttribute VB_Name = \"A\"\r\n"},
                   {"out/ui/B.bas", ModuleText("B")}});
  struct Case {
    const char* name;
    std::function<std::string()> arrange;  // the new project directory
    int recreate;
    std::vector<std::string> said;
  };
  const std::string src = dir / "src";
  const Case cases[] = {
      {"the project's directory", [&] { return src + "/proj/"; }, 0, {"P.vbp", src + "/proj"}},
      {"a source file's directory", [&] { return src + "/proj/ui/"; }, 0, {"A.frm", src + "/proj/ui"}},
      {"a recreated directory holding a source", [&] { return src + "/out/"; }, 1, {"B.bas", src + "/out/ui"}},
      {"a link to the sources",
       [&] {
         fs::create_directory_symlink(src + "/proj", dir / "linked");
         return dir / "linked/";
       },
       0,
       {"P.vbp"}},
      {"a link planted as a recreated directory",
       [&] {
         fs::create_directories(dir / "planted");
         fs::create_directory_symlink(dir / "elsewhere", dir / "planted/ui");
         return dir / "planted/";
       },
       1,
       {dir / "planted/ui", "symbolic link"}},
      {"a link planted as the project file",
       [&] {
         fs::create_directories(dir / "planted2");
         test::WriteFile(dir / "victim", "keep");
         fs::create_symlink(dir / "victim", dir / "planted2/P.vbp");
         return dir / "planted2/";
       },
       0,
       {dir / "planted2/P.vbp", "symbolic link"}},
  };
  bool analysed = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string new_dir = c.arrange();
    app.options.Dirs[DirNewProject] = new_dir;
    app.options.RecreateDirTree = c.recreate;
    if (!analysed) Prepare(path);
    analysed = true;
    gen = CodeGeneration{};
    gen.NewProjectPath = new_dir + "P.vbp";
    gen.NewExePath = dir / "exe/P.exe";
    host.notices.clear();
    ExpectRefused(c.said);
  }
  // A new project file outside the new project directory.
  gen = CodeGeneration{};
  gen.NewProjectPath = dir / "out/../P.vbp";
  app.options.Dirs[DirNewProject] = out;
  app.options.RecreateDirTree = 0;
  host.notices.clear();
  ExpectRefused({gen.NewProjectPath, "does not lie in the new project directory " + StripBackslash(out)});

  EXPECT_EQ(test::ReadFile(dir / "victim"), "keep");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_EQ(test::ReadFile(src + "/proj/P.vbp"), vbp);
}

// Files the copy would replace, whoever wrote them: asked about once, for
// all of them. No leaves everything as it was (an unattended run says how
// to allow it); NoStop and CodeOverWritePrompt=No overwrite without asking.
TEST_F(NewProjectTest, ExistingFilesAreReplacedOnlyWhenAllowed) {
  const std::string form = "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Icon = \"frmMain.frx\":0000\r\nEnd\r\n"
                           "Attribute VB_Name = \"frmMain\"\r\n";
  const std::string path = MakeProject({{"P.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nModule=M; M.bas\r\nName=\"P\"\r\n"},
                                        {"frmMain.frm", form},
                                        {"frmMain.frx", "own frx"},
                                        {"M.bas", ModuleText("M")}});
  Prepare(path);
  app.options.CodeOverWritePrompt = 1;
  test::WriteFile(out + "frmMain.frx", "another project's frx");
  test::WriteFile(out + "M.bas", "another project's module");
  const std::string question = "2 files of the new project already exist in " + StripBackslash(out) +
                               ":\r\n    frmMain.frx\r\n    M.bas\r\n\r\nDo want to overwrite them?";
  struct Case {
    int no_stop, prompt;
    bool unattended;
    std::optional<MsgResult> answer;  // nullopt: nothing is asked
    bool written;
  };
  const Case cases[] = {
      {0, 1, false, MsgResult::No, false}, {0, 1, true, MsgResult::No, false}, {0, 1, false, MsgResult::Yes, true},
      {1, 1, true, std::nullopt, true},    {0, 0, false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.no_stop << c.prompt << c.unattended);
    gen = CodeGeneration{};
    gen.NewProjectPath = out + "P.vbp";
    gen.NewExePath = dir / "exe/P.exe";
    fs::remove(out + "P.vbp");
    test::WriteFile(out + "frmMain.frx", "another project's frx");
    host.messages.clear();
    host.notices.clear();
    app.options.NoStop = c.no_stop;
    app.options.CodeOverWritePrompt = c.prompt;
    app.Unattended = c.unattended;
    if (c.answer) host.message_answers = {*c.answer};
    EXPECT_EQ(CreateNP(app, host, project, tables, gen, false), c.written);
    ASSERT_EQ(host.messages.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(host.messages[0].Text, question);
      EXPECT_EQ(host.messages[0].Title, "Please Confirm");
      EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNo);
    }
    if (!c.written) {
      EXPECT_FALSE(fs::exists(out + "P.vbp"));
      EXPECT_EQ(test::ReadFile(out + "frmMain.frx"), "another project's frx");
      EXPECT_EQ(host.notices.size(), c.unattended ? 1u : 0u);
      if (c.unattended) {
        EXPECT_EQ(host.notices[0], "The new project was not written over the 2 files in " + StripBackslash(out) +
                                       ": run with --no-stop, or set CodeOverWritePrompt=No in the options file, to "
                                       "overwrite them.");
      }
    } else {
      Written();
      EXPECT_EQ(test::ReadFile(out + "frmMain.frx"), "own frx");
    }
  }
  app.Unattended = false;

  // One file alone is asked about as the new project file always was.
  fs::remove(out + "frmMain.frx");
  fs::remove(out + "M.bas");
  gen = CodeGeneration{};
  gen.NewProjectPath = out + "P.vbp";
  gen.NewExePath = dir / "exe/P.exe";
  app.options.NoStop = 0;
  app.options.CodeOverWritePrompt = 1;
  host.messages.clear();
  host.message_answers = {MsgResult::No};
  EXPECT_FALSE(CreateNP(app, host, project, tables, gen, false));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text,
            "P.vbp already exists in " + out + ".\r\n\r\nDo want to overwrite it (along with other project files)?");
}

// In a batch, a copy that would replace a file another project of the batch
// wrote goes to a subdirectory named after its project file, and says so.
TEST_F(NewProjectTest, BatchProjectsNeverShareFiles) {
  const std::string path = MakeProject({{"Other.vbp", "Type=Exe\r\nModule=M; M.bas\r\nName=\"Other\"\r\n"},
                                        {"M.bas", ModuleText("M")}});
  Prepare(path);
  app.BatchOutputs.insert(out + "M.bas");
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  EXPECT_EQ(gen.NewProjectDir, out + "Other/");
  EXPECT_EQ(gen.NewProjectPath, out + "Other/Other.vbp");
  EXPECT_EQ(gen.NewFileList[1].OutputPath, out + "Other/M.bas");
  EXPECT_EQ(host.project_list.back(), out + "M.bas was written by an earlier project of this batch: the new project "
                                            "goes to " + out + "Other instead.");
  EXPECT_TRUE(test::HasLine(Written(), "Module=M; M.bas"));
  EXPECT_FALSE(fs::exists(out + "Other.vbp"));

  // A copy whose files no other project wrote stays where it was sent.
  gen = CodeGeneration{};
  gen.NewProjectPath = out + "Other.vbp";
  gen.NewExePath = dir / "exe/P.exe";
  app.BatchOutputs = {out + "Else.bas"};
  ASSERT_TRUE(CreateNP(app, host, project, tables, gen, false));
  EXPECT_EQ(gen.NewProjectDir, out);
  app.BatchOutputs.clear();
}

// A write that fails leaves no file and says which path and why: with
// NoStop as a notice, otherwise in a message box.
TEST_F(NewProjectTest, FailedWriteLeavesNoFile) {
  Prepare(test::SourcePath("tests/fixtures/newproject/vb6/Proj.vbp"));
  fs::create_directories(gen.NewProjectPath);  // a directory in the way
  EXPECT_FALSE(CreateNP(app, host, project, tables, gen, false));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Title, "Whoops!");
  EXPECT_EQ(host.messages[0].Text, gen.NewProjectPath + " could not be written: Is a directory.");
  EXPECT_TRUE(fs::is_directory(gen.NewProjectPath));
  EXPECT_TRUE(fs::is_empty(gen.NewProjectPath));

  // A new project directory that does not exist.
  gen = CodeGeneration{};
  gen.NewExePath = dir / "exe/Proj.exe";
  app.options.Dirs[DirNewProject] = dir / "missing/";
  ExpectRefused({dir / "missing/", "could not be written: No such file or directory"});
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace

}  // namespace tlx
