/*
 * Binds the two Host factories to their backends, so callers need neither backend's header.
 */
#include "engine/host/Host.h"

#include "engine/host/egl/EglHost.h"
#include "engine/host/sdl/SdlHost.h"

namespace engine {

std::unique_ptr<Host> Host::createHeadless() { return std::make_unique<EglHost>(); }
std::unique_ptr<Host> Host::createWindowed() { return std::make_unique<SdlHost>(); }

}  // namespace engine
