/*
 * Tests the section layout of ReorderedDeclarations through one six-unit request under two
 * conditions, written in every mode with and without banners. It also checks that the combined
 * modes fall back to ByType with one condition, and, over many conditions, that every unit lands
 * inside the block of its own condition. Lines turns each "|" into CR LF so an expected text reads
 * on one line.
 */
#include "rewrite/reorder_file.h"

#include <gtest/gtest.h>

#include <string>

#include "extract/name_tables.h"
#include "rewrite/code_generation.h"

namespace tlx {

namespace {

// "|" for every line end.
std::string Lines(std::string text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\r\n") : std::string(1, c);
  return out;
}

DeclarationUnit Unit(std::int32_t kind, int scope, std::int32_t state, const std::string& text) {
  // The added "|" ends each unit's text with CR LF, as DeclarationUnit requires.
  return DeclarationUnit{kind, scope, state, Lines(text + "|")};
}

ReorderRequest Request(int mode, bool annotate) {
  ReorderRequest r;
  r.Mode = mode;
  r.Annotate = annotate;
  // Two states in use, 0 and 1, so the combined modes are not reduced to ByType; state 1 is named
  // DEBUG.
  r.States = {0, 1};
  r.Condition = [](std::int32_t state) { return state == 1 ? std::string("DEBUG") : "C" + std::to_string(state); };
  // In the order of the file: a private constant, a public variable, a
  // public constant under DEBUG, an Implements line, a private declare
  // under DEBUG and a public type.
  r.Units = {Unit(kindConstant, 0, 0, "PA"),      Unit(kindVariable, 1, 0, "V1"),
             Unit(kindConstant, 1, 1, "PC"),      Unit(kImplementsLine, 1, 0, "I"),
             Unit(kindDeclare, 0, 1, "D"),        Unit(kindTypeDef, 1, 0, "T1|T2|T3")};
  return r;
}

}  // namespace

TEST(ReorderFileTest, SectionOrderOfEveryMode) {
  struct Case {
    const char* name;
    int mode;
    bool annotate;
    const char* text;
  };
  // In ByType, PC is the only Public constant, so its section is the DEBUG block, with a blank
  // line written before the #If and after the bare "#End If"; ByCC puts V1 before T1 because V1
  // comes first in the file. In ByTypeByCC banners, no blank line precedes banners under no
  // condition, while the ByCC Implements banner names its kind.
  const Case cases[] = {
      {"ByType", reorderByType, false,
       "I||#If DEBUG Then|PC|#End If||PA|T1|T2|T3||#If DEBUG Then|D|#End If||V1|"},
      {"ByCC", reorderByCC, false, "I|V1|T1|T2|T3|PA||#If DEBUG Then|PC|D|#End If 'DEBUG||"},
      {"ByTypeByCC", reorderByTypeByCC, false,
       "I|PA||#If DEBUG Then|PC|#End If 'DEBUG||T1|T2|T3||#If DEBUG Then|D|#End If 'DEBUG||V1|"},
      {"ByCCByType", reorderByCCByType, false, "I|PA|T1|T2|T3|V1||#If DEBUG Then|PC|D|#End If 'DEBUG||"},
      {"ByType banners", reorderByType, true,
       "|'===================|' Public Implements|'===================|I|"
       "|'==================|' Public Constants|'==================|#If DEBUG Then|PC|#End If|"
       "||'===================|' Private Constants|'===================|PA|"
       "|'==================|' Public Type Defs|'==================|T1|T2|T3|"
       "|'==================|' Private Declares|'==================|#If DEBUG Then|D|#End If|"
       "||'==================|' Public Variables|'==================|V1|"},
      {"ByCC banners", reorderByCC, true,
       "|'=================================|' All Compiles, Public Implements|'=================================|I|"
       "|'======================|' All Compiles, Public|'======================|V1|T1|T2|T3|"
       "|'=======================|' All Compiles, Private|'=======================|PA|"
       "|#If DEBUG Then|'===============|' DEBUG, Public|'===============|PC|"
       "'================|' DEBUG, Private|'================|D|#End If 'DEBUG||"},
      {"ByTypeByCC banners", reorderByTypeByCC, true,
       "'=================================|' Public Implements, All Compiles|'=================================|I|"
       "'=================================|' Private Constants, All Compiles|'=================================|PA|"
       "|#If DEBUG Then|'=========================|' Public Constants, DEBUG|'=========================|PC|"
       "#End If 'DEBUG||"
       "'================================|' Public Type Defs, All Compiles|'================================|T1|T2|T3|"
       "|#If DEBUG Then|'=========================|' Private Declares, DEBUG|'=========================|D|"
       "#End If 'DEBUG||"
       "'================================|' Public Variables, All Compiles|'================================|V1|"},
      {"ByCCByType banners", reorderByCCByType, true,
       "|'=================================|' All Compiles, Public Implements|'=================================|I|"
       "|'=================================|' All Compiles, Private Constants|'=================================|PA|"
       "|'================================|' All Compiles, Public Type Defs|'================================|T1|T2|T3|"
       "|'================================|' All Compiles, Public Variables|'================================|V1|"
       "|#If DEBUG Then|'=========================|' DEBUG, Public Constants|'=========================|PC|"
       "'=========================|' DEBUG, Private Declares|'=========================|D|#End If 'DEBUG||"},
  };
  // The case name is reported when the text differs.
  for (const Case& c : cases) EXPECT_EQ(ReorderedDeclarations(Request(c.mode, c.annotate)), Lines(c.text)) << c.name;
}

// With one condition in use, the modes that also group by condition group
// by kind alone.
TEST(ReorderFileTest, OneConditionGroupsByKind) {
  // With every unit under no condition and one state, ByCCByType writes by kind and scope alone,
  // with no #If lines.
  ReorderRequest r = Request(reorderByCCByType, false);
  r.States = {0};
  for (DeclarationUnit& u : r.Units) u.CcState = 0;
  EXPECT_EQ(EffectiveReorderMode(reorderByTypeByCC, 1), reorderByType);
  // ByCC is left for the caller to handle and is not changed by EffectiveReorderMode.
  EXPECT_EQ(EffectiveReorderMode(reorderByCC, 1), reorderByCC);
  EXPECT_EQ(ReorderedDeclarations(r), Lines("I|PC|PA|T1|T2|T3|D|V1|"));
}

// A hundred conditions, each holding declarations of several kinds: every
// declaration comes out once, inside the block of its own condition, and
// the blocks are whole.
TEST(ReorderFileTest, HundredConditions) {
  // 2000 units over 101 states; kind cycles through three values, scope alternates, and the state
  // is k % 101.
  for (const int mode : {reorderByType, reorderByCC, reorderByTypeByCC, reorderByCCByType}) {
    ReorderRequest r;
    r.Mode = mode;
    r.Annotate = true;
    r.Condition = [](std::int32_t state) { return "C" + std::to_string(state); };
    for (int k = 0; k <= 100; ++k) r.States.push_back(k);
    for (int k = 0; k < 2000; ++k) {
      // Each unit's text ends with its condition's name, so the parse below can tell where it must
      // stand.
      const std::int32_t state = k % 101;
      r.Units.push_back(Unit(k % 3 == 0 ? kindConstant : k % 3 == 1 ? kindVariable : kindDeclare, k % 2, state,
                             "X" + std::to_string(k) + " C" + std::to_string(state)));
    }
    const std::string text = ReorderedDeclarations(r);
    std::string in_force;
    int opened = 0, closed = 0, seen = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      const std::string line = text.substr(at, end - at);
      at = end + 2;
      if (line.starts_with("#If ")) {
        // A block may open only when none is open: blocks are never nested.
        EXPECT_TRUE(in_force.empty()) << line;
        // Drops "#If " (4 characters) and " Then" (5) to keep the condition.
        in_force = line.substr(4, line.size() - 9);
        ++opened;
      } else if (line.starts_with("#End If")) {
        EXPECT_FALSE(in_force.empty());
        in_force.clear();
        ++closed;
      } else if (line.starts_with("X")) {
        const std::string condition = line.substr(line.find(' ') + 1);
        // Units of C0, no condition, must stand outside every block.
        EXPECT_EQ(condition == "C0" ? std::string() : condition, in_force) << line;
        ++seen;
      }
    }
    // Every unit is written once, every opened block is closed, and none is left open at the end.
    EXPECT_EQ(seen, 2000) << mode;
    EXPECT_EQ(opened, closed) << mode;
    EXPECT_TRUE(in_force.empty());
  }
}

}  // namespace tlx
