// The vocabulary tables, filled once at start-up.
#include "app/vocabulary.h"

namespace tlx {

void FillVocabulary(Vocabulary& v) {
  // Index 0 is blank so that a Def keyword's number indexes its name directly: DefInt is 1 and
  // DefByte is 11.
  v.DefTypeNames = {"", "DefInt", "DefLng", "DefCur", "DefSng", "DefDbl", "DefStr",
                    "DefDate", "DefVar", "DefObj", "DefBool", "DefByte"};
  // Numbered from 0: "Ignore" is 0 and "Cmt code only" is 5.
  v.UnrefActionNames = {"Ignore", "Leave and Mark", "Comment Out", "Remove", "Interactive",
                        "Cmt code only"};
  v.ItemReportNames = {"None", "Ref Only", "Unref Only", "Ref and Unref"};
  v.ScopeNames = {"Private", "Public", "Local"};
  // Entries 8 to 10 start empty here and are filled below; "Controls" takes index 11.
  v.ItemKindNames = {"Constants", "Variables", "Type Defs", "Enums", "Declares", "Procedures",
                     "Property Procedures", "User-Defined Events", "", "", "", "Controls"};
  // Entries 8 to 10 are a prefix word, a blank and entry 5.
  v.ItemKindNames[8] = "Event " + v.ItemKindNames[5];
  // This gives "Property Procedures", the same text as entry 6.
  v.ItemKindNames[9] = "Property " + v.ItemKindNames[5];
  v.ItemKindNames[10] = "General " + v.ItemKindNames[5];
  v.LocalKindNames = {"Constants", "Variables", "Labels", "Arguments", "Unresolved",
                      "String Literals", "Numeric Literals"};
  v.FileKindNames = {"All", "Form", "Control", "PropPage", "DocObject", "Class",
                     "Module", "Control", "Resource", "Object", "Reference", "Other"};
  v.FileKindPlurals = {"All", "Forms", "Controls", "PropPages", "DocObjects", "Classes",
                       "Modules", "Controls", "Resources", "Objects", "References", "Others"};
  // Index 0 is empty; the eight kinds run from "Event" at 1 to "PropertyLet" at 8.
  v.ProcKindNames = {"", "Event", "MethodSub", "Sub", "Function", "MethodFunction",
                     "PropertySet", "PropertyGet", "PropertyLet"};
  v.ReportSectionNames = {"Project Section", "Module Sections", "Procedure Sections"};
  v.OrientationNames = {"Portrait", "Landscape"};
  v.NameDisplayNames = {"Never Show", "Always Show", "Automatic"};
  v.VBInteractionNames = {"None", "Command Line", "Load Project", "Compile Project",
                          "Compile & Exit"};
  v.XRefScopeNames = {"None", "Public", "Private", "Public and Private"};
  // Index 0 is empty, and "Total" at 9 closes the list.
  v.CodeCategoryNames = {"", "Form define", "Declarations", "Sub/Func hdr/ftr",
                         "Local dim, redim", "Executable", "Full Line Comments",
                         "Trailing Comments", "Blank", "Total"};

  // Each row pairs a description with the bare alias name; the loop below wraps the name in "%".
  static const char* const kAliases[10][2] = {
      {"FileName (quoted)", "FileNameQ"},
      {"ClassName (quoted)", "ClassNameQ"},
      {"ClassName (unquoted)", "ClassName"},
      {"ProcedureName (quoted)", "ProcNameQ"},
      {"ProcedureName (unquoted)", "ProcName"},
      {"ClassName.ProcedureName (quoted)", "ClassNameProcNameQ"},
      {"FileNumber (unquoted)", "FileNumber"},
      {"ProcNumber in File (unquoted)", "ProcNumberInFile"},
      {"ProcNumber in Project (unquoted)", "ProcNumberInProject"},
      {"Procedure Type (unquoted)", "ProcType"},
  };
  for (int i = 0; i < 10; ++i) {
    AssertionAlias& a = v.AssertionAliases[i];
    a.Description = kAliases[i][0];
    // Example: "FileNameQ" becomes "%FileNameQ%", so TokenLength is 11.
    a.Token = std::string("%") + kAliases[i][1] + "%";
    // Value is emptied, so a second fill keeps no value left over from an earlier procedure.
    a.Value.clear();
    a.TokenLength = static_cast<int>(a.Token.size());
  }
}

const Vocabulary& DefaultVocabulary() {
  // The lambda runs once, on the first call, and C++ makes that initialization of a function-local
  // static thread-safe; every later call returns the same tables.
  static const Vocabulary vocabulary = [] {
    Vocabulary v;
    FillVocabulary(v);
    return v;
  }();
  return vocabulary;
}

}  // namespace tlx
