/*
 * Checks ConstructName over every item kind under four Naming settings, then checks that each
 * Naming digit alone adds only its own fact. It then checks that ItemNameMemo makes each name and
 * each derived name once, and drops them all when the Naming option changes. The tables are filled
 * by hand with just the records the expected names need.
 */
#include "reports/item_names.h"

#include <gtest/gtest.h>

namespace tlx {

namespace {

// Naming digits from a text of seven digits.
Options WithNaming(const char* digits) {
  // Digit k of the text goes into Naming[k] for k from 1 to 7, leaving Naming[0] untouched. The
  // text must hold at least seven characters.
  Options o;
  for (int k = 1; k <= 7; ++k) o.Naming[static_cast<std::size_t>(k)] = digits[k - 1] - '0';
  return o;
}

}  // namespace

TEST(ConstructName, EveryKindWithEveryNamingChoice) {
  Project project;
  // Record 0 is never read, because ListName needs an id of at least 1. CcState 1, 2 and 3 show as
  // Win16, Win32 and DEBUG, and record 0's name "None" would be suppressed anyway.
  project.CompileConstantTable.Records = {{0, "None"}, {1, "Win16"}, {2, "Win32"}, {3, "DEBUG"}};
  NameTables t;
  t.TypeDefTable.resize(2);
  t.TypeDefTable[1].Name = "Point";
  t.ControlTypeTable.Records = {{}, {1, "CommandButton"}};
  t.DllTable.Records = {{}, {1, "KERNEL32"}};
  ControlRecord control;
  control.File = 1;
  control.ControlType = 1;
  control.Name = "cmdGo";
  control.Instances = 3;  // a control array
  t.ControlTable.push_back(control);
  control.Name = "lblTitle";
  control.Instances = 1;
  t.ControlTable.push_back(control);
  ConstantRecord c;
  c.Name = "MAX_ROWS";
  c.IsPublic = kTrue;
  // Shows as "DEBUG" ahead of the scope, since the condition is the first part.
  c.CcState = 3;
  t.ConstantTable.push_back(c);
  VariableRecord v;
  v.Name = "x";
  v.IsStatic = kTrue;
  v.DataType = dtLong;
  t.VariableTable.push_back(v);
  v = {};
  v.Name = "a";
  v.ArrayKind = 2;
  v.IsNew = kTrue;
  v.DataType = dtCollection;
  t.VariableTable.push_back(v);
  v = {};
  v.Name = "pt";
  // Expected to show as "Unresolved UDT".
  v.DataType = dtUnresolvedName;
  v.IsPublic = kTrue;
  t.VariableTable.push_back(v);
  t.EnumTable.resize(2);
  t.EnumTable[1].Name = "Colour";
  t.EnumTable[1].IsPublic = kTrue;
  DeclareRecord d;
  d.Name = "GetTickCount";
  d.Kind = procFunction;
  d.DataType = dtLong;
  d.Dll = 1;
  // GetTickCount is declared under Win32 and is not public, so with all digits on it reads
  // "Win32.Private.Function.Long.KERNEL32".
  d.CcState = 2;
  t.DeclareTable.push_back(d);
  d = {};
  d.Name = "Sleep";
  d.Kind = procSub;
  d.Dll = 1;
  d.IsPublic = kTrue;
  t.DeclareTable.push_back(d);
  EventRecord event;
  event.Name = "Changed";
  event.IsPublic = kTrue;
  t.EventTable.push_back(event);
  ProcedureRecord p;
  p.Name = "Total";
  p.Kind = procFunction;
  p.DeclaredReturnType = dtCurrency;
  p.IsPublic = kTrue;
  p.IsStatic = kTrue;
  t.ProcedureTable.push_back(p);
  p = {};
  p.Name = "Form_Load";
  p.Kind = procEvent;
  p.CcState = 1;
  t.ProcedureTable.push_back(p);
  c = {};
  c.Name = "STEP";
  t.LocalConstantTable.push_back(c);
  v = {};
  v.Name = "buf";
  v.ArrayKind = 1;
  v.IsStatic = kTrue;
  // Refers to TypeDefTable[1], "Point", which is expected to show as "Point(UDT)".
  v.DataType = dtTypeDefBase + 1;
  t.LocalVariableTable.push_back(v);
  ArgumentRecord a;
  a.Name = "values";
  a.ArrayKind = 2;
  a.DataType = dtVariant;
  t.ArgumentTable.push_back(a);
  LabelRecord l;
  l.Name = "Fail";
  t.LabelTable.push_back(l);

  struct Case {
    int kind, index;
    const char* none;     // Naming 0000000
    // Only digit 7, library names, is on, so only the declares gain a part.
    const char* initial;  // Naming 0000002, the default
    const char* all;      // Naming 1111111
    const char* automatic;  // Naming 2222222: Automatic shows as Always does
  };
  // Each row lists the expected names for Naming none, initial, all and automatic. Digit 2 behaves
  // as digit 1, since any nonzero digit shows its fact.
  const Case cases[] = {
      {kindControl, 1, "cmdGo()", "cmdGo()", "cmdGo()(CommandButton)", "cmdGo()(CommandButton)"},
      {kindControl, 2, "lblTitle", "lblTitle", "lblTitle(CommandButton)", "lblTitle(CommandButton)"},
      {kindConstant, 1, "MAX_ROWS", "MAX_ROWS", "MAX_ROWS(DEBUG.Public)", "MAX_ROWS(DEBUG.Public)"},
      {kindVariable, 1, "x", "x", "x(Static.Private.Long)", "x(Static.Private.Long)"},
      {kindVariable, 2, "a()", "a()", "a()(Private.New.Collection)", "a()(Private.New.Collection)"},
      {kindVariable, 3, "pt", "pt", "pt(Public.Unresolved UDT)", "pt(Public.Unresolved UDT)"},
      {kindTypeDef, 1, "Point", "Point", "Point(Private)", "Point(Private)"},
      {kindEnum, 1, "Colour", "Colour", "Colour(Public)", "Colour(Public)"},
      {kindDeclare, 1, "GetTickCount", "GetTickCount(KERNEL32)", "GetTickCount(Win32.Private.Function.Long.KERNEL32)",
       "GetTickCount(Win32.Private.Function.Long.KERNEL32)"},
      {kindDeclare, 2, "Sleep", "Sleep(KERNEL32)", "Sleep(Public.Sub.KERNEL32)", "Sleep(Public.Sub.KERNEL32)"},
      {kindEvent, 1, "Changed", "Changed", "Changed(Public)", "Changed(Public)"},
      {kindProcedure, 1, "Total", "Total", "Total(Static.Public.Function.Currency)",
       "Total(Static.Public.Function.Currency)"},
      {kindProcedure, 2, "Form_Load", "Form_Load", "Form_Load(Win16.Private.Event)", "Form_Load(Win16.Private.Event)"},
      {kindLocalConstant, 1, "STEP", "STEP", "STEP(Local)", "STEP(Local)"},
      {kindLocalVariable, 1, "buf()", "buf()", "buf()(Static.Local.Point(UDT))", "buf()(Static.Local.Point(UDT))"},
      {kindArgument, 1, "values()", "values()", "values()(Variant)", "values()(Variant)"},
      {kindLabel, 1, "Fail", "Fail", "Fail", "Fail"},
      {kindLabel, 2, "", "", "", ""},      // beyond the table
      {kindUnresolved, 1, "", "", "", ""},  // not a kind with a display name
  };
  const Options none = WithNaming("0000000"), initial = WithNaming("0000002"), all = WithNaming("1111111"),
                automatic = WithNaming("2222222");
  for (const Case& c : cases) {
    // Streaming kind/index names the failing row.
    EXPECT_EQ(ConstructName(none, project, t, c.kind, c.index), c.none) << c.kind << "/" << c.index;
    EXPECT_EQ(ConstructName(initial, project, t, c.kind, c.index), c.initial) << c.kind << "/" << c.index;
    EXPECT_EQ(ConstructName(all, project, t, c.kind, c.index), c.all) << c.kind << "/" << c.index;
    EXPECT_EQ(ConstructName(automatic, project, t, c.kind, c.index), c.automatic) << c.kind << "/" << c.index;
  }
  // Each digit shows its own fact only.
  const std::pair<const char*, const char*> digits[] = {
      {"1000000", "GetTickCount"},       {"0100000", "GetTickCount(Win32)"},
      {"0010000", "GetTickCount(Private)"}, {"0001000", "GetTickCount(Function)"},
      {"0000100", "GetTickCount(Long)"}, {"0000010", "GetTickCount"},
  };
  // Digit 1 (class names) is left to callers and adds nothing. Digit 6 (control class) adds
  // nothing to a declare, and the next line shows it does add the class to a control.
  for (const auto& [naming, name] : digits) EXPECT_EQ(ConstructName(WithNaming(naming), project, t, kindDeclare, 1), name) << naming;
  EXPECT_EQ(ConstructName(WithNaming("0000010"), project, t, kindControl, 2), "lblTitle(CommandButton)");
}

}  // namespace tlx

namespace tlx {

TEST(ItemNameMemo, KeepsEachNameAndStartsAfreshWhenNamingChanges) {
  Project project;
  NameTables t;
  t.VariableTable.resize(3);
  t.VariableTable[1].Name = "Count";
  // With the data-type digit on, DataType 3 is expected to show as "Currency".
  t.VariableTable[1].DataType = 3;
  t.VariableTable[2].Name = "Total";
  Options o = WithNaming("0000000");
  ItemNameMemo memo;
  // Kept to check that the reference survives later requests that resize the memo's slots.
  const std::string& first = memo.Name(o, project, t, kindVariable, 1);
  EXPECT_EQ(first, "Count");
  EXPECT_EQ(memo.Name(o, project, t, kindVariable, 40), "");  // past the table: grows the memo
  EXPECT_EQ(memo.Name(o, project, t, kindVariable, 2), "Total");
  EXPECT_EQ(first, "Count");  // still valid after the memo grew
  // Index 0 is below every table and gives the shared empty name.
  EXPECT_EQ(memo.Name(o, project, t, kindLabel, 0), "");
  int made = 0;
  // made counts how often the derived name is actually built.
  auto prefixed = [&] { ++made; return "Form1." + memo.Name(o, project, t, kindVariable, 2); };
  EXPECT_EQ(memo.Derived(1, o, project, t, kindVariable, 2, prefixed), "Form1.Total");
  // The second request is served from the derived slot, so made stays 1.
  EXPECT_EQ(memo.Derived(1, o, project, t, kindVariable, 2, prefixed), "Form1.Total");
  EXPECT_EQ(made, 1);
  // Digit 5 turns data types on. Serve sees that Naming differs from its copy and resets, which
  // clears derived names too.
  o.Naming[5] = 1;
  EXPECT_EQ(memo.Name(o, project, t, kindVariable, 1), "Count(Currency)");
  // Total has DataType 0, shown as "Unknown". The derived name is built again, so made becomes 2.
  EXPECT_EQ(memo.Derived(1, o, project, t, kindVariable, 2, prefixed), "Form1.Total(Unknown)");
  EXPECT_EQ(made, 2);
}

}  // namespace tlx
