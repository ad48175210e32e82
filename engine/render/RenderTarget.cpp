#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTarget* RenderTarget::create(int w, int h, float contentScale) {
  Texture* tex = Texture::createEmpty(w, h, contentScale);
  if (!tex) return nullptr;
  if (Renderer* r = Renderer::instance()) r->flush();
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  auto* t = new RenderTarget();
  t->w = w;
  t->h = h;
  t->texture = tex;
  glGenFramebuffers(1, &t->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->getName(), 0);
  glGenRenderbuffers(1, &t->stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, t->stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->stencil);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ELOG_ERROR("render", "render target %dx%d incomplete (0x%x)", w, h, status);
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

RenderTarget::~RenderTarget() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (stencil) glDeleteRenderbuffers(1, &stencil);
}

}  // namespace engine
