// The SARIF export of analysed projects: the log against the rules of SARIF
// 2.1.0 that readers of it rely on, the results of a project with dead
// items of many kinds, and the file written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <tuple>

#include "analysed_project.h"
#include "reports/json_export.h"
#include "reports/sarif_export.h"

namespace tlx {

namespace {

using Json = nlohmann::ordered_json;

// Checks contains first, because operator[] on a const json requires the key to exist.
bool IsString(const Json& j, const char* name) { return j.contains(name) && j[name].is_string(); }

// The requirements of the SARIF 2.1.0 schema and text that our logs touch:
// required properties, value sets, index ranges, URI forms.
void ExpectSarifLog(const Json& log) {
  ASSERT_TRUE(log.is_object());
  EXPECT_EQ(log.value("version", ""), "2.1.0");
  ASSERT_TRUE(log.contains("runs") && log["runs"].is_array());
  for (const Json& run : log["runs"]) {
    ASSERT_TRUE(run.contains("tool") && run["tool"].contains("driver"));
    const Json& driver = run["tool"]["driver"];
    ASSERT_TRUE(IsString(driver, "name"));
    const Json& rules = driver["rules"];
    ASSERT_TRUE(rules.is_array());
    std::set<std::string> ids;
    for (const Json& rule : rules) {
      ASSERT_TRUE(IsString(rule, "id"));
      // insert(...).second is false when the id was already present, i.e. two rules share it.
      EXPECT_TRUE(ids.insert(rule["id"]).second) << "two rules " << rule["id"];
      for (const char* text : {"shortDescription", "fullDescription", "help"})
        EXPECT_TRUE(rule.contains(text) && IsString(rule[text], "text")) << rule["id"] << " " << text;
      EXPECT_TRUE(rule["defaultConfiguration"]["level"].is_string());
    }
    const std::set<std::string> levels = {"none", "note", "warning", "error"};
    const std::set<std::string> column_kinds = {"utf16CodeUnits", "unicodeCodePoints"};
    if (run.contains("columnKind")) {
      EXPECT_TRUE(column_kinds.count(run["columnKind"]));
    }
    const Json& bases = run["originalUriBaseIds"];
    for (const auto& [id, base] : bases.items()) {
      // An absolute URI that ends with "/".
      const std::string uri = base.value("uri", "");
      EXPECT_TRUE(std::regex_match(uri, std::regex("file://[^ \\\\]*/"))) << id << " " << uri;
    }
    ASSERT_TRUE(run["results"].is_array());
    for (const Json& result : run["results"]) {
      ASSERT_TRUE(result.contains("message") && IsString(result["message"], "text")) << result.dump();
      ASSERT_TRUE(IsString(result, "ruleId"));
      // A missing ruleIndex reads as -1 and fails the range check.
      const int index = result.value("ruleIndex", -1);
      ASSERT_TRUE(index >= 0 && index < static_cast<int>(rules.size())) << result.dump();
      EXPECT_EQ(result["ruleId"], rules[static_cast<std::size_t>(index)]["id"]);
      EXPECT_TRUE(levels.count(result.value("level", "")));
      ASSERT_TRUE(result["locations"].is_array());
      for (const Json& location : result["locations"]) {
        // Only locations with a physicalLocation are checked further; logical-only locations are
        // skipped.
        if (!location.contains("physicalLocation")) continue;
        const Json& physical = location["physicalLocation"];
        const Json& artifact = physical["artifactLocation"];
        // A relative reference, resolved against a base the run declares.
        const std::string uri = artifact.value("uri", "");
        // Unreserved characters, slashes and percent escapes only, and no colon, so the reference
        // cannot be absolute or carry a scheme.
        EXPECT_TRUE(std::regex_match(uri, std::regex("[A-Za-z0-9\\-._~/%]+"))) << uri;
        EXPECT_EQ(uri.find(':'), std::string::npos) << uri;
        EXPECT_TRUE(bases.contains(artifact.value("uriBaseId", ""))) << result.dump();
        if (physical.contains("region")) {
          EXPECT_GE(physical["region"].value("startLine", 0), 1) << result.dump();
          if (physical["region"].contains("startColumn")) {
            EXPECT_GE(physical["region"]["startColumn"], 1);
          }
        }
      }
      EXPECT_TRUE(result["properties"].is_object());
    }
  }
}

// A form with one control (lblIdle) that no code uses, and a module stored in a subdirectory under
// a name containing a space. Of the module's items only Used, Dark, Main and Helper's argument b
// are referenced. Line continuations split the Declare and Helper's argument list.
const std::pair<const char*, const char*> kDeadFiles[] = {
    {"frmDead.frm",
     "VERSION 5.00\r\n"
     "Begin VB.Form frmDead\r\n"
     "   Caption         =   \"Dead\"\r\n"
     "   Begin VB.CommandButton cmdGo\r\n"
     "      Caption         =   \"Go\"\r\n"
     "   End\r\n"
     "   Begin VB.Label lblIdle\r\n"
     "      Caption         =   \"Idle\"\r\n"
     "   End\r\n"
     "End\r\n"
     "Attribute VB_Name = \"frmDead\"\r\n"
     "Option Explicit\r\n"
     "\r\n"
     "Private Sub cmdGo_Click()\r\n"
     "    Main\r\n"
     "End Sub\r\n"},
    {"code/mod Dead.bas",
     "Attribute VB_Name = \"modDead\"\r\n"
     "Option Explicit\r\n"
     "\r\n"
     "Public Const UNUSED_LIMIT As Long = 10\r\n"
     "Private Spare As Integer, Used As Integer\r\n"
     "Public Enum Shade\r\n"
     "    Light\r\n"
     "    Dark\r\n"
     "End Enum\r\n"
     "Private Declare Function GetTickCount Lib \"kernel32\" _\r\n"
     "    () As Long\r\n"
     "\r\n"
     "Sub Main()\r\n"
     "    Dim Idle As Long\r\n"
     "    Used = Dark\r\n"
     "    Helper 1, 2\r\n"
     "Skip:\r\n"
     "End Sub\r\n"
     "\r\n"
     "Private Function Helper(ByVal a As Long, _\r\n"
     "        ByVal b As Long) As Long\r\n"
     "    Helper = b\r\n"
     "End Function\r\n"
     "\r\n"
     "Private Sub Orphan()\r\n"
     "Retry:\r\n"
     "    Beep\r\n"
     "End Sub\r\n"},
};

class SarifExportTest : public test::AnalysedProjectFixture {
 protected:
  void AnalyseDead() {
    for (const auto& [name, text] : kDeadFiles) test::WriteFile(dir / (std::string("dead/") + name), text);
    // The project names the module by a backslash path, "code\mod Dead.bas"; the results must
    // report it with forward slashes.
    test::WriteFile(dir / "dead/Dead.vbp",
                    "Type=Exe\r\nForm=frmDead.frm\r\nModule=modDead; code\\mod Dead.bas\r\n"
                    "Startup=\"Sub Main\"\r\nName=\"Dead\"\r\n");
    AnalyseAt(dir / "dead/Dead.vbp");
  }
};

}  // namespace

TEST_F(SarifExportTest, ResultsOfADeadProject) {
  AnalyseDead();
  const Json log = AnalysisSarif(app, project, tables);
  ExpectSarifLog(log);
  const Json& run = log["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "Trimlex Pro");
  // The project root is the percent-encoded project directory with a trailing slash.
  EXPECT_EQ(run["originalUriBaseIds"]["PROJECTROOT"]["uri"], "file://" + UriEncoded(dir / "dead") + "/");

  // rule, file, line, column, name, action
  using Row = std::tuple<std::string, std::string, int, int, std::string, std::string>;
  std::set<Row> rows;
  for (const Json& result : run["results"]) {
    const Json& physical = result["locations"][0]["physicalLocation"];
    const Json& region = physical.value("region", Json::object());
    rows.emplace(result["ruleId"], physical["artifactLocation"]["uri"], region.value("startLine", 0),
                 region.value("startColumn", 0), result["locations"][0]["logicalLocations"][0]["name"],
                 result["properties"]["action"]);
  }
  // The space in the file name appears as %20.
  const std::string module = "code/mod%20Dead.bas";
  // Columns point at the name itself: "Public Const " is 13 characters, so UNUSED_LIMIT starts at
  // column 14; "Private Function Helper(ByVal " is 30, so a starts at column 31.
  const std::set<Row> expected = {
      {"TLX1001", "frmDead.frm", 7, 19, "lblIdle", "Ignore"},
      {"TLX1002", module, 4, 14, "UNUSED_LIMIT", "Remove"},
      {"TLX1003", module, 5, 9, "Spare", "Remove"},
      {"TLX1006", module, 7, 5, "Light", "Ignore"},
      {"TLX1007", module, 10, 26, "GetTickCount", "Remove"},
      {"TLX1009", module, 25, 13, "Orphan", "Remove"},
      {"TLX1011", module, 14, 9, "Idle", "Remove"},
      {"TLX1012", module, 20, 31, "a", "Ignore"},
      {"TLX1013", module, 17, 1, "Skip", "Remove"},
  };
  EXPECT_EQ(rows, expected);
  for (const Json& result : run["results"])
    if (result["ruleId"] == "TLX1011") {
      EXPECT_EQ(result["message"]["text"], "Local variable Idle is not referenced in Main.");
      EXPECT_EQ(result["properties"]["procedure"], "Main");
      EXPECT_EQ(result["properties"]["scope"], "local");
    }
}

// In an ActiveX DLL the public Count of a MultiUse class is reachable from outside, so only the
// private Spare is reported, and the JSON export marks Count as referenced.
TEST_F(SarifExportTest, WhatAServerExposesIsNoFinding) {
  test::WriteFile(dir / "srv/Counter.cls",
                  "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                  "Attribute VB_Name = \"Counter\"\r\nOption Explicit\r\n"
                  "Public Count As Long\r\nPrivate Spare As Long\r\n");
  test::WriteFile(dir / "srv/Srv.vbp", "Type=OleDll\r\nClass=Counter; Counter.cls\r\nName=\"Srv\"\r\n");
  AnalyseAt(dir / "srv/Srv.vbp");
  // ServerMode follows from Type=OleDll in the project file.
  ASSERT_TRUE(app.options.ServerMode);

  const Json log = AnalysisSarif(app, project, tables);
  std::set<std::string> names;
  for (const Json& result : log["runs"][0]["results"]) names.insert(result["locations"][0]["logicalLocations"][0]["name"]);
  EXPECT_EQ(names, std::set<std::string>{"Spare"});
  const Json doc = AnalysisJson(app, project, tables);
  for (const Json& item : doc["items"])
    if (item["name"] == "Count") {
      EXPECT_TRUE(item["referenced"]);
    }
}

TEST_F(SarifExportTest, WrittenWholeOrNotAtAll) {
  AnalyseDead();
  const std::string path = dir / "dead.sarif";
  ASSERT_TRUE(ExportAnalysisSarif(app, host, project, tables, path));
  const Json written = Json::parse(test::ReadFile(path));
  // The file on disk parses to exactly the log built in memory.
  EXPECT_EQ(written, AnalysisSarif(app, project, tables));

  std::filesystem::create_directory(dir / "taken.sarif");
  const std::pair<std::string, std::string> failures[] = {
      {dir / "taken.sarif", "it is a directory"},
      {"/dev/full", "No space left on device"},
      {dir / "dead/code/mod Dead.bas", "it is one of the project's files"},
      {dir / "dead/Dead.vbp", "it is one of the project's files"},
  };
  for (const auto& [target, reason] : failures) {
    host.messages.clear();
    EXPECT_FALSE(ExportAnalysisSarif(app, host, project, tables, target)) << target;
    ASSERT_EQ(host.messages.size(), 1u);
    // Each failed export shows exactly one message naming the target and the reason.
    EXPECT_EQ(host.messages[0].Text, "The unreferenced items could not be exported to " + target + ": " + reason + ".");
  }
  // The refused targets stay untouched: the project file still begins with its own first line.
  EXPECT_EQ(test::ReadFile(dir / "dead/Dead.vbp").substr(0, 9), "Type=Exe\r");
  // The failed exports did not change the earlier written log.
  EXPECT_EQ(Json::parse(test::ReadFile(path)), written);
}

}  // namespace tlx
