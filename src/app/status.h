// The status state: what the Status window shows while a long pass runs
// (action, file, routine, the pass and overall percentages, memory, disk and
// time figures). Passes set these fields; the host presents them.
#pragma once

#include <string>

namespace tlx {

struct StatusState {
  bool Visible = false;                   // the Status window is shown
  std::string LabelCaption = "Trimlex is";  // caption of the first label
  std::string Action, File, Routine, Complete, AComplete;
  bool ShowMemory = false, ShowDisk = false, ShowTime = false;
  std::string Memory1, Memory2;  // free memory, and how much less than the highest seen
  std::string Disk1, Disk2;      // free disk, and how much less than the highest seen
  std::string Time;              // elapsed time, short form
};

}  // namespace tlx
