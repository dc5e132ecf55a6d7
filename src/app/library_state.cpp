// The object-library look-up state (see library_state.h).
#include "app/library_state.h"

namespace tlx {

OleLibraries::OleLibraries() { ResetLists(); }

void OleLibraries::ResetLists() {
  for (int kind = 0; kind < OleListCount; ++kind) {
    Lists[kind].assign(1, OleName{});
    Sorted[kind].assign(1, 0);
  }
  FirstNamed.clear();
  FirstNamedFor.fill(0);
  for (OdfEntry& e : Catalogue) e.Loaded = false;
}

}  // namespace tlx
