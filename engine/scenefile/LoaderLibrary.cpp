/*
 * Maps class names to the loaders that make their nodes: both registerLoader forms end in the same
 * map write, which getLoader reads back.
 */
#include "engine/scenefile/LoaderLibrary.h"

#include "engine/base/Log.h"
#include "engine/base/Service.h"

namespace engine {

LoaderLibrary* LoaderLibrary::shared() { return &Service<LoaderLibrary>::get("LoaderLibrary"); }

LoaderLibrary* LoaderLibrary::createDefault() {
  auto* l = new LoaderLibrary();
  l->autorelease();
  return l;
}

void LoaderLibrary::registerLoader(const std::string& className, NodeLoader* loader) {
  if (className.empty() || !loader) {
    ELOG_WARN("scenefile", "registerLoader: ignored an empty class name or a null loader");
    return;
  }
  // Assigning over an entry releases the loader it held, so the last registration of a name wins.
  loaders[className] = loader;
}

void LoaderLibrary::registerLoader(const std::string& className, NodeLoader::Factory factory) {
  // The new loader is autoreleased; the map's reference keeps it alive afterwards.
  registerLoader(className, NodeLoader::create(std::move(factory)));
}

void LoaderLibrary::unregisterLoader(const std::string& className) { loaders.erase(className); }

void LoaderLibrary::clear() { loaders.clear(); }

NodeLoader* LoaderLibrary::getLoader(const std::string& className) const {
  auto it = loaders.find(className);
  return it == loaders.end() ? nullptr : it->second.get();
}

std::vector<std::string> LoaderLibrary::getClassNames() const {
  std::vector<std::string> out;
  // A std::map is walked in key order, so the names come out sorted.
  for (const auto& e : loaders) out.push_back(e.first);
  return out;
}

}  // namespace engine
