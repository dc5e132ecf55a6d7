// The module-level declarations of a rewritten file, grouped by kind and
// scope, by compile condition, or both (the Reorder option).
//
// The rewrite (rewrite_code.cpp) hands over each declaration as a unit: its
// lines as the copy holds them, with its continuation lines, its trailing
// comment, the Attribute lines that follow it and the comment block
// directly above it. ReorderedDeclarations writes them in sections:
//
//   ByType       for each kind, for each scope (Public, then Private)
//   ByCC         for each condition in use (none first), for each scope
//   ByTypeByCC   for each kind, for each condition, for each scope
//   ByCCByType   for each condition, for each kind, for each scope
//
// Kinds in the order Implements, Constants, Enums, Type Defs, Declares,
// User-Defined Events, Variables; within a section the units keep their
// order. A unit under a condition stands inside an "#If condition Then" ...
// "#End If" block written for it (after "#End If", except in ByType mode,
// " '" and the condition); with annotations each section starts with a
// banner:
//
//   '=================
//   ' Public Constants
//   '=================
//
// Implements lines come before every other declaration in every mode (a
// class must name its interfaces first). With fewer than two conditions in
// use (or a project of VB3), ByTypeByCC and ByCCByType group as ByType.
//
// The sections are found through an index of the units by their section, so
// the work grows with the number of units and sections, not their product.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// Values of Options::Reorder.
enum ReorderMode : int { reorderNone = 0, reorderByType = 1, reorderByCC = 2, reorderByTypeByCC = 3, reorderByCCByType = 4 };

// One module-level declaration with the lines that go with it.
struct DeclarationUnit {
  std::int32_t Kind = 0;     // LineInfo kind: 1000 Implements, 4 constant .. 9 event
  int Scope = 0;             // 1 Public, 0 Private
  std::int32_t CcState = 0;  // its compile condition; 0 none
  std::string Text;          // its lines, each ending CR LF
};

struct ReorderRequest {
  int Mode = reorderByType;
  bool Annotate = false;          // banners
  std::vector<std::int32_t> States;  // the conditions in use in the file, 0 included when used
  std::vector<DeclarationUnit> Units;
  // The condition text of a state (never asked for 0).
  std::function<std::string(std::int32_t)> Condition;
};

// The mode the sections are written in: ByTypeByCC and ByCCByType become
// ByType when fewer than two conditions are in use.
int EffectiveReorderMode(int mode, std::size_t states_in_use);

// The sections of the request's units (see above), every line ending CR LF.
std::string ReorderedDeclarations(const ReorderRequest& request);

}  // namespace tlx
