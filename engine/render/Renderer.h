#pragma once
// The GLES 2 renderer. Nodes submit quads and triangles in visit order; submissions sharing GL
// texture, program and blend go out in one draw call when they are consecutive, or when
// nothing drawn between them overlaps the later one (so the picture is the same). Clipping uses the
// stencil buffer; render targets are framebuffers pushed and popped around drawing.
//
// Rules that keep the picture while saving draw calls:
// - Text (a glyph page with the standard text program) joins a batch of pictures, solid
//   colours or text of one glyph page: the batch then draws with the pictures-and-glyphs
//   program, the page bound beside the picture's texture, each giving the colours its own
//   program would.
// - While the current target's alpha is known to be 1 everywhere (cleared opaque, and drawn
//   since only with blends that keep it so), an additive draw (ONE, ONE) of a standard program
//   goes out under the premultiplied blend with its vertex alpha at 0: the same colour, and the
//   alpha stays 1 either way, so it batches with normal drawing.
// - A submission of a standard program whose vertices are all transparent black, under a blend
//   that then leaves the target as it is, one wholly outside the target, or one whose bounds
//   have no width or no height, draws nothing and is dropped.
// - An opaque solid colour over the whole target, the first thing drawn after a clear of all of
//   it, is that clear in its colour (the same pixels, with no draw).
// - A clip whose stencil draws nothing touches no stencil: inverted, its content draws as if
//   unclipped; otherwise its content is dropped.
//
// World coordinates are points; the projection maps the visible rectangle (or a render
// target's rectangle) onto the viewport in pixels.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/GlResource.h"
#include "engine/render/Program.h"
#include "engine/render/Texture.h"

namespace engine {

// One vertex: position in world points, premultiplied colour, texture coordinate.
struct Vertex {
  float x = 0, y = 0;
  Color4B color;
  float u = 0, v = 0;
};

// Four vertices: bottom-left, bottom-right, top-left, top-right.
struct Quad {
  Vertex bl, br, tl, tr;
};

class RenderTarget;

class Renderer : public GlResource {
 public:
  // Null until a host (or a test stage) has made a GL context current and created it.
  static Renderer* instance();
  // Creates the renderer for the current context; destroy() before the context goes.
  static Renderer* create();
  static void destroy();

  // Frames. beginFrame binds the frame buffer (setFrameTarget), sets the viewport and the
  // projection for the world rectangle, and resets the per-frame counters.
  void setFrameTarget(uint32_t framebuffer, int pixelsWide, int pixelsHigh);
  int getFramePixelsWide() const { return frameW; }
  int getFramePixelsHigh() const { return frameH; }
  void beginFrame(const Rect& world);
  void clear(const Color4F& color);
  // Draws each built-in program once, under each blend the games use, onto the frame target
  // with a quad that lies wholly outside it: no pixel changes, but the driver makes the shader
  // variants for this target now rather than at their first draw in play. The first frame
  // after start (and after a new context) does this by itself; true when it drew.
  bool warmUp();
  // One draw of the warm-up, for a wait before the first frame (the rest is done when the
  // frame begins); false when there is nothing left to do now.
  bool warmUpStep();
  bool isWarm() const { return warm; }
  // Flushes everything pending and reads the rows FramePixels watch, before the host presents
  // the frame.
  void endFrame();
  void flush();

  // Submissions. A null texture draws untextured (position-colour unless a program is given);
  // a null program picks the standard one for the texture.
  void drawQuads(const Quad* quads, size_t count, Texture* texture, Program* program = nullptr,
                 const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
  // Room for count quads at the end of the latest batch, for the caller to write in place, when
  // quads of this state continue it as drawQuads would let them; null when they would not (then
  // drawQuads). Only for quads that are not all transparent black: drawQuads drops those.
  Quad* continueQuads(size_t count, Texture* texture, Program* program = nullptr,
                      const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
  void drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                     size_t indexCount, Texture* texture, Program* program = nullptr,
                     const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
  // Helpers: a solid upright or transformed rectangle in node space.
  void drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color);
  // Overlays the whole current target (the fade's black).
  void drawFullScreen(const Color4B& color);

  // Clipping. beginClipStencil: what is drawn until beginClipContent marks the stencil (with
  // the alpha test when alphaThreshold < 1); then content is drawn only inside the mark (or
  // outside when inverted) until endClip. Clips nest.
  void beginClipStencil(bool inverted, float alphaThreshold);
  void beginClipContent();
  void endClip();
  int getClipDepth() const { return clipDepth; }

  // Limits drawing and clearing to a rectangle of the current target, in world points rounded
  // out to whole pixels, until resetScissor() or the target changes. Flushes what is pending.
  void setScissor(const Rect& worldRect);
  void resetScissor();
  bool isScissored() const { return scissored; }

  // Whether the current target's alpha is known to be 1 everywhere (see above).
  bool isTargetOpaque() const { return targetOpaque; }

  // Render targets: drawing goes into the target until popped. world is the rectangle in
  // points mapped onto the target.
  void pushRenderTarget(RenderTarget* target, const Rect& world);
  void popRenderTarget();

  // Pixels of the current target (the frame buffer outside render targets), RGBA8, rows
  // bottom-up, origin bottom-left in pixels. Flushes first.
  std::vector<uint8_t> readPixels(int x, int y, int w, int h);
  // One pixel of the last frame drawn, in frame pixels from the bottom-left.
  Color4B readPixel(int x, int y);
  // The whole last frame, rows bottom-up.
  std::vector<uint8_t> readFrame();

  // What one frame cost the GL: counted from the end of the last frame to the end of this one,
  // so that pictures loaded while a frame's scene updates count in that frame.
  struct Stats {
    unsigned drawCalls = 0;
    unsigned texturesBound = 0;   // distinct GL textures drawn from (untextured draws count one)
    unsigned textureUploads = 0;  // textures made from pixels, and regions replaced
    size_t uploadedBytes = 0;
  };
  const Stats& getStats() const { return stats; }
  const Stats& getLastFrameStats() const { return lastStats; }
  // How many distinct textures a frame can draw from before its list of them grows (tests).
  size_t getTexturesRoom() const { return boundThisFrame.capacity(); }
  // Textures report what they upload: w x h pixels of the texture keyed key ("" while new).
  void noteUpload(size_t bytes, const std::string& key = std::string(), int w = 0, int h = 0);
  // Told of every upload as it is noted (traces: which frame loads what). Null: none.
  using UploadTrace = std::function<void(const std::string& key, int w, int h, size_t bytes)>;
  void setUploadTrace(UploadTrace trace) { uploadTrace = std::move(trace); }

  // Traces: when on, the last frame's draw calls in order, each as its program's kind ('s'
  // solid, 'p' picture, 't' text, 'm' pictures and text together, 'c' any other) and GL
  // texture (0 the white one; a text batch gives its glyph page).
  void setDrawOrderKept(bool on) { keepOrder = on; }
  const std::vector<std::pair<char, uint32_t>>& getLastFrameDrawOrder() const { return lastOrder; }

  // Counters of the current (or last finished) frame.
  unsigned getDrawCalls() const { return drawCalls; }
  unsigned getLastFrameDrawCalls() const { return lastDrawCalls; }
  size_t getVerticesDrawn() const { return verticesDrawn; }

  // The projection in use (column-major 4x4).
  const float* getProjection() const { return projection; }
  const Rect& getWorldRect() const { return world; }

  // Drawn over every program during stencil marking; restored afterwards.
  Program* getProgramOverride() const { return programOverride; }

  // Program side: a batch drawn with p is about to change uniforms.
  void flushIfUsing(Program* p);
  // Texture side: the GL texture is about to change its pixels.
  void flushIfDrawing(uint32_t glTexture);

  ~Renderer() override;

  // A new GL context: the buffers and the white texture are made again; what was pending is
  // dropped (it was drawn for the old context).
  void glLost() override;
  void glRestore() override;

 private:
  Renderer();
  void makeObjects();
  // A submission goes through these steps in order: the program it draws with, what it is
  // (its state and world bounds; false when it cannot show on the target), whether the clips
  // and the blend let it change anything, the batch it joins (or a new one), and its vertices
  // appended there.
  void submit(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni, bool quads,
              Texture* texture, Program* program, const BlendFunc& blend);
  struct Submission {
    Program* program = nullptr;
    uint32_t texture = 0;  // GL name; 0 draws untextured
    bool hasWhite = false;
    float whiteU = 0, whiteV = 0;
    bool solid = false;    // a solid colour, which may draw from a sheet's white patch
    bool onSheet = false;  // a picture on a sheet, which solid colours may join
    bool picture = false;  // the standard picture program
    bool glyphs = false;   // text from a glyph page (texture is the page), which may join pictures
    bool standard = false;
    bool transparent = false;  // every vertex transparent black
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  // How a submission joins its run.
  enum class Join { Same, SolidOnWhite, Glyphs };
  Program* programFor(Texture* texture, Program* program);
  bool isStandard(const Program* p) const;
  bool describe(const Vertex* v, size_t nv, Texture* texture, Program* program,
                Submission& out) const;
  bool admit(const Submission& s, const BlendFunc& blend);
  // Whether a quad (v) of s, drawn first after a whole clear, would fill the target with one
  // opaque colour.
  bool clearsTarget(const Submission& s, const Vertex* v, const BlendFunc& blend) const;
  void setProjectionFor(const Rect& world);
  void applyStencilContent();
  // Clips: a level's stencil is made when its first stencil submission comes.
  enum class ClipKind {
    Pending,  // marking, nothing drawn into the stencil yet
    Stencil,  // marked in the stencil buffer (its bit is 1 << its index)
    Open,     // nothing to test: content draws unclipped
    Closed,   // nothing marked and not inverted: content draws nothing
  };
  struct ClipLevel {
    bool inverted = false;
    ClipKind kind = ClipKind::Pending;
  };
  bool markingStencil() const { return !clips.empty() && stencilPhase; }
  void makeStencil();
  uint32_t stencilBits() const;
  struct TargetState {
    uint32_t framebuffer;
    int w, h;
    Rect world;
    bool opaque;
  };
  struct SavedTarget {
    TargetState state;
    std::vector<ClipLevel> clips;
    bool stencilPhase;
  };

  uint32_t frameFbo = 0;
  int frameW = 0, frameH = 0;
  bool warm = false;
  size_t warmNext = 0;  // the next draw of the warm-up
  unsigned warmDrawn = 0;
  uint32_t warmTex[2][2] = {};  // RGBA and A8, a power of two a side and not
  void dropWarmTextures();
  std::vector<TargetState> targets;  // pushed render targets; back() is current
  // What each push replaced, with its clips: the first targets.size() slots. Slots outlive
  // their pop so their clip lists keep their storage for the next push.
  std::vector<SavedTarget> savedTargets;
  Rect world;
  float projection[16] = {};

  // A batch's vertices: grown like a vector, and keeping its storage, but extend() leaves the new
  // room as it was for the caller to write, rather than clearing it first.
  class VertexStore {
   public:
    size_t size() const { return count; }
    size_t room() const { return capacity; }
    Vertex* data() { return store.get(); }
    Vertex* begin() { return store.get(); }
    Vertex* end() { return store.get() + count; }
    Vertex& operator[](size_t i) { return store.get()[i]; }
    void clear() { count = 0; }
    void reserve(size_t n) {
      if (n > capacity) grow(n);
    }
    Vertex* extend(size_t n) {
      if (count + n > capacity) grow(count + n);
      Vertex* at = store.get() + count;
      count += n;
      return at;
    }
    void append(const Vertex* v, size_t n) { std::copy(v, v + n, extend(n)); }

   private:
    void grow(size_t atLeast);
    // Raw storage: every vertex handed out is written before it is read, and pages never
    // written are never touched.
    struct Free {
      void operator()(Vertex* p) const { ::operator delete(static_cast<void*>(p)); }
    };
    std::unique_ptr<Vertex, Free> store;
    size_t count = 0, capacity = 0;
  };

  // Pending batches, in drawing order. A submission joins the latest batch of its state (GL
  // texture, program, blend) when it overlaps none of the batches after that one.
  struct Run {
    uint32_t texture = 0;  // GL name; 0 draws untextured
    Program* program = nullptr;
    BlendFunc blend;
    bool hasWhite = false;  // where texture reads white, so that solid colours can join
    float whiteU = 0, whiteV = 0;
    // The glyph page drawn beside texture (program: the pictures-and-glyphs one); 0 none.
    uint32_t glyphs = 0;
    bool solids = false;  // holds solid colours (drawn from the white patch)
    // World bounds of its first `bounded` vertices; the rest are taken in when asked (settle).
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    size_t bounded = 0;
    VertexStore vertices;
    // Only quads so far: drawn with the shared quad indices, so none are written here.
    bool quadsOnly = true;
    std::vector<uint16_t> indices;
  };
  Run& newRun();
  static void settle(Run& r);
  static bool overlaps(Run& r, const Submission& s);
  // The latest batch, when count quads of this state (and p, the program they draw with) may
  // join it without the rest of submit()'s work; null otherwise.
  Run* continuable(size_t count, Texture* texture, Program* program, const BlendFunc& blend,
                   Program*& p);
  Run& runFor(const Submission& s, const BlendFunc& use, size_t nv, Join& how);
  void moveOntoSheet(Run& run, const Submission& s);
  // Whether glyphs of s may join run (turning it into a batch of pictures and text).
  bool takeGlyphs(Run& run, const Submission& s);
  // Whether a picture of s may join run, a batch that holds glyphs.
  bool takePicture(Run& run, const Submission& s);
  void append(Run& run, const Submission& s, Join how, bool fold, const Vertex* v, size_t nv,
              const uint16_t* idx, size_t ni, bool quads);
  // Quads joining run, which holds their state.
  void appendQuads(Run& run, const Vertex* v, size_t nv);
  void drawRun(Run& run);
  // The first runCount are pending; the rest keep their storage. Each is made with room for the
  // most a batch can hold (the vertices 16-bit indices reach, and the indices of as many quads),
  // so a batch that grows, or that triangles join, takes nothing from the heap.
  std::vector<Run> runs;
  size_t runCount = 0;
  void bindQuadIndices(size_t quads);
  Program* solidProgram = nullptr;
  Program* texturedProgram = nullptr;
  Program* textProgram = nullptr;
  Program* glyphProgram = nullptr;  // pictures and glyphs; null when it failed to build
  uint32_t vbo = 0, ibo = 0;
  // Indices of bl, br, tl, tr quads laid end to end, made once for as many quads as a batch holds.
  uint32_t quadIbo = 0;
  size_t quadIboQuads = 0;
  uint32_t whiteTexture = 0;
  Program* programOverride = nullptr;
  Program* currentProgram = nullptr;
  int clipDepth = 0;
  std::vector<ClipLevel> clips;  // clipDepth levels, innermost last
  bool stencilPhase = false;     // between beginClipStencil and beginClipContent
  bool targetOpaque = false;
  bool clearedWhole = false;  // the target was cleared whole and nothing was drawn since
  bool scissored = false;

  unsigned drawCalls = 0, lastDrawCalls = 0;
  Stats stats, lastStats;
  UploadTrace uploadTrace;
  std::vector<uint32_t> boundThisFrame;
  bool keepOrder = false;
  std::vector<std::pair<char, uint32_t>> order, lastOrder;
  size_t verticesDrawn = 0;
};

}  // namespace engine
