#pragma once
// GL objects that survive their context. Android drops the GL context when the app is paused;
// when the host reports a new one, every live resource forgets its old names (they died with
// the old context and must not be deleted in the new one) and makes its objects again.
//
// A resource registers itself on construction and leaves on destruction. GL thread only.
#include <cstddef>
#include <vector>

namespace engine {

class GlResource;

// The live resources, by order; the runtime's. One ending lets go of what is still listed (a
// resource outliving it registers nowhere).
class GlResources {
 public:
  static constexpr int kOrders = 4;
  GlResources() = default;
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

 private:
  friend class GlResource;
  std::vector<GlResource*> lists[kOrders];
};

class GlResource {
 public:
  // Rebuilt in this order: render targets attach their textures, programs come before the
  // renderer that uses them.
  enum class Order { Texture = 0, Target = 1, Program = 2, Renderer = 3 };

  explicit GlResource(Order order);
  virtual ~GlResource();
  GlResource(const GlResource&) = delete;
  GlResource& operator=(const GlResource&) = delete;

  // The old context is gone: forget the GL names without deleting them.
  virtual void glLost() = 0;
  // Make the GL objects again in the context current now.
  virtual void glRestore() = 0;

  // Every live resource: lost, then restored in order. Returns how many were rebuilt.
  static size_t contextReplaced();
  static size_t liveCount();

 private:
  friend class GlResources;
  // The current runtime's lists; null without a runtime.
  static std::vector<GlResource*>* registry();
  Order order;
  GlResources* home = nullptr;
};

}  // namespace engine
