// A silhouette in (u_color_red, 0, u_color_blue) out of 255 keeping the texture's alpha
// (premultiplied, as the renderer blends).
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_color_red;
uniform float u_color_blue;
void main() {
  float a = texture2D(u_texture, v_texCoord).a;
  gl_FragColor = vec4(u_color_red / 255.0 * a, 0.0, u_color_blue / 255.0 * a, a);
}
