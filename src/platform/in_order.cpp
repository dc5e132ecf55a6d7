// Work shared out to threads and taken back in its order (see in_order.h).
#include "platform/in_order.h"

#include <algorithm>

namespace tlx {

int WorkerThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : static_cast<int>(std::min(processors - 1, 3u));
}

}  // namespace tlx
