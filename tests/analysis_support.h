// A statement analyser over a fixture project for tests: the project read,
// sorted, evaluated and its calls found as the pipeline leaves it before
// routine reading, the reserved-word list of data/, and helpers that hand
// statements of one procedure to AnalyseStatement the way routine reading
// does (local records appended as its first sub-pass appends them).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "app/word_lists.h"
#include "extract/name_tables.h"
#include "extract/routine_reader.h"
#include "extract/statement_analysis.h"
#include "project/project_reader.h"
#include "resolve/declaration_eval.h"
#include "resolve/name_matching.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx::test {

class AnalysisFixture : public ProjectFixture {
 protected:
  RoutineRun run;
  StatementAnalysis analysis{app, host, project, tables};
  int procedure = 0;
  int cc = 0;

  void SetUp() override {
    ProjectFixture::SetUp();
    app.options.Files[FileReservedWords] = SourcePath("data/ResWords.lst");
    ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  }

  // Reads tests/fixtures/analysis/<vbp> up to the procedure-call passes.
  void Load(const std::string& vbp = "Analysis.vbp") {
    project.Spec.Path = SourcePath("tests/fixtures/analysis/" + vbp);
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    ASSERT_TRUE(ReadAndSortProject(app, host, project, tables, false));
    ASSERT_TRUE(EvaluateDeclarations(app, host, project, tables));
    FindProcedureCalls(app, host, project, tables);
    const std::size_t procs = tables.ProcedureTable.size();
    run.Scheduled.assign(procs, 0);
    run.DeclarationsCollected.assign(procs, 1);
    run.NamesakesHandled.assign(procs, 0);
    run.VariableNamesakesHandled.assign(tables.VariableTable.size(), 0);
    run.Pass = 1;
    for (std::size_t p = 1; p < procs; ++p)
      if (tables.ProcedureEntryFlags[p] != kFalse) run.Scheduled[p] = 1;
  }

  int File(std::string_view object) const {
    for (int f = 1; f <= project.CodeFileCount; ++f)
      if (EqualsNoCase(project.Entries[static_cast<std::size_t>(f)].ObjectName, object)) return f;
    ADD_FAILURE() << "no file " << object;
    return 0;
  }
  // The procedure of that name in the file of that object.
  int Proc(std::string_view object, std::string_view name, int kind = 0) const {
    const int f = File(object);
    for (int p = 1; p < static_cast<int>(tables.ProcedureTable.size()); ++p) {
      const ProcedureRecord& r = tables.ProcedureTable[static_cast<std::size_t>(p)];
      if (r.File == f && EqualsNoCase(r.Name, name) && (kind == 0 || r.Kind == kind)) return p;
    }
    ADD_FAILURE() << "no procedure " << object << "." << name;
    return 0;
  }
  // The first record of that name (in file, for tables with files).
  template <class Record>
  static int Named(const std::vector<Record>& table, std::string_view name, int file = 0) {
    for (int k = 1; k < static_cast<int>(table.size()); ++k) {
      const Record& r = table[static_cast<std::size_t>(k)];
      if (!EqualsNoCase(r.Name, name)) continue;
      if constexpr (requires { r.File; }) {
        if (file != 0 && r.File != file) continue;
      }
      return k;
    }
    return 0;
  }

  // Starts the body of a procedure.
  void Begin(std::string_view object, std::string_view name, int kind = 0) {
    procedure = Proc(object, name, kind);
    BeginStatementBody(analysis, run, procedure);
  }

  // Record k joins the procedure's range of a kind; the body starts again
  // to see it.
  void Extend(LocalRangeKind kind, int k) {
    LocalRange& range = tables.ProcedureLocalRanges[static_cast<std::size_t>(procedure)][kind];
    if (range.First == 0) range.First = k;
    ++range.Count;
    BeginStatementBody(analysis, run, procedure);
  }

  // A record of the procedure as the first sub-pass declares it (RefCount
  // -1); k becomes its index.
  template <class Record>
  Record& Declare(std::vector<Record>& table, ItemCountIndex count, LocalRangeKind kind, std::string_view name, int& k) {
    k = Append(table, project, count);
    Record& r = table[static_cast<std::size_t>(k)];
    r.File = tables.ProcedureTable[static_cast<std::size_t>(procedure)].File;
    r.Procedure = procedure;
    r.Name = std::string(name);
    r.RefCount = -1;
    Extend(kind, k);
    return r;
  }

  // A local variable typed as given; a Collection also gets its
  // CollectionVariableTable record.
  int Local(std::string_view name, int type) {
    int k = 0;
    VariableRecord& r = Declare(tables.LocalVariableTable, icLocalVariables, lrVariables, name, k);
    r.DataType = r.DeclaredType = type;
    if (type == dtCollection) tables.CollectionVariableTable.push_back({std::string(name), r.File, k, 0});
    return k;
  }
  int Label(std::string_view name) {
    int k = 0;
    Declare(tables.LabelTable, icLabels, lrLabels, name, k);
    return k;
  }

  // Analyses one statement of the current procedure; true on a bail-out.
  bool Statement(std::string_view text) {
    StatementSite site;
    site.Text = text;
    site.Procedure = procedure;
    site.File = tables.ProcedureTable[static_cast<std::size_t>(procedure)].File;
    site.CcState = cc;
    site.Line = 1;
    site.LineCount = 1;
    return AnalyseStatement(analysis, run, site);
  }
  void Statements(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) Statement(text);
  }

  const ProcedureRecord& P(int p) const { return tables.ProcedureTable[static_cast<std::size_t>(p)]; }
  std::string Code(int kind, int index) const { return std::string(1, static_cast<char>(kind)) + IndexCode(index); }
  // True when list holds code at a code boundary.
  static bool HasCode(const std::string& list, const std::string& code) {
    for (std::size_t p = 0; p + 3 <= list.size(); p += 3)
      if (list.compare(p, 3, code) == 0) return true;
    return false;
  }
};

}  // namespace tlx::test
