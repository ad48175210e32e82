#pragma once
// Draws its children only where its stencil node draws (or only where it does not, inverted).
// With an alpha threshold below 1, stencil pixels whose alpha is not above it do not count.
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  // The stencil is drawn in this node's space; it enters and leaves the stage with this node.
  static ClippingNode* create(Node* stencil = nullptr);
  ~ClippingNode() override;

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil; }
  void setAlphaThreshold(float t) { alphaThreshold = t; }
  float getAlphaThreshold() const { return alphaThreshold; }
  void setInverted(bool on) { inverted = on; }
  bool isInverted() const { return inverted; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

 private:
  Node* stencil = nullptr;
  float alphaThreshold = 1;
  bool inverted = false;
};

}  // namespace engine
