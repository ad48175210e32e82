#pragma once
// One ship of the Corsair catalogue.
#include <string>

struct ShipInfo {
  float speedFactor = 1;  // multiplies the ship's base speed
  int hp = 1;             // lives
  std::string name;
  float price = 0;          // coins; readers take the whole part; 0 is free
  std::string previewCcbi;  // scene file of the ship
};
