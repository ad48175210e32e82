#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"

namespace engine {

namespace {
Renderer* gRenderer = nullptr;
constexpr size_t kMaxVertices = 65532;
}  // namespace

Renderer* Renderer::instance() { return gRenderer; }

Renderer* Renderer::create() {
  if (!gRenderer) gRenderer = new Renderer();
  return gRenderer;
}

void Renderer::destroy() {
  delete gRenderer;
  gRenderer = nullptr;
  Program::releaseBuiltins();
}

Renderer::Renderer() : GlResource(Order::Renderer) {
  makeObjects();
  vertices.reserve(4096);
  indices.reserve(6144);
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  frameFbo = (uint32_t)fbo;
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  frameW = vp[2];
  frameH = vp[3];
}

void Renderer::glLost() {
  vbo = ibo = whiteTexture = 0;
  vertices.clear();
  indices.clear();
  batchTexture = nullptr;
  batchProgram = nullptr;
  currentProgram = nullptr;
  targets.clear();
  savedTargets.clear();
  clipDepth = 0;
  clipInverted.clear();
}

void Renderer::glRestore() { makeObjects(); }

void Renderer::makeObjects() {
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Renderer::~Renderer() {
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
  if (whiteTexture) glDeleteTextures(1, &whiteTexture);
}

void Renderer::setFrameTarget(uint32_t framebuffer, int w, int h) {
  flush();
  frameFbo = framebuffer;
  frameW = w;
  frameH = h;
}

void Renderer::setProjectionFor(const Rect& r) {
  world = r;
  for (float& f : projection) f = 0;
  float w = r.size.width > 0 ? r.size.width : 1, h = r.size.height > 0 ? r.size.height : 1;
  projection[0] = 2.0f / w;
  projection[5] = 2.0f / h;
  projection[10] = -1;
  projection[12] = -(2 * r.origin.x + w) / w;
  projection[13] = -(2 * r.origin.y + h) / h;
  projection[15] = 1;
}

void Renderer::beginFrame(const Rect& w) {
  targets.clear();
  clipDepth = 0;
  clipInverted.clear();
  drawCalls = 0;
  verticesDrawn = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glViewport(0, 0, frameW, frameH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  currentProgram = nullptr;
  setProjectionFor(w);
}

void Renderer::clear(const Color4F& c) {
  flush();
  glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
  // The stencil needs no clear here: each clip clears its own bit when it begins, and a frame
  // without clips then never touches the stencil buffer.
  glClear(GL_COLOR_BUFFER_BIT);
  if (clipDepth > 0) applyStencilContent();
}

void Renderer::endFrame() {
  flush();
  lastDrawCalls = drawCalls;
  stats.texturesBound = (unsigned)boundThisFrame.size();
  lastStats = stats;
  stats = Stats();
  boundThisFrame.clear();
}

void Renderer::noteUpload(size_t bytes) {
  ++stats.textureUploads;
  stats.uploadedBytes += bytes;
}

void Renderer::flushIfUsing(Program* p) {
  if (batchProgram == p && !indices.empty()) flush();
}

void Renderer::flush() {
  if (indices.empty()) return;
  Program* prog = batchProgram;
  if (!prog) {
    vertices.clear();
    indices.clear();
    return;
  }
  // Another user of the context (or a program change) may have moved these.
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(),
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(Program::kPosition);
  glEnableVertexAttribArray(Program::kColor);
  glEnableVertexAttribArray(Program::kTexCoord);
  glVertexAttribPointer(Program::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        (const void*)offsetof(Vertex, x));
  glVertexAttribPointer(Program::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        (const void*)offsetof(Vertex, color));
  glVertexAttribPointer(Program::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        (const void*)offsetof(Vertex, u));
  prog->use(projection);
  glActiveTexture(GL_TEXTURE0);
  uint32_t bound = batchTexture ? batchTexture : whiteTexture;
  glBindTexture(GL_TEXTURE_2D, bound);
  if (std::find(boundThisFrame.begin(), boundThisFrame.end(), bound) == boundThisFrame.end())
    boundThisFrame.push_back(bound);
  glEnable(GL_BLEND);
  glBlendFunc(batchBlend.src, batchBlend.dst);
  glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls;
  ++stats.drawCalls;
  verticesDrawn += vertices.size();
  vertices.clear();
  indices.clear();
}

void Renderer::submit(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni, bool quads,
                      Texture* texture, Program* program, const BlendFunc& blend) {
  if (nv == 0) return;
  if (programOverride) {
    program = programOverride;
  } else if (!program) {
    program = Program::builtin(texture ? (texture->getFormat() == Texture::Format::A8
                                              ? Program::kText
                                              : Program::kPositionTextureColor)
                                       : Program::kPositionColor);
  }
  if (!program) return;
  // Pictures on one sheet share its GL texture, so they batch together.
  const uint32_t glTexture = texture ? texture->getName() : 0;
  if (!indices.empty() && (glTexture != batchTexture || program != batchProgram ||
                           blend != batchBlend || vertices.size() + nv > kMaxVertices))
    flush();
  if (nv > kMaxVertices) {
    ELOG_WARN("render", "%zu vertices in one submission: dropped", nv);
    return;
  }
  batchTexture = glTexture;
  batchProgram = program;
  batchBlend = blend;
  uint16_t base = (uint16_t)vertices.size();
  vertices.insert(vertices.end(), v, v + nv);
  if (quads) {
    for (size_t q = 0; q < nv / 4; ++q) {
      uint16_t b = (uint16_t)(base + q * 4);
      // bl, br, tl, tr
      const uint16_t six[6] = {b,
                               (uint16_t)(b + 1),
                               (uint16_t)(b + 2),
                               (uint16_t)(b + 3),
                               (uint16_t)(b + 2),
                               (uint16_t)(b + 1)};
      indices.insert(indices.end(), six, six + 6);
    }
  } else {
    for (size_t i = 0; i < ni; ++i) {
      if (idx[i] >= nv) continue;
      indices.push_back((uint16_t)(base + idx[i]));
    }
  }
}

void Renderer::drawQuads(const Quad* quads, size_t count, Texture* texture, Program* program,
                         const BlendFunc& blend) {
  static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "quads are four packed vertices");
  // Long runs go out in pieces the 16-bit indices can address.
  const size_t most = kMaxVertices / 4;
  for (size_t start = 0; start < count; start += most) {
    size_t n = std::min(most, count - start);
    submit(reinterpret_cast<const Vertex*>(quads + start), n * 4, nullptr, 0, true, texture,
           program, blend);
  }
}

void Renderer::drawTriangles(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni,
                             Texture* texture, Program* program, const BlendFunc& blend) {
  submit(v, nv, idx, ni, false, texture, program, blend);
}

void Renderer::drawSolidRect(const Rect& r, const AffineTransform& t, const Color4B& c) {
  Quad q;
  Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
               t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
  Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
  for (int i = 0; i < 4; ++i) {
    v[i]->x = p[i].x;
    v[i]->y = p[i].y;
    v[i]->color = c;
  }
  drawQuads(&q, 1, nullptr);
}

void Renderer::drawFullScreen(const Color4B& c) {
  drawSolidRect(world, AffineTransform::IDENTITY, c);
}

void Renderer::applyStencilContent() {
  GLuint bits = (1u << clipDepth) - 1;
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0);
  glStencilFunc(GL_EQUAL, bits, bits);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::beginClipStencil(bool inverted, float alphaThreshold) {
  flush();
  if (clipDepth >= 8) {
    ELOG_WARN("render", "clipping nested deeper than 8: ignored");
    ++clipDepth;
    clipInverted.push_back(inverted);
    return;
  }
  ++clipDepth;
  clipInverted.push_back(inverted);
  GLuint bit = 1u << (clipDepth - 1);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(bit);
  glClearStencil(inverted ? 0xff : 0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_NEVER, inverted ? 0 : bit, bit);
  glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  if (alphaThreshold < 1) {
    programOverride = Program::builtin(Program::kPositionTextureColorAlphaTest);
    if (programOverride) programOverride->setUniform("u_alphaValue", alphaThreshold);
  }
}

void Renderer::beginClipContent() {
  flush();
  programOverride = nullptr;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (clipDepth > 8) return;
  applyStencilContent();
}

void Renderer::endClip() {
  flush();
  if (clipDepth == 0) return;
  --clipDepth;
  clipInverted.pop_back();
  if (clipDepth == 0) {
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xff);
  } else if (clipDepth <= 8) {
    applyStencilContent();
  }
}

void Renderer::pushRenderTarget(RenderTarget* target, const Rect& w) {
  if (!target) return;
  flush();
  TargetState saved{targets.empty() ? frameFbo : targets.back().framebuffer,
                    targets.empty() ? frameW : targets.back().w,
                    targets.empty() ? frameH : targets.back().h, world};
  targets.push_back(
      {target->getFramebuffer(), target->getPixelsWide(), target->getPixelsHigh(), w});
  savedTargets.push_back({saved, clipDepth});
  clipDepth = 0;
  glDisable(GL_STENCIL_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebuffer());
  glViewport(0, 0, target->getPixelsWide(), target->getPixelsHigh());
  setProjectionFor(w);
}

void Renderer::popRenderTarget() {
  if (targets.empty()) return;
  flush();
  targets.pop_back();
  auto s = savedTargets.back();
  savedTargets.pop_back();
  glBindFramebuffer(GL_FRAMEBUFFER, s.first.framebuffer);
  glViewport(0, 0, s.first.w, s.first.h);
  setProjectionFor(s.first.world);
  clipDepth = s.second;
  if (clipDepth > 0) applyStencilContent();
}

std::vector<uint8_t> Renderer::readPixels(int x, int y, int w, int h) {
  flush();
  std::vector<uint8_t> out((size_t)(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4);
  if (out.empty()) return out;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

std::vector<uint8_t> Renderer::readFrame() {
  flush();
  uint32_t current = targets.empty() ? frameFbo : targets.back().framebuffer;
  if (current != frameFbo) glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  std::vector<uint8_t> out((size_t)frameW * frameH * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!out.empty()) glReadPixels(0, 0, frameW, frameH, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  if (current != frameFbo) glBindFramebuffer(GL_FRAMEBUFFER, current);
  return out;
}

Color4B Renderer::readPixel(int x, int y) {
  flush();
  uint32_t current = targets.empty() ? frameFbo : targets.back().framebuffer;
  if (current != frameFbo) glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  uint8_t p[4] = {0, 0, 0, 0};
  if (x >= 0 && y >= 0 && x < frameW && y < frameH) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  }
  if (current != frameFbo) glBindFramebuffer(GL_FRAMEBUFFER, current);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
