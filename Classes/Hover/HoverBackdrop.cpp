#include "Hover/HoverBackdrop.h"

#include "Shared/QMHelper.h"

using namespace engine;

Color4B HoverBackdrop::colorFor(double r) {
  static const Color4B colors[3] = {Color4B(130, 159, 188, 255), Color4B(138, 133, 195, 255),
                                    Color4B(235, 221, 212, 255)};
  // r is drawn in double, so r x 3 stays below 3; the clamp guards a caller's r of 1.
  unsigned index = static_cast<unsigned>(r * 3);
  if (index > 2) index = 2;
  return colors[index];
}

ColorLayer* HoverBackdrop::create() { return ColorLayer::create(colorFor(QMHelper::random01())); }
