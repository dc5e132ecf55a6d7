// The JSON export (see json_export.h).
#include "reports/json_export.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "oledb/ole_libraries.h"
#include "reports/analysed_items.h"
#include "reports/item_names.h"
#include "reports/verdict_reasons.h"
#include "platform/in_order.h"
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

Json TextOrNull(const std::string& bytes) { return bytes.empty() ? Json(nullptr) : Json(JsonText(bytes)); }
Json LineOrNull(std::int32_t line) { return line > 0 ? Json(line) : Json(nullptr); }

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
  return IsUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes);
}

void AppendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // the start of the run of characters kept as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u != '"' && u != '\\') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    out += '\\';
    switch (u) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += kHex[u >> 4];
        out += kHex[u & 15];
    }
  }
  out.append(text, plain, text.size() - plain);
  out += '"';
}


namespace {

const std::string kNoText;

// bytes as UTF-8 (see JsonText): the bytes themselves when they are plain
// ASCII, else converted into scratch.
const std::string& Utf8View(const std::string& bytes, std::string& scratch) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return scratch = JsonText(bytes);
  return bytes;
}

// One item's fields, texts already UTF-8; a null pointer is a null value.
struct ItemFields {
  const AnalysedItem* item = nullptr;
  const std::string* file = nullptr;
  const std::string* procedure = nullptr;
  std::string_view name;
  const std::string* data_type = nullptr;
  const std::string* procedure_kind = nullptr;  // procedures only
  const std::vector<std::string>* why = nullptr;  // --why-all: why the verdict, as UTF-8
};

// What turning items into fields keeps from one item to the next: the
// UTF-8 texts of the last item and procedure, and the type names.
struct ItemScratch {
  int procedure = 0;
  std::string procedure_name, name, data_type;
  std::unordered_map<int, std::string> type_names;  // by DataTypeCode, as UTF-8
};

Json ValueOrNull(const std::string* text) { return text ? Json(*text) : Json(nullptr); }

// The item as a value.
Json ItemValue(const ItemFields& f) {
  const AnalysedItem& a = *f.item;
  Json j = {{"file", ValueOrNull(f.file)},
            {"kind", a.Kind},
            {"scope", a.Scope},
            {"procedure", ValueOrNull(f.procedure)},
            {"name", std::string(f.name)},
            {"line", LineOrNull(a.Line)},
            {"dataType", ValueOrNull(f.data_type)},
            {"refCount", a.HasRefCount ? Json(a.RefCount) : Json(nullptr)},
            {"referenced", a.Referenced}};
  if (a.EventProcedures >= 0) j["eventProcedures"] = a.EventProcedures;
  if (f.procedure_kind) {
    j["procedureKind"] = *f.procedure_kind;
    j["reachable"] = a.Reachable;
  }
  if (f.why) j["why"] = *f.why;
  return j;
}

void AppendNumber(std::string& out, std::int64_t n) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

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

  ItemLines lines(project);
  // --why-all: why each item is referenced or not, by the item's kind word
  // and index.
  std::map<std::pair<int, int>, std::vector<std::string>> why;
  if (app.command_line.WhyAll) {
    why = ExplainAllVerdicts(app, project, t);
    for (auto& [key, texts] : why)
      for (std::string& text : texts) text = JsonText(text);
  }
  auto why_of = [&](const AnalysedItem& a) -> const std::vector<std::string>* {
    if (why.empty()) return nullptr;
    static constexpr std::pair<std::string_view, int> kKinds[] = {
        {"procedure", kindProcedure}, {"constant", kindConstant}, {"variable", kindVariable}, {"type", kindTypeDef},
        {"enum", kindEnum},           {"enum-member", -kindEnum}, {"declare", kindDeclare},   {"event", kindEvent},
        {"control", kindControl}};
    for (const auto& [word, kind] : kKinds)
      if (word == a.Kind) {
        const auto hit = why.find({kind, a.Index});
        return hit == why.end() ? nullptr : &hit->second;
      }
    return nullptr;
  };
  out.Array("items");
  // Texts as UTF-8, each file's and procedure's name converted once.
  std::vector<std::string> file_names(project.Entries.size());
  for (std::size_t f = 1; f < project.Entries.size(); ++f) file_names[f] = JsonText(project.Entries[f].Spec.FileName);
  auto fields_of = [&](const AnalysedItem& a, ItemScratch& s) {
    ItemFields f;
    f.item = &a;
    if (a.File >= 1 && a.File < static_cast<int>(file_names.size())) f.file = &file_names[static_cast<std::size_t>(a.File)];
    if (a.Procedure > 0) {
      if (a.Procedure != s.procedure) {
        s.procedure = a.Procedure;
        s.procedure_name = JsonText(t.ProcedureTable[static_cast<std::size_t>(a.Procedure)].Name);
      }
      f.procedure = &s.procedure_name;
    }
    f.name = Utf8View(*a.Name, s.name);
    const std::string* type = nullptr;
    if (a.ClassName) {
      type = &Utf8View(*a.ClassName, s.data_type);
    } else if (a.HasDataType) {
      auto [known, fresh] = s.type_names.try_emplace(a.DataType);
      if (fresh) known->second = JsonText(DataTypeName(project, t, a.DataType));
      type = &known->second;
    }
    if (type && !type->empty()) f.data_type = type;
    if (std::string_view(a.Kind) == "procedure")
      f.procedure_kind = a.ProcKind >= 1 && a.ProcKind <= 8 ? &v.ProcKindNames[static_cast<std::size_t>(a.ProcKind)]
                                                            : &kNoText;
    f.why = why_of(a);
    return f;
  };
  // The items are gathered in batches, each written in runs on several
  // threads before the next is gathered.
  constexpr std::size_t kItemBatch = 1 << 14;
  std::vector<AnalysedItem> items;
  items.reserve(kItemBatch);
  VisitAnalysedItems(project, t, o.ServerMode, lines, [&](const AnalysedItem& a) {
    items.push_back(a);
    if (items.size() < kItemBatch) return;
    out.Items(items, fields_of);
    items.clear();
  });
  out.Items(items, fields_of);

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

// Appends an item as Element would write its value (see JsonStream), field
// by field: each field's key comes with the separator and indentation
// before it as one literal.
void AppendItem(std::string& text, const ItemFields& f, bool first) {
  auto put = [&](std::string_view piece) { text.append(piece.data(), piece.size()); };
  auto value = [&](const std::string* v) {
    if (v)
      AppendJsonString(text, *v);
    else
      put("null");
  };
  auto number = [&](bool present, std::int64_t n) {
    if (present)
      AppendNumber(text, n);
    else
      put("null");
  };
  const AnalysedItem& a = *f.item;
  put(first ? std::string_view("\n    {\n      \"file\": ") : std::string_view(",\n    {\n      \"file\": "));
  value(f.file);
  put(",\n      \"kind\": ");
  AppendJsonString(text, a.Kind);
  put(",\n      \"scope\": ");
  AppendJsonString(text, a.Scope);
  put(",\n      \"procedure\": ");
  value(f.procedure);
  put(",\n      \"name\": ");
  AppendJsonString(text, f.name);
  put(",\n      \"line\": ");
  number(a.Line > 0, a.Line);
  put(",\n      \"dataType\": ");
  value(f.data_type);
  put(",\n      \"refCount\": ");
  number(a.HasRefCount, a.RefCount);
  put(a.Referenced ? std::string_view(",\n      \"referenced\": true") : std::string_view(",\n      \"referenced\": false"));
  if (a.EventProcedures >= 0) {
    put(",\n      \"eventProcedures\": ");
    number(true, a.EventProcedures);
  }
  if (f.procedure_kind) {
    put(",\n      \"procedureKind\": ");
    value(f.procedure_kind);
    put(a.Reachable ? std::string_view(",\n      \"reachable\": true") : std::string_view(",\n      \"reachable\": false"));
  }
  if (f.why) {
    put(",\n      \"why\": [");
    for (std::size_t i = 0; i < f.why->size(); ++i) {
      put(i == 0 ? std::string_view("\n        ") : std::string_view(",\n        "));
      AppendJsonString(text, (*f.why)[i]);
    }
    put(f.why->empty() ? std::string_view("]") : std::string_view("\n      ]"));
  }
  put("\n    }");
}

// The document as a value.
struct JsonDocument {
  Json doc;
  Json* array = nullptr;

  void Head(Json head) { doc = std::move(head); }
  void Array(const char* name) { array = &(doc[name] = Json::array()); }
  void Element(Json element) { array->push_back(std::move(element)); }
  void Item(const ItemFields& f) { array->push_back(ItemValue(f)); }
  template <class FieldsOf>
  void Items(const std::vector<AnalysedItem>& items, FieldsOf fields_of) {
    ItemScratch scratch;
    for (const AnalysedItem& a : items) Item(fields_of(a, scratch));
  }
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
  // An item, written field by field in the same text as Element would give
  // for its value, without building the value.
  void Item(const ItemFields& f) {
    AppendItem(text_, f, empty_);
    empty_ = false;
    if (text_.size() >= kChunk) Flush();
  }
  // The items, turned into fields by fields_of(item, scratch). Runs of
  // items are written into texts of their own on worker threads and this
  // one, and the texts go to the file in their order.
  template <class FieldsOf>
  void Items(const std::vector<AnalysedItem>& items, FieldsOf fields_of) {
    constexpr std::size_t kRun = 4096;  // items in a text
    const std::size_t runs = (items.size() + kRun - 1) / kRun;
    const int workers = runs >= 2 ? WorkerThreads() : 0;
    if (workers == 0) {
      ItemScratch scratch;
      for (const AnalysedItem& a : items) Item(fields_of(a, scratch));
      return;
    }
    const bool first = empty_;
    empty_ = items.empty() && empty_;
    Flush();
    MakeInOrder<std::string>(
        runs, workers,
        [&](std::size_t run, int, std::string& text) {
          ItemScratch scratch;
          const std::size_t end = std::min(items.size(), (run + 1) * kRun);
          for (std::size_t i = run * kRun; i < end; ++i) AppendItem(text, fields_of(items[i], scratch), first && i == 0);
        },
        [&](std::size_t, std::string& text) {
          if (error_ == 0) error_ = WriteChunk(file_, text);
          return error_ == 0;
        });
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
    if (error_ == 0) error_ = WriteChunk(file_, text_);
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
