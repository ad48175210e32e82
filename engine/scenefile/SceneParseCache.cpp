#include "engine/scenefile/SceneParseCache.h"

#include "engine/scenefile/SceneDocument.h"

namespace engine {

SceneParseCache::SceneParseCache() = default;

// The documents end here, where their type is whole.
SceneParseCache::~SceneParseCache() = default;

}  // namespace engine
