#include "project/library_registry.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "test_support.h"

namespace tlx {

namespace {

std::string Fixture(const std::string& name) { return test::SourcePath("tests/fixtures/registry/" + name); }

// The fixture prefix holds system.reg (two libraries, Acme Gauge and
// Widgetry) and drive_c/windows/VB.INI with a cache section.
void UseFixturePrefix(App& app) { app.machine.WindowsDir = Fixture("prefix/drive_c/windows"); }

void Quiet(App& app) {
  app.options.ErrorLogging = 0;
  app.options.VBKeys[0] = "Microsoft Visual Basic";
}

const char kLibA[] = "{6F0B2A10-3C4D-11D1-9A5B-0000F8754DA1}";  // registered as 1.2 and A.0
const char kLibB[] = "{3E5A7C90-1B2D-11CF-8E4A-00AA00B1C2D3}";  // registered as 2.0
const char kGone[] = "{7C0FFEE0-1111-2222-3333-444455556666}";  // in vb.ini only

LibraryRef Line(const std::string& text) {
  LibraryRef ref;
  ref.LineText = text;
  return ref;
}

// A project read the way the project reader reads one: each line parsed as
// it comes, the registry queried at the end.
Project ReadLibraries(App& app, const std::vector<std::string>& objects, const std::vector<std::string>& references) {
  Project p;
  for (const std::string& text : objects) {
    p.ObjectLibraries.push_back(Line(text));
    ParseLibraryLine(app, p.ObjectLibraries.back());
  }
  for (const std::string& text : references) {
    p.ReferenceLibraries.push_back(Line(text));
    ParseLibraryLine(app, p.ReferenceLibraries.back());
  }
  p.ObjectCount = static_cast<int>(objects.size());
  p.ReferenceCount = static_cast<int>(references.size());
  QueryLibraryRegistry(app, p);
  return p;
}

const std::string kAcmeObject = std::string(kLibA) + "#1.1#0; ACMEGAUG.OCX";
const std::string kWidgetryReference =
    std::string("*\\G") + kLibB + "#2.0#0#C:\\Program Files\\Widgetry\\WIDGETRY.TLB#Widgetry Object Library";

}  // namespace

// The parts of a line, however it is written. Without a registry nothing
// else is filled in.
TEST(LibraryLine, ParsesIdAndLocaleOfEveryShape) {
  struct Case { const char* line; const char* lib_id; const char* lcid; };
  const Case cases[] = {
      {"{G}#1.0#0; A.OCX", "{G}", "0"},
      {"*\\G{G}#2.1#409#C:\\X.TLB#Some Library", "{G}", "409"},
      {"{G}#1.0;9;X.OCX", "{G}", "9"},
      {"{G}#x.y#0 0#rest#more", "{G}", "0 0"},
      {"}{G}#1#2", "{G}", "2"},
      {"{G}", "{G}", ""},
      {"{G}#", "{G}", ""},
      {"{G}##;#", "{G}", ""},
      {"*\\A..\\Other\\Other.vbp", "", ""},
      {"NoBraces; X.OCX", "", ""},
      {"{unclosed#1.0#0; X.OCX", "", ""},
      {"", "", ""},
  };
  App app;
  Quiet(app);
  for (const Case& c : cases) {
    LibraryRef ref = Line(c.line);
    ParseLibraryLine(app, ref);
    EXPECT_EQ(ref.LibId, c.lib_id) << c.line;
    EXPECT_EQ(ref.Lcid, c.lcid) << c.line;
    EXPECT_EQ(ref.LibVersion, "") << c.line;
    EXPECT_EQ(ref.Description, "") << c.line;
    EXPECT_EQ(ref.LineText, c.line);
  }
}

// The version search takes the line's version when it is registered, else
// the first registered one in the order 0.0 ... 9.9, A.0 ... F.9, 10.0 ...
// 99.9, and reads the type-library files of that version.
TEST(LibraryLine, VersionSearch) {
  struct Case { std::string line; const char* version; const char* description; const char* win16; const char* win32; };
  const std::string a = kLibA, b = kLibB;
  const Case cases[] = {
      {a + "#1.1#0; ACMEGAUG.OCX", "1.2", "Acme Gauge Controls 1.2", "", "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCX"},
      {a + "#1.2#0; ACMEGAUG.OCX", "1.2", "Acme Gauge Controls 1.2", "", "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCX"},
      {a + "#B.0#0; ACMEGAUG.OCX", "1.2", "Acme Gauge Controls 1.2", "", "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCX"},
      {"*\\G" + a + "#a.0#0#C:\\ACME\\ACMEGA10.OCX#Preview", "a.0", "Acme Gauge Controls 10 \"Preview\"", "",
       "C:\\ACME\\PREVIEW\\ACMEGA10.OCX"},
      {"*\\G" + a + "#1.2#9#C:\\ACME.OCX#Other locale", "1.2", "Acme Gauge Controls 1.2", "", ""},
      {kWidgetryReference, "2.0", "Widgetry \xC9" "dition Object Library", "C:\\WIDGETRY\\WIDG16.TLB",
       "C:\\Program Files\\Widgetry\\WIDGETRY.TLB"},
      {"*\\G" + std::string(kGone) + "#5.0#0#C:\\OLD\\GONE.TLB#Gone Library", "", "", "", ""},
      {"*\\G{" + a + "}#1.0#0#double braces#x", "", "", "", ""},
  };
  App app;
  Quiet(app);
  UseFixturePrefix(app);
  for (const Case& c : cases) {
    LibraryRef ref = Line(c.line);
    ParseLibraryLine(app, ref);
    EXPECT_EQ(ref.LibVersion, c.version) << c.line;
    EXPECT_EQ(ref.Description, c.description) << c.line;
    EXPECT_EQ(ref.TypeLib16, c.win16) << c.line;
    EXPECT_EQ(ref.TypeLib32, c.win32) << c.line;
  }
}

// vb.ini is consulted at every version the search tries, up to the one it
// stops at: of each kind (with "32" or without) the last entry found is kept.
TEST(LibraryLine, CacheEntriesUpToTheVersionFound) {
  App app;
  Quiet(app);
  UseFixturePrefix(app);
  // Registered as 1.2; tried: 1.1, then 0.0 to 1.2. 1.3 is never tried.
  LibraryRef acme = Line(kAcmeObject);
  ParseLibraryLine(app, acme);
  EXPECT_EQ(acme.Cache16, "C:\\WINDOWS\\SYSTEM\\ACMEGAUG.OCA");    // 0.7 after 0.4
  EXPECT_EQ(acme.Cache32, "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCA");  // 1.1 after 0.2

  LibraryRef widgetry = Line(kWidgetryReference);
  ParseLibraryLine(app, widgetry);
  EXPECT_EQ(widgetry.Cache16, "C:\\WIDGETRY\\WIDG16.OCA");
  EXPECT_EQ(widgetry.Cache32, "");

  // Not registered: every version is tried, 99.9 last.
  LibraryRef gone = Line(std::string(kGone) + "#5.0#0; GONE.OCX");
  ParseLibraryLine(app, gone);
  EXPECT_EQ(gone.Cache16, "C:\\OLD\\GONE16.OCA");
  EXPECT_EQ(gone.Cache32, "C:\\OLD\\SYSTEM32\\GONE.OCA");
  EXPECT_EQ(gone.LibVersion, "");
}

// A whole project: classes fill the first open entry of their library until
// it has a description, a ProgID and a server; well-known libraries get name
// patterns; what stays unknown is marked unresolved.
TEST(LibraryRegistry, ProjectAgainstWinePrefix) {
  App app;
  Quiet(app);
  UseFixturePrefix(app);
  Project p = ReadLibraries(app,
                            {kAcmeObject, std::string(kLibA) + "#1.2#0; ACMEGAUG.OCX", "AcmeGauge.Gauge; ACMEGAUG.OCX",
                             "Nowhere.Control; NOWHERE.OCX", "*\\A..\\Other\\Other.vbp"},
                            {kWidgetryReference,
                             "*\\G" + std::string(kGone) + "#5.0#0#C:\\OLD\\GONE.TLB# Gone Library ",
                             "*\\G{4D414F00-0000-4000-8000-00000000DA0A}#4.0#0#C:\\COMMON\\DAO\\DAO350.DLL#Data Access",
                             "*\\G{52444F00-0000-4000-8000-0000000000D0}#2.0#0#C:\\RDO\\RDO20.DLL#Remote Data Object 2.0",
                             "*\\A..\\Lib\\Lib.vbp"});
  ASSERT_EQ(p.ObjectLibraries.size(), 6u);
  ASSERT_EQ(p.ReferenceLibraries.size(), 6u);

  // {6F0B2A12} comes first but has no ProgID; {6F0B2A13} completes the entry.
  const LibraryRef& acme = p.ObjectLibraries[1];
  EXPECT_EQ(acme.ClassId, "{6F0B2A13-3C4D-11D1-9A5B-0000F8754DA1}");
  EXPECT_EQ(acme.ProgId, "AcmeGauge.Gauge.1");
  EXPECT_EQ(acme.Description, "Acme Gauge Controls 1.2");
  EXPECT_EQ(acme.Server16, "");
  EXPECT_EQ(acme.Server32, "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCX");

  // The second line of the same library finds no class left.
  const LibraryRef& acme_again = p.ObjectLibraries[2];
  EXPECT_EQ(acme_again.ClassId, "");
  EXPECT_EQ(acme_again.ProgId, "");
  EXPECT_EQ(acme_again.Description, "Acme Gauge Controls 1.2");

  // An Object line that names a ProgID.
  const LibraryRef& by_prog_id = p.ObjectLibraries[3];
  EXPECT_EQ(by_prog_id.LibId, "");
  EXPECT_EQ(by_prog_id.Description, "Acme Gauge");
  EXPECT_EQ(by_prog_id.ClassId, "{6F0B2A13-3C4D-11D1-9A5B-0000F8754DA1}");
  EXPECT_EQ(by_prog_id.ProgId, "AcmeGauge.Gauge.1");

  EXPECT_EQ(p.ObjectLibraries[4].Description, "Unresolved: \"NOWHERE.OCX\"");
  EXPECT_EQ(p.ObjectLibraries[5].Description, "");  // a project reference: no ";"

  const LibraryRef& widgetry = p.ReferenceLibraries[1];
  EXPECT_EQ(widgetry.ClassId, "{3E5A7C91-1B2D-11CF-8E4A-00AA00B1C2D3}");
  EXPECT_EQ(widgetry.ProgId, "Widgetry.Application.2");
  EXPECT_EQ(widgetry.Server16, "C:\\WIDGETRY\\WIDG16.EXE");
  EXPECT_EQ(widgetry.Server32, "%ProgramFiles%\\Widgetry\\WIDGETRY.EXE /automation");
  EXPECT_EQ(widgetry.Description, "Widgetry \xC9" "dition Object Library");

  EXPECT_EQ(p.ReferenceLibraries[2].Description, "Unresolved: \"Gone Library\"");
  EXPECT_EQ(p.ReferenceLibraries[2].ProgId, "");
  EXPECT_EQ(p.ReferenceLibraries[3].Description, "DAO");
  EXPECT_EQ(p.ReferenceLibraries[3].ProgId, "DAO.*");
  EXPECT_EQ(p.ReferenceLibraries[4].Description, "Remote Data Object");
  EXPECT_EQ(p.ReferenceLibraries[4].ProgId, "RDO.*");
  EXPECT_EQ(p.ReferenceLibraries[5].Description, "");  // a project reference: no "#"
}

// Without a prefix or registry file every library ends unresolved.
TEST(LibraryRegistry, NoRegistryAtAll) {
  App app;
  Quiet(app);
  Project p = ReadLibraries(app, {kAcmeObject, "AcmeGauge.Gauge; ACMEGAUG.OCX", "*\\A..\\x.vbp"},
                            {kWidgetryReference, "*\\A..\\y.vbp"});
  EXPECT_EQ(p.ObjectLibraries[1].Description, "Unresolved: \"ACMEGAUG.OCX\"");
  EXPECT_EQ(p.ObjectLibraries[2].Description, "Unresolved: \"ACMEGAUG.OCX\"");
  EXPECT_EQ(p.ObjectLibraries[3].Description, "");
  EXPECT_EQ(p.ReferenceLibraries[1].Description, "Unresolved: \"Widgetry Object Library\"");
  EXPECT_EQ(p.ReferenceLibraries[2].Description, "");
  for (const LibraryRef* ref : {&p.ObjectLibraries[1], &p.ReferenceLibraries[1]}) {
    EXPECT_EQ(ref->LibVersion, "");
    EXPECT_EQ(ref->ClassId, "");
    EXPECT_EQ(ref->Cache16 + ref->Cache32, "");
  }
}

TEST(LibraryRegistry, NoLibraryLines) {
  App app;
  Quiet(app);
  UseFixturePrefix(app);
  Project p = ReadLibraries(app, {}, {});
  EXPECT_EQ(p.ObjectLibraries.size(), 1u);
  EXPECT_EQ(p.ReferenceLibraries.size(), 1u);
  EXPECT_EQ(p.ObjectLibraries[0].Description, "");
}

// Name patterns of Reference lines without a ProgID, by description and line.
TEST(LibraryRegistry, ReferencePatterns) {
  struct Case { const char* description; const char* line; const char* prog_id; const char* final_description; };
  const Case cases[] = {
      {"Data Access Objects (DAO) 3.5", "*\\G{1}#3.5#0#a#b", "DAO.*", "Data Access Objects (DAO) 3.5"},
      {"", "*\\G{1}#3.5#0#C:\\x\\dao350.dll#Data Access", "DAO.*", "DAO"},
      {"", "*\\G{1}#2.0#0#C:\\x#remote data object 2.0", "RDO.*", "Remote Data Object"},
      {"Widgetry Excel Bridge", "*\\G{1}#1.0#0#a#b", "Excel.*", "Widgetry Excel Bridge"},
      {"Standard OLE Types", "*\\G{1}#1.0#0#a#b", "StdType.*", "Standard OLE Types"},
      {"Microsoft Visual Basic 5.0 Development Environment", "*\\G{1}#5.0#0#a#b", "VBIDE.*",
       "Microsoft Visual Basic 5.0 Development Environment"},
      {"Some Other Development Environment", "*\\G{1}#5.0#0#a#b", "", "Some Other Development Environment"},
      {"", "*\\G{1}#1.0#0#a# Plain Library ", "", "Unresolved: \"Plain Library\""},
  };
  App app;
  Quiet(app);
  for (const Case& c : cases) {
    Project p;
    LibraryRef ref = Line(c.line);
    ref.Description = c.description;  // as ParseLibraryLine found it
    p.ReferenceLibraries.push_back(ref);
    p.ReferenceCount = 1;
    QueryLibraryRegistry(app, p);
    EXPECT_EQ(p.ReferenceLibraries[1].ProgId, c.prog_id) << c.line;
    EXPECT_EQ(p.ReferenceLibraries[1].Description, c.final_description) << c.line;
  }
}

// Registry files named with --registry come before the prefix's system.reg;
// one that cannot be read is noted and the others are used.
TEST(LibraryRegistry, CommandLineFilesBeforeThePrefix) {
  test::TempDir dir;
  const std::string override_file = dir / "override.reg";
  test::WriteFile(override_file, std::string("REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\TypeLib\\") + kLibB +
                                     "\\2.0]\r\n@=\"Widgetry, as exported\"\r\n");
  App app;
  Quiet(app);
  UseFixturePrefix(app);
  app.command_line.RegistryFiles = {override_file, dir / "missing.reg", Fixture("export5.reg")};

  Project p = ReadLibraries(
      app, {}, {kWidgetryReference, "*\\G{5D2E8B40-7A61-11D2-B3C5-0060974E1A77}#1.0#0#C:\\FACADE.OCX#Facade"});
  EXPECT_EQ(app.library_lookup.UnreadableFiles, (std::vector<std::string>{dir / "missing.reg"}));
  EXPECT_EQ(p.ReferenceLibraries[1].Description, "Widgetry, as exported");
  EXPECT_EQ(p.ReferenceLibraries[1].TypeLib32, "C:\\Program Files\\Widgetry\\WIDGETRY.TLB");  // from system.reg

  const LibraryRef& facade = p.ReferenceLibraries[2];
  EXPECT_EQ(facade.LibVersion, "1.0");
  EXPECT_EQ(facade.Description, "Biblioth\xE8que Fa\xE7" "ade 1.0");
  EXPECT_EQ(facade.ClassId, "{5D2E8B41-7A61-11D2-B3C5-0060974E1A77}");
  EXPECT_EQ(facade.ProgId, "Facade.Viewer.1");
  EXPECT_EQ(facade.Server32, "%ProgramFiles%\\Fa\xE7" "ade\\FACADE.OCX");
}

// A 64-bit-only prefix registers a type library's file under win64 alone:
// it stands in for win32; where both are registered, win32 is the one read.
TEST(LibraryRegistry, Win64StandsInForAMissingWin32) {
  test::TempDir dir;
  const std::string file = dir / "win64.reg";
  const std::string lib64 = "{0A640000-0000-4000-8000-000000000064}";
  const std::string both = "{0A640000-0000-4000-8000-000000003264}";
  test::WriteFile(file, "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\TypeLib\\" + lib64 + "\\1.0]\r\n@=\"Sixty-Four\"\r\n"
                        "[HKEY_CLASSES_ROOT\\TypeLib\\" + lib64 + "\\1.0\\0\\win64]\r\n@=\"C:\\\\x64\\\\SIXTY.TLB\"\r\n"
                        "[HKEY_CLASSES_ROOT\\TypeLib\\" + both + "\\1.0]\r\n@=\"Both\"\r\n"
                        "[HKEY_CLASSES_ROOT\\TypeLib\\" + both + "\\1.0\\0\\win32]\r\n@=\"C:\\\\x86\\\\BOTH.TLB\"\r\n"
                        "[HKEY_CLASSES_ROOT\\TypeLib\\" + both + "\\1.0\\0\\win64]\r\n@=\"C:\\\\x64\\\\BOTH.TLB\"\r\n");
  App app;
  Quiet(app);
  app.command_line.RegistryFiles = {file};
  Project p = ReadLibraries(app, {},
                            {"*\\G" + lib64 + "#1.0#0#C:\\x64\\SIXTY.TLB#Sixty-Four",
                             "*\\G" + both + "#1.0#0#C:\\x86\\BOTH.TLB#Both"});
  EXPECT_EQ(p.ReferenceLibraries[1].Description, "Sixty-Four");
  EXPECT_EQ(p.ReferenceLibraries[1].TypeLib32, "C:\\x64\\SIXTY.TLB");
  EXPECT_EQ(p.ReferenceLibraries[2].TypeLib32, "C:\\x86\\BOTH.TLB");
}

// The default value as the program reads it: trimmed, and only when it fits
// the 255-byte buffer with its terminating zero.
TEST(LibraryRegistry, RegDefaultValue) {
  test::TempDir dir;
  const std::string file = dir / "values.reg";
  test::WriteFile(file, "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\Padded]\r\n@=\"  padded value \"\r\n"
                        "[HKEY_CLASSES_ROOT\\Fits]\r\n@=\"" + std::string(254, 'x') + "\"\r\n"
                        "[HKEY_CLASSES_ROOT\\TooLong]\r\n@=\"" + std::string(255, 'x') + "\"\r\n"
                        "[HKEY_CLASSES_ROOT\\Empty]\r\n@=\"\"\r\n"
                        "[HKEY_CLASSES_ROOT\\NoDefault]\r\n");
  App app;
  Quiet(app);
  app.command_line.RegistryFiles = {file};
  struct Case { const char* key; bool found; std::string value; };
  const Case cases[] = {
      {"padded", true, "padded value"},
      {"Fits", true, std::string(254, 'x')},
      {"TooLong", false, "unchanged"},
      {"Empty", true, ""},
      {"NoDefault", false, "unchanged"},
      {"Missing", false, "unchanged"},
  };
  for (const Case& c : cases) {
    std::string value = "unchanged";
    EXPECT_EQ(RegDefaultValue(app, c.key, &value), c.found) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
}

}  // namespace tlx
