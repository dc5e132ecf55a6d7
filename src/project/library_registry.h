// The object libraries of a project and their registration.
//
// A VB4/VB5 project names the OLE libraries it uses on "Object" lines (custom
// controls) and "Reference" lines (type libraries); each line becomes a
// LibraryRef (project/project.h). The project reader calls ParseLibraryLine
// for each such line as it reads it, and QueryLibraryRegistry once when the
// whole project file has been read. Together they fill in what the machine's
// class registration says about each library: its description, registered
// version, type-library files, one class id with its ProgID and server files,
// and the development environment's cached entry from the "cache" section of
// vb.ini in the Windows directory.
//
// The registration is the registry stand-in of platform/registry.h: the
// registry export files named on the command line and the Wine prefix's
// system.reg, read once per run and kept in the App. Without any of them
// every look-up finds nothing and each library ends "Unresolved: ...".
//
// Typical line values:
//   Object=    {GUID}#1.1#0; ACMEGAUG.OCX
//   Reference= *\G{GUID}#2.0#0#C:\WIDGETRY\WIDGETRY.TLB#Widgetry Object Library
// Lines without braces, project references (*\A..\Other.vbp) and malformed
// versions are accepted; whatever cannot be parsed is simply not filled in.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "app/library_state.h"
#include "project/project.h"
#include "text/collate.h"

namespace tlx {

struct App;

// Fills LibId, Lcid, LibVersion, Description, Cache16/Cache32, TypeLib16 and
// TypeLib32 of ref from its LineText.
//
// The library is looked for under TypeLib\{LibId}\version, trying the
// line's version first and then 0.0, 0.1 ... 0.9, 1.0 ... 9.9, A.0 ... F.9,
// 10.0 ... 99.9 (a hexadecimal major number); the first version whose key
// has a default value gives LibVersion and Description. At every version
// tried, vb.ini's cache entry "{LibId}#version", when there is one, goes to
// Cache32 if it contains "32" and to Cache16 otherwise, so each holds the
// last such entry up to the version found (or up to 99.9).
void ParseLibraryLine(App& app, LibraryRef& ref);

// Fills ClassId, ProgId, Server16, Server32 and missing descriptions of every
// entry of project.ObjectLibraries and project.ReferenceLibraries. Ends the
// project's use of the vb.ini cache (the next project reads it afresh).
void QueryLibraryRegistry(App& app, Project& project);

// The default (unnamed) value of key under the class root
// (HKEY_CLASSES_ROOT), trimmed of blanks; false, leaving *value alone, when
// the key does not exist or has no readable default value. A value is read
// into a buffer of 255 bytes with its terminating zero, so one of 255 bytes
// or more cannot be read.
bool RegDefaultValue(App& app, const std::string& key, std::string* value);

// The run's registry: loaded on first use from the files named with
// --registry and then the system.reg of the Wine prefix whose Windows
// directory is app.machine.WindowsDir. A file that adds nothing (missing,
// unreadable, no registry file) is listed in UnreadableFiles and, with
// ErrorLogging, written to the error log.
const Registry& AppRegistry(App& app);

}  // namespace tlx
