// The generator of synthetic VB projects (see generator.h).
//
// The project is built from units that repeat with their numbers in the
// names: standard modules, forms each watching a class of their own through
// a WithEvents variable, and interfaces implemented by every eighth class.
// modMain's Sub Main starts every live module through its public Init, so
// the project has thousands of procedures named Init and, in every module,
// a private Helper, the way real projects repeat handler names in every form.
//
// Every item is written together with its verdict. An item is unreferenced
// when nothing names it, when only unreferenced code names it (chains, also
// across files), or when its name appears only in comments and string
// literals of live code; a whole module is unreferenced when nothing starts
// it. Names are unique wherever a name-based analysis could mistake one item
// for another, so the verdicts are exact.
#include "generator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tlx::gen {

namespace {

namespace fs = std::filesystem;

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

// One source file being written.
class Source {
 public:
  explicit Source(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
  Source& operator<<(const std::string& line) {
    text_ += line;
    text_ += eol_;
    ++lines_;
    return *this;
  }
  const std::string& Text() const { return text_; }
  int Lines() const { return lines_; }

 private:
  const char* eol_;
  std::string text_;
  int lines_ = 0;
};

std::string N(std::int64_t n) { return std::to_string(n); }

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The spelling of a name at one of its uses: as declared, or all upper or
// lower case, as people type.
std::string Spelled(const std::string& name, int variant) {
  switch (variant % 5) {
    case 3: return Upper(name);
    case 4: return Lower(name);
    default: return name;
  }
}

// Every fourth form brings a set of object patterns (WriteObjectPatterns).
constexpr int kFormsPerPatternSet = 4;

// The steps, each a procedure of ordinary code, that make up the bulk of a
// module; Run calls every one.
constexpr int kStepsPerModule = 6;
// Every eighth class implements an interface.
constexpr int kClassesPerInterface = 8;
// Lines of one unit (0.7 modules, 0.15 forms, 0.15 classes) on average.
constexpr int kLinesPerUnit = 245;

class Generator {
 public:
  Generator(const std::string& dir, const GenOptions& options) : dir_(dir), o_(options), random_(options.Seed) {}

  GenSummary Run() {
    fs::create_directories(dir_);
    const std::int64_t units = std::max<std::int64_t>(4, o_.Lines / kLinesPerUnit);
    modules_ = static_cast<int>(std::max<std::int64_t>(2, units * 7 / 10));
    forms_ = static_cast<int>(std::max<std::int64_t>(1, units * 15 / 100));
    interfaces_ = (forms_ + kClassesPerInterface - 1) / kClassesPerInterface;
    pattern_sets_ = (forms_ + kFormsPerPatternSet - 1) / kFormsPerPatternSet;

    // Module 1 always runs and module 2 never does; of the others about one
    // in eight is never started.
    live_.assign(modules_ + 1, true);
    for (int m = 2; m <= modules_; ++m) live_[m] = m != 2 && !random_.Chance(12);
    for (int m = 1; m <= modules_; ++m)
      if (live_[m]) live_list_.push_back(m);
    form_called_.assign(forms_ + 1, false);
    for (int m : live_list_) form_called_[ClassOfModule(m)] = true;

    vbp_ << "Type=Exe";
    WriteMain();
    for (int m = 1; m <= modules_; ++m) WriteModule(m);
    for (int f = 1; f <= forms_; ++f) {
      WriteForm(f);
      WriteClass(f);
    }
    for (int j = 1; j <= interfaces_; ++j) WriteInterface(j);
    for (int u = 1; u <= pattern_sets_; ++u) WriteObjectPatterns(u);
    vbp_ << "Startup=\"Sub Main\"" << "Name=\"" + o_.Name + "\"" << "ExeName32=\"" + o_.Name + ".exe\"";

    summary_.ProjectPath = dir_ + "/" + o_.Name + ".vbp";
    Save(summary_.ProjectPath, vbp_.Text(), false);
    summary_.VerdictsPath = dir_ + "/" + o_.Name + ".verdicts";
    Save(summary_.VerdictsPath, verdicts_, false);
    summary_.Modules = modules_ + 1;
    summary_.Forms = forms_;
    summary_.Classes = forms_ + interfaces_;
    return summary_;
  }

 private:
  std::string dir_;
  GenOptions o_;
  Random random_;
  GenSummary summary_;
  int modules_ = 0, forms_ = 0, interfaces_ = 0, pattern_sets_ = 0;
  std::vector<bool> live_;
  std::vector<int> live_list_;
  std::vector<bool> form_called_;  // a live module calls the form's public method
  Source vbp_{true};
  std::string verdicts_ =
      "# The verdict every item must get: kind, File.Name (locals File.Procedure.Name), 1 referenced, 0 not\n";
  int files_ = 0;

  void Expect(const char* kind, const std::string& name, bool referenced) {
    verdicts_ += kind;
    verdicts_ += '\t';
    verdicts_ += name;
    verdicts_ += referenced ? "\t1\n" : "\t0\n";
    ++summary_.Items;
    if (!referenced) ++summary_.Unreferenced;
  }

  void Save(const std::string& path, const std::string& bytes, bool source) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    if (source) summary_.Bytes += static_cast<std::int64_t>(bytes.size());
  }

  // Files alternate between CRLF and LF line ends, as in a checkout.
  Source NewSource() { return Source(++files_ % 2 == 1); }

  // The file name on disk differs in case from the project file's entry for
  // some files.
  void AddFile(const std::string& key, const std::string& name, const std::string& ext, const Source& src,
               int variant) {
    std::string listed = name + ext;
    std::string on_disk = variant % 3 == 0 ? Upper(listed) : variant % 3 == 2 ? Lower(listed) : listed;
    if (key == "Form" || key == "UserControl") vbp_ << key + "=" + listed;
    else vbp_ << key + "=" + name + "; " + listed;
    Save(dir_ + "/" + on_disk, src.Text(), true);
    summary_.Lines += src.Lines();
  }

  static std::string ModName(int m) { return "modGen" + N(m); }
  int ClassOfModule(int m) const { return (m - 1) % forms_ + 1; }
  static int InterfaceOfClass(int c) { return c % kClassesPerInterface == 1 ? c / kClassesPerInterface + 1 : 0; }

  void WriteMain() {
    Source s = NewSource();
    s << "Attribute VB_Name = \"modMain\"" << "Option Explicit" << "'" << "' Starts every part of the program." << "'"
      << "Public gAppTitle As String";
    Expect("variable", "modMain.gAppTitle", true);
    s << "" << "Sub Main()";
    Expect("procedure", "modMain.Main", true);
    for (int j = 1; j <= interfaces_; ++j) {
      s << "    Dim shape" + N(j) + " As IGenShape" + N(j);
      Expect("local", "modMain.Main.shape" + N(j), true);
    }
    s << "    gAppTitle = \"Generated\"";
    for (int m = 1; m <= modules_; ++m) {
      const std::string run = "M" + N(m) + "_Run";
      if (live_[m]) {
        s << "    " + Spelled(ModName(m), m) + "." + Spelled("Init", m / 5);
      } else {
        s << "    ' " + ModName(m) + "." + run + " is no longer started";
        s << "    Debug.Print \"skipped " + run + "\"";
      }
    }
    for (int j = 1; j <= interfaces_; ++j) {
      const int c = (j - 1) * kClassesPerInterface + 1;
      s << "    Set shape" + N(j) + " = New clsGen" + N(c) << "    shape" + N(j) + ".Paint" + N(j) + " 2";
    }
    for (int u = 1; u <= pattern_sets_; ++u) s << "    modPat" + N(u) + ".Pat" + N(u) + "Start";
    s << "    frmGen1.Show" << "End Sub";
    AddFile("Module", "modMain", ".bas", s, 1);
  }

  void WriteModule(int m) {
    const bool live = live_[m];
    const std::string M = "M" + N(m), mod = ModName(m), c = N(ClassOfModule(m));
    const std::string pre = mod + ".";
    Source s = NewSource();
    s << "Attribute VB_Name = \"" + mod + "\"" << "Option Explicit" << "'" << "' Part " + N(m) + " of the work." << "'";

    if (live) {
      // Used only in the value of another constant.
      s << "Public Const " + M + "_BASE = 2";
      Expect("constant", pre + M + "_BASE", true);
      s << "Public Const " + M + "_LIMIT = " + M + "_BASE + " + N(1 + random_.Below(9));
    } else {
      s << "Public Const " + M + "_LIMIT = " + N(3 + random_.Below(9));
    }
    Expect("constant", pre + M + "_LIMIT", live);
    s << "Public Const " + M + "_SPARE = 7";
    Expect("constant", pre + M + "_SPARE", false);
    s << "Private Const " + M + "_TEXT = \"Shared text\"";
    Expect("constant", pre + M + "_TEXT", live);
    s << "Public g" + N(m) + "Count As Long";
    Expect("variable", pre + "g" + N(m) + "Count", live);
    s << "Public g" + N(m) + "Unused As String";
    Expect("variable", pre + "g" + N(m) + "Unused", false);
    s << "Private m" + N(m) + "Flag As Boolean";
    Expect("variable", pre + "m" + N(m) + "Flag", false);
    s << "" << "Public Type T" + N(m) + "Rec" << "    Id As Long" << "    Label As String" << "End Type";
    Expect("type", pre + "T" + N(m) + "Rec", live);
    s << "" << "Private Type T" + N(m) + "Old" << "    Stamp As Date" << "End Type";
    Expect("type", pre + "T" + N(m) + "Old", false);
    s << "" << "Public Enum E" + N(m) + "Mode" << "    e" + N(m) + "Fast = 1" << "    e" + N(m) + "Slow = 2"
      << "    e" + N(m) + "Auto = 3" << "End Enum";
    Expect("enum", pre + "E" + N(m) + "Mode", live);
    Expect("enummember", pre + "e" + N(m) + "Fast", live);
    Expect("enummember", pre + "e" + N(m) + "Slow", false);
    Expect("enummember", pre + "e" + N(m) + "Auto", live);  // used only qualified by its enum
    s << "" << "#If Win32 Then"
      << "Private Declare Function " + M + "Tick Lib \"kernel32\" Alias \"GetTickCount\" () As Long"
      << "Private Declare Sub " + M + "Nap Lib \"kernel32\" Alias \"Sleep\" (ByVal ms As Long)" << "#Else"
      << "Private Declare Function " + M + "Tick Lib \"User\" Alias \"GetTickCount\" () As Long"
      << "Private Declare Sub " + M + "Nap Lib \"Kernel\" Alias \"Sleep\" (ByVal ms As Long)" << "#End If";
    Expect("declare", pre + M + "Tick", live);
    Expect("declare", pre + M + "Nap", false);
    WriteBranchDeclarations(s, m, live);

    if (live) {
      s << "" << "Public Sub Init()" << "    " + M + "_Run" << "    " + M + "_Branches" << "End Sub";
      Expect("procedure", pre + "Init", true);
    }

    // Run: the module's work, calling its steps, its private Helper and the
    // next live module.
    const std::string run = M + "_Run";
    s << "" << "Public Sub " + run + "()" << "    Dim r As T" + N(m) + "Rec" << "    Dim mode As E" + N(m) + "Mode"
      << "    Dim t As Long" << "    Dim w As clsGen" + c << "    Dim idle" + N(m) + " As Long";
    Expect("procedure", pre + run, live);
    if (live) {
      for (const char* local : {"r", "mode", "t", "w"}) Expect("local", pre + run + "." + local, true);
      Expect("local", pre + run + ".idle" + N(m), false);
    }
    s << "    ' g" + N(m) + "Unused and " + M + "_Dead1 are kept for the next release"
      << "    Debug.Print \"g" + N(m) + "Unused " + M + "_Dead1\"" << "    mode = e" + N(m) + "Fast"
      << "    r.Id = " + M + "_LIMIT" << "    g" + N(m) + "Count = g" + N(m) + "Count + 1" << "#If Win32 Then"
      << "    t = " + M + "Tick()" << "#Else" << "    t = " + Lower(M) + "tick()" << "#End If" << "    With r"
      << "        .Label = " + M + "_TEXT" << "        .Id = .Id + t" << "    End With"
      << "    Set w = New clsGen" + c << "    w.C" + c + "Value = r.Id" << "    t = w.C" + c + "Value"
      << "    " + Spelled("Helper", m) << "    If " + M + "_Check(t) Then t = t + 1"
      << "    If mode <> E" + N(m) + "Mode.e" + N(m) + "Auto Then t = t - 1"
      << "    frmGen" + c + ".F" + c + "_Refresh t";
    for (int k = 1; k <= kStepsPerModule; ++k) {
      if (k == 1) s << "    Call " + M + "_Step1(t, _" << "        mode)";
      else s << "    " + Spelled(M + "_Step" + N(k), k + m) + " t, mode";
    }
    if (live) {
      auto it = std::upper_bound(live_list_.begin(), live_list_.end(), m);
      const int next = it == live_list_.end() ? live_list_.front() : *it;
      s << "    t = M" + N(next) + "_Work(t)";
    }
    s << "End Sub";

    s << "" << "Private Sub Helper()" << "    g" + N(m) + "Count = g" + N(m) + "Count - 1" << "End Sub";
    Expect("procedure", pre + "Helper", live);
    WriteBranchProcedures(s, m, live);

    // Called from the previous live module; a module that is never started
    // has nobody calling it.
    s << "" << "Public Function " + M + "_Check(ByVal n As Long) As Boolean" << "    " + M + "_Check = n > 0"
      << "End Function";
    Expect("procedure", pre + M + "_Check", live);
    s << "" << "Public Function " + M + "_Work(ByVal n As Long) As Long" << "    " + M + "_Work = n + g" + N(m) + "Count"
      << "End Function";
    Expect("procedure", pre + M + "_Work", live);

    for (int k = 1; k <= kStepsPerModule; ++k) WriteStep(s, m, k, live);

    // Dead code: Dead1 is named only in a comment and a string, Dead2 and the
    // next module's Orphan only from Dead1.
    const int other = m % modules_ + 1;
    s << "" << "Public Sub " + M + "_Dead1()" << "    m" + N(m) + "Flag = True" << "    Debug.Print " + M + "_SPARE"
      << "    " + M + "_Dead2" << "    M" + N(other) + "_Orphan" << "End Sub";
    Expect("procedure", pre + M + "_Dead1", false);
    s << "" << "Private Function " + M + "_Dead2() As Long" << "    " + M + "_Dead2 = " + M + "_SPARE * 2"
      << "    " + M + "Nap 10" << "End Function";
    Expect("procedure", pre + M + "_Dead2", false);
    s << "" << "Public Sub " + M + "_Orphan()" << "    Debug.Print \"orphan\"" << "End Sub";
    Expect("procedure", pre + M + "_Orphan", false);

    AddFile("Module", mod, ".bas", s, m);
  }

  // Declarations the way real projects write them around #If: a constant
  // under #If False that keeps the letter case of an enum member, an enum
  // member written for #If VBA7 and for #Else, a Declare
  // in nested #If VBA7 / #If Win64 branches with PtrSafe, names qualified by
  // their module in an enum value and an array bound, a constant as the
  // Optional default of a Declare's argument. A constant named in a
  // declaration is referenced when that declaration's item is.
  void WriteBranchDeclarations(Source& s, int m, bool live) {
    const std::string M = "M" + N(m), mod = ModName(m), pre = mod + ".", k = "k" + N(m);
    s << "Public Const " + M + "_QBASE As Long = 3" << "Public Const " + M + "_QBOUND As Long = 4"
      << "Private Const " + M + "_FLUSH As Long = 2";
    Expect("constant", pre + M + "_QBASE", live);   // in a member's value of an enum used when the module runs
    Expect("constant", pre + M + "_QBOUND", live);  // in the bound of a variable used when it runs
    Expect("constant", pre + M + "_FLUSH", false);  // in a default of a Declare nothing calls
    s << "Public Enum E" + N(m) + "Keep" << "    " + k + "Upper = 1" << "    " + k + "Qual = " + mod + "." + M + "_QBASE"
      << "#If VBA7 Then" << "    " + k + "Wide = 8" << "#Else" << "    " + k + "Wide = 4" << "#End If" << "End Enum"
      << "#If False Then" << "Private Const " + k + "Upper = 0" << "#End If";
    Expect("enum", pre + "E" + N(m) + "Keep", live);
    Expect("enummember", pre + k + "Upper", live);
    Expect("enummember", pre + k + "Qual", false);
    Expect("enummember", pre + k + "Wide", live);  // both copies
    Expect("constant", pre + k + "Upper", false);
    s << "Private m" + N(m) + "Grid(0 To " + mod + "." + M + "_QBOUND) As Long";
    Expect("variable", pre + "m" + N(m) + "Grid", live);
    s << "#If VBA7 Then" << "  #If Win64 Then"
      << "Private Declare PtrSafe Function " + M + "Clock Lib \"kernel32\" Alias \"GetTickCount64\" () As LongLong"
      << "  #Else" << "Private Declare PtrSafe Function " + M + "Clock Lib \"kernel32\" Alias \"GetTickCount\" () As Long"
      << "  #End If" << "#Else"
      << "Private Declare Function " + M + "Clock Lib \"kernel32\" Alias \"GetTickCount\" () As Long" << "#End If";
    Expect("declare", pre + M + "Clock", live);
    s << "Private Declare Function " + M + "Pack Lib \"zlib.dll\" Alias \"compress\" (ByVal p As Long, _"
      << "    Optional ByVal flush As Long = " + M + "_FLUSH) As Long";
    Expect("declare", pre + M + "Pack", false);
  }

  // A Sub written twice under #If VBA7 / #Else with one body, called from a
  // procedure inside #If True; a procedure under #If False that nothing
  // compiled calls.
  void WriteBranchProcedures(Source& s, int m, bool live) {
    const std::string M = "M" + N(m), pre = ModName(m) + ".", grid = "m" + N(m) + "Grid";
    s << "" << "#If VBA7 Then" << "Private Sub " + M + "Note(ByVal x As LongPtr)" << "#Else"
      << "Private Sub " + M + "Note(ByVal x As Long)" << "#End If" << "    " + grid + "(0) = x" << "End Sub";
    Expect("procedure", pre + M + "Note", live);
    s << "" << "#If True Then" << "Public Sub " + M + "_Branches()" << "    " + M + "Note " + M + "Clock()"
      << "    " + grid + "(1) = k" + N(m) + "Upper + k" + N(m) + "Wide" << "End Sub" << "#End If";
    Expect("procedure", pre + M + "_Branches", live);
    s << "" << "#If False Then" << "Private Sub " + M + "Stale()" << "    " + M + "Pack 0" << "End Sub" << "#End If";
    Expect("procedure", pre + M + "Stale", false);
  }

  // A procedure of ordinary code: loops, conditions, a Select Case, string
  // literals repeated across the project and unique ones, comments and a
  // continued line.
  void WriteStep(Source& s, int m, int k, bool live) {
    const std::string M = "M" + N(m), name = M + "_Step" + N(k), pre = ModName(m) + ".";
    const bool is_public = (k + m) % 3 != 0;
    s << "" << std::string(is_public ? "Public" : "Private") + " Sub " + name + "(ByVal n As Long, ByVal mode As Long)"
      << "    Dim i As Long" << "    Dim s As String" << "    Dim total As Long";
    Expect("procedure", pre + name, live);
    if (live)
      for (const char* local : {"i", "s", "total"}) Expect("local", pre + name + "." + local, true);
    if (k == 1) {
      // A local named like the module's unreferenced variable hides it.
      s << "    Dim g" + N(m) + "Unused As String" << "    g" + N(m) + "Unused = \"step\"" << "    s = g" + N(m) + "Unused";
      if (live) Expect("local", pre + name + ".g" + N(m) + "Unused", true);
    }
    s << "    ' Step " + N(k) + ": walks the rows and keeps a running total";
    const int loops = 1 + random_.Below(2);
    for (int l = 0; l < loops; ++l) {
      s << "    For i = 1 To n + " + N(l) << "        s = s & \"row\" & CStr(i)" << "        If i Mod 3 = 0 Then"
        << "            total = total + i" << "        ElseIf i > " + M + "_LIMIT Then" << "            s = Left$(s, 10)"
        << "        Else" << "            total = total + _" << "                i * 2" << "        End If"
        << "    Next i";
    }
    s << "    Select Case total" << "        Case 0" << "            s = \"none\"" << "        Case Else"
      << "            s = \"Unique " + N(m) + "." + N(k) + " \" & s" << "    End Select"
      << "    If mode = 2 Then total = total - 1"
      << "    g" + N(m) + "Count = g" + N(m) + "Count + total";
    s << "End Sub";
  }

  void WriteForm(int f) {
    const std::string F = N(f), form = "frmGen" + F, pre = form + ".";
    Source s = NewSource();
    s << "VERSION 5.00" << "Begin VB.Form " + form << "   Caption         =   \"Form " + F + "\""
      << "   ClientHeight    =   3000" << "   ClientWidth     =   4000" << "   Begin VB.CommandButton cmdOK"
      << "      Caption         =   \"OK\"" << "      Default         =   -1  'True" << "   End";
    Expect("control", pre + "cmdOK", true);
    for (int i = 0; i < 3; ++i)
      s << "   Begin VB.CommandButton cmdOp" << "      Caption         =   \"Op " + N(i) + "\""
        << "      Index           =   " + N(i) << "   End";
    Expect("control", pre + "cmdOp", true);
    s << "   Begin VB.TextBox txtName" << "      Text            =   \"name\"" << "   End";
    Expect("control", pre + "txtName", true);
    s << "   Begin VB.CheckBox chkDone" << "      Caption         =   \"Done\"" << "   End";
    Expect("control", pre + "chkDone", true);  // used only through Me
    s << "   Begin VB.Label lblHint" << "      Caption         =   \"Hint\"" << "   End";
    Expect("control", pre + "lblHint", false);
    s << "   Begin VB.Timer tmrPoll" << "      Interval        =   100" << "   End";
    Expect("control", pre + "tmrPoll", false);
    s << "End" << "Attribute VB_Name = \"" + form + "\"" << "Attribute VB_GlobalNameSpace = False"
      << "Attribute VB_Creatable = False" << "Attribute VB_PredeclaredId = True" << "Attribute VB_Exposed = False"
      << "Option Explicit" << "" << "Private WithEvents mWatch As clsGen" + F << "Private mLast As Long"
      << "Private mStale As String";
    Expect("variable", pre + "mWatch", true);
    Expect("variable", pre + "mLast", true);
    Expect("variable", pre + "mStale", false);

    s << "" << "Private Sub Form_Load()" << "    ' lblHint is filled in later" << "    txtName.Text = \"lblHint\""
      << "    cmdOK.Enabled = True" << "    cmdOp(0).Caption = \"First\"" << "    Set mWatch = New clsGen" + F
      << "    mWatch.C" + F + "Value = " + F << "    mLast = mWatch.C" + F + "Value" << "    mWatch.C" + F + "Kick"
      << "    UpdateView" << "    Me.chkDone.Value = 1" << "End Sub";
    Expect("procedure", pre + "Form_Load", true);
    s << "" << "Private Sub cmdOK_Click()" << "    Unload Me" << "End Sub";
    Expect("procedure", pre + "cmdOK_Click", true);
    s << "" << "Private Sub cmdOp_Click(Index As Integer)" << "    cmdOp(Index).Enabled = False" << "    mLast = Index"
      << "End Sub";
    Expect("procedure", pre + "cmdOp_Click", true);
    // Handlers of the watched object's events run whether or not the event
    // is raised.
    s << "" << "Private Sub mWatch_Changed(ByVal Value As Long)" << "    mLast = Value" << "End Sub";
    Expect("procedure", pre + "mWatch_Changed", true);
    s << "" << "Private Sub mWatch_Closed()" << "    mLast = 0" << "End Sub";
    Expect("procedure", pre + "mWatch_Closed", true);
    s << "" << "Private Sub UpdateView()" << "    txtName.Text = CStr(mLast)" << "End Sub";
    Expect("procedure", pre + "UpdateView", true);
    // Called through the form's name from the modules of this form's class.
    s << "" << "Public Sub F" + F + "_Refresh(ByVal n As Long)" << "    mLast = n" << "End Sub";
    Expect("procedure", pre + "F" + F + "_Refresh", form_called_[f]);
    s << "" << "Public Sub F" + F + "_Reset()" << "    mStale = \"x\"" << "End Sub";
    Expect("procedure", pre + "F" + F + "_Reset", false);
    AddFile("Form", form, ".frm", s, f);
  }

  void WriteClass(int c) {
    const std::string C = N(c), cls = "clsGen" + C, pre = cls + ".";
    const int j = InterfaceOfClass(c);
    Source s = NewSource();
    s << "VERSION 1.0 CLASS" << "BEGIN" << "  MultiUse = -1  'True" << "END" << "Attribute VB_Name = \"" + cls + "\""
      << "Attribute VB_GlobalNameSpace = False" << "Attribute VB_Creatable = True" << "Attribute VB_PredeclaredId = False"
      << "Attribute VB_Exposed = False" << "Option Explicit";
    if (j) s << "Implements IGenShape" + N(j);
    s << "" << "Public Event Changed(ByVal Value As Long)" << "Public Event Closed()";
    Expect("event", pre + "Changed", true);
    Expect("event", pre + "Closed", false);
    // An event declared in #If VBA7 / #Else and raised outside any #If.
    s << "#If VBA7 Then" << "Public Event Input" + C + "(ByVal Key As LongPtr)" << "#Else"
      << "Public Event Input" + C + "(ByVal Key As Long)" << "#End If";
    Expect("event", pre + "Input" + C, true);
    s << "Private mValue As Long" << "Private mOld As Long";
    Expect("variable", pre + "mValue", true);
    Expect("variable", pre + "mOld", false);
    s << "" << "Public Property Get C" + C + "Value() As Long" << "    C" + C + "Value = mValue" << "End Property" << ""
      << "Public Property Let C" + C + "Value(ByVal v As Long)" << "    mValue = v" << "End Property";
    Expect("procedure", pre + "C" + C + "Value", true);
    s << "" << "Public Property Get C" + C + "Spare() As Long" << "    C" + C + "Spare = mValue" << "End Property" << ""
      << "Public Property Let C" + C + "Spare(ByVal v As Long)" << "    mValue = v" << "End Property";
    Expect("procedure", pre + "C" + C + "Spare", false);
    s << "" << "Public Sub C" + C + "Kick()" << "    RaiseEvent Changed(mValue)" << "End Sub";
    Expect("procedure", pre + "C" + C + "Kick", true);
    s << "" << "Public Sub C" + C + "Unused()" << "    mOld = mOld + 1" << "    RaiseEvent Closed" << "End Sub";
    Expect("procedure", pre + "C" + C + "Unused", false);
    s << "" << "Private Sub Class_Initialize()" << "    mValue = 0" << "End Sub";
    Expect("procedure", pre + "Class_Initialize", true);
    s << "" << "Private Sub Class_Terminate()" << "    RaiseEvent Input" + C + "(mValue)" << "End Sub";
    Expect("procedure", pre + "Class_Terminate", true);
    if (j) {
      const std::string I = "IGenShape" + N(j);
      s << "" << "Private Sub " + I + "_Paint" + N(j) + "(ByVal Scale As Long)" << "    mValue = mValue * Scale"
        << "End Sub" << "" << "Private Function " + I + "_Area" + N(j) + "() As Double"
        << "    " + I + "_Area" + N(j) + " = mValue" << "End Function";
      Expect("procedure", pre + I + "_Paint" + N(j), true);
      Expect("procedure", pre + I + "_Area" + N(j), true);
    }
    AddFile("Class", cls, ".cls", s, c + 1);
  }

  void WriteInterface(int j) {
    const std::string J = N(j), name = "IGenShape" + J, pre = name + ".";
    Source s = NewSource();
    s << "VERSION 1.0 CLASS" << "BEGIN" << "  MultiUse = -1  'True" << "END" << "Attribute VB_Name = \"" + name + "\""
      << "Attribute VB_GlobalNameSpace = False" << "Attribute VB_Creatable = True" << "Attribute VB_PredeclaredId = False"
      << "Attribute VB_Exposed = False" << "Option Explicit" << "' An interface: its members are implemented elsewhere."
      << "" << "Public Sub Paint" + J + "(ByVal Scale As Long)" << "End Sub" << "" << "Public Function Area" + J + "() As Double"
      << "End Function";
    Expect("procedure", pre + "Paint" + J, true);
    Expect("procedure", pre + "Area" + J, false);
    AddFile("Class", name, ".cls", s, j + 2);
  }

  // Code reached through objects the way real projects reach it: a user
  // control's members called through its instance on a form and through a
  // Control variable of a Controls loop, controls named only in another
  // control's properties, an enum used only as an event's argument type, a
  // private variable named like a public enum member of another file, the
  // handlers of an interface of a library, a call by name.
  // The attribute lines of a form, user control or class named name.
  static void Attributes(Source& s, const std::string& name, bool creatable, bool predeclared) {
    s << "Attribute VB_Name = \"" + name + "\"" << "Attribute VB_GlobalNameSpace = False"
      << std::string("Attribute VB_Creatable = ") + (creatable ? "True" : "False")
      << std::string("Attribute VB_PredeclaredId = ") + (predeclared ? "True" : "False")
      << "Attribute VB_Exposed = False" << "Option Explicit";
  }

  void WriteObjectPatterns(int u) {
    const std::string U = N(u), P = "Pat" + U, ctl = "ctlPat" + U, form = "frmPat" + U, cls = "clsPat" + U,
                      mod = "modPat" + U;
    Source c = NewSource();
    c << "VERSION 5.00" << "Begin VB.UserControl " + ctl << "   ClientHeight    =   600" << "   ClientWidth     =   1200"
      << "End";
    Attributes(c, ctl, true, false);
    c << "" << "Public Event " + P + "Changed(ByVal Kind As E" + P + "Kind)"
      << "Private m" + P + "State As Long" << "" << "Public Sub " + P + "Reset()" << "    m" + P + "State = 0" << "End Sub"
      << "" << "Public Sub " + P + "Theme()" << "    m" + P + "State = m" + P + "State + 1" << "End Sub" << ""
      << "Public Sub " + P + "Idle()" << "    m" + P + "State = -1" << "End Sub";
    Expect("event", ctl + "." + P + "Changed", false);
    Expect("variable", ctl + ".m" + P + "State", true);
    Expect("procedure", ctl + "." + P + "Reset", true);
    Expect("procedure", ctl + "." + P + "Theme", true);
    Expect("procedure", ctl + "." + P + "Idle", false);
    AddFile("UserControl", ctl, ".ctl", c, u);

    Source f = NewSource();
    f << "VERSION 5.00" << "Begin VB.Form " + form << "   Caption         =   \"Patterns " + U + "\""
      << "   Begin " + o_.Name + "." + ctl + " ucPat" << "      Height          =   600" << "   End"
      << "   Begin MSComctlLib.Toolbar tbrPat" << "      Height          =   420" << "      ImageList       =   \"imlPat\""
      << "   End" << "   Begin MSComctlLib.ImageList imlPat" << "      ImageWidth      =   16" << "   End"
      << "   Begin VB.Label lbl" + P << "      Caption         =   \"set through a Form argument\"" << "   End"
      << "   Begin VB.Label lbl" + P + "Spare" << "      Caption         =   \"never named\"" << "   End" << "End";
    Attributes(f, form, false, true);
    f << "" << "Public Sub F" + P + "Show()" << "    Dim ctl As Control" << "    ucPat." + P + "Reset"
      << "    For Each ctl In Me.Controls" << "        ctl." + P + "Theme" << "    Next ctl" << "End Sub";
    Expect("control", form + ".ucPat", true);
    Expect("control", form + ".imlPat", true);
    Expect("control", form + ".tbrPat", false);
    Expect("control", form + ".lbl" + P, true);
    Expect("control", form + ".lbl" + P + "Spare", false);
    Expect("procedure", form + ".F" + P + "Show", true);
    Expect("local", form + ".F" + P + "Show.ctl", true);
    AddFile("Form", form, ".frm", f, u);

    Source k = NewSource();
    k << "VERSION 1.0 CLASS" << "BEGIN" << "  MultiUse = -1  'True" << "END";
    Attributes(k, cls, true, false);
    k << "Implements OLEGuids.I" + P + "Safety" << ""
      << "Private m" + P + "Key As Long" << "" << "Public Sub " + P + "Set(ByVal v As Long)" << "    m" + P + "Key = v"
      << "End Sub" << "" << "Public Sub " + P + "Called()" << "    Debug.Print m" + P + "Key" << "End Sub" << ""
      << "Public Sub " + P + "Spare()" << "    Debug.Print \"spare\"" << "End Sub" << ""
      << "Private Sub I" + P + "Safety_SetOptions(ByVal n As Long)" << "    m" + P + "Key = n" << "End Sub";
    Expect("variable", cls + ".m" + P + "Key", true);
    Expect("procedure", cls + "." + P + "Set", true);
    Expect("procedure", cls + "." + P + "Called", true);
    Expect("procedure", cls + "." + P + "Spare", false);
    Expect("procedure", cls + ".I" + P + "Safety_SetOptions", true);
    AddFile("Class", cls, ".cls", k, u + 1);

    // Also: a control reached through an argument declared As Form, a
    // bracketed enum member and procedure used by their plain names, and a
    // procedure under #If c called only from code under #If Not c, where c
    // is 1 (Not 1 is -2: both compile).
    Source m = NewSource();
    const std::string trace = "PAT" + U + "_TRACE";
    m << "Attribute VB_Name = \"" + mod + "\"" << "Option Explicit" << "#Const " + trace + " = 1" << ""
      << "Public Enum E" + P + "Kind" << "    e" + P + "Plain = 0" << "End Enum" << "" << "Public Enum E" + P + "Key"
      << "    M" + P + "Key = 77" << "    e" + P + "Live = 1" << "    [e" + P + "Max] = 9" << "End Enum" << ""
      << "#If " + trace + " Then" << "Private Sub " + P + "Trace()" << "    Debug.Print \"trace\"" << "End Sub"
      << "#End If" << "" << "#If Not " + trace + " Then" << "Private Sub " + P + "Quiet()" << "    " + P + "Trace"
      << "End Sub" << "#End If" << "" << "Public Sub " + P + "Start()" << "    Dim obj As " + cls
      << "    " + form + ".F" + P + "Show" << "    Set obj = New " + cls << "    obj." + P + "Set e" + P + "Live"
      << "    CallByName obj, \"" + P + "Called\", VbMethod" << "    " + P + "Label " + form << "    " + P + "Bracket"
      << "#If Not " + trace + " Then" << "    " + P + "Quiet" << "#End If" << "End Sub" << ""
      << "Public Sub " + P + "Label(tForm As Form)" << "    tForm.lbl" + P + ".Caption = e" + P + "Max" << "End Sub" << ""
      << "Private Sub [" + P + "Bracket]()" << "    Debug.Print \"bracket\"" << "End Sub";
    Expect("enummember", mod + ".e" + P + "Max", true);
    Expect("procedure", mod + "." + P + "Trace", true);
    Expect("procedure", mod + "." + P + "Quiet", true);
    Expect("procedure", mod + "." + P + "Label", true);
    Expect("procedure", mod + "." + P + "Bracket", true);
    // Used only as the argument type of an event nothing raises.
    Expect("enum", mod + ".E" + P + "Kind", false);
    Expect("enummember", mod + ".e" + P + "Plain", false);
    Expect("enum", mod + ".E" + P + "Key", true);
    Expect("enummember", mod + ".M" + P + "Key", false);
    Expect("enummember", mod + ".e" + P + "Live", true);
    Expect("procedure", mod + "." + P + "Start", true);
    Expect("local", mod + "." + P + "Start.obj", true);
    AddFile("Module", mod, ".bas", m, u + 2);
  }
};

}  // namespace

GenSummary Generate(const std::string& dir, const GenOptions& options) { return Generator(dir, options).Run(); }

Verdicts ReadVerdicts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  Verdicts verdicts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t a = line.find('\t'), b = line.rfind('\t');
    if (a == std::string::npos || b == a) throw std::runtime_error("malformed verdict line: " + line);
    verdicts[line.substr(0, a) + " " + line.substr(a + 1, b - a - 1)] = line.substr(b + 1) == "1" ? 1 : 0;
  }
  return verdicts;
}

}  // namespace tlx::gen
