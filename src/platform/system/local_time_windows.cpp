/*
 * Converts through localtime_s, which reports failure by a nonzero result.
 */
#include "platform/system/local_time.h"

namespace kestovan {

std::tm localTimeAt(std::time_t moment) {
  std::tm local{};
  if (localtime_s(&local, &moment) != 0) return std::tm{};
  return local;
}

}  // namespace kestovan
