#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/render/FramePixels.h"
#include "engine/render/RenderTarget.h"

namespace engine {

namespace {
Renderer* gRenderer = nullptr;
constexpr size_t kMaxVertices = 65532;

// Two triangles a quad (bl, br, tl, tr), for quads from vertex `base` on.
void appendQuadIndices(std::vector<uint16_t>& out, size_t base, size_t quads) {
  for (size_t q = 0; q < quads; ++q) {
    const uint16_t b = (uint16_t)(base + q * 4);
    const uint16_t six[6] = {b,
                             (uint16_t)(b + 1),
                             (uint16_t)(b + 2),
                             (uint16_t)(b + 3),
                             (uint16_t)(b + 2),
                             (uint16_t)(b + 1)};
    out.insert(out.end(), six, six + 6);
  }
}

constexpr int kStencilLevels = 8;

// Whether a target whose alpha is 1 everywhere keeps it so under this blend: the source's alpha
// is added to all of the destination's (ONE, ONE_MINUS_SRC_ALPHA), or the destination is kept.
bool keepsOpaque(const BlendFunc& b) {
  return b.dst == GL_ONE || (b.src == GL_ONE && b.dst == GL_ONE_MINUS_SRC_ALPHA);
}

bool allTransparent(const Vertex* v, size_t n) {
  uint32_t any = 0;
  for (size_t i = 0; i < n; ++i) any |= v[i].color.r | v[i].color.g | v[i].color.b | v[i].color.a;
  return any == 0;
}

// Whether a source of 0 in every channel leaves the destination as it is.
bool zeroSourceKeeps(const BlendFunc& b) {
  return b.dst == GL_ONE || b.dst == GL_ONE_MINUS_SRC_ALPHA || b.dst == GL_ONE_MINUS_SRC_COLOR;
}
// Vertex attributes from the bound vertex buffer, laid out as Vertex.
void bindVertexLayout() {
  glEnableVertexAttribArray(Program::kPosition);
  glEnableVertexAttribArray(Program::kColor);
  glEnableVertexAttribArray(Program::kTexCoord);
  glVertexAttribPointer(Program::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        (const void*)offsetof(Vertex, x));
  glVertexAttribPointer(Program::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        (const void*)offsetof(Vertex, color));
  glVertexAttribPointer(Program::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        (const void*)offsetof(Vertex, u));
}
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
  for (auto& f : warmTex) f[0] = f[1] = 0;
  quadIbo = 0;
  quadIboQuads = 0;
  runCount = 0;
  currentProgram = nullptr;
  targets.clear();
  savedTargets.clear();
  clipDepth = 0;
  clips.clear();
  stencilPhase = false;
  targetOpaque = false;
  scissored = false;
}

void Renderer::glRestore() {
  makeObjects();
  warm = false;
  warmNext = 0;
}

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
  if (quadIbo) glDeleteBuffers(1, &quadIbo);
  if (whiteTexture) glDeleteTextures(1, &whiteTexture);
  dropWarmTextures();
}

void Renderer::setFrameTarget(uint32_t framebuffer, int w, int h) {
  flush();
  clearedWhole = false;
  frameFbo = framebuffer;
  frameW = w;
  frameH = h;
  if (targets.empty()) targetOpaque = false;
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
  // What a wait before the frame did not get through.
  while (!warm && warmUpStep()) {
  }
  // A frame draws from no more textures than there are, and the white one: room for them all is
  // taken here, after textures were made, so that no draw grows the list.
  const size_t most = Texture::namesHeld() + 1;
  if (boundThisFrame.capacity() < most) boundThisFrame.reserve(most);
  targets.clear();
  clipDepth = 0;
  clips.clear();
  stencilPhase = false;
  targetOpaque = false;
  drawCalls = 0;
  verticesDrawn = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glViewport(0, 0, frameW, frameH);
  clearedWhole = false;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  scissored = false;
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
  const bool masked = stencilPhase && !clips.empty() && clips.back().kind == ClipKind::Stencil;
  // A scissored clear leaves the rest of the target as it was.
  if (!masked) targetOpaque = c.a >= 1 && (targetOpaque || !scissored);
  if (stencilBits() && !masked) applyStencilContent();
  clearedWhole = !scissored && clips.empty() && !stencilPhase;
}

void Renderer::endFrame() {
  flush();
  // The rows scenes watch are read now, before the host presents the frame.
  FramePixels::readAll(frameW, frameH);
  lastDrawCalls = drawCalls;
  stats.texturesBound = (unsigned)boundThisFrame.size();
  lastStats = stats;
  if (keepOrder) {
    lastOrder.swap(order);
    order.clear();
  }
  stats = Stats();
  boundThisFrame.clear();
}

void Renderer::noteUpload(size_t bytes, const std::string& key, int w, int h) {
  ++stats.textureUploads;
  stats.uploadedBytes += bytes;
  LoadCounters::count(LoadCounters::Kind::TextureUpload, key);
  if (uploadTrace) uploadTrace(key, w, h, bytes);
}

void Renderer::flushIfUsing(Program* p) {
  for (size_t i = 0; i < runCount; ++i) {
    if (runs[i].program == p) {
      flush();
      return;
    }
  }
}

void Renderer::flushIfDrawing(uint32_t glTexture) {
  for (size_t i = 0; i < runCount; ++i) {
    if (runs[i].texture == glTexture || (glTexture && runs[i].glyphs == glTexture)) {
      flush();
      return;
    }
  }
}

void Renderer::flush() {
  for (size_t i = 0; i < runCount; ++i) drawRun(runs[i]);
  runCount = 0;
}

void Renderer::bindQuadIndices(size_t quads) {
  if (!quadIbo) glGenBuffers(1, &quadIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  if (quads <= quadIboQuads) return;
  // Made once for the most quads a batch holds: no later frame has to grow it.
  const size_t n = kMaxVertices / 4;
  std::vector<uint16_t> idx;
  idx.reserve(n * 6);
  appendQuadIndices(idx, 0, n);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint16_t), idx.data(), GL_STATIC_DRAW);
  quadIboQuads = n;
}

void Renderer::drawRun(Run& run) {
  Program* prog = run.program;
  const size_t count = run.quadsOnly ? run.vertices.size() / 4 * 6 : run.indices.size();
  if (count == 0 || !prog) {
    run.vertices.clear();
    run.indices.clear();
    run.quadsOnly = true;
    return;
  }
  // Another user of the context (or a program change) may have moved these.
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, run.vertices.size() * sizeof(Vertex), run.vertices.data(),
               GL_STREAM_DRAW);
  if (run.quadsOnly) {
    bindQuadIndices(run.vertices.size() / 4);
  } else {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, run.indices.size() * sizeof(uint16_t), run.indices.data(),
                 GL_STREAM_DRAW);
  }
  bindVertexLayout();
  prog->use(projection);
  auto drawnFrom = [this](uint32_t t) {
    if (std::find(boundThisFrame.begin(), boundThisFrame.end(), t) == boundThisFrame.end())
      boundThisFrame.push_back(t);
  };
  if (run.glyphs) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, run.glyphs);
    drawnFrom(run.glyphs);
  }
  glActiveTexture(GL_TEXTURE0);
  uint32_t bound = run.texture ? run.texture : whiteTexture;
  glBindTexture(GL_TEXTURE_2D, bound);
  // Text alone binds the white texture beside its page but reads nothing from it.
  if (run.texture || !run.glyphs || run.solids) drawnFrom(bound);
  glEnable(GL_BLEND);
  glBlendFunc(run.blend.src, run.blend.dst);
  glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls;
  ++stats.drawCalls;
  if (keepOrder) {
    const bool textOnly = run.glyphs && !run.texture && !run.solids;
    order.emplace_back(prog == solidProgram                   ? 's'
                       : prog == texturedProgram              ? 'p'
                       : prog == textProgram || textOnly      ? 't'
                       : prog == glyphProgram && glyphProgram ? 'm'
                                                              : 'c',
                       textOnly ? run.glyphs : run.texture);
  }
  verticesDrawn += run.vertices.size();
  run.vertices.clear();
  run.indices.clear();
  run.quadsOnly = true;
}

void Renderer::VertexStore::grow(size_t atLeast) {
  const size_t n = std::max({atLeast, capacity * 2, (size_t)256});
  std::unique_ptr<Vertex, Free> more(static_cast<Vertex*>(::operator new(n * sizeof(Vertex))));
  std::copy(store.get(), store.get() + count, more.get());
  store = std::move(more);
  capacity = n;
}

Renderer::Run& Renderer::newRun() {
  clearedWhole = false;
  if (runCount == runs.size()) {
    runs.emplace_back();
    runs.back().vertices.reserve(kMaxVertices);
    runs.back().indices.reserve(kMaxVertices / 4 * 6);
  }
  Run& r = runs[runCount++];
  r.vertices.clear();
  r.indices.clear();
  r.quadsOnly = true;
  r.glyphs = 0;
  r.solids = false;
  r.bounded = 0;
  return r;
}

void Renderer::appendQuads(Run& run, const Vertex* v, size_t nv) {
  const size_t base = run.vertices.size();
  // One block copy into the kept storage, not a vertex at a time; bounds wait for settle().
  run.vertices.append(v, nv);
  if (!run.quadsOnly) appendQuadIndices(run.indices, base, nv / 4);
}

void Renderer::settle(Run& run) {
  const size_t n = run.vertices.size();
  if (run.bounded == n) return;
  float minX = run.minX, maxX = run.maxX, minY = run.minY, maxY = run.maxY;
  const Vertex* v = run.vertices.data();
  for (size_t i = run.bounded; i < n; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
    minY = std::min(minY, v[i].y);
    maxY = std::max(maxY, v[i].y);
  }
  run.minX = minX;
  run.maxX = maxX;
  run.minY = minY;
  run.maxY = maxY;
  run.bounded = n;
}

bool Renderer::isStandard(const Program* p) const {
  // The standard programs give a colour of 0 where every vertex is transparent black.
  return p && (p == solidProgram || p == texturedProgram || p == textProgram);
}

Program* Renderer::programFor(Texture* texture, Program* program) {
  // Looked up once: a lookup by name per submission costs more than the quad itself.
  if (!solidProgram) {
    solidProgram = Program::builtin(Program::kPositionColor);
    texturedProgram = Program::builtin(Program::kPositionTextureColor);
    textProgram = Program::builtin(Program::kText);
    glyphProgram = Program::builtin(Program::kPositionTextureColorGlyphs);
  }
  if (programOverride) return programOverride;
  if (program) return program;
  if (!texture) return solidProgram;
  if (texture->getFormat() != Texture::Format::A8) return texturedProgram;
  return textProgram;
}

bool Renderer::describe(const Vertex* v, size_t nv, Texture* texture, Program* program,
                        Submission& out) const {
  out.program = program;
  // Pictures on one sheet share its GL texture, so they batch together.
  out.texture = texture ? texture->getName() : 0;
  out.hasWhite = texture && texture->getWhiteTexel(out.whiteU, out.whiteV);
  // Solid colours may join a sheet's batch, drawn from its white patch: the standard textured
  // program then gives exactly the vertex colour.
  out.solid = !texture && program == solidProgram && !programOverride;
  out.onSheet = out.hasWhite && program == texturedProgram && !programOverride;
  out.picture = program == texturedProgram && !programOverride;
  out.glyphs = texture && program == textProgram && texture->getFormat() == Texture::Format::A8 &&
               glyphProgram && !programOverride;
  out.standard = isStandard(program);
  float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
  uint32_t anyColour = 0;
  for (size_t i = 0; i < nv; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
    minY = std::min(minY, v[i].y);
    maxY = std::max(maxY, v[i].y);
    anyColour |= uint32_t(v[i].color.r | v[i].color.g | v[i].color.b | v[i].color.a);
  }
  out.minX = minX;
  out.maxX = maxX;
  out.minY = minY;
  out.maxY = maxY;
  out.transparent = anyColour == 0;
  // Nothing of it lies on the target, or it covers no area.
  if (maxX <= minX || maxY <= minY) return false;
  return !(world.size.width > 0 && world.size.height > 0 &&
           (maxX < world.getMinX() || minX > world.getMaxX() || maxY < world.getMinY() ||
            minY > world.getMaxY()));
}

bool Renderer::clearsTarget(const Submission& s, const Vertex* v, const BlendFunc& blend) const {
  if (!s.solid || scissored || !clips.empty() || stencilPhase) return false;
  if (!(blend == BlendFunc::ALPHA_PREMULTIPLIED || blend == BlendFunc::DISABLE)) return false;
  // One opaque colour: either blend then writes it as it is.
  for (int i = 0; i < 4; ++i)
    if (v[i].color.a != 255 || !(v[i].color == v[0].color)) return false;
  // Upright (bl, br, tl, tr), so that it fills the rectangle of its corners, and over all of it.
  if (v[0].x != v[2].x || v[1].x != v[3].x || v[0].y != v[1].y || v[2].y != v[3].y) return false;
  return s.minX <= world.getMinX() && s.maxX >= world.getMaxX() && s.minY <= world.getMinY() &&
         s.maxY >= world.getMaxY();
}

bool Renderer::admit(const Submission& s, const BlendFunc& blend) {
  for (const ClipLevel& l : clips)
    if (l.kind == ClipKind::Closed) return false;
  if (markingStencil()) {
    // The first stencil drawn marks the level; what a level beyond the stencil's bits (or
    // inside a closed one) would mark is never shown.
    ClipLevel& level = clips.back();
    if (level.kind == ClipKind::Pending) makeStencil();
    return level.kind == ClipKind::Stencil;
  }
  if (s.standard && s.transparent && zeroSourceKeeps(blend)) return false;
  if (!keepsOpaque(blend)) targetOpaque = false;
  return true;
}

bool Renderer::overlaps(Run& r, const Submission& s) {
  settle(r);
  return s.minX <= r.maxX && r.minX <= s.maxX && s.minY <= r.maxY && r.minY <= s.maxY;
}

Renderer::Run& Renderer::runFor(const Submission& s, const BlendFunc& use, size_t nv, Join& how) {
  // What does not overlap anything drawn since may go out with an earlier batch of the same
  // state: the picture is the same, with fewer draw calls. Scan back to the first overlap.
  how = Join::Same;
  for (size_t i = runCount; i-- > 0;) {
    Run& r = runs[i];
    if (r.blend == use && r.vertices.size() + nv <= kMaxVertices) {
      if (s.glyphs) {
        if (takeGlyphs(r, s)) {
          how = Join::Glyphs;
          return r;
        }
      } else if (r.texture == s.texture && r.program == s.program) {
        return r;
      }
      const bool pictures = r.program == texturedProgram || (r.glyphs && r.program == glyphProgram);
      if (s.solid && r.hasWhite && pictures) {
        how = Join::SolidOnWhite;
        return r;
      }
      if (s.onSheet && !r.texture && (r.program == solidProgram || r.glyphs)) {
        moveOntoSheet(r, s);
        return r;
      }
      if (s.picture && r.glyphs && takePicture(r, s)) return r;
    }
    if (overlaps(r, s)) break;
  }
  Run& run = newRun();
  run.texture = s.texture;
  run.program = s.program;
  run.blend = use;
  run.hasWhite = s.hasWhite;
  run.whiteU = s.whiteU;
  run.whiteV = s.whiteV;
  if (s.glyphs) {
    // Text starts a batch that pictures and solid colours may join; until a picture does, it
    // draws beside the white texture.
    run.texture = 0;
    run.glyphs = s.texture;
    run.program = glyphProgram;
    run.hasWhite = true;
    run.whiteU = run.whiteV = 0.5f;
    how = Join::Glyphs;
  }
  run.minX = s.minX;
  run.maxX = s.maxX;
  run.minY = s.minY;
  run.maxY = s.maxY;
  return run;
}

namespace {
bool isGlyphVertex(const Vertex& v) { return v.u >= 0.5f * Program::kGlyphOffset; }
}  // namespace

void Renderer::moveOntoSheet(Run& run, const Submission& s) {
  // A run of solid colours goes on to the sheet's white patch, so the picture can join it.
  for (Vertex& x : run.vertices) {
    if (run.glyphs && isGlyphVertex(x)) continue;
    x.u = s.whiteU;
    x.v = s.whiteV;
  }
  run.texture = s.texture;
  if (!run.glyphs) run.program = texturedProgram;
  run.hasWhite = true;
  run.whiteU = s.whiteU;
  run.whiteV = s.whiteV;
}

bool Renderer::takeGlyphs(Run& run, const Submission& s) {
  if (run.glyphs) return run.glyphs == s.texture && run.program == glyphProgram;
  if (run.program == texturedProgram) {
    run.program = glyphProgram;
    run.glyphs = s.texture;
    return true;
  }
  if (run.program == solidProgram) {
    // Solid colours read the white texture's one texel.
    for (Vertex& x : run.vertices) x.u = x.v = 0.5f;
    run.program = glyphProgram;
    run.glyphs = s.texture;
    run.hasWhite = true;
    run.whiteU = run.whiteV = 0.5f;
    run.solids = true;
    return true;
  }
  return false;
}

bool Renderer::takePicture(Run& run, const Submission& s) {
  if (run.program != glyphProgram) return false;
  if (run.texture) return run.texture == s.texture;
  // Text (with no solid colours, or with them when the picture's texture has a white patch)
  // takes the picture's texture beside its page.
  if (run.solids) {
    if (!s.hasWhite) return false;
    moveOntoSheet(run, s);
    return true;
  }
  run.texture = s.texture;
  run.hasWhite = s.hasWhite;
  run.whiteU = s.whiteU;
  run.whiteV = s.whiteV;
  return true;
}

void Renderer::append(Run& run, const Submission& s, Join how, bool fold, const Vertex* v,
                      size_t nv, const uint16_t* idx, size_t ni, bool quads) {
  const size_t base = run.vertices.size();
  // A run whose bounds are settled takes in the submission's own; otherwise settle() will.
  if (run.bounded == base) {
    run.minX = std::min(run.minX, s.minX);
    run.maxX = std::max(run.maxX, s.maxX);
    run.minY = std::min(run.minY, s.minY);
    run.maxY = std::max(run.maxY, s.maxY);
    run.bounded = base + nv;
  }
  run.vertices.append(v, nv);
  if (how == Join::SolidOnWhite) {
    for (size_t i = base; i < run.vertices.size(); ++i) {
      run.vertices[i].u = run.whiteU;
      run.vertices[i].v = run.whiteV;
    }
  }
  if (how == Join::Glyphs) {
    for (size_t i = base; i < run.vertices.size(); ++i) run.vertices[i].u += Program::kGlyphOffset;
  }
  if (s.solid) run.solids = true;
  if (fold) {
    for (size_t i = base; i < run.vertices.size(); ++i) run.vertices[i].color.a = 0;
  }
  if (quads && run.quadsOnly) return;
  if (!quads && run.quadsOnly) {
    // Triangles join: the quads so far get their indices written out.
    run.quadsOnly = false;
    appendQuadIndices(run.indices, 0, base / 4);
  }
  if (quads) {
    appendQuadIndices(run.indices, base, nv / 4);
  } else {
    for (size_t i = 0; i < ni; ++i) {
      if (idx[i] >= nv) continue;
      run.indices.push_back((uint16_t)(base + idx[i]));
    }
  }
}

void Renderer::submit(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni, bool quads,
                      Texture* texture, Program* program, const BlendFunc& blend) {
  if (nv == 0) return;
  program = programFor(texture, program);
  if (!program) return;
  if (nv > kMaxVertices) {
    ELOG_WARN("render", "%zu vertices in one submission: dropped", nv);
    return;
  }
  Submission s;
  if (!describe(v, nv, texture, program, s)) return;
  if (!admit(s, blend)) return;
  if (clearedWhole && quads && nv == 4 && clearsTarget(s, v, blend)) {
    const Color4B& c = v[0].color;
    clear(Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
    return;
  }
  // Additive on an opaque target: the premultiplied blend with a source alpha of 0 adds the
  // same colour, and leaves the alpha at 1 as the additive one would.
  const bool fold = !markingStencil() && targetOpaque && s.standard && blend == BlendFunc::ADDITIVE;
  const BlendFunc& use = fold ? BlendFunc::ALPHA_PREMULTIPLIED : blend;
  Join how = Join::Same;
  Run& run = runFor(s, use, nv, how);
  append(run, s, how, fold, v, nv, idx, ni, quads);
}

inline Renderer::Run* Renderer::continuable(size_t count, Texture* texture, Program* program,
                                            const BlendFunc& blend, Program*& p) {
  // Most quads continue the latest batch, which the scan in submit() would pick at once: they
  // join it here, without the rest of its work. Clips, additive folding and blends that can
  // lower the target's alpha take the whole path.
  if (runCount == 0 || !solidProgram || !clips.empty() || blend == BlendFunc::ADDITIVE ||
      !keepsOpaque(blend))
    return nullptr;
  p = programFor(texture, program);
  Run& last = runs[runCount - 1];
  // A picture continues a batch that text joined as it would one of pictures alone.
  const bool same = last.program == p || (p == texturedProgram && last.glyphs &&
                                          last.program == glyphProgram && glyphProgram);
  if (p && same && last.blend == blend && last.texture == (texture ? texture->getName() : 0) &&
      last.vertices.size() + count * 4 <= kMaxVertices)
    return &last;
  return nullptr;
}

Quad* Renderer::continueQuads(size_t count, Texture* texture, Program* program,
                              const BlendFunc& blend) {
  static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "quads are four packed vertices");
  Program* p = nullptr;
  Run* last = continuable(count, texture, program, blend, p);
  if (!last) return nullptr;
  const size_t base = last->vertices.size();
  Vertex* at = last->vertices.extend(count * 4);
  if (!last->quadsOnly) appendQuadIndices(last->indices, base, count);
  return reinterpret_cast<Quad*>(at);
}

void Renderer::drawQuads(const Quad* quads, size_t count, Texture* texture, Program* program,
                         const BlendFunc& blend) {
  Program* p = nullptr;
  if (Run* last = continuable(count, texture, program, blend, p)) {
    const Vertex* v = reinterpret_cast<const Vertex*>(quads);
    // Transparent black changes nothing under these blends (as admit() finds): it is not
    // drawn, and does not widen the batch so that later ones cannot join earlier ones.
    if (isStandard(p) && allTransparent(v, count * 4)) return;
    appendQuads(*last, v, count * 4);
    return;
  }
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

uint32_t Renderer::stencilBits() const {
  uint32_t bits = 0;
  for (size_t i = 0; i < clips.size() && i < (size_t)kStencilLevels; ++i)
    if (clips[i].kind == ClipKind::Stencil) bits |= 1u << i;
  return bits;
}

void Renderer::applyStencilContent() {
  const GLuint bits = stencilBits();
  if (!bits) {
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0);
  glStencilFunc(GL_EQUAL, bits, bits);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::beginClipStencil(bool inverted, float alphaThreshold) {
  ++clipDepth;
  ClipLevel level;
  level.inverted = inverted;
  if (clipDepth > kStencilLevels) {
    ELOG_WARN("render", "clipping nested deeper than 8: ignored");
    level.kind = ClipKind::Open;
  }
  clips.push_back(level);
  stencilPhase = true;
  if (level.kind == ClipKind::Pending && alphaThreshold < 1) {
    programOverride = Program::builtin(Program::kPositionTextureColorAlphaTest);
    if (programOverride) programOverride->setUniform("u_alphaValue", alphaThreshold);
  }
}

void Renderer::makeStencil() {
  // What is pending draws under the clips outside this one.
  flush();
  ClipLevel& level = clips.back();
  level.kind = ClipKind::Stencil;
  const GLuint bit = 1u << (clips.size() - 1);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(bit);
  glClearStencil(level.inverted ? 0xff : 0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_NEVER, level.inverted ? 0 : bit, bit);
  glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void Renderer::beginClipContent() {
  programOverride = nullptr;
  if (clips.empty() || !stencilPhase) return;
  stencilPhase = false;
  ClipLevel& level = clips.back();
  switch (level.kind) {
    case ClipKind::Pending:
      // Nothing marked: inverted shows everything, otherwise nothing.
      level.kind = level.inverted ? ClipKind::Open : ClipKind::Closed;
      break;
    case ClipKind::Stencil:
      flush();
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      applyStencilContent();
      break;
    case ClipKind::Open:
    case ClipKind::Closed:
      break;
  }
}

void Renderer::endClip() {
  if (clips.empty()) return;
  if (stencilPhase) beginClipContent();
  const bool marked = clips.back().kind == ClipKind::Stencil;
  if (marked) flush();
  clips.pop_back();
  --clipDepth;
  if (marked) applyStencilContent();
}

void Renderer::pushRenderTarget(RenderTarget* target, const Rect& w) {
  if (!target) return;
  flush();
  TargetState saved{targets.empty() ? frameFbo : targets.back().framebuffer,
                    targets.empty() ? frameW : targets.back().w,
                    targets.empty() ? frameH : targets.back().h, world, targetOpaque};
  targets.push_back(
      {target->getFramebuffer(), target->getPixelsWide(), target->getPixelsHigh(), w, false});
  if (savedTargets.size() < targets.size()) savedTargets.emplace_back();
  SavedTarget& slot = savedTargets[targets.size() - 1];
  slot.state = saved;
  slot.clips.assign(clips.begin(), clips.end());
  slot.stencilPhase = stencilPhase;
  clipDepth = 0;
  clips.clear();
  stencilPhase = false;
  targetOpaque = false;
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  scissored = false;
  glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebuffer());
  clearedWhole = false;
  glViewport(0, 0, target->getPixelsWide(), target->getPixelsHigh());
  setProjectionFor(w);
}

void Renderer::popRenderTarget() {
  if (targets.empty()) return;
  flush();
  targets.pop_back();
  const SavedTarget& s = savedTargets[targets.size()];
  glDisable(GL_SCISSOR_TEST);
  scissored = false;
  glBindFramebuffer(GL_FRAMEBUFFER, s.state.framebuffer);
  clearedWhole = false;
  glViewport(0, 0, s.state.w, s.state.h);
  setProjectionFor(s.state.world);
  clips.assign(s.clips.begin(), s.clips.end());
  clipDepth = (int)clips.size();
  stencilPhase = s.stencilPhase;
  targetOpaque = s.state.opaque;
  if (stencilBits()) applyStencilContent();
}

void Renderer::setScissor(const Rect& r) {
  flush();
  const int pw = targets.empty() ? frameW : targets.back().w;
  const int ph = targets.empty() ? frameH : targets.back().h;
  const float sx = world.size.width > 0 ? pw / world.size.width : 0;
  const float sy = world.size.height > 0 ? ph / world.size.height : 0;
  const int x0 = std::max(0, (int)std::floor((r.getMinX() - world.getMinX()) * sx));
  const int y0 = std::max(0, (int)std::floor((r.getMinY() - world.getMinY()) * sy));
  const int x1 = std::min(pw, (int)std::ceil((r.getMaxX() - world.getMinX()) * sx));
  const int y1 = std::min(ph, (int)std::ceil((r.getMaxY() - world.getMinY()) * sy));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  scissored = true;
}

void Renderer::resetScissor() {
  if (!scissored) return;
  flush();
  glDisable(GL_SCISSOR_TEST);
  scissored = false;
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

// Shader warm-up: kept apart from the batching above; it uses GL directly and leaves the
// state that beginFrame sets.
namespace {
// What the games draw onto the frame: pictures under every blend they use, solid colours, text.
// Draws into render targets and stencil marks take other variants; they are left to their
// first frame.
struct WarmDraw {
  const char* program;
  int texture;  // 0 none (white), 1 RGBA, 2 A8, 3 RGBA with A8 glyphs on unit 1
  int side;     // 0: a power of two, 1: not, 2: the white texture
  int glyphSide;
  BlendFunc blend;
};

const std::vector<WarmDraw>& warmDraws() {
  static const std::vector<WarmDraw> draws = [] {
    const BlendFunc pictureBlends[] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ADDITIVE,
                                       BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                       BlendFunc{GL_SRC_ALPHA, GL_ONE}};
    std::vector<WarmDraw> out;
    // The driver keys a variant on whether a texture's sides are powers of two, so one of each.
    for (int side = 0; side < 2; ++side)
      for (const BlendFunc& b : pictureBlends)
        out.push_back({Program::kPositionTextureColor, 1, side, 0, b});
    for (const BlendFunc& b : {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ADDITIVE})
      out.push_back({Program::kPositionColor, 0, 2, 0, b});
    for (int side = 0; side < 2; ++side)
      out.push_back({Program::kText, 2, side, 0, BlendFunc::ALPHA_PREMULTIPLIED});
    // With glyphs on unit 1, each pairing of the sides of the two textures, and of a page with
    // the white texture (text alone): a sheet of any size goes with a square page.
    for (int glyphSide = 0; glyphSide < 2; ++glyphSide)
      for (int side = 0; side < 3; ++side)
        for (const BlendFunc& b : pictureBlends)
          out.push_back({Program::kPositionTextureColorGlyphs, 3, side, glyphSide, b});
    return out;
  }();
  return draws;
}
}  // namespace

void Renderer::dropWarmTextures() {
  if (warmTex[0][0]) glDeleteTextures(4, &warmTex[0][0]);
  for (auto& f : warmTex) f[0] = f[1] = 0;
}

bool Renderer::warmUpStep() {
  // Only onto the frame itself: not inside a render target or a clip.
  if (warm || !targets.empty() || !clips.empty()) return false;
  const std::vector<WarmDraw>& draws = warmDraws();
  if (frameW <= 0 || frameH <= 0 || warmNext >= draws.size()) {
    dropWarmTextures();
    warm = true;
    return false;
  }
  flush();
  if (!warmTex[0][0]) {
    // Textures as the texture cache makes them (linear, clamped).
    glGenTextures(4, &warmTex[0][0]);
    const uint8_t texels[9 * 4] = {};
    for (int f = 0; f < 2; ++f) {
      for (int n = 0; n < 2; ++n) {
        const int side = n == 0 ? 1 : 3;
        const GLenum format = f == 0 ? GL_RGBA : GL_ALPHA;
        glBindTexture(GL_TEXTURE_2D, warmTex[f][n]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, format, side, side, 0, format, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
    }
  }
  const WarmDraw& d = draws[warmNext++];
  Program* prog = Program::builtin(d.program);
  if (prog && prog->getName()) {
    // A white quad left of the viewport: clipped away whole.
    Vertex quad[4];
    for (Vertex& v : quad) v.color = Color4B(255, 255, 255, 255);
    const float x0 = -4, x1 = -3, y0 = 0, y1 = 1;
    quad[0].x = x0, quad[0].y = y0;
    quad[1].x = x1, quad[1].y = y0;
    quad[2].x = x0, quad[2].y = y1;
    quad[3].x = x1, quad[3].y = y1;
    float identity[16] = {};
    identity[0] = identity[5] = identity[15] = 1;
    identity[10] = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, frameW, frameH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    bindQuadIndices(1);
    bindVertexLayout();
    prog->use(identity);
    if (d.texture == 3) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, warmTex[1][d.glyphSide]);
    }
    glActiveTexture(GL_TEXTURE0);
    const int t = d.texture == 3 ? 1 : d.texture;
    glBindTexture(GL_TEXTURE_2D, t && d.side < 2 ? warmTex[t - 1][d.side] : whiteTexture);
    glBlendFunc(d.blend.src, d.blend.dst);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++warmDrawn;
    currentProgram = nullptr;
  }
  if (warmNext >= draws.size()) {
    dropWarmTextures();
    warm = true;
  }
  return true;
}

bool Renderer::warmUp() {
  if (!targets.empty() || !clips.empty()) return false;
  // From the top, whatever an earlier start got through.
  dropWarmTextures();
  warm = false;
  warmNext = 0;
  warmDrawn = 0;
  while (warmUpStep()) {
  }
  return warmDrawn > 0;
}

}  // namespace engine
