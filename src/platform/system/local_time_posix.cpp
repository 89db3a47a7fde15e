/*
 * Converts through localtime_r into a local tm, all zero on failure.
 */
#include "platform/system/local_time.h"

namespace kestovan {

std::tm localTimeAt(std::time_t moment) {
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::tm{};
  return local;
}

}  // namespace kestovan
