/*
 * Ties each GL object to the list for its order in the GlResources service, and replays those
 * lists when the context changes. Without a service a resource registers nowhere and the static
 * calls return 0.
 */
#include "engine/render/GlResource.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Service.h"

namespace engine {

GlResources::~GlResources() {
  // Clearing home makes the destructor of a resource that lives longer return early instead of
  // searching a list that no longer exists.
  for (auto& list : lists)
    for (GlResource* r : list) r->home = nullptr;
}

GlResource::GlResource(Order o) : order(o), home(Service<GlResources>::find()) {
  if (home) home->lists[static_cast<int>(o)].push_back(this);
}

GlResource::~GlResource() {
  if (!home) return;
  auto& list = home->lists[static_cast<int>(order)];
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

std::vector<GlResource*>* GlResource::registry() {
  GlResources* r = Service<GlResources>::find();
  return r ? r->lists : nullptr;
}

size_t GlResource::contextReplaced() {
  size_t n = 0;
  std::vector<GlResource*>* lists = registry();
  if (!lists) return 0;
  // Every order is told of the loss before anything is restored, so no restore can pick up a dead
  // name from a resource it depends on.
  for (int o = 0; o < GlResources::kOrders; ++o)
    for (GlResource* r : std::vector<GlResource*>(lists[o])) r->glLost();
  for (int o = 0; o < GlResources::kOrders; ++o) {
    // A copy: a restore may not add or drop resources of its own kind under the loop.
    for (GlResource* r : std::vector<GlResource*>(lists[o])) {
      r->glRestore();
      ++n;
    }
  }
  ELOG("render", "new GL context: %zu GL object(s) rebuilt", n);
  return n;
}

size_t GlResource::liveCount() {
  size_t n = 0;
  std::vector<GlResource*>* lists = registry();
  if (!lists) return 0;
  for (int o = 0; o < GlResources::kOrders; ++o) n += lists[o].size();
  return n;
}

}  // namespace engine
