// Item names: the display names of the items of the name tables (the words
// of data types are DataTypeName's, extract/data_type_name.h).
//
// ConstructName gives the display name of one item: its name (with "()"
// for an array, and for a control array), followed in parentheses by the
// facts the Naming option asks for, joined with "." in this order: compile
// condition, scope, procedure type, data type, control class, library:
//
//   x(Static.Private.Long)      a()(Private.New.Collection)
//   GetTickCount(KERNEL32)      Total(Public.Function.Currency)
//
// Naming holds one NameDisplayNames index per fact (0 Never Show, 1 Always
// Show, 2 Automatic), digits 1 to 7: class names, compile constants, scope,
// procedure types, data types, control classes, library names. A fact is
// shown when its digit is not 0; the class-name digit is for the callers,
// which put the object's name in front where it asks for it. Which facts an
// item has depends on its kind:
//
//   control            control class
//   constant           condition, scope
//   variable           condition, scope (after "Static."), data type (after "New.")
//   type, enum, event  condition, scope
//   declare            condition, Sub/Function, scope, return type (when
//                      declared), DLL
//   procedure          condition, procedure kind, declared return type (when
//                      there is one), scope (after "Static.")
//   local constant     condition, "Local"
//   local variable     condition, "Local" (after "Static."), data type (after "New.")
//   argument           data type
//   label              none
//
// The condition is the #If condition the item was declared under; none
// ("None") shows nothing. Other kinds, and an index outside its table, give
// the empty string.
//
// ItemNameMemo keeps the names one report has worked out, so that an item
// named in many sections (its file's and its procedure's lists, every cross
// reference to it) is named once. It serves one set of options, project and
// tables; asked about others, or after the Naming option changed, it starts
// afresh.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "app/options.h"
#include "extract/data_type_name.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

std::string ConstructName(const Options& options, const Project& project, const NameTables& tables, int kind,
                          int index);

class ItemNameMemo {
 public:
  // The ConstructName of the item, worked out on its first request. The
  // reference stays valid while the memo serves the same report.
  const std::string& Name(const Options& options, const Project& project, const NameTables& tables, int kind,
                          int index) {
    Serve(options, project, tables);
    if (kind >= 0 && kind < kKinds)
      if (const std::string* name = Slot(names_[static_cast<std::size_t>(kind)], index)) return *name;
    return Make(options, project, tables, kind, index);
  }
  // A name a section makes of the item's (variant 0 to kVariants - 1 tells
  // which form), made on its first request and kept as the item's own.
  static constexpr int kVariants = 2;
  template <class Make>
  const std::string& Derived(int variant, const Options& options, const Project& project, const NameTables& tables,
                             int kind, int index, Make make) {
    Serve(options, project, tables);
    if (kind < 0 || kind >= kKinds || index < 1 || variant < 0 || variant >= kVariants) return None();
    const std::string* name = Slot(derived_[static_cast<std::size_t>(variant)][static_cast<std::size_t>(kind)], index);
    if (!name) name = Keep(derived_[static_cast<std::size_t>(variant)][static_cast<std::size_t>(kind)], index, make());
    return *name;
  }

 private:
  static constexpr int kKinds = kindBuiltIn + 1;
  // The names by item, kept in store_, which never moves a name once given
  // out.
  using Names = std::vector<const std::string*>;

  // Starts afresh when asked about other options, project or tables, or
  // after the Naming option changed; asked again about the same, as every
  // name of a report is, it only compares.
  void Serve(const Options& options, const Project& project, const NameTables& tables) {
    if (options_ != &options || project_ != &project || tables_ != &tables || !SameNaming(options))
      Reset(options, project, tables);
  }
  bool SameNaming(const Options& options) const { return naming_ == options.Naming; }
  void Reset(const Options& options, const Project& project, const NameTables& tables);
  // Works out and keeps the name of an item not named yet.
  const std::string& Make(const Options& options, const Project& project, const NameTables& tables, int kind,
                          int index);
  static const std::string& None();
  static const std::string* Slot(const Names& names, int index) {
    const auto at = static_cast<std::size_t>(index);
    return index >= 1 && at < names.size() ? names[at] : nullptr;
  }
  const std::string* Set(Names& names, int index, const std::string* name);
  const std::string* Keep(Names& names, int index, std::string name);

  const Options* options_ = nullptr;
  const Project* project_ = nullptr;
  const NameTables* tables_ = nullptr;
  decltype(Options::Naming) naming_{};
  std::array<Names, kKinds> names_;
  std::array<std::array<Names, kKinds>, kVariants> derived_;
  std::deque<std::string> store_;
};

}  // namespace tlx
