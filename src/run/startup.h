// Start-up and exit of the program, and the command-line runs.
//
// StartUp settles the options file (with the prompt when /INI names a
// missing one), refuses a second instance, records the machine facts, fills
// the vocabulary tables, reads the options and word lists, finds the help
// file and applies the batch switches. A Temp, NewProject or Report
// directory of the options file that does not exist ends a command-line run
// at once (nothing is written, the options file neither); with the window
// the person is asked whether to create it. RunCommandLineJob is the part of the
// main window's load that runs a /P project or /L list unattended; the
// program then ends. ExitProgram writes the options back.
#pragma once

#include <string>

#include "app/app_state.h"
#include "platform/single_instance.h"

namespace tlx {

// Runs the start-up steps. False when the program must end at once
// (app.ExitStatus says how).
bool StartUp(App& app, Host& host, InstanceLock& lock);

// The options file named on the command line (its first word), or
// TRIMLX.INI in the program's directory.
std::string CommandLineOptionsFile(const App& app);

// Finds TRIMLX.HLP: the /HP directory, the program's directory, then every
// directory of PATH. Sets app.HelpDir; true when found.
bool FindHelpFile(App& app);

// With the window, for each Temp, NewProject or Report directory that the
// options named but that does not exist: the person is asked whether to
// create it (ValidatePath); one that is made is used, otherwise the person
// is told which directory stands in for it this session, and the options
// file goes on naming the missing one.
void OfferMissingDirectories(App& app, Host& host);

// The /P or /L run of the main window's load. False when the command line
// names neither (the main window is then shown); true when a run took place
// or failed, after which the program ends with app.ExitStatus.
bool RunCommandLineJob(App& app, Host& host);

// The name a /P or /L argument stands for: a name without any "." gets the
// first of the extensions that names an existing file.
std::string CommandLineFileName(const std::string& name, bool is_list);

// True when the program runs inside the VB development environment: the
// class name of the main window's owner contains "ThunderMain". With
// complain (and without NoStop) the person is told and AbortFlag is set.
bool InsideIDECheck(App& app, Host& host, const std::string& owner_class_name, bool complain);

// Opens the help topic of a new version once per version and options file.
void NewVersionHelp(App& app, Host& host);

// Writes the options at exit (to CurrentINI, or through Save Options As when
// another options file was loaded meanwhile) and returns to the start-up
// directory. False when the options could not be written (the person was
// told).
bool ExitProgram(App& app, Host& host);

}  // namespace tlx
