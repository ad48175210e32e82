#pragma once
// Reads a scene file (docs/scene-files.md) into a node tree. The root's user object is the
// file's AnimationManager. A missing or malformed file is logged with its name and what is
// wrong, and gives no tree.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/BlockPool.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"

namespace engine {

class SceneDocument;
struct NodeDesc;

class SceneReader : public Ref {
 public:
  ENGINE_POOLED_BLOCKS

  // A null library reads with the shared one. Autoreleased.
  static SceneReader* create(LoaderLibrary* library = nullptr);
  explicit SceneReader(LoaderLibrary* library = nullptr);
  ~SceneReader() override;

  // The root (autoreleased), or null. The owner takes no part in the read. Relative positions
  // and sizes of the root refer to parentSize, by default the stage's visible size.
  Node* readNodeGraph(const std::string& file, Ref* owner = nullptr);
  Node* readNodeGraph(const std::string& file, Ref* owner, const Size& parentSize);
  // The same from text already in memory; name is used in log lines and as the file's name.
  Node* readNodeGraphFromText(const std::string& text, const std::string& name, Ref* owner,
                              const Size& parentSize);

  LoaderLibrary* getLoaderLibrary() const { return library.get(); }
  // The manager of the last tree read, or null.
  AnimationManager* getAnimationManager() const { return lastManager.get(); }
  // What went wrong in the last read ("" after a good one).
  const std::string& getLastError() const { return lastError; }

  // The stage's visible size (320 x 480 without a stage).
  static Size defaultParentSize();

  // The file parsed, through the same cache as reads by name: a file whose bytes are unchanged
  // is not parsed again. Null, with error set, when it is missing or malformed.
  static std::shared_ptr<const SceneDocument> parseFile(const std::string& file,
                                                        std::string& error);

 private:
  struct Build;
  // A file may include others, which may include more; past this depth it is an error.
  static constexpr size_t kMaxIncludeDepth = 16;
  // The files being read, outermost first: the names of the reads under way.
  struct IncludeStack {
    const std::string* files[kMaxIncludeDepth];
    size_t depth = 0;
  };
  Node* read(const std::string& file, const std::string* text, const Size& parentSize,
             IncludeStack& stack, std::string& error);

  RefPtr<LoaderLibrary> library;
  RefPtr<AnimationManager> lastManager;
  std::string lastError;
  size_t nodesMade = 0, bytesRead = 0;  // in the read under way, included files counted
};

}  // namespace engine
