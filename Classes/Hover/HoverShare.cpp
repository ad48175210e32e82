/*
 * Supplies the Hover game's values to the shared share-text helper; title and link are worked out
 * anew at each call.
 */
#include "Hover/HoverShare.h"

#include "Shared/GameShare.h"
#include "Shared/StoreIds.h"

std::string HoverShare::title() { return GameShare::chinese() ? "悬停飞刃" : "Hover Flyers HD"; }

std::string HoverShare::storeLink() { return StoreIds::storeLink("hover"); }

std::string HoverShare::text(int score) {
  return GameShare::scoreText("hover", kFormat, score, title(), storeLink());
}
