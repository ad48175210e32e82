#pragma once
// The custom classes a scene reader can make, by class name. The standard kinds need no loader.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scenefile/NodeLoader.h"

namespace engine {

class LoaderLibrary : public Ref {
 public:
  // The one shared library; it lives for the whole run.
  static LoaderLibrary* shared();
  // A new, autoreleased library that knows only the standard kinds.
  static LoaderLibrary* createDefault();

  // Registers (retains) a loader under a class name; a name registered again is replaced.
  void registerLoader(const std::string& className, NodeLoader* loader);
  void registerLoader(const std::string& className, NodeLoader::Factory factory);
  void unregisterLoader(const std::string& className);
  void clear();
  // Null when the name is unknown.
  NodeLoader* getLoader(const std::string& className) const;
  bool hasLoader(const std::string& className) const { return getLoader(className) != nullptr; }
  std::vector<std::string> getClassNames() const;

 private:
  std::map<std::string, RefPtr<NodeLoader>> loaders;
};

}  // namespace engine
