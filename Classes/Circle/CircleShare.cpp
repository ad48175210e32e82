/*
 * Builds the share text by handing the score, the title in the device's language and the store
 * link to GameShare's formatter.
 */
#include "Circle/CircleShare.h"

#include "Shared/StoreIds.h"

std::string CircleShare::title() {
  if (GameShare::chinese()) return "永恒轨道";
  if (GameShare::japanese()) return "永遠軌道";
  return "ORBITAL";
}

std::string CircleShare::storeLink() { return StoreIds::storeLink("circle"); }

std::string CircleShare::text(int score) {
  return GameShare::scoreText("circle", kFormat, score, title(), storeLink());
}
