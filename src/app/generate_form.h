// The Generate dialog's rules, apart from its window.
//
// After an interactive analysis the run shows the Generate dialog again and
// again until the person chooses Done. The dialog has two pages, "Generate
// Reports" and "Generate Code". Its first field keeps one text per page
// (the report path, the new project path) and shows the current page's; the
// second field, on the code page, is the new executable. The dialog performs
// no generation itself: it answers which page's Generate button was pressed,
// and the run takes the paths from the form (run_pipeline.cpp).
//
// What the window needs decided without Qt is here: the per-page captions,
// help topics and browse kinds, the line at the top, the command line that
// names the new project for VB3's "/make", and the Generate button's checks.
#pragma once

#include <string>
#include <vector>

#include "app/host.h"
#include "app/options.h"

namespace tlx {

struct App;

struct GeneratePageTexts {
  const char* Tab;             // the tab's caption, with its access key
  const char* FieldCaption;    // the label of field 0
  const char* GenerateCaption; // the Generate button
  const char* OptionCaption;   // the page's check box
  int HelpTopic;
  int BrowseKind;              // the GetDirOrFile kind of field 0's browse button
};

// The texts of page 0 (reports) or 1 (code); any other page reads as 0.
const GeneratePageTexts& GeneratePage(int page);

// The browse kind of the executable field.
constexpr int kExeBrowseKind = 4;

// "Trimlex Pro has completed its analysis (elapsed time = 2 minutes, 5
// seconds)." from the long elapsed-time text.
std::string GenerateInfoText(const std::string& elapsed_long);

// The VB command line after the command-line field changed or VB3 was
// chosen as the target: with the interaction "Command Line" (1), target 3
// and a command line that is "/m" or "/make" alone (any case, blanks
// around it), VB is told which project to make into which executable:
// "/make $Project /new/exe/App.exe" ("$Project" stands for the new project
// file when VB starts). Any other command line stays as it is.
std::string AdjustedCommandLine(const std::string& command_line, int interaction, int target_version,
                                const std::string& exe_path);

// The Generate button's checks: the page's first field must name a file
// (ValidatePath, which tells the person why not), and on the code page,
// unless nothing is done with VB afterwards (VBInteraction 0), the new
// executable as well. The field to return to (0 or 1), or -1 when the
// dialog may answer.
int RefusedGenerateField(App& app, Host& host, const GenerateForm& form);

// Where a run writes, as the Generate and Batch dialogs say it: the options
// file in use, then directories without their trailing separator. The
// Generate dialog's fields name the report, the new project and the
// executable, so it adds the temporary directory, with "$Project" taken as
// the project's directory (Dirs[DirProject]). A batch lists every output
// directory as set, and says what "$Project" stands for when one uses it.
std::vector<std::string> GeneratePlacesLines(const Options& options);
std::vector<std::string> BatchPlacesLines(const Options& options);

}  // namespace tlx
