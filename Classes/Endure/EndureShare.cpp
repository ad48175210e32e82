/*
 * Supplies the wording for sharing an Endure run, leaving language and score formatting to
 * GameShare.
 */
#include "Endure/EndureShare.h"

#include "Shared/QMHelper.h"
#include "Shared/StoreIds.h"

std::string EndureShare::title() { return GameShare::chinese() ? "坚持到底" : "Hold On"; }

std::string EndureShare::storeLink() { return StoreIds::storeLink("endure"); }

std::string EndureShare::promptFor(int level) {
  // The higher bound is tested first, since level 21 would also satisfy the second test.
  if (level >= 21) return QMHelper::getInstance()->localizedString(kPassed20);
  if (level >= 11) return QMHelper::getInstance()->localizedString(kPassed10);
  return "";
}

std::string EndureShare::text(int score) {
  return GameShare::scoreText("endure", kFormat, score, title(), storeLink());
}
