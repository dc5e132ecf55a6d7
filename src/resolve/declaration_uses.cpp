// Declaration uses that count only while their user is referenced (see
// declaration_uses.h).
#include "resolve/declaration_uses.h"

#include <cstdint>
#include <vector>

namespace tlx {

namespace {

// The items of the uses as one range of node numbers: the project's
// entries, then each table's records in turn.
struct Nodes {
  Project& project;
  NameTables& t;
  enum Part { pObject, pConstant, pTypeDef, pEnum, pEnumMember, pVariable, pDeclare, pProcedure, pEvent, pEnd };
  std::int32_t base[pEnd + 1] = {};

  Nodes(Project& project, NameTables& t) : project(project), t(t) {
    const std::size_t sizes[pEnd] = {project.Entries.size(),   t.ConstantTable.size(), t.TypeDefTable.size(),
                                     t.EnumTable.size(),       t.EnumMemberTable.size(), t.VariableTable.size(),
                                     t.DeclareTable.size(),    t.ProcedureTable.size(),  t.EventTable.size()};
    for (int p = 0; p < pEnd; ++p) base[p + 1] = base[p] + static_cast<std::int32_t>(sizes[p]);
  }

  std::int32_t Count() const { return base[pEnd]; }

  // The node of a use's target, or -1 outside the tables.
  std::int32_t Target(const DeclarationUse& u) const {
    static constexpr Part kParts[] = {pObject, pConstant, pTypeDef, pEnum, pEnumMember};
    if (u.TargetKind < 0 || u.TargetKind > dtgEnumMember) return -1;
    return Node(kParts[u.TargetKind], u.Target);
  }

  // The node of a use's user, or -1.
  std::int32_t User(const DeclarationUse& u) const {
    switch (u.UserKind) {
      case kindConstant: return Node(pConstant, u.User);
      case kindTypeDef: return Node(pTypeDef, u.User);
      case kindEnum: return Node(pEnum, u.User);
      case kindVariable: return Node(pVariable, u.User);
      case kindDeclare: return Node(pDeclare, u.User);
      case kindProcedure: return Node(pProcedure, u.User);
      case kindEvent: return Node(pEvent, u.User);
      default: return -1;
    }
  }

  std::int32_t Node(Part part, std::int32_t k) const {
    return k >= 1 && base[part] + k < base[part + 1] ? base[part] + k : -1;
  }

  Part PartOf(std::int32_t n, std::int32_t& k) const {
    int p = 0;
    while (n >= base[p + 1]) ++p;
    k = n - base[p];
    return static_cast<Part>(p);
  }

  // The count a node's verdict reads; nullptr for a procedure (whose
  // verdict has two fields).
  std::int32_t* CountOf(std::int32_t n) {
    std::int32_t k = 0;
    switch (PartOf(n, k)) {
      case pObject: return &project.Entries[static_cast<std::size_t>(k)].RefCount;
      case pConstant: return &t.ConstantTable[static_cast<std::size_t>(k)].RefCount;
      case pTypeDef: return &t.TypeDefTable[static_cast<std::size_t>(k)].RefCount;
      case pEnum: return &t.EnumTable[static_cast<std::size_t>(k)].RefCount;
      case pEnumMember: return &t.EnumMemberTable[static_cast<std::size_t>(k)].RefCount;
      case pVariable: return &t.VariableTable[static_cast<std::size_t>(k)].RefCount;
      case pDeclare: return &t.DeclareTable[static_cast<std::size_t>(k)].RefCount;
      case pEvent: return &t.EventTable[static_cast<std::size_t>(k)].RefCount;
      default: return nullptr;
    }
  }

  bool Live(std::int32_t n) {
    if (const std::int32_t* count = CountOf(n)) return *count != 0;
    std::int32_t p = 0;
    PartOf(n, p);
    const bool reached = p < static_cast<std::int32_t>(t.ProcedureEntryFlags.size()) &&
                         t.ProcedureEntryFlags[static_cast<std::size_t>(p)] != 0;
    return reached || t.ProcedureTable[static_cast<std::size_t>(p)].Referenced != 0;
  }

  // The enum of a member node, or -1.
  std::int32_t EnumOf(std::int32_t n) {
    std::int32_t k = 0;
    if (PartOf(n, k) != pEnumMember) return -1;
    return Node(pEnum, t.EnumMemberTable[static_cast<std::size_t>(k)].Owner);
  }

  // The code file of an item node, or 0.
  std::int32_t FileOf(std::int32_t n) {
    std::int32_t k = 0;
    switch (PartOf(n, k)) {
      case pConstant: return t.ConstantTable[static_cast<std::size_t>(k)].File;
      case pTypeDef: return t.TypeDefTable[static_cast<std::size_t>(k)].File;
      case pEnum: return t.EnumTable[static_cast<std::size_t>(k)].File;
      case pEnumMember: {
        const std::int32_t owner = t.EnumMemberTable[static_cast<std::size_t>(k)].Owner;
        return owner >= 1 && owner < static_cast<std::int32_t>(t.EnumTable.size())
                   ? t.EnumTable[static_cast<std::size_t>(owner)].File
                   : 0;
      }
      case pVariable: return t.VariableTable[static_cast<std::size_t>(k)].File;
      case pDeclare: return t.DeclareTable[static_cast<std::size_t>(k)].File;
      case pProcedure: return t.ProcedureTable[static_cast<std::size_t>(k)].File;
      case pEvent: return t.EventTable[static_cast<std::size_t>(k)].File;
      default: return 0;
    }
  }
};

// The uses of each user node, as positions in DeclarationUses.
struct UsesByUser {
  std::vector<std::int32_t> first, uses;

  UsesByUser(const Nodes& nodes, const std::vector<DeclarationUse>& all) {
    first.assign(static_cast<std::size_t>(nodes.Count()) + 1, 0);
    for (const DeclarationUse& u : all)
      if (std::int32_t n = nodes.User(u); n >= 0) ++first[static_cast<std::size_t>(n) + 1];
    for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
    uses.resize(static_cast<std::size_t>(first.back()));
    std::vector<std::int32_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (std::int32_t n = nodes.User(all[i]); n >= 0)
        uses[static_cast<std::size_t>(next[static_cast<std::size_t>(n)]++)] = static_cast<std::int32_t>(i);
  }
};

}  // namespace

void TakeBackDeadDeclarationUses(Project& project, NameTables& tables) {
  const std::vector<DeclarationUse>& all = tables.DeclarationUses;
  tables.DeclarationUsesTakenBack.assign(all.size(), 0);
  if (all.empty()) return;
  Nodes nodes(project, tables);
  const UsesByUser by_user(nodes, all);

  // What each node is counted by declarations.
  std::vector<std::int32_t> declared(static_cast<std::size_t>(nodes.Count()), 0);
  for (const DeclarationUse& u : all)
    if (std::int32_t n = nodes.Target(u); n >= 0) ++declared[static_cast<std::size_t>(n)];

  std::vector<std::uint8_t> live(static_cast<std::size_t>(nodes.Count()), 0);
  std::vector<std::int32_t> work;
  auto reach = [&](std::int32_t n) {
    if (n < 0 || live[static_cast<std::size_t>(n)]) return;
    live[static_cast<std::size_t>(n)] = 1;
    work.push_back(n);
  };
  for (std::int32_t n = 0; n < nodes.Count(); ++n) {
    const std::int32_t* count = nodes.CountOf(n);
    const bool own = count == nullptr ? nodes.Live(n) : *count != 0 && *count != declared[static_cast<std::size_t>(n)];
    if (own) reach(n);
  }
  while (!work.empty()) {
    const std::int32_t n = work.back();
    work.pop_back();
    reach(nodes.EnumOf(n));
    for (std::int32_t k = by_user.first[static_cast<std::size_t>(n)]; k < by_user.first[static_cast<std::size_t>(n) + 1];
         ++k)
      reach(nodes.Target(all[static_cast<std::size_t>(by_user.uses[static_cast<std::size_t>(k)])]));
  }

  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::int32_t user = nodes.User(all[i]), target = nodes.Target(all[i]);
    if (user < 0 || target < 0 || live[static_cast<std::size_t>(user)]) continue;
    if (std::int32_t* count = nodes.CountOf(target); count != nullptr && *count > 0) --*count;
    tables.DeclarationUsesTakenBack[i] = 1;
  }
}

void RestoreRevivedDeclarationUses(Project& project, NameTables& tables) {
  const std::vector<DeclarationUse>& all = tables.DeclarationUses;
  std::vector<std::uint8_t>& taken = tables.DeclarationUsesTakenBack;
  if (all.empty() || taken.size() != all.size()) return;
  Nodes nodes(project, tables);
  const UsesByUser by_user(nodes, all);
  auto has_taken = [&](std::int32_t n) {
    for (std::int32_t k = by_user.first[static_cast<std::size_t>(n)]; k < by_user.first[static_cast<std::size_t>(n) + 1];
         ++k)
      if (taken[static_cast<std::size_t>(by_user.uses[static_cast<std::size_t>(k)])]) return true;
    return false;
  };
  std::vector<std::int32_t> work;
  for (std::int32_t n = 0; n < nodes.Count(); ++n)
    if (has_taken(n) && nodes.Live(n)) work.push_back(n);
  auto referenced_file = [&](std::int32_t n) {
    const std::int32_t f = nodes.FileOf(n);
    if (f >= 1 && f <= project.CodeFileCount && f < static_cast<std::int32_t>(project.Entries.size()) &&
        project.Entries[static_cast<std::size_t>(f)].RefCount == 0)
      project.Entries[static_cast<std::size_t>(f)].RefCount = -1;
  };
  while (!work.empty()) {
    const std::int32_t n = work.back();
    work.pop_back();
    referenced_file(n);
    for (std::int32_t k = by_user.first[static_cast<std::size_t>(n)]; k < by_user.first[static_cast<std::size_t>(n) + 1];
         ++k) {
      const std::size_t i = static_cast<std::size_t>(by_user.uses[static_cast<std::size_t>(k)]);
      if (!taken[i]) continue;
      taken[i] = 0;
      const std::int32_t target = nodes.Target(all[i]);
      std::int32_t* count = target < 0 ? nullptr : nodes.CountOf(target);
      if (count == nullptr) continue;
      const bool was_dead = *count == 0;
      ++*count;
      if (!was_dead) continue;
      referenced_file(target);
      if (const std::int32_t owner = nodes.EnumOf(target); owner >= 0) {
        std::int32_t* enum_count = nodes.CountOf(owner);
        if (*enum_count == 0) {
          *enum_count = 1;
          work.push_back(owner);
        }
      }
      work.push_back(target);
    }
  }
}

}  // namespace tlx
