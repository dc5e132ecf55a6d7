#include "platform/registry.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tlx {

namespace {

std::string Fixture(const std::string& name) { return test::SourcePath("tests/fixtures/registry/" + name); }

// The default value of key, or "<none>" when it has none.
std::string Default(const Registry& r, const std::string& key) {
  std::string value;
  return r.DefaultValue(key, &value) ? value : "<none>";
}

const char kLibA[] = "{6F0B2A10-3C4D-11D1-9A5B-0000F8754DA1}";
const char kLibB[] = "{3E5A7C90-1B2D-11CF-8E4A-00AA00B1C2D3}";

}  // namespace

// Wine's system.reg and a REGEDIT4 export of the same classes answer alike,
// whatever case the key names are asked in.
TEST(RegistryFormats, WineAndRegedit4DescribeTheSameClasses) {
  struct Source { const char* file; RegistryFormat format; };
  const Source sources[] = {{"prefix/system.reg", RegistryFormat::Wine}, {"export4.reg", RegistryFormat::Regedit4}};
  struct Ask { std::string key; std::string value; };
  const std::string a = std::string("TypeLib\\") + kLibA, b = std::string("TypeLib\\") + kLibB;
  const Ask asks[] = {
      {a + "\\1.2", "Acme Gauge Controls 1.2"},
      {a + "\\1.2\\0\\Win32", "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCX"},
      {a + "\\a.0", "Acme Gauge Controls 10 \"Preview\""},
      {a + "\\1.2\\0\\win16", "<none>"},
      {a + "\\1.2\\0", "<none>"},  // a key without a default value
      {b + "\\2.0", "Widgetry \xC9" "dition Object Library"},
      {b + "\\2.0\\0\\WIN16", "C:\\WIDGETRY\\WIDG16.TLB"},
      {b + "\\2.0\\0\\win32", "C:\\Program Files\\Widgetry\\WIDGETRY.TLB"},
      {"clsid\\{6f0b2a13-3c4d-11d1-9a5b-0000f8754da1}\\TypeLib", kLibA},
      {"CLSID\\{6F0B2A12-3C4D-11D1-9A5B-0000F8754DA1}\\InprocServer32", "C:\\WINDOWS\\SYSTEM32\\ACMEGAUG.OCX"},
      {"CLSID\\{3E5A7C91-1B2D-11CF-8E4A-00AA00B1C2D3}\\LocalServer32",
       "%ProgramFiles%\\Widgetry\\WIDGETRY.EXE /automation"},
      {"AcmeGauge.Gauge\\CLSID", "{6F0B2A13-3C4D-11D1-9A5B-0000F8754DA1}"},
      {"Software\\Microsoft\\Windows NT\\CurrentVersion", "<none>"},
      {"Description\\Acme", "<none>"},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.file);
    Registry r;
    ASSERT_EQ(r.LoadFile(Fixture(source.file)), source.format);
    for (const Ask& ask : asks) EXPECT_EQ(Default(r, ask.key), ask.value) << ask.key;

    EXPECT_TRUE(r.KeyExists("CLSID\\{6F0B2A13-3C4D-11D1-9A5B-0000F8754DA1}\\Control"));
    EXPECT_TRUE(r.KeyExists("typelib"));
    EXPECT_FALSE(r.KeyExists("CLSID\\{6F0B2A13-3C4D-11D1-9A5B-0000F8754DA1}\\Insertable"));
    EXPECT_FALSE(r.KeyExists("Software"));  // the path to the class root is no key of it
    EXPECT_EQ(r.Subkeys("CLSID"), (std::vector<std::string>{"{3E5A7C91-1B2D-11CF-8E4A-00AA00B1C2D3}",
                                                            "{6F0B2A12-3C4D-11D1-9A5B-0000F8754DA1}",
                                                            "{6F0B2A13-3C4D-11D1-9A5B-0000F8754DA1}"}));
    EXPECT_EQ(r.Subkeys(a), (std::vector<std::string>{"1.2", "A.0"}));
    EXPECT_TRUE(r.Subkeys("CLSID\\{nothing}").empty());
  }
}

// A version 5.00 export in UTF-16LE: keys under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER classes; names held in Windows-1252 when it has every
// character, else in UTF-8; hex(2) data split over lines.
TEST(RegistryFormats, Utf16ExportConvertsToProgramBytes) {
  Registry r;
  ASSERT_EQ(r.LoadFile(Fixture("export5.reg")), RegistryFormat::Regedit5);
  const std::string lib = "TypeLib\\{5D2E8B40-7A61-11D2-B3C5-0060974E1A77}\\1.0";
  const std::string cls = "CLSID\\{5D2E8B41-7A61-11D2-B3C5-0060974E1A77}";
  EXPECT_EQ(Default(r, lib), "Biblioth\xE8que Fa\xE7" "ade 1.0");
  EXPECT_EQ(Default(r, lib + "\\0\\win32"), "C:\\Program Files\\Fa\xE7" "ade\\FACADE.OCX");
  EXPECT_EQ(Default(r, cls), "Fa\xC3\xA7" "ade \xE2\x86\x92 \xCE\xA9 Viewer");  // UTF-8: no 1252 byte for the arrow
  EXPECT_EQ(Default(r, cls + "\\InprocServer32"), "%ProgramFiles%\\Fa\xE7" "ade\\FACADE.OCX");
  EXPECT_EQ(Default(r, "Facade.Viewer.1\\CLSID"), "{5D2E8B41-7A61-11D2-B3C5-0060974E1A77}");
  EXPECT_FALSE(r.KeyExists("Software\\Microsoft\\Notepad"));
  EXPECT_FALSE(r.KeyExists("Microsoft\\Notepad"));
}

// String escapes: Wine's C escapes, and the two escapes of export files,
// where any other backslash is itself.
TEST(RegistryFormats, StringEscapes) {
  struct Case { const char* data; const char* value; };
  const Case wine[] = {
      {R"("C:\\DIR\\")", "C:\\DIR\\"},
      {R"("say \"hi\"")", "say \"hi\""},
      {R"("\x41-\x42")", "A-B"},
      {R"("caf\xe9 \x00e9t\xe9")", "caf\xE9 \xE9t\xE9"},
      {R"("tab\there")", "tab\there"},
      {R"("\101\060")", "A0"},
      {R"("cut\0after")", "cut"},
      {R"(str(2):"%SystemRoot%\\x")", "%SystemRoot%\\x"},
      {R"(hex(2):41,00,42,00,00,00)", "AB"},
  };
  const Case regedit[] = {
      {R"("C:\\DIR\\")", "C:\\DIR\\"},
      {R"("say \"hi\"")", "say \"hi\""},
      {R"("C:\WINDOWS\x41")", "C:\\WINDOWS\\x41"},
      {R"(hex(2):41,42,00)", "AB"},  // ANSI bytes in REGEDIT4
      {R"(str(2):"x")", "<none>"},    // a Wine form only
  };
  for (const Case& c : wine) {
    Registry r;
    r.LoadBytes(std::string("WINE REGISTRY Version 2\n[Software\\\\Classes\\\\K]\n@=") + c.data + "\n");
    EXPECT_EQ(Default(r, "K"), c.value) << c.data;
  }
  for (const Case& c : regedit) {
    Registry r;
    r.LoadBytes(std::string("REGEDIT4\r\n[HKEY_CLASSES_ROOT\\K]\r\n@=") + c.data + "\r\n");
    EXPECT_EQ(Default(r, "K"), c.value) << c.data;
  }
}

// Only string defaults are values here; named values and other kinds leave a
// key without a default. Key names in Wine's files are escaped too.
TEST(RegistryFormats, KeysAndValuesOfEveryKind) {
  Registry r;
  ASSERT_EQ(r.LoadBytes("WINE REGISTRY Version 2\n"
                        "[Software\\\\Classes\\\\Dword] 1\n@=dword:00000001\n\"Name\"=\"named\"\n"
                        "[Software\\\\Classes\\\\Binary] 1\n@=hex:41,42\n"
                        "[Software\\\\Classes\\\\Odd\\]Name] 1\n@=\"bracket\"\n"
                        "[Software\\\\Classes\\\\Wow6432Node\\\\CLSID\\\\{X}] 1\n@=\"32-bit view\"\n"
                        "[Software\\\\Wow6432Node\\\\Classes\\\\Old.Class] 1\n@=\"old\"\n"),
            RegistryFormat::Wine);
  EXPECT_TRUE(r.KeyExists("Dword"));
  EXPECT_EQ(Default(r, "Dword"), "<none>");
  EXPECT_EQ(Default(r, "Binary"), "<none>");
  EXPECT_EQ(Default(r, "Odd]Name"), "bracket");
  EXPECT_EQ(Default(r, "CLSID\\{X}"), "32-bit view");
  EXPECT_EQ(Default(r, "Old.Class"), "old");
  EXPECT_FALSE(r.KeyExists("Wow6432Node"));
}

// Files named first keep their values; within one file the later value
// wins; keys of every file are merged into one tree.
TEST(RegistryFormats, SeveralSources) {
  Registry r;
  ASSERT_EQ(r.LoadBytes("REGEDIT4\r\n[HKEY_CLASSES_ROOT\\CLSID\\{B}]\r\n@=\"first\"\r\n"
                        "[HKEY_CLASSES_ROOT\\CLSID\\{b}]\r\n@=\"first, again\"\r\n"),
            RegistryFormat::Regedit4);
  ASSERT_EQ(r.LoadBytes("WINE REGISTRY Version 2\n[Software\\\\Classes\\\\CLSID\\\\{B}] 1\n@=\"second\"\n"
                        "[Software\\\\Classes\\\\CLSID\\\\{A}] 1\n@=\"only here\"\n"
                        "[Software\\\\Classes\\\\clsid\\\\{C}] 1\n"),
            RegistryFormat::Wine);
  EXPECT_EQ(Default(r, "CLSID\\{B}"), "first, again");
  EXPECT_EQ(Default(r, "CLSID\\{A}"), "only here");
  EXPECT_EQ(r.Subkeys("CLSID"), (std::vector<std::string>{"{A}", "{B}", "{C}"}));
  EXPECT_EQ(r.Subkeys(""), (std::vector<std::string>{"CLSID"}));
}

// Damaged files give the keys that can be read and nothing else.
TEST(RegistryDamaged, ReadableKeysAreKept) {
  Registry r;
  ASSERT_EQ(r.LoadFile(Fixture("damaged4.reg")), RegistryFormat::Regedit4);
  const std::pair<const char*, const char*> expected[] = {
      {"Good.One", "first good value"},
      {"Good.Two", "second good value"},
      {"Continued.Hex", "C:\\A"},
      {"Unbalanced", "<none>"},
      {"Escaped.Quote.At.End", "<none>"},
      {"Dword.Default", "<none>"},
      {"Bad.Hex", "<none>"},
      {"No.Equals", "<none>"},
      {"Continuation.At.End", "<none>"},
  };
  for (const auto& [key, value] : expected) {
    EXPECT_TRUE(r.KeyExists(key)) << key;
    EXPECT_EQ(Default(r, key), value) << key;
  }
  for (const char* key : {"No.Closing.Bracket", "Empty", "Empty\\\\Component", "Gone"}) EXPECT_FALSE(r.KeyExists(key)) << key;

  Registry cut;
  ASSERT_EQ(cut.LoadFile(Fixture("truncated_system.reg")), RegistryFormat::Wine);
  EXPECT_EQ(Default(cut, "Intact.Class"), "Read before the cut");
  EXPECT_TRUE(cut.KeyExists("Cut.Value"));
  EXPECT_EQ(Default(cut, "Cut.Value"), "<none>");

  Registry cut_key;
  ASSERT_EQ(cut_key.LoadFile(Fixture("truncated_key_system.reg")), RegistryFormat::Wine);
  EXPECT_EQ(Default(cut_key, "Before.Cut"), "kept");
  EXPECT_FALSE(cut_key.KeyExists("CLSID"));

  Registry odd;
  ASSERT_EQ(odd.LoadFile(Fixture("odd_utf16.reg")), RegistryFormat::Regedit5);
  EXPECT_EQ(Default(odd, "Smile.Class"), "Smile \xF0\x9F\x98\x80 Class");
  EXPECT_EQ(Default(odd, "Half.Surrogate"), "A?B");
  EXPECT_TRUE(odd.KeyExists("Last.Key"));
  EXPECT_EQ(Default(odd, "Last.Key"), "<none>");
}

TEST(RegistryDamaged, WhatIsNoRegistryAddsNothing) {
  test::TempDir dir;
  const std::string empty = dir / "empty.reg";
  test::WriteFile(empty, "");
  Registry r;
  for (const std::string& path : {Fixture("not_registry.txt"), empty, dir / "missing.reg", dir.path()})
    EXPECT_EQ(r.LoadFile(path), RegistryFormat::None) << path;
  EXPECT_EQ(r.KeyCount(), 0u);
  EXPECT_FALSE(r.KeyExists(""));
}

// Every fixture cut short still loads: whatever is read is used and nothing
// crashes. The small files are cut after every byte, the larger ones after
// every eleventh, which still falls at every place within their lines.
TEST(RegistryDamaged, EveryCutOfEveryFixture) {
  for (const char* name : {"prefix/system.reg", "export4.reg", "export5.reg", "damaged4.reg", "odd_utf16.reg"}) {
    const std::string bytes = test::ReadFile(Fixture(name));
    ASSERT_FALSE(bytes.empty()) << name;
    const size_t step = bytes.size() < 1000 ? 1 : 11;
    for (size_t cut = 0; cut <= bytes.size(); cut += step) {
      Registry r;
      r.LoadBytes(std::string_view(bytes).substr(0, cut));
      std::string value;
      r.DefaultValue("CLSID", &value);
      r.Subkeys("CLSID");
    }
  }
}

}  // namespace tlx
