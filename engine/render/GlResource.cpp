#include "engine/render/GlResource.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kOrders = 4;

std::vector<GlResource*>* registry() {
  // Never destroyed: resources held by singletons leave after static destruction starts.
  static auto* lists = new std::vector<GlResource*>[kOrders];
  return lists;
}
}  // namespace

GlResource::GlResource(Order o) : order(o) { registry()[static_cast<int>(o)].push_back(this); }

GlResource::~GlResource() {
  auto& list = registry()[static_cast<int>(order)];
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

size_t GlResource::contextReplaced() {
  size_t n = 0;
  for (int o = 0; o < kOrders; ++o)
    for (GlResource* r : std::vector<GlResource*>(registry()[o])) r->glLost();
  for (int o = 0; o < kOrders; ++o) {
    // A copy: a restore may not add or drop resources of its own kind under the loop.
    for (GlResource* r : std::vector<GlResource*>(registry()[o])) {
      r->glRestore();
      ++n;
    }
  }
  ELOG("render", "new GL context: %zu GL object(s) rebuilt", n);
  return n;
}

size_t GlResource::liveCount() {
  size_t n = 0;
  for (int o = 0; o < kOrders; ++o) n += registry()[o].size();
  return n;
}

}  // namespace engine
