// The vocabulary tables: fixed texts that the rest of the program indexes by
// number. They appear in reports and in the options file, so every text is
// exact. Tables whose numbering starts at 1 keep index 0 empty.
#pragma once

#include <array>
#include <string>

namespace tlx {

struct AssertionAlias {
  std::string Description;
  std::string Token;   // the alias name enclosed in "%"
  std::string Value;   // filled per procedure when code is generated
  int TokenLength = 0; // length of Token, both "%" included
};

struct Vocabulary {
  std::array<std::string, 12> DefTypeNames;      // 1 to 11
  std::array<std::string, 6> UnrefActionNames;   // 0 to 5
  std::array<std::string, 4> ItemReportNames;    // 0 to 3
  std::array<std::string, 3> ScopeNames;         // 0 to 2
  std::array<std::string, 12> ItemKindNames;     // 0 to 11
  std::array<std::string, 7> LocalKindNames;     // 0 to 6
  std::array<std::string, 12> FileKindNames;     // 0 to 11
  std::array<std::string, 12> FileKindPlurals;   // 0 to 11
  std::array<std::string, 9> ProcKindNames;      // 1 to 8
  std::array<std::string, 3> ReportSectionNames; // 0 to 2
  std::array<std::string, 2> OrientationNames;   // 0 to 1
  std::array<std::string, 3> NameDisplayNames;   // 0 to 2
  std::array<std::string, 5> VBInteractionNames; // 0 to 4
  std::array<std::string, 4> XRefScopeNames;     // 0 to 3
  std::array<std::string, 10> CodeCategoryNames; // 1 to 9
  std::array<AssertionAlias, 10> AssertionAliases;
};

// Fills every table in the order of start-up.
void FillVocabulary(Vocabulary& v);

// The filled tables, made once, for code that names things without an App
// at hand (the words never change after start-up).
const Vocabulary& DefaultVocabulary();

}  // namespace tlx
