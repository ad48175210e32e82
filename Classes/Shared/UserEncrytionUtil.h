#pragma once
// Strings and integers in the settings store with both key and value scrambled.
// A null store reads as "" / 0 and ignores writes. The name keeps the games' spelling
// (docs/engine.md, "Names kept as they are spelt").
#include <string>

namespace engine {
class Settings;
}

class UserEncrytionUtil {
 public:
  static void setStringForKey(engine::Settings* store, const std::string& name,
                              const std::string& value, const std::string& key);
  // The value as "%d".
  static void setIntegerForKey(engine::Settings* store, const std::string& name, int value,
                               const std::string& key);
  // "" when absent.
  static std::string getStringForKey(engine::Settings* store, const std::string& name,
                                     const std::string& key);
  // Leading digits after an optional sign; 0 when there are none.
  static int getIntegerForKey(engine::Settings* store, const std::string& name,
                              const std::string& key);
};
