#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Let go, waiting for a create of their size; each leaves the list when taken or freed.
std::vector<RenderTarget*>& spares() {
  static std::vector<RenderTarget*> list;
  return list;
}
}  // namespace

void RenderTarget::letGo(RenderTarget* t) {
  if (!t) return;
  for (RenderTarget* s : spares())
    if (s == t) return;
  spares().push_back(t);
  // Alive until the pool drains, whoever else lets go of it.
  t->retain();
  t->autorelease();
}

size_t RenderTarget::getSpareCount() { return spares().size(); }

RenderTarget* RenderTarget::takeSpare(int w, int h, float contentScale) {
  auto& list = spares();
  for (auto it = list.begin(); it != list.end(); ++it) {
    RenderTarget* t = *it;
    if (t->w != w || t->h != h || t->scale != contentScale) continue;
    list.erase(it);
    // As a new one: one reference for the pool, besides the one letGo handed it.
    t->retain();
    t->autorelease();
    return t;
  }
  return nullptr;
}

RenderTarget* RenderTarget::create(int w, int h, float contentScale) {
  if (RenderTarget* spare = takeSpare(w, h, contentScale)) return spare;
  Texture* tex = Texture::createEmpty(w, h, contentScale);
  if (!tex) return nullptr;
  if (Renderer* r = Renderer::instance()) r->flush();
  auto* t = new RenderTarget();
  t->w = w;
  t->h = h;
  t->scale = contentScale;
  t->texture = tex;
  GLenum status = t->build();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ELOG_ERROR("render", "render target %dx%d incomplete (0x%x)", w, h, status);
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

uint32_t RenderTarget::build() {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                         0);
  glGenRenderbuffers(1, &stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
  return status;
}

void RenderTarget::glRestore() {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLenum status = build();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ELOG_ERROR("render", "render target %dx%d incomplete in the new GL context (0x%x)", w, h,
               status);
    return;
  }
  // A new texture's content is undefined: start from transparent, as a new target does.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
}

RenderTarget::~RenderTarget() {
  auto& list = spares();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (stencil) glDeleteRenderbuffers(1, &stencil);
}

}  // namespace engine
