/*
 * Sets up GLES 2 drawing without a window: open() finds a display, makes a context current with no
 * surface and builds a frame buffer from a colour texture and a stencil buffer. A failure once the
 * display is up goes through close(), which drops what was made so far. GL names belong to their
 * context, so makeFramebuffer(), dropFramebuffer() and fillWithNoise() need this host's context
 * current. present() finishes the drawing and, with noise on, then overwrites the picture.
 */
#include "engine/host/egl/EglHost.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/host/SoftwareRaster.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace engine {

namespace {

EGLDisplay surfacelessDisplay() {
  // Asked without a display, EGL lists its client extensions, or returns null when it has no such
  // list.
  const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!ext || !strstr(ext, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
  auto getPlatformDisplay =
      (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

EglHost::~EglHost() { close(); }

bool EglHost::open(int w, int h, const std::string&) {
  SoftwareRaster::limitThreads();
  // Off screen needs no display server: prefer the surfaceless platform.
  display = surfacelessDisplay();
  EGLint major = 0, minor = 0;
  // The default display is tried both when surfaceless is absent and when it is found but fails to
  // start.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      ELOG_ERROR("host", "egl: no display (0x%x)", eglGetError());
      // With this value close() returns at once; no context exists yet to undo.
      display = EGL_NO_DISPLAY;
      return false;
    }
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  // The surface type is left open because EGL otherwise looks for window support, which an
  // off-screen config may lack.
  const EGLint attrs[] = {EGL_RENDERABLE_TYPE,
                          EGL_OPENGL_ES2_BIT,
                          EGL_RED_SIZE,
                          8,
                          EGL_GREEN_SIZE,
                          8,
                          EGL_BLUE_SIZE,
                          8,
                          EGL_ALPHA_SIZE,
                          8,
                          EGL_SURFACE_TYPE,
                          EGL_DONT_CARE,
                          EGL_NONE};
  EGLConfig config = nullptr;
  EGLint n = 0;
  if (!eglChooseConfig(display, attrs, &config, 1, &n) || n == 0) {
    // Surfaceless contexts may go without a config.
    config = nullptr;
  }
  const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  context =
      eglCreateContext(display, config ? config : (EGLConfig) nullptr, EGL_NO_CONTEXT, ctxAttrs);
  if (context == EGL_NO_CONTEXT) {
    ELOG_ERROR("host", "egl: cannot create a GLES 2 context (0x%x)", eglGetError());
    close();
    return false;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    ELOG_ERROR("host", "egl: cannot make the context current (0x%x)", eglGetError());
    close();
    return false;
  }
  if (!makeFramebuffer(w, h)) {
    close();
    return false;
  }
  return true;
}

// On success the new frame buffer stays bound with the viewport covering it. The size is checked
// before any GL object is made; if the buffer turns out incomplete, its names stay in the fields
// so that dropFramebuffer() can delete them.
bool EglHost::makeFramebuffer(int w, int h) {
  if (w <= 0 || h <= 0) {
    ELOG_ERROR("host", "egl: bad surface size %dx%d", w, h);
    return false;
  }
  if (!checkSize(w, h)) return false;
  width = w;
  height = h;
  glGenTextures(1, &colorTex);
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenRenderbuffers(1, &stencilRb);
  glBindRenderbuffer(GL_RENDERBUFFER, stencilRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilRb);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ELOG_ERROR("host", "egl: frame buffer %dx%d incomplete (0x%x)", w, h, status);
    return false;
  }
  glViewport(0, 0, w, h);
  return true;
}

// Zeroing the names makes a second call harmless.
void EglHost::dropFramebuffer() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (colorTex) glDeleteTextures(1, &colorTex);
  if (stencilRb) glDeleteRenderbuffers(1, &stencilRb);
  fbo = colorTex = stencilRb = 0;
}

// The old buffer goes first, so after a false return it is no longer there to draw into.
bool EglHost::resize(int w, int h) {
  dropFramebuffer();
  return makeFramebuffer(w, h);
}

void EglHost::close() {
  if (display == EGL_NO_DISPLAY) return;
  if (context != EGL_NO_CONTEXT) {
    // GL objects are deleted while their context is still current; after the next call the deletes
    // would have no context to act on.
    dropFramebuffer();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    context = EGL_NO_CONTEXT;
  }
  // The display stays initialized: the next host reuses it, and terminating would unload the
  // driver under its own still-live allocations.
  display = EGL_NO_DISPLAY;
}

// The new context shares nothing with the old one, so textures, buffers and programs made before
// must be made again. The width and height fields survive close() and give open() the same size.
bool EglHost::replaceContext() {
  int w = width, h = height;
  close();
  return open(w, h, "");
}

void EglHost::present() {
  glFinish();
  if (noise) fillWithNoise();
}

// Fills colour and stencil with rubbish after a frame, so drawing that relies on what the last
// frame left behind comes out visibly wrong.
void EglHost::fillWithNoise() {
  if (!colorTex || width <= 0 || height <= 0) return;
  noisePixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // xorshift64*: fast, and a new picture every frame.
  for (size_t i = 0; i + 8 <= noisePixels.size(); i += 8) {
    // Each round gives 8 bytes, two pixels. The state must not be zero, since shifts and xors
    // would keep it zero; from a nonzero start it never gets there.
    noiseState ^= noiseState >> 12;
    noiseState ^= noiseState << 25;
    noiseState ^= noiseState >> 27;
    const uint64_t v = noiseState * 0x2545F4914F6CDD1Dull;
    for (int b = 0; b < 8; ++b) noisePixels[i + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  noisePixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // The stencil too, keeping the state the renderer set.
  GLint mask = 0, clearValue = 0, bound = 0;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &mask);
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // glClear obeys the scissor box and the stencil write mask, so both are opened to reach the
  // whole buffer and put back afterwards.
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  // One value from 0 to 255, the first noise byte, goes to the whole stencil.
  glClearStencil(static_cast<GLint>(noisePixels[0]));
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilMask(static_cast<GLuint>(mask));
  glClearStencil(clearValue);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void EglHost::makeCurrent() {
  if (context != EGL_NO_CONTEXT) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

}  // namespace engine
