/*
 * Builds GL programs from shader source, keeps their uniform values on the CPU side and sends
 * those values each time a program is put to use. The source text is kept too, so that a program
 * can be linked again in a new context with its uniforms intact. The built-in programs are
 * compiled on first request and shared through a map that holds one reference to each until
 * releaseBuiltins().
 */
#include "engine/render/Program.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

const char* kVertPTC = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

// The vertex colour multiplies all four channels of the texel, alpha included.
const char* kFragPTC = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }
)";

const char* kVertPC = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
void main() {
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
}
)";

const char* kFragPC = R"(
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// The test is made on the product of colour and texel, so fading the vertex colour can also drop a
// pixel. Alpha equal to u_alphaValue is discarded too: with a value of 0 only fully transparent
// pixels go.
const char* kFragAlphaTest = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
  vec4 c = v_color * texture2D(u_texture, v_texCoord);
  if (c.a <= u_alphaValue) discard;
  gl_FragColor = c;
}
)";

// Only the texture's alpha is read, as coverage, and it scales the whole colour including its
// alpha, which gives premultiplied output when the vertex colour is premultiplied.
const char* kFragText = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a; }
)";

// Pictures and glyphs in one batch: a vertex whose u is offset by Program::kGlyphOffset reads
// the coverage of the glyph page on unit 1 (u_glyphs), the others the picture on unit 0. The
// offset comes off in the vertex shader, so both read the coordinates they would alone, and
// each gives what its own program gives: the colour times the texel, or times the coverage.
// Like every vertex shader it is highp: at mediump (16 bits on phones, and in Mesa) u + 1024
// keeps no fraction.
const char* kVertGlyphs = R"(
precision highp float;
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_glyph;
void main() {
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
  float glyph = step(0.5 * GLYPH_OFFSET, a_texCoord.x);
  v_glyph = glyph;
  v_texCoord = vec2(a_texCoord.x - glyph * GLYPH_OFFSET, a_texCoord.y);
}
)";

// v_glyph is 0 or 1 at the vertices and stays constant across a triangle whose corners agree, so
// 0.5 separates the two cases despite interpolation error. The corners of one triangle must
// therefore all carry the offset or all lack it.
const char* kFragGlyphs = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_glyph;
uniform sampler2D u_texture;
uniform sampler2D u_glyphs;
void main() {
  if (v_glyph > 0.5)
    gl_FragColor = v_color * texture2D(u_glyphs, v_texCoord).a;
  else
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Puts the C++ constant into the shader text so that both sides use one number. The ".0" makes it
// a float literal, since GLSL ES 1.00 does not convert int to float by itself; an offset of 1024
// becomes "1024.0". The search resumes after the inserted text.
std::string withGlyphOffset(const char* src) {
  std::string s = src;
  const std::string key = "GLYPH_OFFSET";
  const std::string value = std::to_string((int)Program::kGlyphOffset) + ".0";
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
    s.replace(at, key.size(), value);
  return s;
}

std::map<std::string, Program*>& builtins() {
  // Never destroyed: a frame still drawing on another thread at exit keeps finding it.
  static auto* m = new std::map<std::string, Program*>();
  return *m;
}

// Vertex shaders place corners in highp: mediump is 16 bits in Mesa and on phones, which moves a
// corner by up to a quarter pixel on a 640-pixel target and shifts every texel a quad samples.
// Colours and texture reads in fragment shaders need no more than mediump.
std::string withPrecision(const std::string& src, const char* precision) {
  // Source with a precision statement of its own is left as it is. This is a plain text search, so
  // the word followed by a space counts even inside a comment.
  if (src.find("precision ") != std::string::npos) return src;
  return std::string("precision ") + precision + " float;\n" + src;
}

GLuint compile(GLenum type, const std::string& src, const std::string& label) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one byte is reserved, so that &log[0] points to writable memory even when the
    // driver reports an empty log.
    std::string log(len > 0 ? len : 1, '\0');
    glGetShaderInfoLog(s, (GLsizei)log.size(), nullptr, &log[0]);
    ELOG_ERROR("render", "program %s: %s shader failed to compile: %s", label.c_str(),
               type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

namespace {
// Compiles and links; 0 (logged) on failure.
GLuint link(const std::string& vs, const std::string& fs, const std::string& label) {
  // Whatever was created before a failing step is deleted, so a return of 0 leaves no GL object
  // behind.
  GLuint v = compile(GL_VERTEX_SHADER, vs, label);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, label);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, v);
  glAttachShader(prog, f);
  // Attribute bindings take effect only at link time, so they must come before glLinkProgram.
  // Fixed slots let one vertex layout serve every program.
  glBindAttribLocation(prog, Program::kPosition, "a_position");
  glBindAttribLocation(prog, Program::kColor, "a_color");
  glBindAttribLocation(prog, Program::kTexCoord, "a_texCoord");
  glLinkProgram(prog);
  // An attached shader is only marked for deletion here; GL frees it when the program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
    std::string log(len > 0 ? len : 1, '\0');
    glGetProgramInfoLog(prog, (GLsizei)log.size(), nullptr, &log[0]);
    ELOG_ERROR("render", "program %s failed to link: %s", label.c_str(), log.c_str());
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}
}  // namespace

// Returns an autoreleased program, so a caller that wants to keep it must retain it; null when
// compiling or linking failed. The stored sources already include the added precision line, so a
// restore compiles exactly the same text.
Program* Program::createWithSource(const std::string& vertex, const std::string& fragment,
                                   const std::string& label) {
  std::string vs = withPrecision(vertex, "highp"), fs = withPrecision(fragment, "mediump");
  GLuint prog = link(vs, fs, label);
  if (!prog) return nullptr;
  auto* p = new Program();
  p->name = prog;
  p->label = label;
  p->vertexSource = std::move(vs);
  p->fragmentSource = std::move(fs);
  p->locate();
  p->autorelease();
  return p;
}

// Locations belong to one linked program and may differ after a relink, so those of the stored
// uniforms are looked up again while their values stay. A uniform the program lacks gets -1.
void Program::locate() {
  projectionLoc = glGetUniformLocation(name, "u_projection");
  samplerLoc = glGetUniformLocation(name, "u_texture");
  glyphsLoc = glGetUniformLocation(name, "u_glyphs");
  for (auto& kv : uniforms) kv.second.location = glGetUniformLocation(name, kv.first.c_str());
}

void Program::glRestore() {
  name = link(vertexSource, fragmentSource, label);
  if (name) locate();
}

Program* Program::createWithFiles(const std::string& vertexFile, const std::string& fragmentFile) {
  std::string vs, fs;
  if (!Image::readFile(vertexFile, vs)) {
    ELOG_ERROR("render", "shader file not found: %s", vertexFile.c_str());
    return nullptr;
  }
  if (!Image::readFile(fragmentFile, fs)) {
    ELOG_ERROR("render", "shader file not found: %s", fragmentFile.c_str());
    return nullptr;
  }
  // The two file names together form the label that compile and link errors are logged under.
  return createWithSource(vs, fs, vertexFile + "+" + fragmentFile);
}

// The map's own reference comes from retain(), because the new program is autoreleased and would
// otherwise be gone while still listed. An unknown name or a failed build gives null and is not
// remembered, so the next call tries again.
Program* Program::builtin(const std::string& n) {
  auto& m = builtins();
  auto it = m.find(n);
  if (it != m.end()) return it->second;
  Program* p = nullptr;
  if (n == kPositionTextureColor)
    p = createWithSource(kVertPTC, kFragPTC, n);
  else if (n == kPositionColor)
    p = createWithSource(kVertPC, kFragPC, n);
  else if (n == kPositionTextureColorAlphaTest)
    p = createWithSource(kVertPTC, kFragAlphaTest, n);
  else if (n == kText)
    p = createWithSource(kVertPTC, kFragText, n);
  else if (n == kPositionTextureColorGlyphs)
    p = createWithSource(withGlyphOffset(kVertGlyphs), kFragGlyphs, n);
  if (!p) return nullptr;
  p->retain();
  m[n] = p;
  return p;
}

// Gives back only the map's references; a program someone else retained lives on. Clearing the map
// means that a later builtin() compiles afresh.
void Program::releaseBuiltins() {
  for (auto& kv : builtins()) kv.second->release();
  builtins().clear();
}

Program::~Program() {
  if (name) glDeleteProgram(name);
}

int Program::uniformLocation(const std::string& uniform) const {
  return glGetUniformLocation(name, uniform.c_str());
}

// What is already batched with this program must be drawn with the old value, so the flush comes
// before the change. A count of 0 marks an entry not set before, the one case where the location
// is looked up here. The value reaches GL later, in use().
void Program::setUniformValues(const std::string& uniform, int count, const float* v) {
  if (Renderer* r = Renderer::instance()) r->flushIfUsing(this);
  auto& u = uniforms[uniform];
  if (u.count == 0) u.location = uniformLocation(uniform);
  u.count = count;
  for (int i = 0; i < count; ++i) u.v[i] = v[i];
}

void Program::setUniform(const std::string& uniform, float v) { setUniformValues(uniform, 1, &v); }

void Program::setUniform(const std::string& uniform, float x, float y) {
  float v[2] = {x, y};
  setUniformValues(uniform, 2, v);
}

void Program::setUniform(const std::string& uniform, float x, float y, float z, float w) {
  float v[4] = {x, y, z, w};
  setUniformValues(uniform, 4, v);
}

// glUniform calls act on the program in use, so glUseProgram has to come first. projection points
// to 16 floats in column-major order. The samplers are set to unit 0 for the picture and unit 1
// for the glyph page.
void Program::use(const float* projection) {
  glUseProgram(name);
  if (projectionLoc >= 0) glUniformMatrix4fv(projectionLoc, 1, GL_FALSE, projection);
  if (samplerLoc >= 0) glUniform1i(samplerLoc, 0);
  if (glyphsLoc >= 0) glUniform1i(glyphsLoc, 1);
  for (auto& kv : uniforms) {
    const UniformValue& u = kv.second;
    if (u.location < 0) continue;
    // Counts 1, 2 and 4 are the ones the setUniform overloads here produce; another count would be
    // stored but not sent.
    switch (u.count) {
      case 1:
        glUniform1f(u.location, u.v[0]);
        break;
      case 2:
        glUniform2f(u.location, u.v[0], u.v[1]);
        break;
      case 4:
        glUniform4f(u.location, u.v[0], u.v[1], u.v[2], u.v[3]);
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
