/*
 * Tests for the INI profile procedures. Most tests build an IniFile straight from text with Parse,
 * so the parsing and editing rules are checked without touching the disk. The lookup table is read
 * back under every line-end style, and edits are checked by comparing IniText output, always CR
 * LF, with expected text. The last tests use a temporary directory to check IniLoad, IniSave and
 * the one-call Profile helpers against missing files, directories, links and permissions.
 */
#include "platform/ini_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace tlx {

namespace {

IniFile Parse(const std::string& text) {
  IniFile ini;
  IniParse(ini, text);
  return ini;
}

// The fallback passed to every lookup, so that an absent key can be told from a key whose value is
// empty (Key6 and Key11 give "", not this).
const char* const kAbsent = "<absent>";

// A file with every kind of line the reader must tell apart.
const char* const kLookupLines[] = {
    "; a comment before any section",
    "Orphan=belongs to no section",
    "[General]",
    "  Key1 = value one  ",
    "KEY2=\"  quoted  \"",
    "Key3='single'",
    "Key4=\"mismatch'",
    "Key5=a;b ; c",
    "Key6=",
    "Key7 = \"",
    "Key1=a later line of the same key",
    ";Key8=commented out",
    "  ; Key8=commented out too",
    "Key9 has no equals sign",
    "=no name",
    "Key11=\"\"",
    "[ Spaced ]",
    "x=1",
    "[Broken",
    "y=2",
    "[general]",
    "Key10=in the second General section",
    "[Other]   trailing text",
    "Tab\t=\ttabbed\t",
    "Eq=a=b",
    "[Broken=3",
    "Bin=\x01\xff\x80 bytes",
};

// With final_end false the last line, "Bin=...", has no line end, which checks that an
// unterminated last line is still read as a line.
std::string Join(const std::string& line_end, bool final_end = true) {
  std::string text;
  size_t n = std::size(kLookupLines);
  for (size_t i = 0; i < n; ++i) {
    text += kLookupLines[i];
    if (i + 1 < n || final_end) text += line_end;
  }
  return text;
}

struct LookupCase { const char* section; const char* key; const char* expected; };
// Worked cases: "  Key1 = value one  " trims to "value one" and its later duplicate line is
// ignored; Key4's quotes differ, so they stay; Key7's lone quote is not a pair; "[Other]
// trailing text" is a header; "[Broken=3" has no "]", so it is the key "[Broken" with value "3".
const LookupCase kLookups[] = {
    {"General", "Key1", "value one"},
    {"GENERAL", "key1", "value one"},
    {"General", "Key2", "  quoted  "},
    {"General", "Key3", "single"},
    {"General", "Key4", "\"mismatch'"},
    {"General", "Key5", "a;b ; c"},
    {"General", "Key6", ""},
    {"General", "Key7", "\""},
    {"General", "Key8", kAbsent},
    {"General", ";Key8", kAbsent},
    {"General", "Key9 has no equals sign", kAbsent},
    {"General", "", kAbsent},
    {"General", "Key10", kAbsent},  // the second [general] is never consulted
    {"General", "Key11", ""},
    {"General", "Orphan", kAbsent},
    {"Spaced", "x", "1"},
    {"Spaced", "y", "2"},  // "[Broken" is an ordinary line of [ Spaced ]
    {"Broken", "y", kAbsent},
    {"Other", "TAB", "tabbed"},
    {"Other", "Eq", "a=b"},
    {"Other", "[Broken", "3"},
    {"Other", "Bin", "\x01\xff\x80 bytes"},
    {"Missing", "Key1", kAbsent},
};

// The label goes into each failure message, so a failure names both the line-end style and the
// case.
void ExpectLookups(const IniFile& ini, const std::string& label) {
  for (const LookupCase& c : kLookups) {
    EXPECT_EQ(IniGetString(ini, c.section, c.key, kAbsent), c.expected)
        << label << ": [" << c.section << "] " << c.key;
  }
}

}  // namespace

TEST(IniProfile, LookupRules) { ExpectLookups(Parse(Join("\r\n")), "CRLF"); }

TEST(IniProfile, AnyLineEndsReadAlike) {
  ExpectLookups(Parse(Join("\n")), "LF");
  ExpectLookups(Parse(Join("\r")), "CR");
  ExpectLookups(Parse(Join("\r\n", false)), "no final line end");
  std::string mixed;
  const char* const ends[] = {"\r\n", "\n", "\r"};
  // Each line takes CR LF, LF and CR in turn. No line in kLookupLines starts with LF, so a lone CR
  // is never joined to the next line as a CR LF.
  for (size_t i = 0; i < std::size(kLookupLines); ++i) mixed += std::string(kLookupLines[i]) + ends[i % 3];
  ExpectLookups(Parse(mixed), "mixed");
}

TEST(IniProfile, LineSplitting) {
  EXPECT_TRUE(Parse("").Lines.empty());
  EXPECT_EQ(Parse("a").Lines, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Parse("a\r\n").Lines, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Parse("a\n\nb").Lines, (std::vector<std::string>{"a", "", "b"}));
  // "a\n\r\nb\r\r" gives "a", then "" from the CR LF, then "b" ended by the first CR, then ""
  // ended by the second. The end after the last line adds no empty line.
  EXPECT_EQ(Parse("a\n\r\nb\r\r").Lines, (std::vector<std::string>{"a", "", "b", ""}));
  // The length 5 is passed so that the NUL byte stays in the string; it is kept inside the line.
  EXPECT_EQ(Parse(std::string("a\0b\nc", 5)).Lines, (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

TEST(IniProfile, Integers) {
  // Traces: "12abc" stops at the first non-digit and gives 12; "abc" and the empty value give 0;
  // "1.9" gives 1; the 11-digit values clamp to INT_MAX and INT_MIN; "\"5\"" is unquoted before it
  // is parsed.
  IniFile ini = Parse(
      "[N]\nA=42\nB= -7 \nC=+3\nD=12abc\nE=abc\nF=\nG=99999999999\nH=-99999999999\nI=\"5\"\nJ=1.9\n");
  struct Case { const char* key; int expected; };
  const Case cases[] = {{"A", 42}, {"B", -7}, {"C", 3}, {"D", 12}, {"E", 0}, {"F", 0}, {"G", INT_MAX},
                        {"H", INT_MIN}, {"I", 5}, {"J", 1}, {"Missing", -99}};
  // The lowercase "n" finds [N], and -99 comes back only for the missing key.
  for (const Case& c : cases) EXPECT_EQ(IniGetInt(ini, "n", c.key, -99), c.expected) << c.key;
}

TEST(IniProfile, SectionKeysInFileOrderOnce) {
  IniFile ini = Parse(
      "[A]\nZeta=1\n; Hidden=1\nalpha=2\nno equals\nZETA=3\n  Mid = 4\n=x\n[B]\nb=1\n[a]\nLater=1\n");
  // ZETA repeats Zeta and is not listed again; "; Hidden", "no equals" and "=x" are not keys;
  // Later sits in the second [a], which is never consulted.
  EXPECT_EQ(IniSectionKeys(ini, "a"), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_TRUE(IniSectionKeys(ini, "C").empty());
  EXPECT_TRUE(IniHasSection(ini, "b"));
  EXPECT_FALSE(IniHasSection(ini, "C"));
}

TEST(IniProfile, ChangesTouchOnlyTheirLines) {
  using Change = std::function<void(IniFile&)>;
  struct Case { const char* name; std::string before; Change change; std::string after; };
  // Replacing keeps "  MyKey = " but drops " ; x", because a ";" belongs to the value. A new key
  // goes after k=1, ahead of the non-key lines. A file whose last line is already empty gets no
  // second blank line before a new section.
  const Case cases[] = {
      {"replace keeps spelling and spacing", "[S]\n  MyKey = old ; x\nOther=1\n",
       [](IniFile& f) { IniPutString(f, "s", "MYKEY", "new"); },
       "[S]\r\n  MyKey = new\r\nOther=1\r\n"},
      {"replace a quoted value", "[S]\nk=\"  a  \"\n", [](IniFile& f) { IniPutString(f, "S", "k", "b"); },
       "[S]\r\nk=b\r\n"},
      {"replace an empty value", "[S]\nk=\n", [](IniFile& f) { IniPutString(f, "S", "k", "b"); },
       "[S]\r\nk=b\r\n"},
      {"replace the first of duplicates", "[S]\nk=1\nK=2\n[s]\nk=3\n",
       [](IniFile& f) { IniPutString(f, "S", "k", "9"); }, "[S]\r\nk=9\r\nK=2\r\n[s]\r\nk=3\r\n"},
      {"new key after the last key line", "[A]\nk=1\nno equals\n; note\n\n[B]\nz=1\n",
       [](IniFile& f) { IniPutString(f, "a", "New", "2"); },
       "[A]\r\nk=1\r\nNew=2\r\nno equals\r\n; note\r\n\r\n[B]\r\nz=1\r\n"},
      {"new key in a section without keys", "[A]\n; c\n[B]\n",
       [](IniFile& f) { IniPutString(f, "A", "k", "v"); }, "[A]\r\nk=v\r\n; c\r\n[B]\r\n"},
      {"new section at the end", "x\n[A]\nk=1", [](IniFile& f) { IniPutString(f, "B", "x", "1"); },
       "x\r\n[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n"},
      {"new section in an empty file", "", [](IniFile& f) { IniPutString(f, "B", "x", "1"); },
       "[B]\r\nx=1\r\n"},
      {"new section after a blank last line", "[A]\n\n",
       [](IniFile& f) { IniPutString(f, "B", "x", "1"); }, "[A]\r\n\r\n[B]\r\nx=1\r\n"},
      {"value with outer blanks is quoted", "", [](IniFile& f) { IniPutString(f, "S", "k", " a b\t"); },
       "[S]\r\nk=\" a b\t\"\r\n"},
      {"quoted value is quoted again", "", [](IniFile& f) { IniPutString(f, "S", "k", "'q'"); },
       "[S]\r\nk=\"'q'\"\r\n"},
      {"a value stops at a line break", "", [](IniFile& f) { IniPutString(f, "S", "k", "one\r\ntwo"); },
       "[S]\r\nk=one\r\n"},
      {"delete every line of a key", "[A]\nk=1\nx=2\n K = 3\n[B]\nk=4\n",
       [](IniFile& f) { EXPECT_TRUE(IniDeleteKey(f, "a", "K")); }, "[A]\r\nx=2\r\n[B]\r\nk=4\r\n"},
      {"delete a missing key", "[A]\nk=1\n", [](IniFile& f) { EXPECT_FALSE(IniDeleteKey(f, "A", "x")); },
       "[A]\r\nk=1\r\n"},
      {"delete every section of a name", "[A]\na=1\n[R]\nr1=x\n; c\n\n[B]\nb=1\n[r]\nr2=y\n",
       [](IniFile& f) { EXPECT_TRUE(IniDeleteSection(f, "R")); }, "[A]\r\na=1\r\n[B]\r\nb=1\r\n"},
      {"delete a missing section", "[A]\n", [](IniFile& f) { EXPECT_FALSE(IniDeleteSection(f, "R")); },
       "[A]\r\n"},
      {"odd bytes survive untouched", "\xef\xbb\xbf[A]\n\x01\x02\n[B]\nk=\xff\n",
       [](IniFile& f) { IniPutString(f, "A", "n", "1"); },
       "\xef\xbb\xbf[A]\r\nn=1\r\n\x01\x02\r\n[B]\r\nk=\xff\r\n"},
  };
  // Each case starts from a fresh parse, so the changes never affect one another.
  for (const Case& c : cases) {
    IniFile ini = Parse(c.before);
    c.change(ini);
    EXPECT_EQ(IniText(ini), c.after) << c.name;
  }
}

TEST(IniProfile, WrittenValuesReadBack) {
  const std::string values[] = {"", "plain", "  lead", "trail\t", "\"both\"", "'both'", "\"", "'x\"",
                                "a;b", "a=b", "[x]", "; not a comment", std::string("\0\xff", 2)};
  IniFile ini = Parse("[S]\nKey=old\n");
  for (const std::string& v : values) {
    IniPutString(ini, "S", "Key", v);
    IniPutString(ini, "S", "Fresh", v);
    IniPutString(ini, "S", "Fresh", v);
    EXPECT_EQ(IniGetString(ini, "s", "key", kAbsent), v);
    EXPECT_EQ(IniGetString(ini, "s", "fresh", kAbsent), v);
    EXPECT_EQ(IniSectionKeys(ini, "S").size(), 2u);
  }
}

TEST(IniProfile, DeletedSectionReadsAbsentEvenWhenDuplicated) {
  // [R] appears twice; deleting "r" must remove both, or f2 would still be found in the later one.
  IniFile ini = Parse("[R]\nf1=a\n[X]\n[R]\nf2=b\n");
  IniDeleteSection(ini, "r");
  EXPECT_EQ(IniGetString(ini, "R", "f2", kAbsent), kAbsent);
  // Once every [R] is gone, writing to R creates a new section at the end, after a blank line.
  IniPutString(ini, "R", "f1", "c");
  EXPECT_EQ(IniText(ini), "[X]\r\n\r\n[R]\r\nf1=c\r\n");
}

TEST(IniProfile, LongLinesAndBinaryJunk) {
  std::string junk(100 * 1024, 'x');
  for (size_t i = 0; i < junk.size(); i += 7) junk[i] = static_cast<char>(i % 256);
  // Every seventh junk byte is i % 256, so the junk holds NUL, CR and LF bytes and splits into
  // several lines. "[B" has no "]" and does not open a section.
  std::string text = "[A]\nLong=" + std::string(100 * 1024, 'v') + "\n" + junk + "\n[B\n" + "k=1\n";
  IniFile ini = Parse(text);
  EXPECT_EQ(IniGetString(ini, "A", "Long", "").size(), 100u * 1024);
  IniPutString(ini, "A", "k", "2");
  EXPECT_EQ(IniGetString(ini, "A", "k", ""), "2");
  // Saving and parsing again must give the same lines, whatever the junk split into.
  IniFile again = Parse(IniText(ini));
  EXPECT_EQ(again.Lines, ini.Lines);
}

TEST(IniProfile, LoadAndSave) {
  test::TempDir dir;
  IniFile ini;
  // These stale lines must be cleared by loading a missing file.
  ini.Lines = {"stale"};
  EXPECT_TRUE(IniLoad(ini, dir / "missing.ini"));
  EXPECT_TRUE(ini.Lines.empty());
  EXPECT_FALSE(IniLoad(ini, dir.path()));  // a directory
  // A missing parent directory also counts as a missing file, not as a read error.
  EXPECT_TRUE(IniLoad(ini, dir / "missing/below.ini"));

  std::string path = dir / "a.ini";
  test::WriteFile(path, "; kept\n[S]\nk=1\n");
  ASSERT_TRUE(IniLoad(ini, path));
  IniPutString(ini, "S", "k", "2");
  ASSERT_TRUE(IniSave(ini, path));
  EXPECT_EQ(test::ReadFile(path), "; kept\r\n[S]\r\nk=2\r\n");
  // Only a.ini is left, so the temporary file was renamed over it and not left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temp left

  EXPECT_FALSE(IniSave(ini, dir / "no/such/dir/a.ini"));
  fs::create_directory(dir / "sub");
  EXPECT_FALSE(IniSave(ini, dir / "sub"));  // cannot replace a directory
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  // a.ini and sub are the only entries, so the failed saves left no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(IniProfile, SaveKeepsPermissionsAndSymbolicLinks) {
  test::TempDir dir;
  std::string real = dir / "real.ini";
  test::WriteFile(real, "[S]\nk=1\n");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, dir / "link.ini");
  // The write goes through the link. Afterwards the link must still be a link, and the target must
  // keep its 0640 mode.
  ASSERT_TRUE(WriteProfileString(dir / "link.ini", "S", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(test::ReadFile(real), "[S]\r\nk=2\r\n");
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A file with a second name is written in place, so both names keep
// naming it; a read-only file is not replaced.
TEST(IniProfile, SaveKeepsHardLinksAndReadOnlyFiles) {
  test::TempDir dir;
  const std::string path = dir / "a.ini";
  // The old text is longer than the new, so an in-place write must not leave the old tail behind;
  // b.ini holding exactly the new text checks this.
  test::WriteFile(path, "[S]\nk=1\nlonger=than the new text\n");
  fs::create_hard_link(path, dir / "b.ini");
  IniFile ini;
  ASSERT_TRUE(IniLoad(ini, path));
  IniDeleteKey(ini, "S", "longer");
  IniPutString(ini, "S", "k", "2");
  ASSERT_TRUE(IniSave(ini, path));
  // A link count of 2 shows the file was written in place and not replaced by a new file.
  EXPECT_EQ(fs::hard_link_count(path), 2u);
  EXPECT_EQ(test::ReadFile(dir / "b.ini"), "[S]\r\nk=2\r\n");

  const std::string fixed = dir / "fixed.ini";
  test::WriteFile(fixed, "[S]\nk=1\n");
  ::chmod(fixed.c_str(), 0444);
  EXPECT_FALSE(IniSave(ini, fixed));
  EXPECT_EQ(errno, EACCES);
  // The file keeps its LF line ends, which shows nothing was written.
  EXPECT_EQ(test::ReadFile(fixed), "[S]\nk=1\n");
}

TEST(IniProfile, FailedSaveLeavesTheFileAlone) {
  // Root can create files in a read-only directory, so the test would not fail for it.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  test::TempDir dir;
  std::string path = dir / "ro/a.ini";
  test::WriteFile(path, "[S]\nk=1\n");
  ::chmod((dir / "ro").c_str(), 0555);
  // The read-only directory stops the temporary file from being created, so the save fails before
  // the old file is touched.
  EXPECT_FALSE(WriteProfileString(path, "S", "k", "2"));
  EXPECT_EQ(test::ReadFile(path), "[S]\nk=1\n");
}

TEST(IniProfile, OneCallHelpers) {
  test::TempDir dir;
  std::string path = dir / "p.ini";
  EXPECT_EQ(GetProfileString(path, "S", "k", "dflt"), "dflt");
  EXPECT_TRUE(DeleteProfileSection(path, "S"));
  EXPECT_TRUE(DeleteProfileKey(path, "S", "k"));
  EXPECT_FALSE(fs::exists(path));  // nothing to delete: no file is created

  ASSERT_TRUE(WriteProfileString(path, "S", "k", "v"));
  ASSERT_TRUE(WriteProfileString(path, "S", "n", "12"));
  ASSERT_TRUE(WriteProfileString(path, "T", "x", "1"));
  EXPECT_EQ(GetProfileString(path, "s", "K", ""), "v");
  EXPECT_EQ(GetProfileInt(path, "S", "n", 0), 12);
  EXPECT_EQ(GetProfileSectionKeys(path, "S"), (std::vector<std::string>{"k", "n"}));
  ASSERT_TRUE(DeleteProfileKey(path, "S", "k"));
  ASSERT_TRUE(DeleteProfileSection(path, "T"));
  // The blank line that came before [T] was the last line of [S], so it stays after [T] is
  // deleted.
  EXPECT_EQ(test::ReadFile(path), "[S]\r\nn=12\r\n\r\n");
  // A directory cannot be read as a file, so the write fails.
  EXPECT_FALSE(WriteProfileString(dir.path(), "S", "k", "v"));
}

}  // namespace tlx
