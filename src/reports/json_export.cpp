// The JSON export (see json_export.h).
#include "reports/json_export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "reports/item_names.h"
#include "reports/ref_summary.h"
#include "platform/ini_profile.h"
#include "platform/staged_file.h"
#include "text/code_page.h"

namespace tlx {

namespace {

using Json = nlohmann::ordered_json;

bool IsUtf8(std::string_view s) {
  char32_t c;
  for (std::size_t length; !s.empty(); s.remove_prefix(length))
    if ((length = Utf8Sequence(s, &c)) == 0) return false;
  return true;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

Json TextOrNull(const std::string& bytes) { return bytes.empty() ? Json(nullptr) : Json(JsonText(bytes)); }
Json LineOrNull(std::int32_t line) { return line > 0 ? Json(line) : Json(nullptr); }

std::string ScopeWord(std::int32_t is_public) { return is_public != 0 ? "public" : "private"; }

// The line numbers of byte offsets in the code files, read once per file.
class LineFinder {
 public:
  explicit LineFinder(const Project& project) : project_(project), starts_(project.Entries.size()) {}

  // The line on which the text at offset (0-based) stands; 0 when unknown.
  std::int32_t LineAt(int file, std::int64_t offset) {
    if (file < 1 || file > project_.CodeFileCount || offset < 0) return 0;
    std::vector<std::int64_t>& starts = starts_[static_cast<std::size_t>(file)];
    if (starts.empty()) Load(file, starts);
    if (starts.size() < 2) return 0;
    const auto after = std::upper_bound(starts.begin() + 1, starts.end(), offset);
    return static_cast<std::int32_t>(after - starts.begin() - 1);
  }

 private:
  // starts[k] is the offset of line k (1-based); starts[0] is a marker.
  void Load(int file, std::vector<std::int64_t>& starts) {
    starts.push_back(-1);
    std::string bytes;
    if (!ReadFileBytes(project_.Entries[static_cast<std::size_t>(file)].Spec.Path, bytes)) return;
    starts.push_back(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\x1A') break;
      const bool cr = bytes[i] == '\r';
      if (cr && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      if (cr || bytes[i] == '\n') starts.push_back(static_cast<std::int64_t>(i) + 1);
    }
  }

  const Project& project_;
  std::vector<std::vector<std::int64_t>> starts_;
};

// The file name of a library as its project line names it.
std::string LibraryFileName(const LibraryRef& ref) {
  const std::string& line = ref.LineText;
  std::string path;
  if (const std::size_t semicolon = line.rfind(';'); semicolon != std::string::npos) {
    path = line.substr(semicolon + 1);
  } else {
    // "*\G{...}#version#lcid#path#description"
    std::size_t at = line.find('}');
    for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find('#', at + 1);
    if (at != std::string::npos) path = line.substr(at + 1, line.find('#', at + 1) - at - 1);
  }
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) path = path.substr(slash + 1);
  const std::size_t first = path.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : path.substr(first, path.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string JsonText(const std::string& bytes) {
  if (IsUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char ch : bytes) {
    AppendUtf8(out, FromCp1252(static_cast<unsigned char>(ch)));
  }
  return out;
}

namespace {

// The walk over the analysis that gives the document, part by part in its
// order: out.Head gets the fields before the arrays, then out.Array opens
// each array by name and out.Element gets its elements one by one.
template <class Out>
void WalkAnalysis(const App& app, const Project& project, const NameTables& t, Out& out) {
  const Options& o = app.options;
  const Vocabulary& v = app.vocabulary;
  Json head;
  head["schema"] = kJsonExportSchema;
  head["program"] = std::string(ProgramName) + ProgramVersion;
  head["project"] = {{"name", JsonText(project.Spec.FileName)},
                     {"path", JsonText(project.Spec.Path)},
                     {"format", project.Version},
                     {"type", JsonText(project.ProjectType)},
                     {"mode", o.ServerMode ? "server" : "standard"}};
  out.Head(std::move(head));

  auto file_name = [&](int file) -> Json {
    if (file < 1 || file >= static_cast<int>(project.Entries.size())) return nullptr;
    return JsonText(project.Entries[static_cast<std::size_t>(file)].Spec.FileName);
  };
  out.Array("files");
  for (int f = 1; f <= project.CodeFileCount; ++f) {
    const ProjectFile& e = project.Entries[static_cast<std::size_t>(f)];
    std::string kind = e.Kind >= 1 && e.Kind <= 11 ? v.FileKindNames[static_cast<std::size_t>(e.Kind)] : "";
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    out.Element({{"name", JsonText(e.Spec.FileName)},
                 {"path", JsonText(e.Spec.Path)},
                 {"kind", kind},
                 {"object", TextOrNull(e.ObjectName)},
                 {"lines", e.Spec.Lines}});
  }

  LineFinder lines(project);
  out.Array("items");
  auto type_name = [&](int code) -> Json {
    const std::string name = DataTypeName(project, t, code);
    return name.empty() ? Json(nullptr) : Json(JsonText(name));
  };
  auto item = [&](const char* kind, int file, const std::string& scope, int procedure, const std::string& name,
                  std::int32_t line, Json data_type, Json ref_count, bool referenced) -> Json {
    return {{"file", file_name(file)},
            {"kind", kind},
            {"scope", scope},
            {"procedure", procedure > 0 ? Json(JsonText(t.ProcedureTable[static_cast<std::size_t>(procedure)].Name))
                                        : Json(nullptr)},
            {"name", JsonText(name)},
            {"line", LineOrNull(line)},
            {"dataType", std::move(data_type)},
            {"refCount", std::move(ref_count)},
            {"referenced", referenced}};
  };

  for (std::size_t k = 1; k < t.ControlTable.size(); ++k) {
    const ControlRecord& r = t.ControlTable[k];
    std::string type;
    if (r.ControlType >= 1 && r.ControlType < static_cast<int>(t.ControlTypeTable.Records.size()))
      type = t.ControlTypeTable.Records[static_cast<std::size_t>(r.ControlType)].Name;
    Json j = item("control", r.File, "public", 0, r.Name, 0, TextOrNull(type), r.RefCount, r.RefCount != 0);
    j["eventProcedures"] = r.EventProcCount;
    out.Element(std::move(j));
  }
  for (std::size_t k = 1; k < t.ConstantTable.size(); ++k) {
    const ConstantRecord& r = t.ConstantTable[k];
    out.Element(item("constant", r.File, ScopeWord(r.IsPublic), 0, r.Name, r.Line, type_name(r.DataType), r.RefCount,
                     r.RefCount != 0));
  }
  for (std::size_t k = 1; k < t.VariableTable.size(); ++k) {
    const VariableRecord& r = t.VariableTable[k];
    out.Element(item("variable", r.File, ScopeWord(r.IsPublic), 0, r.Name, r.Line, type_name(r.DataType), r.RefCount,
                     r.RefCount != 0));
  }
  for (std::size_t k = 1; k < t.TypeDefTable.size(); ++k) {
    const TypeDefRecord& r = t.TypeDefTable[k];
    out.Element(item("type", r.File, ScopeWord(r.IsPublic), 0, r.Name, r.Line, nullptr, r.RefCount, r.RefCount != 0));
  }
  for (std::size_t k = 1; k < t.EnumTable.size(); ++k) {
    const TypeDefRecord& r = t.EnumTable[k];
    out.Element(item("enum", r.File, ScopeWord(r.IsPublic), 0, r.Name, r.Line, nullptr, r.RefCount, r.RefCount != 0));
  }
  for (std::size_t k = 1; k < t.EnumMemberTable.size(); ++k) {
    const EnumMemberRecord& r = t.EnumMemberTable[k];
    const TypeDefRecord* owner =
        r.Owner >= 1 && r.Owner < static_cast<int>(t.EnumTable.size()) ? &t.EnumTable[static_cast<std::size_t>(r.Owner)]
                                                                         : nullptr;
    out.Element(item("enum-member", owner ? owner->File : 0, ScopeWord(owner ? owner->IsPublic : 0), 0, r.Name, 0,
                     nullptr, r.RefCount, r.RefCount != 0));
  }
  for (std::size_t k = 1; k < t.DeclareTable.size(); ++k) {
    const DeclareRecord& r = t.DeclareTable[k];
    out.Element(item("declare", r.File, ScopeWord(r.IsPublic), 0, r.Name, r.Line,
                     r.DataType != 0 ? type_name(r.DataType) : nullptr, r.RefCount, r.RefCount != 0));
  }
  for (std::size_t k = 1; k < t.EventTable.size(); ++k) {
    const EventRecord& r = t.EventTable[k];
    out.Element(item("event", r.File, ScopeWord(r.IsPublic), 0, r.Name, r.Line, nullptr, r.RefCount, r.RefCount != 0));
  }
  for (int p = 1; p < static_cast<int>(t.ProcedureTable.size()); ++p) {
    const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
    const bool reached =
        p < static_cast<int>(t.ProcedureEntryFlags.size()) && t.ProcedureEntryFlags[static_cast<std::size_t>(p)] != 0;
    // The header's first line: the body starts on the line after its last.
    const std::int32_t body_line = lines.LineAt(r.File, r.BodyOffset);
    const std::int32_t line = body_line > r.HeaderLines ? body_line - std::max(1, r.HeaderLines) : 0;
    Json j = item("procedure", r.File, ScopeWord(r.IsPublic), 0, r.Name, line,
                  r.ReturnType != 0 ? type_name(r.ReturnType) : nullptr, nullptr,
                  r.Kind == procEvent || ProcedureIsLive(t, p));
    j["procedureKind"] = r.Kind >= 1 && r.Kind <= 8 ? v.ProcKindNames[static_cast<std::size_t>(r.Kind)] : "";
    j["reachable"] = reached;
    out.Element(std::move(j));
  }
  // Procedure-level items, procedure by procedure.
  for (int p = 1; p < static_cast<int>(t.ProcedureTable.size()) && p < static_cast<int>(t.ProcedureLocalRanges.size());
       ++p) {
    const ProcedureRecord& proc = t.ProcedureTable[static_cast<std::size_t>(p)];
    const ProcedureLocalRange& ranges = t.ProcedureLocalRanges[static_cast<std::size_t>(p)];
    auto each = [&](const auto& table, LocalRangeKind kind, auto visit) {
      const LocalRange& range = ranges[kind];
      for (int k = range.First; k >= 1 && k < range.First + range.Count && k < static_cast<int>(table.size()); ++k)
        visit(table[static_cast<std::size_t>(k)]);
    };
    each(t.LocalConstantTable, lrConstants, [&](const ConstantRecord& r) {
      out.Element(item("local-constant", proc.File, "local", p, r.Name, r.Line, type_name(r.DataType), r.RefCount,
                       r.RefCount != 0));
    });
    each(t.LocalVariableTable, lrVariables, [&](const VariableRecord& r) {
      out.Element(item("local-variable", proc.File, "local", p, r.Name, r.Line, type_name(r.DataType), r.RefCount,
                       r.RefCount != 0));
    });
    each(t.ArgumentTable, lrArguments, [&](const ArgumentRecord& r) {
      out.Element(item("argument", proc.File, "local", p, r.Name, 0, type_name(r.DataType), r.RefCount,
                       r.RefCount != 0 || proc.Kind == procEvent));
    });
    each(t.LabelTable, lrLabels, [&](const LabelRecord& r) {
      out.Element(item("label", proc.File, "local", p, r.Name, r.Line, nullptr, r.RefCount, r.RefCount != 0));
    });
    each(t.UnresolvedTable, lrUnresolved, [&](const UnresolvedRecord& r) {
      out.Element(item("unresolved", proc.File, "local", p, r.Name, 0, nullptr, r.Occurrences, true));
    });
    each(t.StringLiteralTable, lrStringLiterals, [&](const LiteralRecord& r) {
      out.Element(item("string-literal", proc.File, "local", p, r.Text, 0, nullptr, r.Occurrences, true));
    });
    each(t.NumericLiteralTable, lrNumericLiterals, [&](const LiteralRecord& r) {
      out.Element(item("numeric-literal", proc.File, "local", p, r.Text, 0, nullptr, r.Occurrences, true));
    });
  }

  out.Array("libraries");
  // The ODF that describes a library, as the analysis matched it.
  auto OdfPathOf = [&](const LibraryRef& ref) -> std::string {
    const int entry = project.Version > 3 ? FindOdfFor(app.ole, ref.LibId, ref.LibVersion) : 0;
    return entry == 0 ? std::string() : app.ole.Catalogue[static_cast<std::size_t>(entry)].Path;
  };
  auto library = [&](const char* kind, const LibraryRef& ref) {
    const std::string file = LibraryFileName(ref);
    out.Element({{"kind", kind},
                 {"name", JsonText(!ref.ProgId.empty() ? ref.ProgId : file)},
                 {"file", TextOrNull(file)},
                 {"progId", TextOrNull(ref.ProgId)},
                 {"libId", TextOrNull(ref.LibId)},
                 {"description", TextOrNull(ref.Description)},
                 {"line", LineOrNull(ref.ProjectLine)},
                 {"odf", TextOrNull(OdfPathOf(ref))},
                 {"used", ref.Used}});
  };
  for (int k = 1; k <= project.ObjectCount; ++k) library("object", project.ObjectLibraries[static_cast<std::size_t>(k)]);
  for (int k = 1; k <= project.ReferenceCount; ++k)
    library("reference", project.ReferenceLibraries[static_cast<std::size_t>(k)]);
}

// The document as a value.
struct JsonDocument {
  Json doc;
  Json* array = nullptr;

  void Head(Json head) { doc = std::move(head); }
  void Array(const char* name) { array = &(doc[name] = Json::array()); }
  void Element(Json element) { array->push_back(std::move(element)); }
};

// The document written to a file as it goes, in exactly the text dump(2)
// gives for the whole: the arrays of the document sit at depth 1, so each
// element is dumped alone and its lines are indented by two levels (a
// dumped string never holds a raw line end).
class JsonStream {
 public:
  explicit JsonStream(std::FILE* file) : file_(file) {}

  void Head(const Json& head) {
    text_ = head.dump(2);
    text_.resize(text_.size() - 2);  // the closing "\n}" comes after the arrays
  }
  void Array(const char* name) {
    CloseArray();
    text_ += ",\n  \"";
    text_ += name;
    text_ += "\": [";
    in_array_ = true;
    empty_ = true;
  }
  void Element(const Json& element) {
    text_ += empty_ ? "\n    " : ",\n    ";
    empty_ = false;
    const std::string dumped = element.dump(2);
    std::size_t from = 0;
    for (std::size_t end; (end = dumped.find('\n', from)) != std::string::npos; from = end + 1) {
      text_.append(dumped, from, end + 1 - from);
      text_ += "    ";
    }
    text_.append(dumped, from);
    if (text_.size() >= kChunk) Flush();
  }
  // Ends the document; the errno of the first failed write, 0 when all went.
  int Finish() {
    CloseArray();
    text_ += "\n}\n";
    Flush();
    return error_;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;

  void CloseArray() {
    if (in_array_) text_ += empty_ ? "]" : "\n  ]";
    in_array_ = false;
  }
  void Flush() {
    if (error_ == 0) {
      errno = 0;
      if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) error_ = errno != 0 ? errno : EIO;
    }
    text_.clear();
  }

  std::FILE* file_;
  std::string text_;
  bool in_array_ = false;
  bool empty_ = true;
  int error_ = 0;
};

}  // namespace

Json AnalysisJson(const App& app, const Project& project, const NameTables& tables) {
  JsonDocument document;
  WalkAnalysis(app, project, tables, document);
  return std::move(document.doc);
}

bool ExportAnalysisJson(App& app, Host& host, const Project& project, const NameTables& tables,
                        const std::string& path) {
  auto fail = [&](int error) {
    if (app.options.ErrorBeep) host.Beep();
    host.MessageBox("The analysis could not be exported to " + path + ": " +
                        (error == EISDIR ? std::string("it is a directory") : std::string(std::strerror(error))) + ".",
                    MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
    return false;
  };
  const int error = WriteFileWhole(path, [&](std::FILE* file) {
    JsonStream stream(file);
    WalkAnalysis(app, project, tables, stream);
    return stream.Finish();
  });
  return error == 0 || fail(error);
}

}  // namespace tlx
