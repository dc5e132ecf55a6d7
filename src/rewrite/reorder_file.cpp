// The declarations of a file in sections (see reorder_file.h).
#include "rewrite/reorder_file.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "rewrite/code_generation.h"

namespace tlx {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The position of an entry in kKinds is the order its sections are written in; position 0 is
// written before all the others by Write.
struct KindTitle {
  std::int32_t Kind;
  std::string_view Title;
};
constexpr std::array<KindTitle, 7> kKinds = {{{kImplementsLine, "Implements"},
                                               {4, "Constants"},
                                               {7, "Enums"},
                                               {6, "Type Defs"},
                                               {8, "Declares"},
                                               {9, "User-Defined Events"},
                                               {5, "Variables"}}};
// Indexed by ScopePosition, so Public sections come before Private ones.
constexpr std::array<std::string_view, 2> kScopeTitles = {"Public", "Private"};  // by scope position

// A linear search over the kinds of kKinds; a kind not in the table gets the last position.
int KindPosition(std::int32_t kind) {
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    if (kKinds[k].Kind == kind) return static_cast<int>(k);
  return static_cast<int>(kKinds.size()) - 1;  // any other declaration goes with the variables
}

// Any nonzero scope is Public (position 0); only 0 is Private (position 1).
int ScopePosition(int scope) { return scope != 0 ? 0 : 1; }

using Key = std::tuple<int, int, int>;

// Indexes the units by section in the constructor, then Write walks the indexes in the mode's
// order. in_force_ tracks the #If block that is open, so consecutive units under one condition
// share a single block, and Change is the one place that opens and closes blocks.
class SectionWriter {
 public:
  // The states known to the writer are the request's states plus every unit's state, sorted and
  // unique; a unit whose state the request left out still gets a position of its own instead of
  // sharing the next state's.
  SectionWriter(const ReorderRequest& r, int mode) : r_(r), mode_(mode) {
    states_ = r.States;
    for (const DeclarationUnit& u : r.Units) states_.push_back(u.CcState);
    std::sort(states_.begin(), states_.end());
    states_.erase(std::unique(states_.begin(), states_.end()), states_.end());
    for (std::size_t k = 0; k < r.Units.size(); ++k) {
      const DeclarationUnit& u = r.Units[k];
      const int kind = KindPosition(u.Kind);
      const int state = StatePosition(u.CcState);
      const int scope = ScopePosition(u.Scope);
      const int i = static_cast<int>(k);
      // Each unit index goes into all three maps, with 0 in the slot a map ignores; indices are
      // pushed in ascending order, so units keep their file order within a section.
      by_kind_state_scope_[{kind, state, scope}].push_back(i);
      by_kind_scope_[{kind, 0, scope}].push_back(i);
      // Implements lines are left out of the condition-only index because Write has already
      // written them.
      if (u.Kind != kImplementsLine) by_state_scope_[{state, 0, scope}].push_back(i);
    }
  }

  std::string Write() {
    const int states = static_cast<int>(states_.size());
    const int kinds = static_cast<int>(kKinds.size());
    // Implements first, whatever the mode.
    if (mode_ == reorderByType) {
      // In ByType mode Implements takes one section per scope, each closing its own block.
      for (int scope = 0; scope < 2; ++scope) Section(by_kind_scope_, {0, 0, scope}, 0, scope, true);
    } else {
      // In the other modes Implements is split by condition too; only ByTypeByCC closes the block
      // after each section, the others close once after all of them.
      for (int state = 0; state < states; ++state)
        for (int scope = 0; scope < 2; ++scope)
          Section(by_kind_state_scope_, {0, state, scope}, 0, scope, mode_ == reorderByTypeByCC);
      End();
    }
    switch (mode_) {
      case reorderByType:
        for (int kind = 1; kind < kinds; ++kind)
          for (int scope = 0; scope < 2; ++scope) Section(by_kind_scope_, {kind, 0, scope}, kind, scope, true);
        break;
      case reorderByCC:
        // ByCC passes kind -1, so titles carry no kind; Public and Private of one condition share
        // a block, closed once per condition.
        for (int state = 0; state < states; ++state) {
          for (int scope = 0; scope < 2; ++scope) Section(by_state_scope_, {state, 0, scope}, -1, scope, false);
          End();
        }
        break;
      case reorderByTypeByCC:
        // Every kind, condition and scope is a section of its own that closes its block.
        for (int kind = 1; kind < kinds; ++kind)
          for (int state = 0; state < states; ++state)
            for (int scope = 0; scope < 2; ++scope)
              Section(by_kind_state_scope_, {kind, state, scope}, kind, scope, true);
        break;
      case reorderByCCByType:
        // The condition is outermost, so each condition keeps one block across its kinds and
        // scopes.
        for (int state = 0; state < states; ++state) {
          for (int kind = 1; kind < kinds; ++kind)
            for (int scope = 0; scope < 2; ++scope)
              Section(by_kind_state_scope_, {kind, state, scope}, kind, scope, false);
          End();
        }
        break;
      default: break;
    }
    // Closes any block still open, so the text never ends inside #If.
    End();
    return std::move(out_);
  }

 private:
  // The state's position in the sorted states_; with states_ {0, 1}, state 1 has position 1.
  int StatePosition(std::int32_t state) const {
    return static_cast<int>(std::lower_bound(states_.begin(), states_.end(), state) - states_.begin());
  }

  void Line(std::string_view text) {
    out_ += text;
    out_ += kLineEnd;
  }

  // State 0 is answered here, so the request's Condition is never called with 0.
  std::string Condition(std::int32_t state) const {
    return state == 0 ? std::string("All Compiles") : r_.Condition(state);
  }

  // The banner title of a section of kind (position; -1 every kind) and
  // scope (position) whose lines stand under state.
  std::string Title(int kind, int scope, std::int32_t state) const {
    const std::string scope_title(kScopeTitles[static_cast<std::size_t>(scope)]);
    const std::string kind_title = kind < 0 ? std::string() : std::string(kKinds[static_cast<std::size_t>(kind)].Title);
    switch (mode_) {
      // For example "Public Constants" in ByType, "Public Constants, DEBUG" in ByTypeByCC, "DEBUG,
      // Public Constants" in ByCCByType.
      case reorderByType: return scope_title + " " + kind_title;
      case reorderByTypeByCC: return scope_title + " " + kind_title + ", " + Condition(state);
      case reorderByCC:
        if (kind < 0) return Condition(state) + ", " + scope_title;
        [[fallthrough]];  // the Implements lines of ByCC mode are titled by kind too
      default: return Condition(state) + ", " + scope_title + " " + kind_title;
    }
  }

  void Banner(const std::string& title, std::int32_t state) {
    if (!r_.Annotate) return;
    // Sets a banner off from what precedes it; under a condition, Change has already written a
    // blank line before the #If.
    if (mode_ != reorderByTypeByCC && state == 0) Line("");
    // The rule is two longer than the title to cover "' ": "Public Constants" (16) gives a quote
    // and 18 '='.
    const std::string rule = "'" + std::string(title.size() + 2, '=');
    Line(rule);
    Line("' " + title);
    Line(rule);
  }

  // Closes the condition in force and opens to (0: none); in ByType mode
  // the banner of a section's first line stands between the two.
  void Change(std::int32_t to, const std::string* banner) {
    // Produces "#End If" in ByType and "#End If 'DEBUG" in the other modes.
    if (in_force_ != 0) Line(mode_ == reorderByType ? std::string("#End If") : "#End If '" + Condition(in_force_));
    // A blank line after a closed block or before a new one; none when no block is involved.
    if (in_force_ != 0 || to != 0) Line("");
    if (banner != nullptr) Banner(*banner, to);
    if (to != 0) Line("#If " + Condition(to) + " Then");
    in_force_ = to;
  }

  // Does nothing when no block is open, so it may be called after any section.
  void End() {
    if (in_force_ != 0) Change(0, nullptr);
  }

  // The units of one section; ends_section: the section ends by returning
  // to no condition (else the caller ends the block).
  void Section(const std::map<Key, std::vector<int>>& index, const Key& key, int kind, int scope, bool ends_section) {
    // A section with no units writes nothing, not even its banner.
    const auto found = index.find(key);
    if (found == index.end()) return;
    bool first = true;
    for (const int k : found->second) {
      const DeclarationUnit& u = r_.Units[static_cast<std::size_t>(k)];
      if (first) {
        const std::string title = Title(kind, scope, u.CcState);
        // ByType's index ignores the condition, so a section can mix states; its banner goes
        // before the #If so it stands outside the block.
        if (mode_ == reorderByType) {
          if (u.CcState != in_force_) Change(u.CcState, &title);
          else Banner(title, u.CcState);
        } else {
          if (u.CcState != in_force_) Change(u.CcState, nullptr);
          // In the other modes the banner is written after the #If, inside the block.
          Banner(title, u.CcState);
        }
        first = false;
      } else if (u.CcState != in_force_) {
        Change(u.CcState, nullptr);
      }
      // Unit text already ends CR LF and is written unchanged.
      out_ += u.Text;
    }
    if (ends_section) End();
  }

  // Held by reference: the request must outlive the writer.
  const ReorderRequest& r_;
  const int mode_;
  std::vector<std::int32_t> states_;
  std::map<Key, std::vector<int>> by_kind_state_scope_, by_kind_scope_, by_state_scope_;
  std::string out_;
  // 0 means no #If block is open.
  std::int32_t in_force_ = 0;
};

}  // namespace

// For example, ByCCByType with one state in use becomes ByType; ByCC is returned unchanged.
int EffectiveReorderMode(int mode, std::size_t states_in_use) {
  if ((mode == reorderByTypeByCC || mode == reorderByCCByType) && states_in_use < 2) return reorderByType;
  return mode;
}

std::string ReorderedDeclarations(const ReorderRequest& request) {
  // The mode is chosen from the request's own States count, not from the union the writer builds.
  return SectionWriter(request, EffectiveReorderMode(request.Mode, request.States.size())).Write();
}

}  // namespace tlx
