#pragma once
// Property lists (XML or binary, through libplist) as Values.
#include <string>

#include "engine/base/Value.h"

namespace engine {

class PlistReader {
 public:
  // dict -> ValueMap, array -> ValueVector, string, integer, real and bool as such, date -> its
  // ISO 8601 text in UTC ("2001-01-01T00:00:00Z"), data -> its bytes as a string. Null on any
  // error, logged with `source` and the reason.
  static Value read(const std::string& bytes, const std::string& source);
};

}  // namespace engine
