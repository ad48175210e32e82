#pragma once
// GLSL ES programs. Attribute locations are fixed: 0 a_position, 1 a_color, 2 a_texCoord.
// Standard uniforms, set by the renderer when the program has them: u_projection (mat4, world
// points to clip space), u_texture (sampler2D, unit 0), u_glyphs (sampler2D, unit 1). Other
// uniforms are set per program.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GlResource.h"

namespace engine {

// After a GL context loss a program compiles again from its kept sources; its uniform values
// stay and are applied as before.
class Program : public Ref, public GlResource {
 public:
  enum Attrib : uint32_t { kPosition = 0, kColor = 1, kTexCoord = 2 };

  // The built-ins.
  static constexpr const char* kPositionTextureColor = "PositionTextureColor";
  static constexpr const char* kPositionColor = "PositionColor";
  // Discards fragments whose alpha is not above u_alphaValue (clipping stencils).
  static constexpr const char* kPositionTextureColorAlphaTest = "PositionTextureColorAlphaTest";
  // Colour times the alpha of an A8 texture (glyph atlases).
  static constexpr const char* kText = "Text";
  // Pictures (u_texture) and text (u_glyphs, an A8 glyph page) in one draw: the renderer's
  // program for batches that hold glyphs. A glyph vertex has kGlyphOffset added to its u;
  // anything else reads the picture, as the standard picture program does.
  static constexpr const char* kPositionTextureColorGlyphs = "PositionTextureColorGlyphs";
  static constexpr float kGlyphOffset = 1024.0f;

  // Compiles and links; a source without a precision line gets one: highp for the vertex
  // shader, mediump for the fragment shader.
  // Null (logged with the shader's log) on failure. Autoreleased.
  static Program* createWithSource(const std::string& vertex, const std::string& fragment,
                                   const std::string& label = "custom");
  // Sources read through the file search; missing files are logged by name.
  static Program* createWithFiles(const std::string& vertexFile, const std::string& fragmentFile);
  // A built-in by name (kept for the context's life), or null.
  static Program* builtin(const std::string& name);
  // Drops the built-ins (the context is going away).
  static void releaseBuiltins();

  ~Program() override;

  uint32_t getName() const { return name; }
  const std::string& getLabel() const { return label; }
  // -1 when the program has no such uniform.
  int uniformLocation(const std::string& uniform) const;
  bool usesProjection() const { return projectionLoc >= 0; }
  bool usesTexture() const { return samplerLoc >= 0; }

  // Values kept with the program and applied when it draws. Setting one flushes any pending
  // batch drawn with this program, so nodes sharing a program may use their own values.
  void setUniform(const std::string& uniform, float v);
  void setUniform(const std::string& uniform, float x, float y);
  void setUniform(const std::string& uniform, float x, float y, float z, float w);

  // Renderer side.
  void use(const float* projection);

  void glLost() override { name = 0; }
  void glRestore() override;

 private:
  Program() : GlResource(Order::Program) {}
  void locate();
  struct UniformValue {
    int location = -1;
    int count = 0;
    float v[4] = {0, 0, 0, 0};
  };
  void setUniformValues(const std::string& uniform, int count, const float* v);
  uint32_t name = 0;
  std::string label;
  std::string vertexSource, fragmentSource;
  int projectionLoc = -1, samplerLoc = -1, glyphsLoc = -1;
  std::map<std::string, UniformValue> uniforms;
};

}  // namespace engine
