// The Generate dialog's rules. See generate_form.h.
#include "app/generate_form.h"

#include "app/app_state.h"
#include "app/file_utils.h"
#include "text/collate.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

// Index 0 holds the report page and index 1 the code page. A single "&" marks the access key and
// "&&" shows one "&".
const GeneratePageTexts kPages[2] = {
    {"Generate &Reports", "&Name of Report File to Generate", "&Generate Report", "Load R&eport Viewer when done", 2200,
     3},
    {"Generate &Code", "&New Project Directory && File", "&Generate Code", "R&etain new code after compile", 2100, 2},
};

}  // namespace

// Any page other than 1 gets the report texts, so no value can index past the table.
const GeneratePageTexts& GeneratePage(int page) { return kPages[page == 1 ? 1 : 0]; }

std::string GenerateInfoText(const std::string& elapsed_long) {
  // Only the elapsed text is lowercased; the program name keeps its case.
  return std::string(ProgramName) + " has completed its analysis (" + ToLowerCopy(elapsed_long) + ").";
}

std::string AdjustedCommandLine(const std::string& command_line, int interaction, int target_version,
                                const std::string& exe_path) {
  const std::string_view trimmed = TrimBlanks(command_line);
  // The line is extended only for interaction 1, target version 3 and a command that is exactly /m
  // or /make (any case, blanks trimmed). Anything else comes back unchanged, with its blanks.
  if (interaction != 1 || target_version != 3 || !(EqualsNoCase(trimmed, "/m") || EqualsNoCase(trimmed, "/make")))
    return command_line;
  // For example " /M " with exe /x/a.exe becomes "/M $Project /x/a.exe".
  return std::string(trimmed) + " $Project " + exe_path;
}

// Returns the first refused field: 0 for the page's path, 1 for the executable, -1 when both pass.
// ValidatePath has already shown the message. The executable is checked only on the code page when
// VBInteraction is nonzero.
int RefusedGenerateField(App& app, Host& host, const GenerateForm& form) {
  const int page = form.Page == 1 ? 1 : 0;
  if (!ValidatePath(app, host, form.PageText[page], true)) return 0;
  if (page == 1 && app.options.VBInteraction != 0 && !ValidatePath(app, host, form.ExePath, true)) return 1;
  return -1;
}

namespace {

std::string OptionsFileLine(const Options& o) { return "Options file: " + o.Files[FileCurrentINI]; }

}  // namespace

std::vector<std::string> GeneratePlacesLines(const Options& o) {
  // The temporary directory may start with the $Project alias, so it is resolved against the
  // project directory before it is shown.
  const std::string temp = ResolveProjectDir(o.Dirs[DirProject], o.Dirs[DirTemp]);
  return {OptionsFileLine(o), "Temporary files: " + StripBackslash(temp)};
}

std::vector<std::string> BatchPlacesLines(const Options& o) {
  std::vector<std::string> lines = {OptionsFileLine(o)};
  const std::pair<const char*, int> dirs[] = {{"Reports: ", DirReport},
                                              {"New projects: ", DirNewProject},
                                              {"New executables: ", DirNewEXE},
                                              {"Temporary files: ", DirTemp}};
  // These lines keep the alias unresolved. The explaining line is added once, only when at least
  // one listed directory starts with "$Project".
  bool alias = false;
  for (const auto& [caption, index] : dirs) {
    const std::string& dir = o.Dirs[static_cast<std::size_t>(index)];
    alias = alias || StartsWithNoCase(dir, "$Project");
    lines.push_back(caption + StripBackslash(dir));
  }
  if (alias) lines.push_back("\"$Project\" is the directory of each project.");
  return lines;
}

}  // namespace tlx
