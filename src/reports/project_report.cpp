// The project and file reports (see project_report.h).
#include "reports/project_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/app_state.h"
#include "extract/cc_condition.h"
#include "app/status.h"
#include "oledb/ole_libraries.h"
#include "reports/control_section.h"
#include "reports/cross_reference.h"
#include "reports/ref_summary.h"
#include "reports/report_composer.h"
#include "reports/report_layout.h"
#include "reports/report_table.h"
#include "reports/report_text.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "text/vb_date.h"

namespace tlx {

namespace {

// Treats every kind whose value lies between KindForm and KindModule, both included, as a code
// file, so this test depends on the order of those kind constants.
bool IsCodeKind(int kind) { return kind >= KindForm && kind <= KindModule; }

// Rounds half to the even number, as the program's integer division of
// widths does.
int RoundHalfEven(double value) {
  // Example: 7.5 has floor 7, which is odd, so it becomes 8, while 6.5 has floor 6, which is even,
  // so it stays 6; any fraction above one half always rounds up.
  const double floor = std::floor(value);
  const double rest = value - floor;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) return static_cast<int>(floor) + 1;
  return static_cast<int>(floor);
}

// One line of values in equal columns: a value starting with a digit, a
// blank or punctuation stands on the right of its field, any other on the
// left.
std::string ColumnLine(const Options& o, const std::vector<std::string>& values, bool indented) {
  // The room for the columns is the usable width, less one margin's width when the line is
  // indented, because the indented line carries a second margin of blanks.
  int start = UsableWidth(o) - (indented ? static_cast<int>(o.MarginText.size()) : 0);
  const int n = static_cast<int>(values.size());
  // With two or more values, the total is capped at 60 so that the columns stay close together on
  // a wide page; a single value keeps the full width.
  if (n > 1 && start > 60) start = 60;
  // Example: three values in 60 places give columns of 20, and each value is cut to 19 characters,
  // which leaves one blank between fields; with no values the column is 0 and the line comes out
  // empty.
  const int column = n > 0 ? RoundHalfEven(static_cast<double>(start) / n) : 0;
  const std::size_t width = static_cast<std::size_t>(std::max(0, column - 1));
  std::string line;
  for (int k = 0; k < n; ++k) {
    const std::string& value = values[static_cast<std::size_t>(k)];
    const std::string cut = value.substr(0, width);
    // Any first byte below 'A' (digits, the blank and most punctuation) right-aligns the value, so
    // numbers line up on their last digit; an empty value is left-aligned.
    const bool right = !value.empty() && static_cast<unsigned char>(value[0]) < 65;
    if (k > 0) line += ' ';
    line += right ? RightAligned(cut, width) : LeftAligned(cut, width);
  }
  // Leading blanks, including the padding of a right-aligned first field, and trailing blanks are
  // dropped, so an all-blank line reduces to the margin and CrLf.
  const std::size_t first = line.find_first_not_of(' ');
  line = first == std::string::npos ? std::string() : RightTrimmed(line.substr(first));
  return o.MarginText + (indented ? std::string(o.MarginText.size(), ' ') : std::string()) + line + CrLf;
}

// Uses the singular name only when the count is exactly 1; kind is used as an index into both name
// lists, so it must be valid for each.
std::string CountOfKind(const Vocabulary& v, std::int64_t count, int kind) {
  return std::to_string(count) + " " +
         (count == 1 ? v.FileKindNames[static_cast<std::size_t>(kind)] : v.FileKindPlurals[static_cast<std::size_t>(kind)]);
}

// Whether the analysis could read the names of a library: without its
// description (an ODF) it cannot be judged and counts as used.
bool LibraryDescribed(const App& app, const LibraryRef& library) {
  // A zero result from FindOdfFor means no description matched both this LibId and this
  // LibVersion.
  return FindOdfFor(app.ole, library.LibId, library.LibVersion) != 0;
}

std::string LibraryLine(const App& app, const LibraryRef& library, bool report_form) {
  std::string line = library.Description;
  // Falls back from the description to the ProgId, and then to the raw LineText when both are
  // empty.
  if (line.empty()) line = library.ProgId.empty() ? library.LineText : library.ProgId;
  if (app.options.DebugMode != 0 && !library.ProgId.empty()) line += " (" + library.ProgId + ")";
  if (!report_form) return line;
  // Only the report form carries a note, and a library that cannot be judged gets the "counted as
  // used" note even when its Used flag is false.
  if (!LibraryDescribed(app, library))
    line += " (names not described: counted as used)";
  else if (!library.Used)
    line += "(Unused)";
  return line;
}

// The code files whose text the analysis could not read.
std::vector<int> UnreadFiles(const Project& project) {
  std::vector<int> files;
  // Entries is 1-based, and slot 0 is skipped; the loop stops at whichever comes first,
  // CodeFileCount or the end of Entries.
  for (int i = 1; i <= project.CodeFileCount && i < static_cast<int>(project.Entries.size()); ++i) {
    const ProjectFile& f = project.Entries[static_cast<std::size_t>(i)];
    // A file with no modification date (Modified <= 0) is treated as missing; a dated file that
    // was not read as text is treated as binary; each file is listed at most once.
    if (!f.IsText || f.Spec.Modified <= 0) files.push_back(i);
  }
  return files;
}

}  // namespace

std::string MediumDateTime(double date) {
  // The date value is split into calendar fields once, and both the date part and the time part
  // are formatted from those fields.
  const std::tm fields = VbDateFields(date);
  return MediumDate(fields) + " " + MediumTime(fields);
}

bool FileDeclaresPublic(const NameTables& t, int file) {
  // The lambda is generic over the table type so that one body serves all seven tables; each index
  // row lists, for one file, positions in its table, starting at element 1.
  auto any_public = [&](const PerFileIndex& index, const auto& table) {
    // A file number outside the index gives false instead of reading past the rows.
    if (file < 1 || file >= static_cast<int>(index.Rows.size())) return false;
    const auto& rows = index.Rows[static_cast<std::size_t>(file)];
    for (std::size_t k = 1; k < rows.size(); ++k)
      if (table[static_cast<std::size_t>(rows[k])].IsPublic != 0) return true;
    return false;
  };
  // The || chain stops at the first table that has a public member, so the later tables are only
  // searched when needed.
  return any_public(t.FileConstantIndex, t.ConstantTable) || any_public(t.FileVariableIndex, t.VariableTable) ||
         any_public(t.FileTypeDefIndex, t.TypeDefTable) || any_public(t.FileEnumIndex, t.EnumTable) ||
         any_public(t.FileDeclareIndex, t.DeclareTable) || any_public(t.FileEventIndex, t.EventTable) ||
         any_public(t.FileProcedureIndex, t.ProcedureTable);
}

// --- The file summary ----------------------------------------------------

std::string ProjectReport(App& app, Host&, const Project& project, const NameTables& t, SummaryForm form,
                          std::time_t now) {
  const Options& o = app.options;
  const Vocabulary& v = app.vocabulary;
  // The report form uses margins and column layout and adds sections 9 to 12; the other form
  // writes tab- or blank-separated lines and stops after the resource files.
  const bool report = form == SummaryForm::Report;
  const std::string margin = report ? o.MarginText : std::string();
  std::string text;
  auto values_line = [&](const std::vector<std::string>& values, bool indented) {
    if (report) {
      text += ColumnLine(o, values, indented);
      return;
    }
    std::string line;
    // Outside the report form, values are joined by five blanks, with no width limit.
    for (const std::string& value : values) line += (line.empty() ? "" : "     ") + value;
    text += line + CrLf;
  };

  // 1 and 2: the project and its size.
  text += margin + "\xA7 " + project.Spec.FileName + " is a VB" + std::to_string(project.Version) + " " +
          project.ProjectType + " project." + CrLf + CrLf;
  // The file count is EntryCount, every entry in the project, while the smallest/largest search
  // below covers only code files.
  values_line({std::to_string(project.EntryCount) + " Files",
               FormatThousands(project.ItemCounts[icTotalLines]) + " Lines",
               FormatThousands(project.ItemCounts[icTotalBytes]) + " Bytes"},
              false);
  text += CrLf;

  // 3: the files by kind.
  const std::pair<std::int32_t, int> kinds[] = {
      {project.FormCount, KindForm},          {project.UserControlCount, KindUserControl},
      {project.PropPageCount, KindPropertyPage}, {project.UserDocCount, KindUserDocument},
      {project.ClassCount, KindClass},        {project.ModuleCount, KindModule},
      {project.CustomControlCount, KindCustomControl}};
  std::vector<std::string> counts;
  for (const auto& [count, kind] : kinds)
    if (count > 0) counts.push_back(CountOfKind(v, count, kind));
  // Only kinds with a non-zero count appear, always in the fixed order of the kinds array; if
  // every count is zero an empty line is written.
  values_line(counts, false);
  text += CrLf;

  // 4: the smallest, largest, oldest and newest code files, in one pass.
  const int n = std::min<int>(project.CodeFileCount, static_cast<int>(project.Entries.size()) - 1);
  int smallest = 0, largest = 0, oldest = 0, newest = 0, explicit_files = 0;
  // The sentinels limit the search: a file of 1,000,000 bytes or more is never picked as smallest,
  // and an oldest candidate must be dated before one past the current date value; an index left at
  // 0 prints "None found".
  double small_size = 1000000, large_size = 0, old_date = VbDate(now) + 1, new_date = 0;
  for (int i = 1; i <= n; ++i) {
    const ProjectFile& f = project.Entries[static_cast<std::size_t>(i)];
    // Strict comparisons mean that, on a tie, the earlier file in the list is kept.
    if (f.Spec.Size > large_size) large_size = f.Spec.Size, largest = i;
    if (f.Spec.Size < small_size) small_size = f.Spec.Size, smallest = i;
    if (f.Spec.Modified > new_date) new_date = f.Spec.Modified, newest = i;
    // Undated (missing) files are excluded from oldest here, and from newest because new_date
    // starts at 0.
    if (f.Spec.Modified < old_date && f.Spec.Modified > 0) old_date = f.Spec.Modified, oldest = i;
    if (f.OptionExplicit != 0) ++explicit_files;
  }
  // Example: with a longest name of 5 characters the name field is max(5, 8) + 8 = 16 wide;
  // ColumnLine may still cut it to its column width.
  const std::size_t name_width = static_cast<std::size_t>(std::max(project.MaxNameLength, 8)) + 8;
  auto file_line = [&](const char* label, int file, bool by_size) {
    std::string name = "None found", fact;
    if (file != 0) {
      const ProjectFile& f = project.Entries[static_cast<std::size_t>(file)];
      name = f.Spec.FileName;
      fact = by_size ? FormatThousands(f.Spec.Size) + " Bytes" : MediumDateTime(f.Spec.Modified);
    }
    if (report) {
      values_line({label, LeftAligned(name, name_width), fact}, false);
      return;
    }
    std::string tabbed = label;
    // In the tabbed form the first blank of the label becomes a tab ("Smallest File:" becomes
    // "Smallest\tFile:"), or a tab is appended when the label has no blank.
    const std::size_t blank = tabbed.find(' ');
    if (blank == std::string::npos)
      tabbed += '\t';
    else
      tabbed[blank] = '\t';
    text += tabbed + '\t' + name + '\t' + fact + CrLf;
  };
  file_line("Smallest File:", smallest, true);
  file_line("Largest  File:", largest, true);
  file_line("Oldest   File:", oldest, false);
  file_line("Newest   File:", newest, false);
  text += CrLf;

  // 5: how VB3 stores the code, and which files the analysis could not read.
  if (project.Version <= 3) {
    if (project.BinaryFileCount > 0)
      text += margin + FormatThousands(project.BinaryFileCount) + "  code file(s) stored as Binary" + CrLf;
    else
      text += margin + "All files stored as Ascii" + CrLf;
    text += CrLf;
  }
  const std::vector<int> unread = UnreadFiles(project);
  if (!unread.empty()) {
    text += margin + "Not read as text (binary or missing), so not analysed:" + CrLf;
    for (int file : unread) {
      const ProjectFile& f = project.Entries[static_cast<std::size_t>(file)];
      // Uses the same test as UnreadFiles: no date means missing, otherwise the file was read as
      // binary.
      const std::string why = f.Spec.Modified <= 0 ? "missing" : "binary";
      if (report)
        values_line({f.Spec.FileName + " (" + why + ")"}, true);
      else
        text += '\t' + f.Spec.FileName + " (" + why + ")" + CrLf;
    }
    if (report) {
      text += margin + "Their declarations are not listed, and what their code uses is not counted:" + CrLf;
      text += margin + "an item used only by them is reported as unreferenced." + CrLf;
    }
    text += CrLf;
  }

  // 6 and 7: the object and reference libraries.
  auto libraries = [&](const char* word, const std::vector<LibraryRef>& list, int count) {
    // A library kind with no declared entries writes nothing at all, not even its heading.
    if (count <= 0) return;
    int used = 0;
    // Used is counted over the 1-based list, bounded by both the declared count and the list size,
    // while the heading shows the declared count as the total.
    for (int k = 1; k <= count && k < static_cast<int>(list.size()); ++k)
      if (list[static_cast<std::size_t>(k)].Used) ++used;
    if (report)
      text += margin + word + " (" + std::to_string(used) + "/" + std::to_string(count) + " In Use)" + CrLf;
    else
      text += std::string(word) + CrLf;
    for (int k = 1; k <= count && k < static_cast<int>(list.size()); ++k) {
      const std::string line = LibraryLine(app, list[static_cast<std::size_t>(k)], report);
      if (report)
        values_line({line}, true);
      else
        text += '\t' + line + CrLf;
    }
    text += CrLf;
  };
  libraries("Objects", project.ObjectLibraries, project.ObjectCount);
  libraries("References", project.ReferenceLibraries, project.ReferenceCount);

  // 8: the resource files.
  constexpr int kResFileSlot = 26 - kFirstSettingKey;  // the ResFile key of both setting sets
  const std::string res_files[2] = {project.Settings[1][kResFileSlot], project.Settings[2][kResFileSlot]};
  // The section is written only when the two names together are longer than four characters; an
  // empty name in a written section is skipped.
  if (res_files[0].size() + res_files[1].size() > 4) {
    text += margin + "Resource Files" + CrLf;
    for (const std::string& name : res_files) {
      if (name.empty()) continue;
      if (report)
        values_line({Unquote(name)}, true);
      else
        text += '\t' + Unquote(name) + CrLf;
    }
    text += CrLf;
  }
  // Sections 9 to 12 exist only in the report form.
  if (!report) return text;

  // 9: Option Explicit.
  if (explicit_files > 0)
    text += margin + "Option Explicit is set in" + Counted(explicit_files) + " of" + Counted(project.CodeFileCount) +
            " code files." + CrLf;
  else
    text += margin + "Option Explicit is not used" + CrLf;
  text += CrLf;

  // 10: the DLLs, and those none of whose Declares is called.
  const int dll_count = std::min<int>(static_cast<int>(project.ItemCounts[icDlls]),
                                      static_cast<int>(t.DllTable.Records.size()) - 1);
  if (dll_count > 0) {
    // Holds one called flag per DLL, 1-based; a DLL is marked when any declare that names it has a
    // non-zero RefCount.
    std::vector<char> called(static_cast<std::size_t>(dll_count) + 1, 0);
    for (std::size_t k = 1; k < t.DeclareTable.size(); ++k) {
      const DeclareRecord& d = t.DeclareTable[k];
      // Declares whose DLL index is out of range are ignored instead of marking anything.
      if (d.RefCount != 0 && d.Dll >= 1 && d.Dll <= dll_count) called[static_cast<std::size_t>(d.Dll)] = 1;
    }
    text += margin + "External (DLL) procedures are declared in:" + CrLf;
    for (int k = 1; k <= dll_count; ++k)
      text += margin + margin + t.DllTable.Records[static_cast<std::size_t>(k)].Name +
              (called[static_cast<std::size_t>(k)] ? "" : " (Note: none of the declared procedures are called)") + CrLf;
  } else {
    text += margin + "No external (DLL) procedures are declared." + CrLf;
  }
  text += CrLf;

  // 11: conditional compilation (VB4 and later).
  if (project.Version >= 4) {
    const int count = std::min<int>(static_cast<int>(project.ItemCounts[icCompileConstants]),
                                    static_cast<int>(project.CompileConstantTable.Records.size()) - 1);
    std::int64_t uses = 0;
    // Uses are summed in 64 bits across all the constants.
    for (int k = 1; k <= count; ++k) uses += project.CompileConstantTable.Records[static_cast<std::size_t>(k)].UseCount;
    // The constants are listed when there are at least three of them or at least three uses in
    // total; example: 2 constants used 5 times are listed, while 2 constants used once print "not
    // used".
    if (count < 3 && uses < 3) {
      text += margin + "Conditional compilation is not used." + CrLf;
    } else {
      text += margin + "Conditional compilation Constants:" + CrLf;
      for (int k = 1; k <= count; ++k)
        text += margin + margin + CcShownText(project.CompileConstantTable.Records[static_cast<std::size_t>(k)].Name) + CrLf;
    }
    text += CrLf;
  }

  // 12: the classes whose public members are entry points because an object
  // of theirs is handed to a component outside the project.
  std::vector<int> handed_by(static_cast<std::size_t>(project.CodeFileCount) + 1, 0);
  for (std::size_t p = 1; p < t.ProcedureTable.size(); ++p) {
    const ProcedureRecord& r = t.ProcedureTable[p];
    if (r.ReachReason == reachHandedOver && r.File >= 1 && r.File <= project.CodeFileCount &&
        handed_by[static_cast<std::size_t>(r.File)] == 0)
      handed_by[static_cast<std::size_t>(r.File)] = r.ReachFrom;
  }
  bool handed_title = false;
  for (int file = 1; file <= project.CodeFileCount; ++file) {
    const int from = handed_by[static_cast<std::size_t>(file)];
    if (from == 0) continue;
    // The title is written just before the first file that qualifies, so no heading appears when
    // there are none.
    if (!handed_title) {
      text += margin + "Public members kept because an object is handed to a component outside the project:" + CrLf;
      handed_title = true;
    }
    std::string by;
    // The caller is named only when ReachFrom is a valid procedure index; otherwise the file is
    // listed alone.
    if (from >= 1 && from < static_cast<int>(t.ProcedureTable.size())) {
      const ProcedureRecord& caller = t.ProcedureTable[static_cast<std::size_t>(from)];
      by = " (handed over by " + caller.Name + " in " +
           project.Entries[static_cast<std::size_t>(caller.File)].Spec.FileName + ")";
    }
    text += margin + margin + project.Entries[static_cast<std::size_t>(file)].Spec.FileName + by + CrLf;
  }
  if (handed_title) text += CrLf;
  // Every path through the report form ends with one extra blank line.
  return text + CrLf;
}


// --- The file details table ----------------------------------------------

namespace {

enum DetailColumn { colName, colDate, colType, colFmt, colOE, colBytes, colLines, colProcs, colCtrls, colPublic, colInUse };
constexpr int kDetailColumns = 11;
using DetailRow = TableRow;

bool IsNumberColumn(int c) { return c >= colBytes && c <= colCtrls; }

// The file-name cell: base name, path below the project directory or full
// path, without the extension, in a field as wide as the longest, then the
// extension, so that the dots line up.
std::string FileNameCell(const Options& o, const Project& project, const FileSpec& spec) {
  const std::string ext = spec.Ext.empty() ? std::string() : "." + spec.Ext;
  auto without_ext = [&](const std::string& path) {
    return path.size() >= ext.size() && !ext.empty() ? path.substr(0, path.size() - ext.size()) : path;
  };
  const std::string dir = project.Spec.Dir == "/" ? project.Spec.Dir : project.Spec.Dir + "/";
  if (o.ReportShowPaths == 1 && StartsWithNoCase(spec.Path, dir)) {
    const std::size_t width = static_cast<std::size_t>(std::max<int>(0, project.MaxPathLength - static_cast<int>(dir.size())));
    return LeftAligned(without_ext(spec.Path.substr(dir.size())), width) + ext;
  }
  if (o.ReportShowPaths == 1 || o.ReportShowPaths == 2)
    return LeftAligned(without_ext(spec.Path), static_cast<std::size_t>(project.MaxPathLength)) + ext;
  return LeftAligned(spec.BaseName, static_cast<std::size_t>(project.MaxNameLength)) + ext;
}

std::string CountCell(std::int64_t count, char format) {
  if (format == '?') return "?";
  if (count == 0) return "-";
  return format == '#' ? std::to_string(count) : FormatThousands(count);
}

}  // namespace

std::string PrjFileDetails(App& app, Host& host, const Project& project, const NameTables& t, ReportOutput& out) {
  const Options& o = app.options;
  const Vocabulary& v = app.vocabulary;
  // Shows the step in the status display before the table is built.
  SetAction(app, host, "Writing File Detail Report");
  const bool vb3 = project.Version <= 3;

  // The Fmt heading is blank for VB4 and later, matching the Fmt cells, which are only filled for
  // VB3.
  const DetailRow heading = {"File Name", "Date      Time", "Type", vb3 ? "Fmt" : "", "OE*", "Bytes",
                             "Lines",     "Procs",          "Ctrls", "Public",         "In Use"};
  const int files = std::min<int>(project.EntryCount, static_cast<int>(project.Entries.size()) - 1);
  std::vector<DetailRow> rows;
  rows.reserve(static_cast<std::size_t>(std::max(files, 0)));
  int text_files = 0, explicit_files = 0;
  bool any_public = false;
  for (int i = 1; i <= files; ++i) {
    const ProjectFile& f = project.Entries[static_cast<std::size_t>(i)];
    // A row counts as code only when it lies within the first CodeFileCount entries and its kind
    // is a code kind; the totals below count code rows only.
    const bool code = i <= project.CodeFileCount && IsCodeKind(f.Kind);
    DetailRow row(kDetailColumns);
    row[colName] = FileNameCell(o, project, f.Spec);
    // Eighteen question marks stand in for the date of a missing file, keeping the column width.
    row[colDate] = f.Spec.Modified > 0 ? MediumDateTime(f.Spec.Modified) : std::string(18, '?');
    row[colType] = (f.IsStartup ? "Main " : "") +
                   (f.Kind >= 0 && f.Kind < static_cast<int>(v.FileKindNames.size()) ? v.FileKindNames[static_cast<std::size_t>(f.Kind)] : std::string());
    // The format character drives CountCell: ',' gives thousands separators, '#' plain digits, and
    // '?' a bare "?".
    char format = ',';
    if (vb3) {
      row[colFmt] = f.WasText ? "Asc" : "Bin";
      // For a VB3 binary file, custom-control counts print as plain digits, and a file with 0
      // lines prints "?" in the Lines, Procs and Ctrls cells instead of "-".
      if (!f.WasText) format = f.Kind == KindCustomControl ? '#' : (f.Spec.Lines == 0 ? '?' : ',');
    }
    if (code && f.WasText) ++text_files;
    row[colOE] = f.OptionExplicit != 0 ? "Yes" : "No";
    if (code && f.OptionExplicit != 0) ++explicit_files;
    row[colBytes] = FormatThousands(f.Spec.Size);
    row[colLines] = CountCell(f.Spec.Lines, format);
    row[colProcs] = CountCell(f.ItemsPerFile[ipfProcedures], format);
    row[colCtrls] = CountCell(f.ItemsPerFile[ipfControlBlocks], format);
    // Public declarations are only looked for in code files.
    const bool is_public = code && FileDeclaresPublic(t, i);
    any_public = any_public || is_public;
    row[colPublic] = is_public ? "Yes" : "";
    row[colInUse] = f.RefCount != 0 ? "Yes" : "No";
    rows.push_back(std::move(row));
  }
  DetailRow totals(kDetailColumns);
  totals[colName] = FileNameCell(o, project, project.Spec);
  totals[colDate] = project.Spec.Modified > 0 ? MediumDateTime(project.Spec.Modified) : std::string(18, '?');
  // Example: when all code files were text the total reads "Asc", when some were it reads "Mix",
  // and when none were it reads "Bin"; a project with no code files reads "Asc".
  if (vb3) totals[colFmt] = text_files == project.CodeFileCount ? "Asc" : (text_files > 0 ? "Mix" : "Bin");
  // "Yes" needs at least one code file, and Option Explicit in every code file.
  totals[colOE] = explicit_files == project.CodeFileCount && project.CodeFileCount > 0 ? "Yes" : "No";
  totals[colBytes] = FormatThousands(project.ItemCounts[icTotalBytes]);
  totals[colLines] = FormatThousands(project.ItemCounts[icTotalLines]);
  totals[colProcs] = FormatThousands(project.ItemCounts[icProcedures]);
  totals[colCtrls] = FormatThousands(project.ItemCounts[icControlBlocks]);
  // The In Use cell stays blank in the totals row.
  totals[colPublic] = any_public ? "Yes" : "No";

  std::string text = UnderlineTitle(o, "\xA7 " + project.Spec.FileName + " FILE DETAILS") + CrLf;
  TableLayout layout;
  layout.Headings = {heading};
  // Bytes, Lines, Procs and Ctrls are reported to WriteTable as the number columns.
  layout.IsNumber = [](int c) { return IsNumberColumn(c); };
  layout.Spread = kDetailColumns;
  layout.ContinuedTitle = " FILE DETAILS (cont)";
  WriteTable(o, layout, rows, totals, text, out);
  text += CrLf + o.MarginText + "*OE = Option Explicit" + CrLf;

  // The target executables.
  auto executable = [&](const std::string& path) {
    struct stat st;
    // An empty path, a failed stat or a path that is not a regular file is reported as not found.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      text += CrLf + o.MarginText + path + " not found";
      return;
    }
    // A zero-byte file leaves the size blank; the time is converted from st_mtime to a VB date
    // before formatting.
    const std::string size = st.st_size == 0 ? std::string() : FormatThousands(st.st_size);
    text += CrLf + o.MarginText + path + ": " + size + " bytes " + MediumDateTime(VbDate(st.st_mtime));
  };
  // The first target is only checked up to VB4; the second is checked when set and different from
  // the first, ignoring case.
  if (project.Version <= 4 && !project.ExePath[1].empty()) executable(project.ExePath[1]);
  if (!project.ExePath[2].empty() && !EqualsNoCase(project.ExePath[2], project.ExePath[1]))
    executable(project.ExePath[2]);
  return text + CrLf;
}

// --- One file's part -----------------------------------------------------

namespace {

// The Def statements of a file, as the facts say them.
std::string DefTypesText(const Vocabulary& v, const ProjectFile& f) {
  // A file with no Def lines defaults to Variant.
  if (f.DefLines.empty()) return "None Set (Defaults to Variant)";
  // Slot 26 of a 27-entry map can name one type for all letters; the value 8, an out-of-range
  // value or a map of another size falls through to the per-range list.
  const int all = f.DefTypeMap.size() == 27 ? static_cast<unsigned char>(f.DefTypeMap[26]) : 8;
  if (all != 8 && all >= 1 && all < static_cast<int>(v.DefTypeNames.size()))
    return v.DefTypeNames[static_cast<std::size_t>(all)] + " A-Z";
  std::array<std::string, 12> ranges;
  // Up to 12 range texts are filled, and the empty ones are skipped, so the result ends with a
  // blank.
  DefTypeRanges(f.DefTypeMap, ranges, true);
  std::string text;
  for (const std::string& range : ranges)
    if (!range.empty()) text += range + " ";
  return text;
}

std::string FileFacts(const App& app, const ProjectFile& f) {
  const Options& o = app.options;
  const Vocabulary& v = app.vocabulary;
  const std::string& m = o.MarginText;
  std::string text;
  const std::string kind =
      f.Kind >= 0 && f.Kind < static_cast<int>(v.FileKindNames.size()) ? v.FileKindNames[static_cast<std::size_t>(f.Kind)] : "";
  text += m + "File Type:        " + kind + CrLf;
  text += m + "Class Name:       " + f.ObjectName + CrLf;
  std::string content;
  // Only forms report controls: control blocks first, then the number of control names.
  if (f.Kind == KindForm)
    content = FormatThousands(f.ItemsPerFile[ipfControlBlocks]) + " Controls (" +
              FormatThousands(f.ItemsPerFile[ipfControls]) + " names) and ";
  content += FormatThousands(f.ItemsPerFile[ipfProcedures]) + " Procedures in " + FormatThousands(f.Spec.Lines) +
             " Lines (" + FormatThousands(f.Spec.Size) + " Bytes)";
  text += m + "File Content:     " + content + CrLf;
  text += m + "Def Data Types:   " + DefTypesText(v, f) + CrLf;
  std::string options;
  auto option = [&](bool set, const char* name) {
    if (set) options += (options.empty() ? "" : ", ") + std::string(name);
  };
  // Base is reported only when it is exactly 1; the options are joined by commas in this fixed
  // order.
  option(f.OptionBase == 1, "Base 1");
  option(f.OptionCompareText != 0, "Compare Text");
  option(f.OptionExplicit != 0, "Explicit");
  text += m + "Option Settings:  " + (options.empty() ? "None" : options) + CrLf;

  const ModuleAttributeValues& a = f.ModuleAttributes;
  // Module attributes appear only when they are set (non-empty text or a non-zero number).
  if (!a.VB_Description.empty()) text += m + "Description:      " + a.VB_Description + CrLf;
  if (!a.VB_Base.empty()) text += m + "Base:             " + a.VB_Base + CrLf;
  if (a.VB_HelpID != 0) text += m + "HelpID:           " + std::to_string(a.VB_HelpID) + CrLf;
  std::string flags;
  const std::pair<std::int32_t, const char*> named[] = {
      {a.VB_Creatable, "Creatable"},           {a.VB_Customizable, "Customizable"}, {a.VB_Exposed, "Exposed"},
      {a.VB_GlobalNameSpace, "GlobalNameSpace"}, {a.MultiUser, "MultiUser"},      {a.VB_PredeclaredId, "PredeclaredId"},
      {a.VB_TemplateDerived, "TemplateDerived"}};
  // The flags are listed in the array's order, and "Other Attributes" is written only when at
  // least one is set.
  for (const auto& [set, name] : named)
    if (set != 0) flags += (flags.empty() ? "" : ", ") + std::string(name);
  if (!flags.empty()) text += m + "Other Attributes: " + flags + CrLf;
  return text + CrLf;
}

}  // namespace

void FileReport(App& app, Host& host, const Project& project, const NameTables& t, int file, ReportOutput& out) {
  const Options& o = app.options;
  const ProjectFile& f = project.Entries[static_cast<std::size_t>(file)];
  // ModuleSection is a bit set: 1 facts, 2 summary, 16 controls (forms only), 4 details, 8 cross
  // references; the parts are always printed in this order, whatever the bits.
  if (o.ModuleSection & 1) {
    out.Write(FullWidthTitle(o, "\xA7 FILE ANALYSIS: " + f.Spec.FileName));
    out.Print(FileFacts(app, f));
  }
  if (o.ModuleSection & 2) {
    SummaryGrid grid;
    FillSummaryArray(project, t, grid, file, 0);
    out.PrintSection(SummarySection(app, host, project, grid, file, 0, true, out));
  }
  if ((o.ModuleSection & 16) && f.Kind == KindForm) {
    out.PrintSection(ControlSection(app, host, project, t, file, out));
  }
  if (o.ModuleSection & 4) {
    std::string text = DetailSection(app, host, project, t, file, 0, out);
    // The abort flag is checked after each long section is built and before it is printed, so a
    // cancelled section is dropped and the sections after it are skipped.
    if (app.AbortFlag) return;
    out.PrintSection(std::move(text));
  }
  if (o.ModuleSection & 8) {
    std::string text = XRefProcSection(app, host, project, t, file, 0, out);
    if (app.AbortFlag) return;
    out.PrintSection(std::move(text));
    // The same string is reused for the item cross reference once the procedure part has been
    // moved out.
    text = XRefItemSection(app, host, project, t, file, 0, out);
    if (app.AbortFlag) return;
    out.PrintSection(std::move(text));
  }
}

}  // namespace tlx
