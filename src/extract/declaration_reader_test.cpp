/*
 * Tests that ReadProject turns the code files of a project into declaration tables: controls,
 * procedures, declares, constants, enums, types, variables and events, with their byte and line
 * extents, counts and referenced flags. The fixture builds each project by hand, or through
 * GetVBProject, the way the project reader would, then calls Run and checks the tables, the
 * per-file and project counts and what the scripted host recorded. Status texts, pauses and
 * message boxes are all captured by the host, so the progress, cancel and error-trap tests need no
 * real user interface. Tests that loop over cases reset the project and call SetUp again before
 * each case, because every Run reads whatever entries the project holds at that point.
 */
#include "extract/declaration_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/options.h"
#include "app/scripted_host.h"
#include "platform/regular_file.h"
#include "project/project_reader.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx {

namespace {

// A project built by hand, the way the project reader leaves it: entries in
// kind order, line counts, the compile-constant table.
class ReadProjectTest : public test::ProjectFixture {
 protected:
  // Record 0 of the compile-constant table is named None and Win16 and Win32 follow it, so a
  // CcState code can be read back as text through CcText and a state of 0 reads as None.
  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    project.Version = 5;
    project.CompileConstantTable.Records[0].Name = "None";
    // The return value is ignored; the call is made to enter Win16 and Win32 into the table, which
    // the #If tests later read back by code.
    IsOnTable(app, host, project.CompileConstantTable, project.CompileConstantCount, "Win16");
    IsOnTable(app, host, project.CompileConstantTable, project.CompileConstantCount, "Win32");
  }

  // Mirrors what the project reader leaves for one file and returns the file's 1-based number,
  // which the tests use to index Entries. For "/t/Decls.bas" FileName is "Decls.bas" and BaseName
  // is "Decls"; a path without '/' makes rfind return npos, npos + 1 wraps to 0, and the whole
  // path becomes the file name.
  int AddFile(const std::string& path, int kind) {
    ProjectFile e;
    e.Spec.Path = path;
    e.Spec.FileName = path.substr(path.rfind('/') + 1);
    e.Spec.BaseName = e.Spec.FileName.substr(0, e.Spec.FileName.rfind('.'));
    e.Spec.Lines = CountFileLines(path);
    e.Kind = kind;
    // Relies on the kind order: every kind numbered at or below KindUserDocument is marked as
    // having a designer section.
    e.HasDesigner = kind <= KindUserDocument;
    e.IsText = e.WasText = true;
    project.Entries.push_back(e);
    // Every added file counts as a code file, and forms are also counted in FormCount, so these
    // totals match those of a project read from disk.
    ++project.EntryCount;
    ++project.CodeFileCount;
    if (kind == KindForm) ++project.FormCount;
    // Running total of lines over all files; the progress test derives its percentages from shares
    // of lines read.
    project.ItemCounts[icTotalLines] += e.Spec.Lines;
    return project.EntryCount;
  }

  // Writes the text into the fixture directory as raw bytes, line ends included, so each edge case
  // controls exactly which bytes the reader sees.
  int AddSource(const std::string& name, int kind, const std::string& text) {
    test::WriteFile(dir / name, text);
    return AddFile(dir / name, kind);
  }

  // The seven files come in a fixed order, so the tests can refer to them as entries 1 to 7: the
  // two forms, the user control, IShape, Square, Decls and LfOnly.
  void LoadVb5() {
    const std::string base = test::SourcePath("tests/fixtures/extract/vb5/");
    AddFile(base + "Controls.frm", KindForm);
    AddFile(base + "Watcher.frm", KindForm);
    AddFile(base + "Gauge.ctl", KindUserControl);
    AddFile(base + "IShape.cls", KindClass);
    AddFile(base + "Square.cls", KindClass);
    AddFile(base + "Decls.bas", KindModule);
    AddFile(base + "LfOnly.bas", KindModule);
    // Names the object of entry 1, which makes Controls.frm the start-up form and Sub Main an
    // ordinary procedure.
    project.StartupObject = "frmControls";
  }

  // Version 3 changes the defaults the reader applies, such as the scope of form procedures and
  // which files name objects.
  void LoadVb3() {
    // LEGACY.MAK lists the module first, so there is no start-up form.
    const std::string base = test::SourcePath("tests/fixtures/extract/vb3/");
    project.Version = 3;
    AddFile(base + "MAIN.FRM", KindForm);
    AddFile(base + "MDIMAIN.FRM", KindForm);
    AddFile(base + "GLOBALS.BAS", KindModule);
  }

  // With server_mode true, public members of exposed classes and controls and the methods of forms
  // are also treated as entry points.
  void Run(bool server_mode = false) { ReadProject(app, host, project, tables, server_mode); }

  // The n-th record of a table with this name (table index), 0 when none.
  template <class Record>
  static int Find(const std::vector<Record>& table, std::string_view name, int n = 1) {
    // Starts at 1 because record 0 of each table is a placeholder. Each match with the right name
    // counts n down, so n = 2 returns the second record with that name; with fewer than n matches
    // the search ends and returns 0.
    for (std::size_t i = 1; i < table.size(); ++i)
      if (table[i].Name == name && --n == 0) return static_cast<int>(i);
    return 0;
  }
  // EXPECT_NE rather than ASSERT, so a missing name is reported and record 0 is returned in its
  // place, letting the remaining checks still run.
  const ProcedureRecord& Proc(std::string_view name, int n = 1) {
    int i = Find(tables.ProcedureTable, name, n);
    EXPECT_NE(i, 0) << name;
    return tables.ProcedureTable[i];
  }
  const ControlRecord& Control(std::string_view name) {
    int i = Find(tables.ControlTable, name);
    EXPECT_NE(i, 0) << name;
    return tables.ControlTable[i];
  }
  const VariableRecord& Variable(std::string_view name) {
    int i = Find(tables.VariableTable, name);
    EXPECT_NE(i, 0) << name;
    return tables.VariableTable[i];
  }
  const ConstantRecord& Constant(std::string_view name) {
    int i = Find(tables.ConstantTable, name);
    EXPECT_NE(i, 0) << name;
    return tables.ConstantTable[i];
  }
  // Reads the file again from disk, so offsets are checked against the exact bytes, where CR LF
  // counts as two bytes and LF as one.
  std::string Bytes(int file) { return test::ReadFile(project.Entries[file].Spec.Path); }
  std::string Slice(int file, std::int32_t offset, std::int32_t length) {
    return Bytes(file).substr(offset, length);
  }
  // ControlType is an index into ControlTypeTable, shared by every control of that class name.
  std::string ControlTypeName(const ControlRecord& c) { return tables.ControlTypeTable.Records[c.ControlType].Name; }
  std::string DllName(int id) { return tables.DllTable.Records[id].Name; }
  std::string CcText(int code) { return std::string(project.CompileConstantTable.Records[code].Name); }
  // Returns the texts the host received for one status field, in the order they were shown.
  std::vector<std::string> Texts(StatusField field) {
    std::vector<std::string> texts;
    for (const auto& [f, text] : host.status)
      if (f == field) texts.push_back(text);
    return texts;
  }
};

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// --- The VB5 fixture project --------------------------------------------------

TEST_F(ReadProjectTest, FormSectionControlsArraysMenusAndNestedContainers) {
  LoadVb5();
  Run();
  const ProjectFile& form = project.Entries[1];
  EXPECT_EQ(form.ObjectName, "frmControls");
  EXPECT_EQ(project.StartupIndex, 1);
  EXPECT_TRUE(form.IsStartup);
  // Blocks: fraOuter, picInner, optChoice x2, cmdNum x3, txtEntry, dlgOpen,
  // gauge1, mnuFile and its three items; BeginProperty blocks are no controls.
  EXPECT_EQ(form.ItemsPerFile[ipfControlBlocks], 14);
  // Controls counts distinct names: the 14 blocks less the two extra cmdNum blocks and the one
  // extra optChoice block give 11.
  EXPECT_EQ(form.ItemsPerFile[ipfControls], 11);
  // Project totals add Watcher's tmrPoll and Gauge's shpBar: 14 + 1 + 1 = 16 blocks and 11 + 1 + 1
  // = 13 controls.
  EXPECT_EQ(project.ItemCounts[icControlBlocks], 14 + 1 + 1);  // + tmrPoll, shpBar
  EXPECT_EQ(project.ItemCounts[icControls], 13);
  EXPECT_EQ(CountOf(tables.ControlTable), 13);

  const ControlRecord& num = Control("cmdNum");
  EXPECT_EQ(num.Instances, 3);
  // FormPosition is the order of first appearance in the form: fraOuter 1, picInner 2, optChoice
  // 3, cmdNum 4.
  EXPECT_EQ(num.FormPosition, 4);
  EXPECT_EQ(num.EventProcCount, 1);
  EXPECT_EQ(ControlTypeName(num), "VB.CommandButton");
  // FormControlIndex.At(position, file) maps a form position back to the control's table index.
  EXPECT_EQ(tables.ControlTable[tables.FormControlIndex.At(4, 1)].Name, "cmdNum");
  EXPECT_EQ(Control("optChoice").Instances, 2);
  EXPECT_EQ(Control("optChoice").EventProcCount, 1);
  EXPECT_EQ(Control("picInner").FormPosition, 2);
  // The last of the eleven control names of the form.
  EXPECT_EQ(Control("mnuFileExit").FormPosition, 11);
  EXPECT_EQ(Control("mnuFileExit").EventProcCount, 1);
  // EventProcCount counts the procedures whose names join the control name and an event;
  // mnuFileOpen has no handler.
  EXPECT_EQ(Control("mnuFileOpen").EventProcCount, 0);
  EXPECT_EQ(ControlTypeName(Control("dlgOpen")), "MSComDlg.CommonDialog");
  EXPECT_EQ(ControlTypeName(Control("gauge1")), "Extract.Gauge");
  // The counter in FormPosition restarts for each file, so tmrPoll is first in file 2.
  EXPECT_EQ(Control("tmrPoll").File, 2);
  EXPECT_EQ(Control("tmrPoll").FormPosition, 1);
  EXPECT_EQ(Control("shpBar").File, 3);
  // One type record per class name, counted over all forms.
  EXPECT_EQ(project.ItemCounts[icControlTypes], 10);
  // The form's control index holds one slot per distinct name, the same 11 as ipfControls.
  EXPECT_EQ(tables.FormControlIndex.Count(1), 11);

  // The code part starts after the last module attribute.
  std::string bytes = Bytes(1);
  std::string last = "Attribute VB_Exposed = False\r\n";
  // CodeOffset is the byte just past the CR LF of the last Attribute line, where the code part of
  // the form begins.
  EXPECT_EQ(form.CodeOffset, static_cast<std::int32_t>(bytes.find(last) + last.size()));
  EXPECT_EQ(form.CodeStartLine, 129);
  EXPECT_EQ(project.Entries[3].ObjectName, "Gauge");
}

TEST_F(ReadProjectTest, ProcedureKindsAndEntryPoints) {
  LoadVb5();
  Run();
  struct Case {
    const char* name;
    int file, kind;
    bool referenced;
  };
  // A procedure becomes an event when its prefix names the form, a control or the object itself;
  // WithEvents handlers and Implements members stay plain procedures but are referenced, and Main
  // is not an entry point when a start-up form exists.
  const Case cases[] = {
      {"Form_Load", 1, procEvent, true},          {"cmdNum_Click", 1, procEvent, true},
      {"DoIt", 1, procMethodSub, false},           {"mnuFileExit_Click", 1, procEvent, true},
      {"optChoice_Click", 1, procEvent, true},     {"mSquare_Resized", 2, procSub, true},  // WithEvents
      {"btnDyn_Click", 2, procSub, true},          {"tmrPoll_Timer", 2, procEvent, true},
      {"Helper", 2, procSub, false},               {"UserControl_Resize", 3, procEvent, true},
      {"Area", 4, procMethodFunction, false},      {"Class_Initialize", 5, procEvent, true},
      {"IShape_Area", 5, procFunction, true},      {"IShape_Name", 5, procPropertyGet, true},  // Implements
      {"Grow", 5, procMethodSub, false},           {"NewEnum", 5, procMethodFunction, true},   // attributes
      {"Side", 5, procMethodFunction, false},      {"Main", 6, procSub, false},  // start-up form exists
      {"[Let]", 6, procFunction, true},            {"UsaA\xE7\xE3o", 6, procSub, false},
      {"Add", 7, procFunction, false},             {"Unused", 7, procSub, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcedureRecord& p = Proc(c.name);
    EXPECT_EQ(p.File, c.file);
    EXPECT_EQ(p.Kind, c.kind);
    // Referenced is a tri-state value compared with kTrue and kFalse, not a bool.
    EXPECT_EQ(p.Referenced, c.referenced ? kTrue : kFalse);
  }
  // The two records named Value come in file order; n picks the Property Get first and the
  // Property Let second.
  EXPECT_EQ(Proc("Value", 1).Kind, procPropertyGet);
  EXPECT_EQ(Proc("Value", 1).UserMemId, 0);
  EXPECT_EQ(Proc("Value", 1).MemberFlags, 200);
  EXPECT_EQ(Proc("Value", 1).Referenced, kTrue);
  EXPECT_EQ(Proc("Value", 2).Kind, procPropertyLet);
  EXPECT_EQ(Proc("Value", 2).Referenced, kFalse);
  // Both values come from Attribute lines placed inside the procedure bodies.
  EXPECT_EQ(Proc("NewEnum").UserMemId, -4);
  EXPECT_EQ(Proc("NewEnum").MemberFlags, 40);
  EXPECT_EQ(Proc("Side").IsFriend, kTrue);
  EXPECT_EQ(Proc("DoIt").IsPublic, kTrue);
  EXPECT_EQ(Proc("Form_Load").IsPublic, kFalse);
  // Reading of a file stops at the Ctrl-Z byte, so nothing after it is recorded.
  EXPECT_EQ(Find(tables.ProcedureTable, "AfterCtrlZ"), 0);  // after the Ctrl-Z byte

  // Per-file order and counts.
  EXPECT_EQ(project.ItemCounts[icProcedures], 27);
  // Controls.frm holds 5 of the project's 27 procedures.
  EXPECT_EQ(project.Entries[1].ItemsPerFile[ipfProcedures], 5);
  // FileProcedureIndex.At(ordinal, file) lists procedures in file order, and FileOrdinal holds
  // that same ordinal.
  EXPECT_EQ(tables.ProcedureTable[tables.FileProcedureIndex.At(2, 1)].Name, "cmdNum_Click");
  EXPECT_EQ(Proc("cmdNum_Click").FileOrdinal, 2);

  const ProjectFile& square = project.Entries[5];
  EXPECT_EQ(square.ImplementsCount, 1);
  // FileImplementsLines.At(k, file) is the line of the file's k-th Implements statement.
  EXPECT_EQ(tables.FileImplementsLines.At(1, 5), 13);
  EXPECT_EQ(square.ModuleAttributes.VB_Name, "Square");
  EXPECT_EQ(square.ModuleAttributes.VB_Description, "A square shape");
  EXPECT_EQ(square.ModuleAttributes.VB_HelpID, 2010);
  // Module attributes keep their values as read, with True and False mapped to the tri-state
  // constants.
  EXPECT_EQ(square.ModuleAttributes.VB_Creatable, kTrue);
  EXPECT_EQ(square.ModuleAttributes.VB_Exposed, kFalse);
  EXPECT_EQ(project.Entries[4].ModuleAttributes.VB_Exposed, kTrue);
}

TEST_F(ReadProjectTest, ServerModeMarksExposedMembers) {
  LoadVb5();
  Run(true);
  // In server mode IShape's public members count as used by clients, even though no project code
  // calls them.
  EXPECT_EQ(Proc("Area").Referenced, kTrue);             // IShape is exposed
  EXPECT_EQ(Proc("Name").Referenced, kTrue);             // public Property Get of IShape
  EXPECT_EQ(Proc("Value", 2).Referenced, kTrue);         // the user control is exposed
  EXPECT_EQ(Proc("DoIt").Referenced, kTrue);             // a form's method
  // Square is not exposed, so its public Grow stays unreferenced in server mode too.
  EXPECT_EQ(Proc("Grow").Referenced, kFalse);            // Square is not exposed
  EXPECT_EQ(Proc("Helper").Referenced, kFalse);          // private
  EXPECT_EQ(Proc("Add").Referenced, kFalse);             // modules have no methods
}

TEST_F(ReadProjectTest, UnrefActionIgnoreOrMarkMakesEntryPoints) {
  LoadVb5();
  // Classes use their own row: Leave and Mark for public property
  // procedures (digit 7). The All row: Leave and Mark for private procedures
  // and Ignore for public ones (digit 6), which covers property procedures
  // too, but not the classes.
  ItemGrid& grid = app.options.UnrefAction;
  // Override makes classes read the KindClass row of the grid instead of the All row at index 0.
  grid.Override[KindClass] = 1;
  grid.Cells[KindClass][1][7] = 1;
  grid.Cells[0][0][6] = 1;
  grid.Cells[0][1][6] = 0;
  Run();
  // Name is a public Property Get in a class, so the class row's digit 7 applies, while the
  // class's other methods, Area, Grow and Side, remain unreferenced.
  EXPECT_EQ(Proc("Name").Referenced, kTrue);
  EXPECT_EQ(Proc("Area").Referenced, kFalse);
  EXPECT_EQ(Proc("Grow").Referenced, kFalse);
  EXPECT_EQ(Proc("Side").Referenced, kFalse);
  // Helper and Unused are private and DoIt, Add and Value are public; all of them fall under the
  // All row set above, so each becomes an entry point.
  EXPECT_EQ(Proc("Helper").Referenced, kTrue);
  EXPECT_EQ(Proc("Unused").Referenced, kTrue);
  EXPECT_EQ(Proc("DoIt").Referenced, kTrue);
  EXPECT_EQ(Proc("Add").Referenced, kTrue);
  EXPECT_EQ(Proc("Value", 2).Referenced, kTrue);
}

TEST_F(ReadProjectTest, DeclarationsOfAModule) {
  LoadVb5();
  Run();
  // Entry 6 is Decls.bas.
  const ProjectFile& decls = project.Entries[6];
  EXPECT_EQ(decls.ObjectName, "Decls");
  EXPECT_EQ(decls.OptionExplicit, kTrue);
  EXPECT_EQ(decls.OptionExplicitLine, 2);
  EXPECT_EQ(decls.OptionCompareText, kTrue);
  EXPECT_EQ(decls.OptionCompareLine, 3);
  EXPECT_EQ(decls.OptionBase, 1);
  EXPECT_EQ(decls.OptionBaseLine, 4);
  // The map holds one data-type byte per letter A to Z plus one more slot, all Variant unless a
  // Def statement sets them; c - 'A' turns a letter into its slot.
  std::string map(27, static_cast<char>(dtVariant));
  for (char c : {'A', 'B', 'C', 'X'}) map[c - 'A'] = dtInteger;
  map['S' - 'A'] = dtString;
  EXPECT_EQ(decls.DefTypeMap, map);
  // DefLines lists the line of every Def statement, each followed by a comma.
  EXPECT_EQ(decls.DefLines, "5,6,");
  // One attribute line of 27 bytes plus its CR LF gives 29.
  EXPECT_EQ(decls.CodeOffset, 29);  // after Attribute VB_Name = "Decls" and its CR LF
  EXPECT_EQ(decls.CodeStartLine, 1);

  // The #If Win32 / #Else pairs of Declare statements.
  ASSERT_EQ(decls.ItemsPerFile[ipfDeclares], 4);
  const DeclareRecord* d[5];
  // d[0] is left unused so that d[k] matches the file ordinal k; FileDeclareIndex.At(k, 6) returns
  // the k-th Declare of Decls.bas.
  for (int k = 1; k <= 4; ++k) d[k] = &tables.DeclareTable[tables.FileDeclareIndex.At(k, 6)];
  EXPECT_EQ(d[1]->Name, "GetWindowsDirectory");
  EXPECT_EQ(d[1]->Kind, 4);
  EXPECT_EQ(d[1]->DataType, dtLong);
  EXPECT_EQ(d[1]->IsPublic, kTrue);
  EXPECT_EQ(DllName(d[1]->Dll), "kernel32");
  EXPECT_EQ(d[1]->Alias, "GetWindowsDirectoryA");
  EXPECT_EQ(d[1]->ArgumentText, "ByVal lpBuffer As String, ByVal nSize As Long");
  // The #If branch a Declare sits in is stored as a compile-constant code, so the Win32 and Win16
  // pairs can be told apart.
  EXPECT_EQ(CcText(d[1]->CcState), "Win32");
  EXPECT_EQ(d[1]->Line, 9);
  EXPECT_EQ(d[2]->Name, "Sleep");
  EXPECT_EQ(d[2]->Kind, 3);
  EXPECT_EQ(d[2]->IsPublic, kFalse);
  EXPECT_EQ(d[3]->DataType, dtInteger);
  EXPECT_EQ(DllName(d[3]->Dll), "Kernel");
  EXPECT_EQ(CcText(d[3]->CcState), "Win16");
  EXPECT_EQ(d[4]->Alias, "Yield");
  EXPECT_EQ(d[4]->ArgumentText, "");
  EXPECT_EQ(CcText(d[4]->CcState), "Win16");
  // DLL names are entered once in DllTable, so both Win16 declares and the form's declare share an
  // id, and two DLLs are counted.
  EXPECT_EQ(d[4]->Dll, d[3]->Dll);
  EXPECT_EQ(project.ItemCounts[icDlls], 2);  // kernel32 (also the form's), Kernel

  // The form's public Declare is private.
  const DeclareRecord& tick = tables.DeclareTable[Find(tables.DeclareTable, "GetTickCount")];
  // Declared Public in a form, the declare is still recorded as private.
  EXPECT_EQ(tick.IsPublic, kFalse);
  EXPECT_EQ(tick.Kind, 4);
  EXPECT_EQ(tick.DataType, dtLong);
  EXPECT_EQ(tick.Dll, d[1]->Dll);

  // Constants: a comma inside a literal does not split, scope words decide.
  EXPECT_EQ(Constant("APP_NAME").ValueText, "\"Decls, the module\"");
  EXPECT_EQ(Constant("APP_NAME").IsPublic, kTrue);
  EXPECT_EQ(Constant("APP_MAJOR").ValueText, "2");
  EXPECT_EQ(Constant("APP_MAJOR").Line, 16);
  EXPECT_EQ(Constant("MAX_ITEMS").IsPublic, kFalse);
  EXPECT_EQ(Constant("LOCAL_ONLY").IsPublic, kFalse);
  // State 0 means the constant lies outside any #If branch.
  EXPECT_EQ(Constant("APP_NAME").CcState, 0);
  const ConstantRecord& chain = Constant("LONG_LIST");
  EXPECT_EQ(chain.Line, 46);
  // A chain of 24 physical lines, one letter each from a to x: "a" plus 23 more parts joined by "
  // & ".
  EXPECT_EQ(chain.LineCount, 24);
  std::string joined = "\"a\"";  // the lines trimmed, " _" replaced by one space
  for (char c = 'b'; c <= 'x'; ++c) joined += std::string(" & \"") + c + "\"";
  EXPECT_EQ(chain.ValueText, joined);
  EXPECT_EQ(decls.ItemsPerFile[ipfConstants], 5);

  // Enums and types; a Windows-1252 name stays bytes.
  const TypeDefRecord& shape = tables.EnumTable[Find(tables.EnumTable, "ShapeKind")];
  EXPECT_EQ(shape.IsPublic, kTrue);
  // MemberText joins the trimmed member lines, each followed by '|'.
  EXPECT_EQ(shape.MemberText, "skSquare = 1|skCircle|");
  EXPECT_EQ(shape.Line, 20);
  EXPECT_EQ(shape.EndLine, 23);
  EXPECT_EQ(tables.EnumTable[Find(tables.EnumTable, "Hidden")].IsPublic, kFalse);
  const TypeDefRecord& tipo = tables.TypeDefTable[Find(tables.TypeDefTable, "TipoA\xE7\xE3o")];
  EXPECT_EQ(tipo.IsPublic, kTrue);
  EXPECT_EQ(tipo.MemberText, "C\xF3" "digo As Long|Descri\xE7\xE3o As String * 40|");
  // Point has no scope word, so it takes the module's default, which is public.
  EXPECT_EQ(tables.TypeDefTable[Find(tables.TypeDefTable, "Point")].IsPublic, kTrue);  // module default

  // Variables, typed by As clauses, suffixes and the Def map.
  EXPECT_EQ(Variable("gCount").DataType, dtLong);
  // ArrayKind is 1 when bounds are given, 2 for empty parentheses and 0 for a plain variable, as
  // ArraysAndDefaultTypes also shows.
  EXPECT_EQ(Variable("gNames").ArrayKind, 2);
  EXPECT_EQ(Variable("gNames").DataType, dtString);
  EXPECT_EQ(Variable("gGrid").ArrayKind, 1);
  // DeclText keeps the declarator as written, from the name to the end of its As clause.
  EXPECT_EQ(Variable("gGrid").DeclText, "gGrid(1 To 5, 2) As Double");
  EXPECT_EQ(Variable("[Select]").IsPublic, kFalse);
  // The bracketed name is kept as written, brackets included.
  EXPECT_EQ(Variable("[Select]").DataType, dtInteger);
  EXPECT_EQ(Variable("colItems").IsNew, kTrue);
  EXPECT_EQ(Variable("colItems").IsPublic, kFalse);
  EXPECT_EQ(Variable("gFlag").IsPublic, kTrue);
  EXPECT_EQ(Variable("gFlag").DataType, dtVariant);
  EXPECT_EQ(Variable("sName").DataType, dtString);
  // sName has no As clause or suffix, so its type comes from the Def map, and TypeSource records
  // that.
  EXPECT_EQ(Variable("sName").TypeSource, tsDefDefault);
  EXPECT_EQ(Variable("cIndex").DataType, dtInteger);
  EXPECT_EQ(Variable("xPos").DataType, dtInteger);
  EXPECT_EQ(Variable("xPos").Line, 43);
  // Collection variables are listed in file order, Square's mItems from file 5 before colItems
  // from file 6, and Index points back into VariableTable.
  ASSERT_EQ(CountOf(tables.CollectionVariableTable), 2);  // colItems, Square's mItems
  EXPECT_EQ(tables.CollectionVariableTable[1].Name, "mItems");
  EXPECT_EQ(tables.CollectionVariableTable[2].Name, "colItems");
  EXPECT_EQ(tables.VariableTable[tables.CollectionVariableTable[2].Index].Name, "colItems");

  // Variables of forms and WithEvents.
  EXPECT_EQ(Variable("mSquare").IsWithEvents, kTrue);
  // A class of the project is not a built-in type, so the type stays unresolved and DeclText keeps
  // the class name.
  EXPECT_EQ(Variable("mSquare").DataType, dtUnresolvedName);
  EXPECT_EQ(Variable("mSquare").DeclText, "Square");
  EXPECT_EQ(Variable("mLast").File, 1);

  // Events.
  const ProjectFile& square = project.Entries[5];
  EXPECT_EQ(square.EventCount, 1);
  // A file's events are found through FirstEvent and EventCount.
  EXPECT_EQ(tables.EventTable[square.FirstEvent].Name, "Resized");
  EXPECT_EQ(tables.EventTable[square.FirstEvent].ArgumentText, "ByVal NewSide As Double");
  EXPECT_EQ(tables.EventTable[square.FirstEvent].IsPublic, kTrue);
  // The project total also counts an event declared in another file.
  EXPECT_EQ(project.ItemCounts[icEvents], 2);
}

TEST_F(ReadProjectTest, AlternativeHeadersInIfBranchesShareOneBody) {
  LoadVb5();
  Run();
  // Each alternative header gets its own record, the Win32 one first in file order.
  const ProcedureRecord& win32 = Proc("WindowsDir", 1);
  const ProcedureRecord& win16 = Proc("WindowsDir", 2);
  EXPECT_EQ(CcText(win32.CcState), "Win32");
  EXPECT_EQ(CcText(win16.CcState), "Win16");
  EXPECT_EQ(win32.HeaderText, "WindowsDir(ByVal n As Long) As String");
  EXPECT_EQ(win16.HeaderText, "WindowsDir(ByVal n As Integer) As String");
  EXPECT_EQ(win16.FileOrdinal, win32.FileOrdinal + 1);
  // Both end at the one End Function.
  std::string bytes = Bytes(6);
  // Both records end on the same byte, at the one End Function they share.
  EXPECT_EQ(win32.StartOffset + win32.ByteLength, win16.StartOffset + win16.ByteLength);
  EXPECT_EQ(bytes.substr(win16.StartOffset, win16.ByteLength),
            "Public Function WindowsDir(ByVal n As Integer) As String\r\n#End If\r\n"
            "    Dim buf As String\r\n    WindowsDir = buf\r\nEnd Function\r\n");
  // The Win16 body begins right after its header, so it starts with the #End If line.
  EXPECT_EQ(bytes.substr(win16.BodyOffset, win16.BodyLength),
            "#End If\r\n    Dim buf As String\r\n    WindowsDir = buf\r\nEnd Function\r\n");
  // The Win32 extent also covers the #Else line and the second header.
  EXPECT_EQ(win32.TotalLines, 7);  // lines 77 to 83
  EXPECT_EQ(win16.TotalLines, 5);  // lines 79 to 83
  // BodyLines counts the header with the body and excludes only an attached comment block, so here
  // it equals TotalLines.
  EXPECT_EQ(win32.BodyLines, 7);
  EXPECT_EQ(win16.BodyLines, 5);
  EXPECT_EQ(win16.HeaderLines, 1);
}

TEST_F(ReadProjectTest, ObjectNamesSortedWithTheirKinds) {
  LoadVb5();
  Run();
  ASSERT_EQ(project.ItemCounts[icObjectNames], 7);
  std::vector<std::string> names;
  for (int k = 1; k <= 7; ++k) names.push_back(tables.ObjectNameTable[tables.SortedObjectNames[k]].Name);
  // Sorted without regard to case: frmControls and frmWatcher fall between Decls and Gauge.
  EXPECT_EQ(names, (std::vector<std::string>{"Decls", "frmControls", "frmWatcher", "Gauge", "IShape", "LfOnly",
                                             "Square"}));
  // ObjectNameTable itself keeps entry order, so record 3 is Gauge, the user control.
  EXPECT_EQ(tables.ObjectNameTable[3].Kind, KindUserControl);
}

TEST_F(ReadProjectTest, FixtureProjectsThroughTheProjectReader) {
  struct Case {
    const char* project_file;
    int version;
    std::vector<std::string> files;
    int procedures, startup;
  };
  const Case cases[] = {
      {"vb5/Extract.vbp", 5,
       {"Controls.frm", "Watcher.frm", "Gauge.ctl", "IShape.cls", "Square.cls", "Decls.bas", "LfOnly.bas"}, 27, 1},
      {"vb3/LEGACY.MAK", 3, {"MAIN.FRM", "MDIMAIN.FRM", "GLOBALS.BAS"}, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project_file);
    // Each case starts from an empty project and resets the options, because GetVBProject fills
    // the project from the project file alone.
    project = Project{};
    SetUp();
    project.Spec.Path = test::SourcePath(std::string("tests/fixtures/extract/") + c.project_file);
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    EXPECT_EQ(project.Version, c.version);
    std::vector<std::string> files;
    for (int i = 1; i <= project.CodeFileCount; ++i) files.push_back(project.Entries[i].Spec.FileName);
    EXPECT_EQ(files, c.files);
    Run();
    EXPECT_EQ(project.ItemCounts[icProcedures], c.procedures);
    // LEGACY.MAK lists the module first, so the VB3 project has no start-up form and its index
    // stays 0.
    EXPECT_EQ(project.StartupIndex, c.startup);
    // No message box may be shown while the fixture projects are read.
    EXPECT_TRUE(host.messages.empty());
  }
}

// --- Byte and line extents -----------------------------------------------------

TEST_F(ReadProjectTest, ExtentsSliceTheProcedureBytesOfCrLfAndLfFiles) {
  LoadVb5();
  Run();
  // A comment block directly above belongs to the procedure; a blank line
  // detaches it.
  const ProcedureRecord& handler = Proc("cmdNum_Click");
  EXPECT_EQ(Slice(1, handler.StartOffset, handler.ByteLength),
            "' Three comment lines\r\n' directly above\r\n' the handler.\r\n"
            "Private Sub cmdNum_Click(Index As Integer)\r\n    mLast = Index\r\n"
            "    txtEntry.Text = CStr(Index)\r\nEnd Sub\r\n");
  EXPECT_EQ(Slice(1, handler.BodyOffset, handler.BodyLength),
            "    mLast = Index\r\n    txtEntry.Text = CStr(Index)\r\nEnd Sub\r\n");
  EXPECT_EQ(handler.TotalLines, 7);
  EXPECT_EQ(handler.HeaderLines, 1);
  // Seven lines less the three attached comment lines give 4, the header line included.
  EXPECT_EQ(handler.BodyLines, 7 - 3 - 1 + 1);
  const ProcedureRecord& exit = Proc("mnuFileExit_Click");
  EXPECT_EQ(Slice(1, exit.StartOffset, exit.ByteLength),
            "Private Sub mnuFileExit_Click()\r\n    Unload Me\r\nEnd Sub\r\n");
  const ProcedureRecord& choice = Proc("optChoice_Click");  // a comment and a blank line inside
  EXPECT_EQ(choice.TotalLines, 4);
  // Comments and blank lines inside a procedure stay in its body.
  EXPECT_EQ(Slice(1, choice.BodyOffset, choice.BodyLength), "    ' nothing to do\r\n\r\nEnd Sub\r\n");

  // LF-only: a two-line header under a comment, and a last procedure
  // without a final line end.
  const ProcedureRecord& add = Proc("Add");
  EXPECT_EQ(Slice(7, add.StartOffset, add.ByteLength),
            "' Adds two numbers.\nPublic Function Add(ByVal a As Long, _\n                    ByVal b As Long) As "
            "Long\n    Add = a + b\nEnd Function\n");
  // A continued header spans two lines but its HeaderText is one line, the " _" and the
  // indentation replaced by one space.
  EXPECT_EQ(add.HeaderLines, 2);
  EXPECT_EQ(add.TotalLines, 5);
  EXPECT_EQ(add.HeaderText, "Add(ByVal a As Long, ByVal b As Long) As Long");
  // The file's first procedure offset includes the comment block attached above it.
  EXPECT_EQ(project.Entries[7].FirstProcedureOffset, add.StartOffset);
  const ProcedureRecord& unused = Proc("Unused");
  EXPECT_EQ(Slice(7, unused.StartOffset, unused.ByteLength), "Private Sub Unused()\n\n    ' nothing here\nEnd Sub");
  // The last procedure has no final line end, so it runs to the last byte of the file.
  EXPECT_EQ(unused.StartOffset + unused.ByteLength, static_cast<std::int32_t>(Bytes(7).size()));
  EXPECT_EQ(unused.TotalLines, 4);

  // Every procedure of every file: the body is the tail of the procedure,
  // which ends with its End line, and procedures follow one another.
  for (int file = 1; file <= project.CodeFileCount; ++file) {
    std::string bytes = Bytes(file);
    std::int32_t previous_end = 0;
    for (int k = 1; k <= tables.FileProcedureIndex.Count(file); ++k) {
      const ProcedureRecord& p = tables.ProcedureTable[tables.FileProcedureIndex.At(k, file)];
      SCOPED_TRACE(p.Name);
      std::string all = bytes.substr(p.StartOffset, p.ByteLength);
      std::string body = bytes.substr(p.BodyOffset, p.BodyLength);
      EXPECT_EQ(all.substr(all.size() - body.size()), body);
      // Searching from size - 2 skips a final line end, so last_line is the newline before the End
      // line; with no final line end the last byte is a letter, and the search still finds the
      // line start.
      std::size_t last_line = all.find_last_of('\n', all.size() - 2);
      EXPECT_TRUE(StartsWithNoCase(all.substr(last_line + 1), "End ")) << all;
      std::int32_t end = p.StartOffset + p.ByteLength;
      // Equal ends mean two #If headers share one body, so only a new end must lie at or after the
      // previous one.
      if (end != previous_end) {  // a header of another #If branch shares the body before it
        EXPECT_GE(p.StartOffset, previous_end);
      }
      previous_end = end;
    }
  }
}

// --- The VB3 fixture project ----------------------------------------------------

TEST_F(ReadProjectTest, Vb3ProjectWithoutStartUpForm) {
  LoadVb3();
  Run();
  const ProjectFile& main = project.Entries[1];
  EXPECT_EQ(main.ObjectName, "frmMain");
  // There is no start-up form, so the main form has a reference count of 0 while the MDI form and
  // the module have 1.
  EXPECT_EQ(main.RefCount, 0);
  EXPECT_EQ(main.ItemsPerFile[ipfControlBlocks], 5);
  EXPECT_EQ(main.ItemsPerFile[ipfControls], 5);
  EXPECT_EQ(ControlTypeName(Control("cmdOK")), "CommandButton");
  EXPECT_EQ(main.DefTypeMap, std::string(27, static_cast<char>(dtInteger)));
  EXPECT_EQ(Proc("cmdOK_Click").Kind, procEvent);
  EXPECT_EQ(Control("cmdOK").EventProcCount, 1);
  EXPECT_EQ(Proc("Form_Load").Kind, procEvent);
  EXPECT_EQ(Proc("Helper").Kind, procSub);  // forms of VB3 are private by default
  EXPECT_EQ(Proc("Helper").IsPublic, kFalse);
  EXPECT_EQ(Variable("mClicks").IsPublic, kFalse);
  EXPECT_EQ(Variable("mClicks").DataType, dtInteger);

  const ProjectFile& mdi = project.Entries[2];  // Begin MDIForm, indented
  EXPECT_EQ(mdi.ObjectName, "mdiMain");
  EXPECT_EQ(mdi.RefCount, 1);
  EXPECT_EQ(Proc("MDIForm_Load").Kind, procEvent);

  const ProjectFile& globals = project.Entries[3];
  // A VB3 module has no object name, so the file name in parentheses stands in for it.
  EXPECT_EQ(globals.ObjectName, "(GLOBALS.BAS)");
  EXPECT_EQ(globals.RefCount, 1);
  // Without a start-up form, Sub Main is the entry point and is recorded as an event.
  EXPECT_EQ(Proc("Main").Kind, procEvent);
  EXPECT_EQ(Proc("Main").Referenced, kTrue);
  EXPECT_EQ(Proc("Main").IsPublic, kTrue);
  EXPECT_EQ(Proc("Twice").Kind, procFunction);
  // The header text keeps the type suffixes and the space as written.
  EXPECT_EQ(Proc("Twice").HeaderText, "Twice% (ByVal n%)");
  EXPECT_EQ(Constant("APP_TITLE").IsPublic, kTrue);
  EXPECT_EQ(Constant("LOCAL_MAX").IsPublic, kFalse);
  EXPECT_EQ(Variable("gUser").IsPublic, kTrue);
  EXPECT_EQ(Variable("gLevel").IsPublic, kTrue);
  EXPECT_EQ(Variable("gLevel").DataType, dtInteger);
  // The % suffix sets the type, and TypeSource records that.
  EXPECT_EQ(Variable("gLevel").TypeSource, tsSuffix);
  EXPECT_EQ(Variable("mCache").IsPublic, kFalse);
  EXPECT_EQ(Variable("mCache").DataType, dtString);
  const DeclareRecord& tick = tables.DeclareTable[1];
  EXPECT_EQ(tick.Name, "GetTickCount");
  EXPECT_EQ(tick.IsPublic, kTrue);
  EXPECT_EQ(tick.DataType, dtLong);
  EXPECT_EQ(tick.TypeSource, tsSuffix);
  EXPECT_EQ(DllName(tick.Dll), "User");
  EXPECT_EQ(tables.TypeDefTable[1].IsPublic, kTrue);

  // Only the forms name objects in a VB3 project.
  ASSERT_EQ(project.ItemCounts[icObjectNames], 2);
  EXPECT_EQ(tables.ObjectNameTable[tables.SortedObjectNames[1]].Name, "frmMain");
  EXPECT_EQ(tables.ObjectNameTable[tables.SortedObjectNames[2]].Name, "mdiMain");
}

// --- Edge cases, each a small file ------------------------------------------------

TEST_F(ReadProjectTest, StatementEdgeCases) {
  // Each case is one module of a VB5 project.
  struct Case {
    const char* what;
    const char* source;
    std::vector<std::pair<std::string, int>> variables;  // name and line
    std::vector<std::pair<std::string, std::string>> constants;  // name and value
  };
  // Each case is one module: colons split statements except inside string and date literals and
  // comments, and a variable takes the line of the statement that starts it.
  const Case cases[] = {
      {"two declarations on one line", "Dim a As Long: Private b\r\n", {{"a", 1}, {"b", 1}}, {}},
      {"three statements on one line",
       "Option Explicit\r\nDim a: Dim b: Const C = 1\r\nDim d\r\n",
       {{"a", 2}, {"b", 2}, {"d", 3}},
       {{"C", "1"}}},
      {"a colon in a literal does not split", "Const S = \"a:b\"\r\nDim x\r\n", {{"x", 2}}, {{"S", "\"a:b\""}}},
      {"a colon in a date literal does not split", "Const T = #12:30:00#\r\n", {}, {{"T", "#12:30:00#"}}},
      {"a colon before a comment", "Dim x: ' note\r\nDim y\r\n", {{"x", 1}, {"y", 2}}, {}},
      {"a colon inside a comment", "Dim x ' a: b\r\n", {{"x", 1}}, {}},
      {"arrays and the Def map", "DefInt A-C, X\r\nDim a(1 To 5, 2) As Long, b() As String, c\r\n",
       {{"a", 2}, {"b", 2}, {"c", 2}}, {}},
      {"const list with a comma in a literal", "Const A = 1, B = \"x, y\"\r\n", {}, {{"A", "1"}, {"B", "\"x, y\""}}},
      {"Rem comments and tabs", "Rem Dim z\r\n\tDim\tw\t' c\r\nDim v Rem trailing\r\n", {{"w", 2}, {"v", 3}}, {}},
      {"statements that declare nothing", "x = 1: y = 2\r\nEnd Sub\r\nCall Foo\r\n", {}, {}},
      {"a comment continued by _", "' note _\r\nDim hidden\r\nDim shown\r\n", {{"shown", 3}}, {}},
      {"a declaration continued over lines", "Dim a, _\r\n  b, _\r\n\r\nDim c\r\n", {{"a", 1}, {"b", 1}, {"c", 4}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project = Project{};
    SetUp();
    AddSource("Case.bas", KindModule, c.source);
    Run();
    // Records are compared by position, from table index 1 in declaration order.
    ASSERT_EQ(CountOf(tables.VariableTable), static_cast<int>(c.variables.size()));
    for (std::size_t k = 0; k < c.variables.size(); ++k) {
      EXPECT_EQ(tables.VariableTable[k + 1].Name, c.variables[k].first);
      EXPECT_EQ(tables.VariableTable[k + 1].Line, c.variables[k].second);
    }
    ASSERT_EQ(CountOf(tables.ConstantTable), static_cast<int>(c.constants.size()));
    for (std::size_t k = 0; k < c.constants.size(); ++k) {
      EXPECT_EQ(tables.ConstantTable[k + 1].Name, c.constants[k].first);
      EXPECT_EQ(tables.ConstantTable[k + 1].ValueText, c.constants[k].second);
    }
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(ReadProjectTest, OptionsAndModuleAttributes) {
  AddSource("M.bas", KindModule,
            "Attribute VB_Name = \"Mod\"\r\nAttribute VB_Description = \"Two words\"\r\nAttribute VB_Exposed = -1\r\n"
            "Attribute VB_PredeclaredId = False\r\nOption Compare Binary\r\nOption Private Module\r\n");
  project.Entries[1].ObjectName = "FromProjectFile";
  Run();
  const ProjectFile& m = project.Entries[1];
  // A name set by the project file is kept; VB_Name is read but not used as the object name here.
  EXPECT_EQ(m.ObjectName, "FromProjectFile");  // only an empty name is taken from VB_Name
  EXPECT_EQ(m.ModuleAttributes.VB_Name, "Mod");
  EXPECT_EQ(m.ModuleAttributes.VB_Description, "Two words");
  // An attribute of -1 reads as true.
  EXPECT_EQ(m.ModuleAttributes.VB_Exposed, kTrue);
  EXPECT_EQ(m.ModuleAttributes.VB_PredeclaredId, kFalse);
  // Four attribute lines precede the code, and CodeStartLine is 4, just as one attribute line
  // gives 1 in Decls.
  EXPECT_EQ(m.CodeStartLine, 4);
  EXPECT_EQ(m.OptionCompareText, kFalse);
  EXPECT_EQ(m.OptionCompareLine, 5);
  EXPECT_EQ(m.OptionPrivateModule, kTrue);
  EXPECT_EQ(m.OptionPrivateLine, 6);
  EXPECT_EQ(m.OptionExplicit, kFalse);
}

TEST_F(ReadProjectTest, ArraysAndDefaultTypes) {
  AddSource("Arrays.bas", KindModule, "DefInt A-C, X\r\nDim a(1 To 5, 2) As Long, b() As String, c\r\n");
  Run();
  EXPECT_EQ(Variable("a").ArrayKind, 1);
  EXPECT_EQ(Variable("a").DeclText, "a(1 To 5, 2) As Long");
  // An As clause wins over the Def map, which only covers c here.
  EXPECT_EQ(Variable("a").DataType, dtLong);
  EXPECT_EQ(Variable("b").ArrayKind, 2);
  EXPECT_EQ(Variable("c").ArrayKind, 0);
  EXPECT_EQ(Variable("c").DataType, dtInteger);
  std::string map(27, static_cast<char>(dtVariant));
  for (char c : {'A', 'B', 'C', 'X'}) map[c - 'A'] = dtInteger;
  EXPECT_EQ(project.Entries[1].DefTypeMap, map);
}

TEST_F(ReadProjectTest, CommentBlocksAttachUnlessABlankLineParts) {
  AddSource("Blocks.bas", KindModule,
            "Option Explicit\r\n' one\r\n' two\r\n' three\r\nSub A()\r\nEnd Sub\r\n"
            "' parted\r\n\r\nSub B()\r\nEnd Sub\r\n' not above a header\r\nDim x\r\nSub C()\r\nEnd Sub\r\n");
  Run();
  std::string bytes = Bytes(1);
  // The three comment lines directly above Sub A belong to it: TotalLines 5, BodyLines 2.
  EXPECT_EQ(Proc("A").StartOffset, static_cast<std::int32_t>(bytes.find("' one")));
  EXPECT_EQ(Proc("A").TotalLines, 5);
  EXPECT_EQ(Proc("A").BodyLines, 2);
  // A blank line parts the comment from Sub B, so B starts at its header.
  EXPECT_EQ(Proc("B").StartOffset, static_cast<std::int32_t>(bytes.find("Sub B")));
  EXPECT_EQ(Proc("B").TotalLines, 2);
  // The comment sits above Dim x, not above a header, so it stays with neither.
  EXPECT_EQ(Proc("C").StartOffset, static_cast<std::int32_t>(bytes.find("Sub C")));
}

TEST_F(ReadProjectTest, StartUpFormDecidesSubMain) {
  for (bool with_form : {false, true}) {
    SCOPED_TRACE(with_form);
    project = Project{};
    SetUp();
    AddSource("Form1.frm", KindForm, "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\n");
    AddSource("Main.bas", KindModule, "Sub Main()\r\nEnd Sub\r\n");
    // The name is matched without regard to case, so form1 finds Form1.
    project.StartupObject = with_form ? "form1" : "Sub Main";
    Run();
    EXPECT_EQ(project.StartupIndex, with_form ? 1 : 0);
    // With the form as start-up, Main is a plain unreferenced sub and its module is not
    // referenced; with Sub Main it becomes the entry point.
    EXPECT_EQ(Proc("Main").Kind, with_form ? procSub : procEvent);
    EXPECT_EQ(Proc("Main").Referenced, with_form ? kFalse : kTrue);
    EXPECT_EQ(project.Entries[2].RefCount, with_form ? 0 : 1);
  }
}

TEST_F(ReadProjectTest, FormEdgeCases) {
  struct Case {
    const char* what;
    const char* form;
    int blocks, controls, ref_count;
  };
  // cmd, cmd and CMD are one control array whatever the case, so the first case gives 4 blocks and
  // 2 controls; the outer form or MDIForm block is not itself a control.
  const Case cases[] = {
      {"a control array of three buttons and a text box",
       "VERSION 5.00\r\nBegin VB.Form F\r\n   Begin VB.CommandButton cmd\r\n      Index = 0\r\n   End\r\n"
       "   Begin VB.CommandButton cmd\r\n      Index = 1\r\n   End\r\n   Begin VB.CommandButton CMD\r\n   End\r\n"
       "   Begin VB.TextBox txt\r\n   End\r\nEnd\r\n",
       4, 2, 0},
      {"VB5 MDI form", "VERSION 5.00\r\nBegin VB.MDIForm MDIForm1\r\nEnd\r\n", 0, 0, 0},
      {"VB3 MDI form", "VERSION 2.00\r\nBegin MDIForm MDIForm1\r\nEnd\r\n", 0, 0, 1},
      {"property blocks and frx values",
       "VERSION 5.00\r\nBegin VB.Form F\r\n   BeginProperty Font {0BE35203-8F91-11CE-9DE3-00AA004BB851}\r\n"
       "      Name = \"Arial\"\r\n   EndProperty\r\n   Icon = \"F.frx\":0000\r\n   Begin VB.Label lbl\r\n"
       "      Caption = $\"F.frx\":0010\r\n   End\r\nEnd\r\n",
       1, 1, 0},
      {"a user control of the project", "VERSION 5.00\r\nBegin VB.Form F\r\n   Begin Proj.Gauge g1\r\n   End\r\nEnd\r\n",
       1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project = Project{};
    SetUp();
    AddSource("F.frm", KindForm, c.form);
    Run();
    EXPECT_EQ(project.Entries[1].ItemsPerFile[ipfControlBlocks], c.blocks);
    EXPECT_EQ(project.ItemCounts[icControlBlocks], c.blocks);
    EXPECT_EQ(project.Entries[1].ItemsPerFile[ipfControls], c.controls);
    EXPECT_EQ(CountOf(tables.ControlTable), c.controls);
    EXPECT_EQ(project.Entries[1].RefCount, c.ref_count);
  }
  // After the loop the tables hold the last case, whose only control is the project's own user
  // control.
  EXPECT_EQ(ControlTypeName(tables.ControlTable[1]), "Proj.Gauge");
}

// --- Bad input -------------------------------------------------------------------

TEST_F(ReadProjectTest, BadInputIsReadAsFarAsItGoes) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> procedures;
    int variables;
  };
  // 1 << 20 is 1,048,576 bytes, one comment and one literal of that size.
  std::string long_line = "Dim big As String ' " + std::string(1 << 20, 'x') + "\r\n";
  std::string long_const = "Const L = \"" + std::string(1 << 20, 'y') + "\"\r\n";
  // Each bad file is followed by a good one, which must still be read normally, and no case may
  // raise a message or abort.
  const Case cases[] = {
      {"unterminated string", "Const S = \"abc\r\nDim x\r\nSub A()\r\nEnd Sub\r\n", {"A"}, 1},
      {"a line of 1 MB", long_line + long_const + "Sub A()\r\nEnd Sub\r\n", {"A"}, 1},
      {"continuation on the last line", "Dim x\r\nDim y, _", {}, 2},
      {"procedure without End", "Sub A()\r\n  x = 1\r\n", {"A"}, 0},
      {"End Sub without a header", "End Sub\r\nDim x\r\nSub A()\r\nEnd Sub\r\nEnd Function\r\n", {"A"}, 1},
      {"NUL bytes", std::string("Dim a\0b\r\n\0\r\nSub A()\0\r\nEnd Sub\r\n", 31), {"A"}, 1},
      {"lone CR line ends", "Dim x\rSub A()\r  y = 1\rEnd Sub\rDim z", {"A"}, 2},
      {"mixed line ends", "Dim x\nSub A()\r\nEnd Sub\nDim z\r\n", {"A"}, 2},
      {"empty file", "", {}, 0},
      {"only blank lines", "\r\n\r\n   \r\n\t\r\n", {}, 0},
      {"Type without End", "Type T\r\n  a As Long\r\n", {}, 0},
      {"a header split by a colon", "Sub A(): End Sub\r\nSub B()\r\nEnd Sub\r\n", {"A", "B"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project = Project{};
    SetUp();
    AddSource("Bad.bas", KindModule, c.source);
    AddSource("Next.bas", KindModule, "Sub AfterBad()\r\nEnd Sub\r\n");
    Run();
    EXPECT_FALSE(app.AbortFlag);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(tables.FileProcedureIndex.Count(1), static_cast<int>(c.procedures.size()));
    for (std::size_t k = 0; k < c.procedures.size(); ++k)
      EXPECT_EQ(tables.ProcedureTable[tables.FileProcedureIndex.At(static_cast<int>(k) + 1, 1)].Name,
                c.procedures[k]);
    EXPECT_EQ(tables.FileVariableIndex.Count(1), c.variables);
    EXPECT_EQ(Proc("AfterBad").File, 2);  // the next file is read as usual
    std::string bytes = Bytes(1);
    for (int k = 1; k <= tables.FileProcedureIndex.Count(1); ++k) {
      const ProcedureRecord& p = tables.ProcedureTable[tables.FileProcedureIndex.At(k, 1)];
      // Casting to size_t keeps the comparison unsigned; every extent must lie inside the file.
      EXPECT_LE(static_cast<std::size_t>(p.StartOffset) + p.ByteLength, bytes.size());
      EXPECT_LE(static_cast<std::size_t>(p.BodyOffset) + p.BodyLength, bytes.size());
      EXPECT_GE(p.ByteLength, 0);
      EXPECT_GE(p.BodyLength, 0);
    }
  }
}

TEST_F(ReadProjectTest, ProcedureWithoutEndRunsToTheEndOfTheFile) {
  // The procedure runs to the end of the file, its attached comment and the trailing blank line
  // included.
  AddSource("Open.bas", KindModule, "' about A\r\nSub A()\r\n  x = 1\r\n\r\n");
  Run();
  const ProcedureRecord& a = Proc("A");
  EXPECT_EQ(a.StartOffset, 0);
  EXPECT_EQ(a.ByteLength, static_cast<std::int32_t>(Bytes(1).size()));
  EXPECT_EQ(Slice(1, a.BodyOffset, a.BodyLength), "  x = 1\r\n\r\n");
  EXPECT_EQ(a.TotalLines, 4);
}

TEST_F(ReadProjectTest, FormWhoseBlocksNeverEnd) {
  AddSource("Open.frm", KindForm, "VERSION 5.00\r\nBegin VB.Form F\r\n  Begin VB.Frame a\r\n    Begin VB.Label b\r\n");
  Run();
  // Blocks never closed still count, and the code part starts at the end of the file, where no
  // procedure can be found.
  EXPECT_EQ(project.Entries[1].ItemsPerFile[ipfControls], 2);
  EXPECT_EQ(project.Entries[1].CodeOffset, static_cast<std::int32_t>(Bytes(1).size()));
  EXPECT_EQ(CountOf(tables.ProcedureTable), 0);
}

// --- Progress, pauses, abort and the error trap -----------------------------------------

TEST_F(ReadProjectTest, ProgressThroughTheStatusProcedures) {
  LoadVb5();
  // With Yield on, the reader pauses between steps, and the scripted host records each pause in
  // milliseconds.
  app.options.Yield = 1;
  Run();
  std::vector<std::string> actions = Texts(StatusField::Action);
  EXPECT_EQ(actions.front(), "Extracting Controls & Procedures");
  EXPECT_TRUE(Has(actions, "Extracting Controls"));
  EXPECT_TRUE(Has(actions, "Extracting Declarations"));
  EXPECT_TRUE(Has(actions, "Extracting Procedures"));
  std::vector<std::string> files = Texts(StatusField::File);
  ASSERT_EQ(files.size(), 7u);
  // The file text is its name followed by its line count as LinesText formats it.
  EXPECT_EQ(files[0], "Controls.frm (" + std::to_string(project.Entries[1].Spec.Lines) + " lines)");
  EXPECT_TRUE(Has(Texts(StatusField::Routine), "cmdNum"));
  EXPECT_TRUE(Has(Texts(StatusField::Routine), "cmdNum_Click"));
  std::vector<std::string> overall = Texts(StatusField::AComplete);
  // The overall figure for this pass ends at 20%, and the per-file figure reaches 100%.
  EXPECT_EQ(overall.back(), "20%");
  EXPECT_EQ(Texts(StatusField::Complete).back(), "100%");
  EXPECT_EQ(app.status.AComplete, "20%");
  // Percentages only grow, by the share of lines read.
  for (std::size_t k = 1; k < overall.size(); ++k) EXPECT_LE(PercentOf(overall[k - 1]), PercentOf(overall[k]));
  EXPECT_GT(overall.size(), 5u);
  // A pause before each file and each declarations-level statement.
  EXPECT_GT(host.pauses.size(), 7u + 40u);
  EXPECT_TRUE(std::all_of(host.pauses.begin(), host.pauses.end(), [](int ms) { return ms == 10; }));

  host.pauses.clear();
  app.options.Yield = 0;
  Run();
  EXPECT_TRUE(host.pauses.empty());
  // The counts equal those of the first run rather than doubling, so each Run clears what an
  // earlier one built.
  EXPECT_EQ(project.ItemCounts[icProcedures], 27);  // a second run starts afresh
  EXPECT_EQ(project.ItemCounts[icControlBlocks], 16);
}

TEST_F(ReadProjectTest, LessDetailAtMinimalLevel) {
  LoadVb5();
  app.options.StatusUpdating = app.options.ProgressLevel = LevelMinimal;
  Run();
  EXPECT_TRUE(Texts(StatusField::Complete).empty());
  EXPECT_TRUE(Texts(StatusField::Routine).empty());
  // At minimal level the overall figure is still shown.
  EXPECT_EQ(Texts(StatusField::AComplete).back(), "20%");
}

namespace {

// Cancels the run at the n-th pause.
class CancellingHost : public ScriptedHost {
 public:
  // Keeps the App so that it can raise the abort flag during a pause.
  CancellingHost(App& app, std::size_t at) : app_(app), at_(at) {}
  void Pause(int ms) override {
    ScriptedHost::Pause(ms);
    // The base records the pause first, so the third pause sets AbortFlag and the count stays at
    // at_.
    if (pauses.size() == at_) app_.AbortFlag = true;
  }

 private:
  App& app_;
  std::size_t at_;
};

// Fails when a routine of that name is shown.
class FailingHost : public ScriptedHost {
 public:
  explicit FailingHost(std::string name) : name_(std::move(name)) {}
  void SetStatus(StatusField field, const std::string& text) override {
    ScriptedHost::SetStatus(field, text);
    // Throws error 5 when the named routine is shown, so the failure happens inside the reading of
    // that block.
    if (field == StatusField::Routine && text == name_) throw RunTimeError(5, "Invalid procedure call");
  }

 private:
  std::string name_;
};

}  // namespace

TEST_F(ReadProjectTest, CancelEndsThePass) {
  LoadVb5();
  app.options.Yield = 1;
  CancellingHost cancelling(app, 3);
  ReadProject(app, cancelling, project, tables, false);
  EXPECT_TRUE(app.AbortFlag);
  // No pause follows the one that set the abort flag, so the pass ended there.
  EXPECT_EQ(cancelling.pauses.size(), 3u);
  EXPECT_EQ(tables.FileProcedureIndex.Count(2), 0);  // later files were not read
  EXPECT_NE(app.status.AComplete, "20%");
}

TEST_F(ReadProjectTest, ErrorsGoToTheTrapAsReadProject) {
  for (MsgResult answer : {MsgResult::Ignore, MsgResult::Abort}) {
    SCOPED_TRACE(static_cast<int>(answer));
    project = Project{};
    // Cleared each round so that an abort left by one answer cannot carry into the next.
    app.AbortFlag = false;
    SetUp();
    LoadVb5();
    FailingHost failing("picInner");
    failing.message_answers = {answer};
    ReadProject(app, failing, project, tables, false);
    ASSERT_EQ(failing.messages.size(), 1u);
    // The trap names ReadProject and quotes the line being read when the error was raised.
    EXPECT_NE(failing.messages[0].Text.find("\"ReadProject\""), std::string::npos);
    EXPECT_NE(failing.messages[0].Text.find("Begin VB.PictureBox picInner"), std::string::npos);
    if (answer == MsgResult::Ignore) {
      EXPECT_FALSE(app.AbortFlag);
      // picInner was recorded before its status text raised the error, and with Ignore the reading
      // went on through all 27 procedures.
      EXPECT_EQ(Control("picInner").Instances, 1);  // recorded before the failure
      EXPECT_EQ(project.ItemCounts[icProcedures], 27);
    } else {
      EXPECT_TRUE(app.AbortFlag);
      // With Abort no procedure is recorded.
      EXPECT_EQ(CountOf(tables.ProcedureTable), 0);
    }
  }
  // The trap also writes to TLXERROR.LOG in the fixture directory, naming ReadProject.
  EXPECT_NE(test::ReadFile(dir / "TLXERROR.LOG").find("ReadProject"), std::string::npos);
}

TEST(ReadProjectHelpers, LinesTextAndObjectNameOrder) {
  // Thousands are grouped with commas; 0 gives an empty count.
  EXPECT_EQ(LinesText(1234), " (1,234 lines)");
  EXPECT_EQ(LinesText(7), " (7 lines)");
  EXPECT_EQ(LinesText(0), " ( lines)");
  std::vector<ObjectNameRecord> table(1);
  for (const char* name : {"b", "A", "a", "C", "B", "\xC9t\xE9", "\xE9t\xE9"}) table.push_back({name, 1});
  std::vector<std::int32_t> sorted = SortObjectNames(table);
  // Slot 0 stays first and the rest sort without regard to case, equal names keeping table order:
  // A(2), a(3), b(1), B(5), C(4), then the two non-ASCII names, 6 before 7.
  std::vector<std::int32_t> expected = {0, 2, 3, 1, 5, 4, 6, 7};
  EXPECT_EQ(sorted, expected);
}

}  // namespace tlx
