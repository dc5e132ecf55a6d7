// The one interface through which the core talks to the person.
//
// Three implementations exist: the Qt windows (src/ui), a console host for
// unattended runs (no question is asked; messages and progress go to standard
// error) and a scripted host for tests (queued answers, recorded calls).
//
// Texts handed to a host are bytes: paths are the platform's (UTF-8 on
// Linux), code taken from a project is in its ANSI code page. A host that
// needs Unicode decides at its own boundary (see ui/qt_text.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tlx {

// Icons and button sets of a message box, numbered like the VB constants the
// program's messages were written for.
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// A rectangle in twips (1/1440 inch), the unit of every stored window place.
struct TwipsRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TwipsRect&) const = default;
};

// The fields of the status window (progress of a long pass).
enum class StatusField { Action, File, Routine, Complete, AComplete };

// What the printer says about a page printed in a font, in inches. Absent
// (Present false) when there is neither a printer nor a stand-in for one.
struct PrinterMetrics {
  bool Present = false;
  std::string Name;             // the printer's name; a stand-in names itself
  bool FontAvailable = false;   // the font (or a fixed-pitch stand-in) can be set
  double CharWidth = 0;         // printed width of "e"
  double LineHeight = 0;        // printed height of "|", a line of text
  double PrintableWidth = 0, PrintableHeight = 0;  // as the printer holds the paper
  double PaperWidth = 0, PaperHeight = 0;
};

// A file or directory request (see app/file_chooser.h, which fills one for
// each kind of request the program makes).
struct FileRequest {
  int Kind = -1;           // the request kind; -1 for a request made up by its caller
  std::string Title;
  std::string StartDir;    // without a trailing "/" (the root keeps it)
  std::string FileName;    // the proposed file name or pattern ("*.mak;*.vbp")
  // Pairs of description and patterns, each followed by "|":
  // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*". Patterns are separated
  // by ";". May be empty.
  std::string Filter;
  int FilterIndex = 1;     // 1-based; 0 selects none
  int HelpTopic = 0;
  bool Directory = false;  // a directory is chosen, not a file
  bool Save = false;       // the file named may be new
  bool MustExist = true;   // an opened file must exist
  // The program's own window instead of the platform's dialog: always for a
  // directory choice, otherwise when the options ask for it.
  bool OwnWindow = false;
  bool HideFileList = false;  // the own window shows directories only
  bool KeepLoaded = false;    // the own window stays loaded after the choice
  int Left = -1, Top = -1;    // the caller's place in twips; Left -1 centres
};

// The question about one unreferenced item whose handling is set to
// "Interactive" (the "Decision Time!" dialog). Choices are UnrefActionCode
// values: 0 Ignore, 1 Leave and Mark, 2 Comment Out (not for labels),
// 3 Remove, 5 Comment Code, Leave Declared (procedures only).
struct UnreferencedQuestion {
  std::string ItemLine;     // "Item: " and the item's name
  std::string WhereLine;    // "Private Constant  in File Form1.frm"
  bool ForLabel = false;    // no Comment Out choice
  bool ForProcedure = false;  // the Comment Code choice; no "ALL" box
  int Selected = 0;         // the choice selected when the dialog opens
  bool NoBeep = false;      // the state of the "Don't Beep" box
};
struct UnreferencedAnswer {
  bool Cancelled = true;    // Cancel: the item stays as it is
  int Action = 0;
  bool ThisType = false;    // apply to every further item of this kind, scope and file column
  bool All = false;         // apply to every further item
  bool NoBeep = false;
};

// --- The Generate dialog and the main window during a run ---------------

struct App;

// What the Generate dialog shows and edits. The run keeps it from one round
// of the dialog to the next, so the person finds the fields as they left them.
struct GenerateForm {
  int Page = 0;               // 0 "Generate Reports", 1 "Generate Code"
  std::string PageText[2];    // field 0 of each page: the report path, the new project path
  std::string ExePath;        // field 1: the new executable path
  int TargetVersion = 6;      // 3 VB3, 4 VB4 16-bit, 5 VB4 32-bit, 6 VB5
  bool TargetVb6 = false;     // with 6: the copy is for VB6 (its project file is written as for VB5)
  std::string Info;           // the line at the top: how long the analysis took
  // The NewProject directory as the person's default: the run puts it back
  // when it ends (code generation points the option at each copy it makes).
  std::string DefaultNewProjectDir;
  bool StringMatchingAvailable = false;  // the analysis extracted strings to match
};

// The person's choice in the Generate dialog. Minimized: the dialog was
// minimized and waits, minimized, to be restored.
enum class GenerateChoice { Done, Reports, Code, Minimized };

enum class MainWindowShow { Hidden, Normal, Minimized };

// --- The Batch Process dialog ---

// What the dialog shows: one information line (the project, or a directory
// or list file with the number of its projects) and the three boxes as the
// options set them.
struct BatchQuestion {
  std::string Info;
  bool Reports = false;  // bit 1 of BatchMode
  bool Code = false;     // bit 2 of BatchMode
  bool NoStop = false;
  std::vector<std::string> Places;  // where the batch writes (BatchPlacesLines)
  // For a directory with subdirectories holding projects: Info when they
  // are included (the dialog offers them); empty otherwise.
  std::string InfoWithSubdirectories;
};
struct BatchAnswer {
  bool Cancelled = true;  // Cancel: no batch
  bool Reports = false, Code = false, NoStop = false;
  bool Subdirectories = false;  // the projects of the subdirectories too
};

class Host {
 public:
  virtual ~Host() = default;

  // Shows a message and returns the button chosen.
  virtual MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                               const std::string& title) = 0;
  // Asks for a line of text; nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& default_text) = 0;
  virtual void Beep() = 0;
  // Says something that needs no answer and must not be lost, such as the
  // failures and warnings of a run that asks nothing (NoStop). The console
  // writes it on standard error; by default it is a line of the project list.
  virtual void Notice(const std::string& text) { AddProjectListLine(text); }

  // Asks what to do with an unreferenced item. A host that cannot ask (an
  // unattended run) answers Cancel, which leaves the item unchanged.
  virtual UnreferencedAnswer AskUnreferenced(const UnreferencedQuestion& question) { return {}; }

  // Whether work is done for this host away from the person (a part of a
  // report composed on a thread of its own): the error trap then hands an
  // error back to the caller, which does the work again where the person
  // can answer.
  virtual bool HandsErrorsBack() const { return false; }

  // Status window.
  virtual void SetStatus(StatusField field, const std::string& text) = 0;
  // Lets pending user-interface events run, then sleeps for ms milliseconds.
  virtual void Pause(int ms) = 0;
  // The longest stretch of work between two Pause calls since the previous
  // call (counting from that call and up to this one), in seconds: how long
  // a Cancel could wait to be seen. Only the console host measures it, for
  // --timings; the others give 0.
  virtual double TakeLongestStretch() { return 0; }

  // The main window's project list: replace all lines, or add one at the end.
  virtual void SetProjectList(const std::vector<std::string>& lines) = 0;
  virtual void AddProjectListLine(const std::string& line) = 0;

  // File and directory choosers; empty when nothing was chosen.
  virtual std::string ChooseFile(const FileRequest& request) = 0;

  // Shows a report or any text file in the report viewer; modal waits until
  // the viewer is closed. False when this host has no viewer.
  virtual bool ShowReport(const std::string& path, bool modal) { return false; }
  // Opens a help topic of the help file.
  virtual void ShowHelp(const std::string& help_file, int topic) = 0;

  // The usable screen rectangle (not covered by panels or task bars).
  virtual TwipsRect WorkArea() = 0;

  // The default printer's page and the extents of text in a font (name and
  // size in points). A host without printing answers that there is none.
  virtual PrinterMetrics Printer(const std::string& font_name, double font_size) { return {}; }

  // --- The Generate dialog and the main window during a run -------------

  // Shows the Generate dialog with form until the person chooses; the dialog
  // edits form and the options it shows. A host that cannot ask answers Done.
  virtual GenerateChoice AskGenerate(App& app, GenerateForm& form) { return GenerateChoice::Done; }
  // Whether the Generate dialog is still minimized (after Minimized).
  virtual bool GenerateMinimized() { return false; }
  // Unloads the Generate dialog.
  virtual void CloseGenerate() {}
  // Shows, hides or minimizes the main window: an interactive run hides it
  // while it runs.
  virtual void ShowMainWindow(MainWindowShow how) {}
  // The busy pointer while a run works; the normal pointer again after.
  virtual void SetBusyPointer(bool busy) {}
  // Holds the caller about ms milliseconds while the windows' events run:
  // the wait of a run that is held (idled, or its dialog minimized), where
  // Pause is the yield of a pass that is working. By default a Pause.
  virtual void Wait(int ms) { Pause(ms); }

  // --- The Batch Process dialog ---

  // Asks whether to run a batch and what it makes. A host that cannot ask
  // answers Cancel.
  virtual BatchAnswer AskBatch(const BatchQuestion& question) { return {}; }
};

}  // namespace tlx
