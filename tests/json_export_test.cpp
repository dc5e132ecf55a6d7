// The JSON export of an analysed fixture against the documented schema
// (docs/json-export.md), and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "analysed_project.h"
#include "reports/json_export.h"

namespace tlx {

namespace {

using Json = nlohmann::ordered_json;

enum Type { String = 1, Number = 2, Boolean = 4, Object = 8, Array = 16, Null = 32 };

int TypeOf(const Json& j) {
  if (j.is_string()) return String;
  if (j.is_number_integer()) return Number;
  if (j.is_boolean()) return Boolean;
  if (j.is_object()) return Object;
  if (j.is_array()) return Array;
  if (j.is_null()) return Null;
  return 0;
}

// The fields of an object and the types each may hold, as documented.
using Fields = std::map<std::string, int>;

void ExpectFields(const Json& j, const Fields& fields, const std::string& where) {
  ASSERT_TRUE(j.is_object()) << where;
  for (const auto& [name, types] : fields) {
    ASSERT_TRUE(j.contains(name)) << where << " lacks " << name;
    EXPECT_NE(TypeOf(j[name]) & types, 0) << where << "." << name << " is " << j[name].dump();
  }
  for (const auto& [name, value] : j.items()) EXPECT_TRUE(fields.count(name)) << where << " has " << name;
}

// The kinds of items the document has.
const std::set<std::string> kItemKinds = {"control", "constant", "variable", "type", "enum", "enum-member",
                                          "declare", "event", "procedure", "local-constant", "local-variable",
                                          "argument", "label", "unresolved", "string-literal", "numeric-literal"};

class JsonExportTest : public test::AnalysedProjectFixture {
 protected:
  // The item of that kind and name (in that file when given).
  static const Json* Find(const Json& doc, const std::string& kind, const std::string& name,
                          const std::string& file = "") {
    for (const Json& item : doc["items"])
      if (item["kind"] == kind && item["name"] == name && (file.empty() || item["file"] == file)) return &item;
    return nullptr;
  }
};

}  // namespace

TEST_F(JsonExportTest, EveryItemFollowsTheSchema) {
  Analyse("tests/fixtures/verdicts/Verdicts.vbp");
  const Json doc = AnalysisJson(app, project, tables);
  ExpectFields(doc, {{"schema", Number}, {"program", String}, {"project", Object}, {"files", Array},
                     {"items", Array}, {"libraries", Array}},
               "document");
  EXPECT_EQ(doc["schema"], 1);
  ExpectFields(doc["project"],
               {{"name", String}, {"path", String}, {"format", Number}, {"type", String}, {"mode", String}}, "project");
  for (const Json& file : doc["files"])
    ExpectFields(file, {{"name", String}, {"path", String}, {"kind", String}, {"object", String | Null}, {"lines", Number}},
                 "file");

  const Fields item_fields = {{"file", String | Null}, {"kind", String},     {"scope", String},
                              {"procedure", String | Null}, {"name", String}, {"line", Number | Null},
                              {"dataType", String | Null}, {"refCount", Number | Null}, {"referenced", Boolean}};
  Fields control_fields = item_fields;
  control_fields["eventProcedures"] = Number;
  Fields procedure_fields = item_fields;
  procedure_fields["procedureKind"] = String;
  procedure_fields["reachable"] = Boolean;
  ASSERT_FALSE(doc["items"].empty());
  for (const Json& item : doc["items"]) {
    const std::string kind = item.value("kind", "");
    EXPECT_TRUE(kItemKinds.count(kind)) << item.dump();
    ExpectFields(item, kind == "procedure" ? procedure_fields : kind == "control" ? control_fields : item_fields,
                 item.dump());
    const std::string scope = item.value("scope", "");
    EXPECT_TRUE(scope == "public" || scope == "private" || scope == "local") << item.dump();
    EXPECT_EQ(item["procedure"].is_string(), scope == "local") << item.dump();
    if (item["line"].is_number()) {
      EXPECT_GT(item["line"].get<int>(), 0) << item.dump();
    }
  }

  // Verdicts and places of a few items of the fixture.
  struct Case {
    const char* kind;
    const char* name;
    const char* file;
    int line;
    bool referenced;
  };
  const Case cases[] = {
      {"procedure", "Main", "modMain.bas", 27, true},        {"procedure", "DeadOne", "modMain.bas", 72, false},
      {"procedure", "Helper", "modMain.bas", 69, false},     {"procedure", "PingA", "modOther.bas", 12, false},
      {"constant", "UNUSED_CONST", "modMain.bas", 8, false},  {"constant", "BASE_SIZE", "modMain.bas", 4, true},
      {"variable", "Spare", "modMain.bas", 11, true},        {"declare", "GetTickCount", "modMain.bas", 23, false},
      {"declare", "SetTimer", "modMain.bas", 25, true},
  };
  for (const Case& c : cases) {
    const Json* item = Find(doc, c.kind, c.name, c.file);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ((*item)["line"], c.line) << c.name;
    EXPECT_EQ((*item)["referenced"], c.referenced) << c.name;
  }
  const Json* describe = Find(doc, "procedure", "Describe", "modMain.bas");
  ASSERT_NE(describe, nullptr);
  EXPECT_EQ((*describe)["line"], 65);
  EXPECT_EQ((*describe)["reachable"], true);
  EXPECT_EQ((*describe)["procedureKind"], "Sub");
  EXPECT_EQ((*Find(doc, "procedure", "DeadOne"))["reachable"], false);
  const Json* size_get = nullptr;
  for (const Json& item : doc["items"])
    if (item["name"] == "Size" && item["procedureKind"] == "PropertyGet") size_get = &item;
  ASSERT_NE(size_get, nullptr);
  EXPECT_EQ((*size_get)["line"], 20);
  EXPECT_EQ((*size_get)["dataType"], "Long");
  const Json* local = Find(doc, "local-variable", "unusedLocal");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ((*local)["procedure"], "Main");
  EXPECT_EQ((*local)["referenced"], false);
}

// A button that code never names is still used: its handlers run when it
// raises its events.
TEST_F(JsonExportTest, ControlsCountTheirEventProcedures) {
  Analyse("tests/fixtures/objects/usercontrol/Proj.vbp");
  const Json doc = AnalysisJson(app, project, tables);
  const Json* go = Find(doc, "control", "Go", "F.frm");
  const Json* dl = Find(doc, "control", "Dl", "F.frm");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(dl, nullptr);
  EXPECT_EQ((*go)["eventProcedures"], 2);
  EXPECT_EQ((*go)["refCount"], 0);
  EXPECT_EQ((*go)["referenced"], true);
  EXPECT_EQ((*dl)["eventProcedures"], 0);
  EXPECT_EQ((*dl)["referenced"], true);
}

TEST_F(JsonExportTest, LibrariesOfTheProject) {
  Analyse("examples/sample/Sample.vbp");
  const Json doc = AnalysisJson(app, project, tables);
  ASSERT_EQ(doc["libraries"].size(), 1u);
  const Json& library = doc["libraries"][0];
  ExpectFields(library,
               {{"kind", String}, {"name", String}, {"file", String | Null}, {"progId", String | Null},
                {"libId", String | Null}, {"description", String | Null}, {"line", Number | Null},
                {"odf", String | Null}, {"used", Boolean}},
               "library");
  EXPECT_EQ(library["kind"], "reference");
  EXPECT_EQ(library["file"], "STDOLE2.TLB");
  EXPECT_EQ(library["libId"], "{00020430-0000-0000-C000-000000000046}");
  EXPECT_EQ(library["line"], 6);
}

// --why-all: each item of the kinds --why explains has its lines, the same
// in the written file as in the document.
TEST_F(JsonExportTest, WhyAllExplainsEveryVerdict) {
  app.command_line.WhyAll = true;
  Analyse("tests/fixtures/why/Why.vbp");
  const Json doc = AnalysisJson(app, project, tables);
  int explained = 0;
  for (const Json& item : doc["items"]) {
    if (item["kind"] == "local" || item["kind"] == "argument" || item["kind"] == "string-literal") {
      EXPECT_FALSE(item.contains("why")) << item["name"];
      continue;
    }
    if (!item.contains("why")) continue;
    ++explained;
    const std::string verdict = item["referenced"] == true ? "): referenced" : "): unreferenced";
    EXPECT_NE(item["why"][0].get<std::string>().find(verdict), std::string::npos) << item["name"];
    if (item["name"] == "StepThree") {
      EXPECT_EQ(item["why"].size(), 5u);
    }
  }
  EXPECT_GE(explained, 10);
  const std::string path = dir / "why.json";
  ASSERT_TRUE(ExportAnalysisJson(app, host, project, tables, path));
  EXPECT_EQ(Json::parse(test::ReadFile(path)), doc);
}

TEST_F(JsonExportTest, WrittenWholeOrNotAtAll) {
  Analyse("tests/fixtures/verdicts/Verdicts.vbp");
  const std::string path = dir / "items.json";
  ASSERT_TRUE(ExportAnalysisJson(app, host, project, tables, path));
  EXPECT_EQ(Json::parse(test::ReadFile(path)), AnalysisJson(app, project, tables));

  std::filesystem::create_directory(dir / "taken.json");
  const std::pair<std::string, std::string> failures[] = {
      {dir / "taken.json", "it is a directory"},
      {dir / "items.json/x.json", "Not a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& [target, reason] : failures) {
    host.messages.clear();
    EXPECT_FALSE(ExportAnalysisJson(app, host, project, tables, target)) << target;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "The analysis could not be exported to " + target + ": " + reason + ".");
  }
  EXPECT_EQ(Json::parse(test::ReadFile(path)), AnalysisJson(app, project, tables));  // untouched
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tlx-"), std::string::npos) << entry.path();
}

namespace {

// A project with items of every kind, texts that the dump escapes (quotes,
// a tab, Windows-1252 letters) and, with its library lines, an object and a
// reference library; without them its "libraries" array is empty.
const char* const kLibraryLines =
    "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\SYSTEM\\STDOLE2.TLB#OLE Automation\n"
    "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX\n";
const std::pair<const char*, const char*> kEveryKindFiles[] = {
    {"frmEvery.frm",
     "VERSION 5.00\n"
     "Begin VB.Form frmEvery\n"
     "   Caption         =   \"Every\"\n"
     "   Begin VB.CommandButton cmdGo\n"
     "      Caption         =   \"Go\"\n"
     "   End\n"
     "   Begin VB.Label lblIdle\n"
     "      Caption         =   \"Idle\"\n"
     "   End\n"
     "End\n"
     "Attribute VB_Name = \"frmEvery\"\n"
     "Option Explicit\n"
     "\n"
     "Private Sub cmdGo_Click()\n"
     "    Main\n"
     "End Sub\n"},
    {"modEvery.bas",
     "Attribute VB_Name = \"modEvery\"\n"
     "Option Explicit\n"
     "\n"
     "Public Const LIMIT As Long = 10\n"
     "Private Spare As Integer\n"
     "Public Type Point\n"
     "    X As Long\n"
     "    Y As Long\n"
     "End Type\n"
     "Public Enum Shade\n"
     "    Light\n"
     "    Dark\n"
     "End Enum\n"
     "Public Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
     "\n"
     "Sub Main()\n"
     "    Const Steps As Integer = 2\n"
     "    Dim Tipo\xE7\xE3o As String\n"
     "    Dim p As Point\n"
     "    Dim c As Clock\n"
     "    Tipo\xE7\xE3o = \"say \"\"hi\"\"\" & \"col\tcol\" & \"\x93quoted\x94\"\n"
     "    p.X = LIMIT + Steps * 3\n"
     "    If p.X > 0 Then GoTo Done\n"
     "    Spare = Dark\n"
     "    Undeclared 1.5\n"
     "Done:\n"
     "    Set c = New Clock\n"
     "    c.Start Tipo\xE7\xE3o\n"
     "End Sub\n"},
    {"Clock.cls",
     "VERSION 1.0 CLASS\n"
     "BEGIN\n"
     "  MultiUse = -1  'True\n"
     "END\n"
     "Attribute VB_Name = \"Clock\"\n"
     "Option Explicit\n"
     "\n"
     "Public Event Tick(ByVal Label As String)\n"
     "\n"
     "Public Sub Start(ByVal Label As String)\n"
     "    RaiseEvent Tick(Label)\n"
     "End Sub\n"},
};

class JsonExportFileTest : public JsonExportTest, public testing::WithParamInterface<bool> {};

}  // namespace

// The exported file is the document's dump(2) to the byte.
TEST_P(JsonExportFileTest, IsTheDocumentsDump) {
  const bool with_libraries = GetParam();
  for (const auto& [name, text] : kEveryKindFiles) test::WriteFile(dir / (std::string("every/") + name), text);
  test::WriteFile(dir / "every/Every.vbp", std::string("Type=Exe\n") + (with_libraries ? kLibraryLines : "") +
                                               "Form=frmEvery.frm\n"
                                               "Module=modEvery; modEvery.bas\n"
                                               "Class=Clock; Clock.cls\n"
                                               "Startup=\"Sub Main\"\n"
                                               "Name=\"Every\"\n");
  AnalyseAt(dir / "every/Every.vbp");

  const std::string path = dir / "items.json";
  ASSERT_TRUE(ExportAnalysisJson(app, host, project, tables, path));
  const Json doc = AnalysisJson(app, project, tables);
  EXPECT_EQ(test::ReadFile(path), doc.dump(2) + "\n");

  std::set<std::string> kinds;
  for (const Json& item : doc["items"]) kinds.insert(item["kind"]);
  EXPECT_EQ(kinds, kItemKinds);
  std::set<std::string> libraries;
  for (const Json& library : doc["libraries"]) libraries.insert(library["kind"]);
  const std::set<std::string> expected = {"object", "reference"};
  EXPECT_EQ(libraries, with_libraries ? expected : std::set<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Libraries, JsonExportFileTest, testing::Bool());

// A project of many items is written in runs made on several threads, and
// in more than one batch of runs, to the byte the document's dump, also
// where a run ends inside the items of one procedure.
TEST_F(JsonExportTest, ManyItemsAreWrittenInRunsAsTheDocument) {
  std::string module = "Attribute VB_Name = \"modMany\"\nOption Explicit\n";
  for (int k = 0; k < 13000; ++k) module += "Public Const Limit\xE7" + std::to_string(k) + " As Long = " + std::to_string(k) + "\n";
  module += "Sub Main()\n";
  for (int k = 0; k < 8000; ++k) module += "    Dim Local" + std::to_string(k) + " As String\n";
  module += "    Local7 = \"x\" & Limit\xE7" "12\nEnd Sub\n";
  test::WriteFile(dir / "many/modMany.bas", module);
  test::WriteFile(dir / "many/Many.vbp", "Type=Exe\nModule=modMany; modMany.bas\nStartup=\"Sub Main\"\nName=\"Many\"\n");
  AnalyseAt(dir / "many/Many.vbp");

  const std::string path = dir / "items.json";
  ASSERT_TRUE(ExportAnalysisJson(app, host, project, tables, path));
  const Json doc = AnalysisJson(app, project, tables);
  EXPECT_GT(doc["items"].size(), 21000u);
  EXPECT_EQ(test::ReadFile(path), doc.dump(2) + "\n");
}

// Controls with event procedures are in use; the items of a procedure are
// placed on the file's lines.
TEST_F(JsonExportTest, ControlVerdictsAndLinesOfLocalItems) {
  for (const auto& [name, text] : kEveryKindFiles) test::WriteFile(dir / (std::string("every/") + name), text);
  test::WriteFile(dir / "every/Every.vbp",
                  "Type=Exe\nForm=frmEvery.frm\nModule=modEvery; modEvery.bas\nClass=Clock; Clock.cls\n"
                  "Startup=\"Sub Main\"\n");
  AnalyseAt(dir / "every/Every.vbp");
  const Json doc = AnalysisJson(app, project, tables);
  const struct {
    const char* kind;
    const char* name;
    bool referenced;
    int line;
  } cases[] = {
      {"control", "cmdGo", true, 0},  // only its Click procedure refers to it
      {"control", "lblIdle", false, 0},
      {"local-constant", "Steps", true, 17},
      {"local-variable", "Tipo\u00e7\u00e3o", true, 18},
      {"label", "Done", true, 26},
  };
  for (const auto& c : cases) {
    const Json* item = Find(doc, c.kind, Json::parse("\"" + std::string(c.name) + "\"").get<std::string>());
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ((*item)["referenced"], c.referenced) << c.name;
    EXPECT_EQ((*item)["line"], c.line > 0 ? Json(c.line) : Json(nullptr)) << c.name;
  }
}

TEST(JsonText, Windows1252BecomesUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"Tipo\xC3\xA7\xC3\xA3o", "Tipo\xC3\xA7\xC3\xA3o"},  // already UTF-8
      {"Tipo\xE7\xE3o", "Tipo\xC3\xA7\xC3\xA3o"},            // Windows-1252
      {"\x80 \x93q\x94", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"\xC3", "\xC3\x83"},  // a lone lead byte is no UTF-8
      {"\x81", "\xC2\x81"},  // undefined in the code page: itself
  };
  for (const auto& [bytes, utf8] : cases) EXPECT_EQ(JsonText(bytes), utf8) << bytes;
}

}  // namespace tlx
