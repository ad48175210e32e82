#pragma once
// One entry of the mission list: a counter, the value it is compared with, and how.
#include <string>

struct Mission {
  std::string name;         // the counter watched; also the middle of "mission:%s"
  std::string description;  // the mission's text
  int target = 0;
  bool isEqual = false;    // passes when the new value equals target
  bool isGreater = false;  // when not isEqual: passes above target (true) or below it (false)
};
