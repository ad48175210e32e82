/*
 * Defines the blend presets as pairs of GL factors for source and destination.
 */
#include "engine/render/BlendFunc.h"

#include <GLES2/gl2.h>

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// At source alpha 0.25 this gives a quarter source, three quarters destination.
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_ONE, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

}  // namespace engine
