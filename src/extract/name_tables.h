// The name tables: the data model of one analysis run.
//
// Declaration extraction fills the module-level tables, declaration
// evaluation adds members, arguments and data types, routine reading fills
// the procedure-level tables and counts references, reference resolution
// completes the referenced flags and cross-reference lists; code generation
// and the reports read them.
//
// Every table is a 1-based vector of plain records (record 0 is an unused
// placeholder) whose items refer to each other by index. The item count of
// each table is kept in Project::ItemCounts (see ItemCountIndex); Append()
// keeps the two in step. Flags are -1 for true and 0 for false, as the
// program's stored values are.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/word_lists.h"
#include "project/project.h"
#include "text/collate.h"

namespace tlx {

constexpr std::int32_t kTrue = -1;
constexpr std::int32_t kFalse = 0;

// Item kinds, as they appear in reference codes and in the reports.
enum ItemKindCode : int {
  kindObject = 1, kindControl = 2, kindExternalClass = 3, kindConstant = 4, kindVariable = 5,
  kindTypeDef = 6, kindEnum = 7, kindDeclare = 8, kindEvent = 9, kindProcedure = 10,
  kindLocalConstant = 11, kindLocalVariable = 12, kindUnresolved = 13, kindStringLiteral = 14,
  kindNumericLiteral = 15, kindArgument = 16, kindLabel = 17, kindBuiltIn = 18,
  kindLibrary = 20, kindLibCoClass = 21, kindLibDispinterface = 22, kindLibConstantGroup = 23,
  kindLibConstant = 24, kindLibProcedure = 25
};

// Data type codes. The codes above the intrinsic ones name a project item:
// dtTypeDefBase + k the type definition k, dtEnumBase + k the enum k,
// dtObjectBase + k the object k of ObjectNameTable, dtExternalClassBase + k
// the external class k. Each kind has a range of kItemTypeRange codes, more
// than a project can have items of one kind, so a code never runs into the
// next kind's range; ItemTypeCode refuses an index past it.
constexpr int kItemTypeRange = 1 << 26;
enum DataTypeCode : int {
  dtFixedString = -1, dtNone = 0, dtInteger = 1, dtLong = 2, dtCurrency = 3, dtSingle = 4,
  dtDouble = 5, dtString = 6, dtDate = 7, dtVariant = 8, dtObject = 9, dtBoolean = 10, dtByte = 11,
  dtCollection = 12, dtUnresolvedName = 13, dtProjectObject = 14, dtNothing = 15, dtForm = 16,
  dtControl = 17, dtProject = 18, dtProperty = 19, dtLibraryObject = 20, dtEnumValue = 21, dtAny = 22,
  dtTypeDefBase = kItemTypeRange, dtEnumBase = 2 * kItemTypeRange, dtObjectBase = 3 * kItemTypeRange,
  dtExternalClassBase = 4 * kItemTypeRange
};

// The code of item k (from 1) of the kind whose range starts at base.
inline int ItemTypeCode(DataTypeCode base, int k) {
  if (k >= kItemTypeRange) throw std::length_error("too many types, enums or classes of one kind in the project");
  return base + k;
}

// Procedure kinds.
enum ProcKind : int {
  procEvent = 1, procMethodSub = 2, procSub = 3, procFunction = 4, procMethodFunction = 5,
  procPropertySet = 6, procPropertyGet = 7, procPropertyLet = 8
};

// Why a procedure was first reached (ProcedureRecord::ReachReason). The
// entry points name no caller; the others were reached from ReachFrom, at
// ReachLine.
enum ReachReason : std::int8_t {
  reachNone = 0,
  reachEventProcedure,   // an event procedure of a control, form or class
  reachSubMain,          // Sub Main, the start-up
  reachAttribute,        // a procedure carrying attributes
  reachHandler,          // a handler of an implemented interface or of WithEvents
  reachServer,           // a member exposed in Server mode
  reachUnrefAction,      // the unreferenced-item action keeps it whatever the code says
  reachKeepList,         // a keep-list pattern
  reachCall,             // its name stands in the body of ReachFrom
  reachReference,        // code of ReachFrom references it
  reachLateBound,        // a late-bound call of its name in ReachFrom
  reachHandedOver,       // an object of its class handed to a component in ReachFrom
  reachNamesake,         // a namesake (another #If branch, or through an object) in ReachFrom
};

// Indexes of Project::ItemCounts.
enum ItemCountIndex : int {
  icObjectNames = 0, icControlBlocks = 1, icControls = 2, icConstants = 3, icVariables = 4,
  icTypeDefs = 5, icEnums = 6, icDeclares = 7, icProcedures = 8, icEvents = 9,
  icLocalConstants = 10, icLocalVariables = 11, icLabels = 12, icArguments = 13,
  icUnresolved = 14, icStringLiterals = 15, icNumericLiterals = 16, icTypeMembers = 17,
  icEnumMembers = 18, icDlls = 19, icDeclareArguments = 20, icCompileConstants = 21,
  icControlTypes = 22, icTotalBytes = 23, icTotalLines = 24
};

// Indexes of ProjectFile::ItemsPerFile.
enum ItemsPerFileIndex : int {
  ipfControlBlocks = 0, ipfControls = 1, ipfConstants = 2, ipfVariables = 3, ipfTypeDefs = 4,
  ipfEnums = 5, ipfDeclares = 6, ipfProcedures = 7, ipfEvents = 8, ipfLocalConstants = 9,
  ipfLocalVariables = 10, ipfLabels = 11, ipfArguments = 12, ipfUnresolved = 13,
  ipfStringLiterals = 14, ipfNumericLiterals = 15
};

// Where a declared type came from.
enum TypeSourceCode : int { tsDefDefault = 0, tsSuffix = 1, tsAsClause = 2, tsConstantValue = 3 };

// Reference-code lists stop growing at this length (then an overflow marker
// of three code-0 characters is appended once).
constexpr std::size_t kRefListCap = 30720;

// The first position of every name in a sorted index, for the index of
// IndexSize entries it was built for.
struct NameStarts {
  std::size_t IndexSize = 0;
  std::unordered_map<std::string, std::int32_t, NoCaseHash, NoCaseEqual> First;
};

// A run of namesakes in a sorted index: its length, how many of them are
// public, the last public one, and the sorted positions of the namesakes of
// each file in sorted order.
struct NamesakeGroup {
  std::int32_t Count = 0;
  std::int32_t Publics = 0;
  std::int32_t LastPublic = 0;  // a table index
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> PositionsByFile;
};

struct ControlRecord {
  std::int32_t File = 0;
  std::string Name;
  std::int32_t ControlType = 0;  // index in ControlTypeTable
  std::int32_t Instances = 0;
  std::int32_t FormPosition = 0;
  std::int32_t EventProcCount = 0;
  std::int32_t RefCount = 0;
  std::string XrefText;
  std::int32_t SameNameCount = 0;
};

struct ProcedureRecord {
  std::int32_t File = 0;
  std::string Name;
  std::int32_t MemberFlags = 0;
  std::int32_t UserMemId = 0;
  std::int32_t Kind = 0;
  std::int32_t ReturnType = 0;
  std::int32_t DeclaredReturnType = 0;
  std::int32_t IsPublic = kFalse;
  std::int32_t IsFriend = kFalse;
  std::int32_t IsStatic = kFalse;
  std::int32_t SameNameCount = 0;
  std::int32_t FileOrdinal = 0;
  std::int32_t StartOffset = 0;
  std::int32_t ByteLength = 0;
  std::int32_t TotalLines = 0;
  std::int32_t HeaderLines = 0;
  std::int32_t BodyOffset = 0;
  std::int32_t BodyLength = 0;
  std::int32_t BodyLines = 0;
  std::int32_t Referenced = kFalse;
  std::string UsesText;
  std::string XrefText;
  std::int32_t HasOnError = kFalse;
  std::string HeaderText;
  std::int32_t CcState = 0;
  std::int32_t FirstObjectArgument = 0;
  // The first reference that reached the procedure (ReachReason): the
  // procedure it stands in and its line, counted from the body's first
  // line (0 when not known).
  std::int32_t ReachFrom = 0;
  std::int32_t ReachLine = 0;
  std::int8_t ReachReason = reachNone;
};

// VariableTable and LocalVariableTable.
struct VariableRecord {
  std::int32_t File = 0;
  std::int32_t Procedure = 0;  // local table only
  std::string Name;
  std::int32_t DataType = 0;
  std::int32_t DeclaredType = 0;
  std::int32_t TypeSource = 0;
  std::int32_t IsPublic = kFalse;
  std::int32_t IsStatic = kFalse;
  std::int32_t IsWithEvents = kFalse;
  std::int32_t IsNew = kFalse;
  std::int32_t HasMemberId = kFalse;  // an "Attribute Name.VB_VarUserMemId" line follows it
  std::int32_t ArrayKind = 0;  // 0 scalar, 1 with bounds, 2 dynamic
  std::string DeclText;
  std::int32_t SameNameCount = 0;
  std::int32_t RefCount = 0;
  std::string XrefText;
  std::int32_t CcState = 0;
  std::int32_t Line = 0;
  std::int32_t LineCount = 0;
};

// ConstantTable and LocalConstantTable.
struct ConstantRecord {
  std::int32_t File = 0;
  std::int32_t Procedure = 0;  // local table only
  std::string Name;
  std::int32_t IsPublic = kFalse;
  std::string ValueText;
  std::int32_t SameNameCount = 0;
  std::int32_t RefCount = 0;
  std::string UsesText;
  std::string XrefText;
  std::int32_t CcState = 0;
  std::int32_t Line = 0;
  std::int32_t LineCount = 0;
  // Set by declaration evaluation.
  std::int32_t DataType = 0;
  std::int32_t TypeSource = 0;
};

struct DeclareRecord {
  std::int32_t File = 0;
  std::string Name;
  std::int32_t Kind = 0;  // 3 Declare Sub, 4 Declare Function
  std::int32_t DataType = 0;
  std::int32_t TypeSource = 0;
  std::int32_t IsPublic = kFalse;
  std::int32_t Dll = 0;  // index in DllTable
  std::string Alias;
  std::int32_t SameNameCount = 0;
  std::int32_t FirstArgument = 0;
  std::int32_t ArgumentCount = 0;
  std::int32_t RefCount = 0;
  std::string XrefText;
  std::string TypeName;
  std::string ArgumentText;
  std::int32_t CcState = 0;
  std::int32_t Line = 0;
  std::int32_t LineCount = 0;
};

// TypeDefTable and EnumTable.
struct TypeDefRecord {
  std::int32_t File = 0;
  std::string Name;
  std::int32_t IsPublic = kFalse;
  std::string MemberText;  // member lines, each followed by "|"
  std::string TypeName;
  std::int32_t SameNameCount = 0;
  std::int32_t RefCount = 0;
  std::string UsesText;
  std::string XrefText;
  std::int32_t CcState = 0;
  std::int32_t MemberCount = 0;
  std::int32_t FirstMember = 0;
  std::int32_t Line = 0;
  std::int32_t LineCount = 0;
  std::int32_t EndLine = 0;
};

struct EventRecord {
  std::int32_t File = 0;
  std::string Name;
  std::int32_t IsPublic = kFalse;
  std::int32_t RefCount = 0;
  std::string XrefText;
  std::string ArgumentText;
  std::int32_t CcState = 0;
  std::int32_t Line = 0;
  std::int32_t LineCount = 0;
};

// The ranges of one procedure's records in the procedure-level tables.
enum LocalRangeKind : int {
  lrConstants = 0, lrVariables = 1, lrLabels = 2, lrArguments = 3, lrUnresolved = 4,
  lrStringLiterals = 5, lrNumericLiterals = 6, lrCount = 8
};
struct LocalRange {
  std::int32_t First = 0;  // 0: none yet
  std::int32_t Count = 0;
};
using ProcedureLocalRange = std::array<LocalRange, lrCount>;

struct ArgumentRecord {
  std::string Name;
  std::int32_t File = 0;
  std::int32_t Procedure = 0;
  std::int32_t DataType = 0;
  std::int32_t DeclaredType = 0;
  std::int32_t TypeSource = 0;
  std::int32_t IsByVal = kFalse;
  std::int32_t IsOptional = kFalse;
  std::int32_t IsParamArray = kFalse;
  std::int32_t ArrayKind = 0;
  std::string TypeName;
  std::int32_t RefCount = 0;
  std::string DefaultText;  // the value after "=" of an Optional argument
};

struct LabelRecord {
  std::int32_t File = 0;
  std::int32_t Procedure = 0;
  std::string Name;
  std::int32_t Line = 0;
  std::int32_t RefCount = 0;
};

struct UnresolvedRecord {
  std::int32_t File = 0;
  std::int32_t Procedure = 0;
  std::string Name;
  std::int32_t Occurrences = 0;
};

// StringLiteralTable and NumericLiteralTable.
struct LiteralRecord {
  std::string Text;
  std::int32_t Procedure = 0;
  std::int32_t Occurrences = 0;
};

struct TypeMemberRecord {
  std::int32_t Owner = 0;  // the type definition
  std::string Name;
  std::int32_t DataType = 0;
  std::int32_t ArrayKind = 0;
  std::int32_t CcState = 0;
  std::string TypeName;
};

struct EnumMemberRecord {
  std::int32_t Owner = 0;  // the enum
  std::string Name;
  std::int32_t SameNameCount = 0;
  std::int32_t RefCount = 0;
  std::string XrefText;
  std::int32_t CcState = 0;
  std::string ValueText;
};

struct DeclareArgumentRecord {
  std::int32_t Owner = 0;  // the declare
  std::string Name;
  std::int32_t DataType = 0;
  std::int32_t TypeSource = 0;
  std::int32_t IsByVal = kFalse;
  std::int32_t IsOptional = kFalse;
  std::int32_t ArrayKind = 0;
  std::string TypeName;
  std::int32_t IsParamArray = kFalse;
};

struct ObjectNameRecord {
  std::string Name;
  std::int32_t Kind = 0;  // the file kind
};

struct CollectionVariableRecord {
  std::string Name;
  std::int32_t File = 0;
  std::int32_t Index = 0;
  std::int32_t ItemType = 0;
};

// A per-file item list: Rows[file][k] is the table index of the k-th item of
// that kind in the file (both 1-based).
struct PerFileIndex {
  std::vector<std::vector<std::int32_t>> Rows;
  void Reset(std::size_t files) { Rows.assign(files + 1, std::vector<std::int32_t>(1)); }
  void Add(std::int32_t file, std::int32_t index) { Rows[file].push_back(index); }
  std::int32_t Count(std::int32_t file) const { return static_cast<std::int32_t>(Rows[file].size()) - 1; }
  std::int32_t At(std::int32_t k, std::int32_t file) const { return Rows[file][k]; }
};

// A reference made by a declaration (a constant's value, a type's member,
// a variable's type or bounds, an argument's type or default ...): the item
// whose declaration holds it (User, of UserKind: constant, enum for its
// members' values, type definition, variable, declare, procedure, event)
// and the item it names (Target, of TargetKind). It counts only while its
// user is referenced (declaration_uses.h).
enum DeclarationTarget : std::int8_t { dtgObject, dtgConstant, dtgTypeDef, dtgEnum, dtgEnumMember };
struct DeclarationUse {
  std::int8_t UserKind = 0;
  std::int8_t TargetKind = dtgObject;
  std::int32_t User = 0;
  std::int32_t Target = 0;
};

struct NameTables {
  std::vector<ControlRecord> ControlTable{1};
  std::vector<ProcedureRecord> ProcedureTable{1};
  std::vector<VariableRecord> VariableTable{1};
  std::vector<ConstantRecord> ConstantTable{1};
  std::vector<DeclareRecord> DeclareTable{1};
  std::vector<TypeDefRecord> TypeDefTable{1};
  std::vector<TypeDefRecord> EnumTable{1};
  std::vector<EventRecord> EventTable{1};

  std::vector<ProcedureLocalRange> ProcedureLocalRanges{1};
  std::vector<std::int32_t> ProcedureEntryFlags{0};
  std::vector<ArgumentRecord> ArgumentTable{1};
  std::vector<VariableRecord> LocalVariableTable{1};
  std::vector<ConstantRecord> LocalConstantTable{1};
  std::vector<LabelRecord> LabelTable{1};
  std::vector<UnresolvedRecord> UnresolvedTable{1};
  std::vector<LiteralRecord> StringLiteralTable{1};
  std::vector<LiteralRecord> NumericLiteralTable{1};

  std::vector<TypeMemberRecord> TypeMemberTable{1};
  std::vector<EnumMemberRecord> EnumMemberTable{1};
  std::vector<DeclareArgumentRecord> DeclareArgumentTable{1};

  NameList ControlTypeTable;
  NameList DllTable;
  NameList ExternalClassTable;
  int ExternalClassCount = 0;

  std::vector<ObjectNameRecord> ObjectNameTable{1};
  std::vector<CollectionVariableRecord> CollectionVariableTable{1};

  PerFileIndex FileProcedureIndex, FileVariableIndex, FileConstantIndex, FileDeclareIndex,
      FileTypeDefIndex, FileEnumIndex, FileEventIndex, FileImplementsLines;
  // FormControlIndex.Rows[form number][position]: the ControlTable index.
  PerFileIndex FormControlIndex;

  std::vector<std::int32_t> SortedControls{0}, SortedProcedures{0}, SortedVariables{0},
      SortedConstants{0}, SortedDeclares{0}, SortedTypeDefs{0}, SortedObjectNames{0},
      SortedEnums{0}, SortedEnumMembers{0};

  // Where each name first stands in the sorted indexes above, built with
  // them (BuildNameStarts, lookups.h): look-ups find a name, or that there is
  // none, without searching the index.
  NameStarts ControlStarts, ProcedureStarts, VariableStarts, ConstantStarts, DeclareStarts, TypeDefStarts,
      EnumStarts, ObjectNameStarts;
  // The large namesake runs of SortedProcedures by their first position,
  // built with the name starts, so that choosing among thousands of
  // namesakes looks only at those of the caller's file.
  std::unordered_map<std::int32_t, NamesakeGroup> ProcedureGroups;
  // By CcState code: 1 when code under that condition is never compiled
  // (NoteNeverCompiled, lookups.h); such declarations take no reference.
  std::vector<std::uint8_t> NeverCompiled;

  // The references declarations make, in the order declaration evaluation
  // counted them; the item whose declaration is being evaluated (UserKind 0
  // outside it); by use, 1 once its count was taken back because its user
  // ended unreferenced.
  std::vector<DeclarationUse> DeclarationUses;
  DeclarationUse DeclarationUser;
  std::vector<std::uint8_t> DeclarationUsesTakenBack;
};

// Appends a default record to a 1-based table, raises its count in
// project.ItemCounts and returns the new index.
template <class Record>
std::int32_t Append(std::vector<Record>& table, Project& project, ItemCountIndex count) {
  table.emplace_back();
  project.ItemCounts[count] = static_cast<std::int64_t>(table.size()) - 1;
  return static_cast<std::int32_t>(table.size()) - 1;
}

// The number of records of a 1-based table.
template <class Record>
std::int32_t CountOf(const std::vector<Record>& table) {
  return static_cast<std::int32_t>(table.size()) - 1;
}

}  // namespace tlx
