/*
 * Draws a scene with OpenGL in two passes: the shaded hands first, then flat text images on top.
 * Init must succeed once with the context current; it builds both programs, uploads the mesh and
 * notes each part's index range, and DrawHand later draws those ranges with one matrix set per
 * part. SetLabel keeps a texture per slot that DrawLabels reads on later draws. OffscreenTarget is
 * independent of the renderer: while it is bound, Draw fills it and Read fetches the pixels.
 */
#include "HandRenderer.h"

#include "HandMesh.h"

// Must come before the GL headers, which declare the newer GL functions as callable prototypes
// only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace handview {

namespace {
// Locations 0 and 1 must match the attribute pointers set in Init. A vertex facing away from both
// lights still gets 0.30 of its colour. Fading comes after lighting: at u_fade 0.6, 0.4 of the lit
// colour remains and the rest is background.
const char* kHandVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat3 u_normal;
uniform vec3 u_colour;
uniform vec3 u_background;
uniform float u_fade;
out vec3 v_colour;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    // Lit per vertex in view space, a key light from the viewer's upper left and a weak fill
    // from below right: the mesh is fine enough, and a software renderer then has next to
    // nothing to do per pixel.
    vec3 n = normalize(u_normal * a_normal);
    float key = max(dot(n, normalize(vec3(-0.35, 0.6, 0.7))), 0.0);
    float fill = max(dot(n, normalize(vec3(0.5, -0.4, 0.5))), 0.0);
    vec3 lit = min(u_colour * (0.30 + 0.62 * key + 0.18 * fill), vec3(1.0));
    v_colour = mix(lit, u_background, u_fade);
}
)";
const char* kHandFragment = R"(#version 330 core
in vec3 v_colour;
out vec4 o_colour;
void main() {
    o_colour = vec4(v_colour, 1.0);
}
)";
// Needs no vertex buffer: numbers 0 to 3 give corners (0,0), (1,0), (0,1), (1,1), a strip covering
// the rectangle. The v coordinate is flipped because label rows start at the top: vertex 2, the
// top left corner, reads uv (0,0), the first row uploaded.
const char* kLabelVertex = R"(#version 330 core
uniform vec4 u_rect;
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    v_uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(mix(u_rect.xy, u_rect.zw, corner), 0.0, 1.0);
}
)";
const char* kLabelFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
    o_colour = vec4(texture(u_texture, v_uv).rgb, 1.0);
}
)";

// The buffer has at least one byte, so a length of 0 ends as an empty string. GL's length counts
// the terminating zero; the final resize cuts the text there, and the minimum covers find
// returning npos.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::max(length, 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(std::min<size_t>(log.find('\0'), log.size()));
    return log;
}

// Returns 0 on failure, with the compiler's log in *error, which must not be null.
GLuint Compile(GLenum type, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = "shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs)
        return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *error = "program: " + InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The palm a little darker than the fingers, so the knuckles read.
constexpr float kPalmShade = 0.9f;
} // namespace

// Names still 0 were never created, so a renderer whose Init failed or never ran makes no GL call
// here.
HandRenderer::~HandRenderer() {
    for (Slot& s : m_slots)
        if (s.texture)
            glDeleteTextures(1, &s.texture);
    if (m_vbo)
        glDeleteBuffers(1, &m_vbo);
    if (m_ibo)
        glDeleteBuffers(1, &m_ibo);
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
    if (m_labelVao)
        glDeleteVertexArrays(1, &m_labelVao);
    if (m_program)
        glDeleteProgram(m_program);
    if (m_labelProgram)
        glDeleteProgram(m_labelProgram);
}

bool HandRenderer::Init(std::string* error) {
    std::string why;
    m_program = Link(kHandVertex, kHandFragment, &why);
    if (m_program)
        m_labelProgram = Link(kLabelVertex, kLabelFragment, &why);
    // Either program failing leaves m_program at 0, so Ready() is false and Draw only clears.
    if (!m_program || !m_labelProgram) {
        if (m_program)
            glDeleteProgram(m_program);
        m_program = 0;
        if (error)
            *error = why;
        return false;
    }
    m_uMvp = glGetUniformLocation(m_program, "u_mvp");
    m_uNormal = glGetUniformLocation(m_program, "u_normal");
    m_uColour = glGetUniformLocation(m_program, "u_colour");
    m_uBackground = glGetUniformLocation(m_program, "u_background");
    m_uFade = glGetUniformLocation(m_program, "u_fade");
    m_uRect = glGetUniformLocation(m_labelProgram, "u_rect");
    m_uTexture = glGetUniformLocation(m_labelProgram, "u_texture");

    const hand::HandMesh mesh = hand::BuildHandMesh();
    // Ranges count indices into mesh.triangles, not triangles or bytes.
    m_palm = {mesh.palm.first, mesh.palm.count};
    for (int a = 0; a < hand::kFingers; ++a)
        for (int s = 0; s < hand::kSegments; ++s)
            m_finger[a][s] = {mesh.finger[a][s].first, mesh.finger[a][s].count};
    glGenVertexArrays(1, &m_vao);
    // Bound before the buffers, because the array records the attribute pointers and the index
    // buffer binding; DrawHand then binds only this array.
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(hand::MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.triangles.size() * sizeof(uint32_t)),
                 mesh.triangles.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(hand::MeshVertex),
                          reinterpret_cast<void*>(offsetof(hand::MeshVertex, position)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(hand::MeshVertex),
                          reinterpret_cast<void*>(offsetof(hand::MeshVertex, normal)));
    glEnableVertexAttribArray(1);
    // Unbound so that later index buffer or attribute calls cannot alter the hand's array.
    glBindVertexArray(0);
    // The labels' quads come from the vertex number alone; core profile still wants an array.
    glGenVertexArrays(1, &m_labelVao);
    return true;
}

void HandRenderer::SetLabel(int slot, const Label& label) {
    if (slot < 0 || slot >= kLabelSlots)
        return;
    Slot& s = m_slots[slot];
    if (s.label.x == label.x && s.label.y == label.y && s.label.w == label.w &&
        s.label.h == label.h && s.label.rgb == label.rgb)
        return;
    // Stored before the size check so that an empty label really empties the slot: DrawLabels
    // skips it, while the texture name stays for the next image.
    s.label = label;
    if (label.w <= 0 || label.h <= 0 || label.rgb.size() < size_t(label.w) * label.h * 3)
        return;
    if (!s.texture)
        glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    // Rows are tightly packed. With GL's default alignment of 4, a 5 pixel row of 15 bytes would
    // be read as 16 and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, label.w, label.h, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 label.rgb.data());
    // Shown pixel for pixel: no filtering, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void HandRenderer::Draw(const RenderScene& scene) {
    glViewport(0, 0, scene.w, scene.h);
    // glClear obeys the scissor box, so a leftover one would leave part of the old picture
    // standing.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(scene.background.r, scene.background.g, scene.background.b, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Checked after the clear: without programs the picture is still plain background.
    if (!Ready())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(m_program);
    glUniform3f(m_uBackground, scene.background.r, scene.background.g, scene.background.b);
    glUniform1f(m_uFade, scene.fade);
    glBindVertexArray(m_vao);
    for (const RenderHand& h : scene.hands)
        DrawHand(scene, h);
    glBindVertexArray(0);
    // Culling and depth testing go off before the labels, so they cover the hand whatever its
    // depth.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // DrawHand narrowed the viewport to one hand's area, but labels are placed relative to the
    // whole picture.
    glViewport(0, 0, scene.w, scene.h);
    DrawLabels(scene);
    glUseProgram(0);
}

void HandRenderer::DrawHand(const RenderScene& scene, const RenderHand& h) {
    const hand::Viewport& vp = h.viewport;
    if (vp.w <= 0 || vp.h <= 0)
        return;
    // Each hand gets its own viewport and matrices made for that size, so hands side by side are
    // not stretched.
    glViewport(vp.x, vp.y, vp.w, vp.h);
    const glm::mat4 view = hand::ViewMatrix(scene.view, vp.w, vp.h);
    const glm::mat4 projection = hand::Projection(scene.view, vp.w, vp.h);
    // A mirrored hand's triangles wind the other way round on screen.
    glFrontFace(h.pose.left ? GL_CW : GL_CCW);
    const hand::HandSegments segments = hand::SegmentsOf(h.pose);
    auto draw = [&](const glm::mat4& model, const Part& part, float shade) {
        const glm::mat4 modelView = view * model;
        const glm::mat4 mvp = projection * modelView;
        // The inverse transpose keeps normals perpendicular to the surface even if a part's frame
        // scales unevenly.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(modelView));
        glUniformMatrix4fv(m_uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix3fv(m_uNormal, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform3f(m_uColour, scene.skin.r * shade, scene.skin.g * shade, scene.skin.b * shade);
        // With an index buffer bound, the pointer argument is a byte offset: first = 300 gives
        // 1200.
        glDrawElements(GL_TRIANGLES, part.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(part.first) * sizeof(uint32_t)));
    };
    draw(segments.palm, m_palm, kPalmShade);
    for (int a = 0; a < hand::kFingers; ++a)
        for (int s = 0; s < hand::kSegments; ++s)
            draw(segments.finger[a][s].frame, m_finger[a][s], 1.0f);
    // Back to GL's default, so a left hand's winding does not leak into later drawing.
    glFrontFace(GL_CCW);
}

void HandRenderer::DrawLabels(const RenderScene& scene) {
    // The sizes are divisors below.
    if (scene.w <= 0 || scene.h <= 0)
        return;
    glUseProgram(m_labelProgram);
    glUniform1i(m_uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_labelVao);
    // Slots are drawn in order, so where they overlap slot 1 covers slot 0.
    for (const Slot& s : m_slots) {
        const Label& l = s.label;
        if (!s.texture || l.w <= 0 || l.h <= 0 || l.rgb.empty())
            continue;
        // Pixels become clip coordinates from -1 to 1: in a 200 pixel wide scene, x = 50 and w =
        // 100 give -0.5 and 0.5.
        const float x0 = 2.0f * l.x / scene.w - 1, x1 = 2.0f * (l.x + l.w) / scene.w - 1;
        // Label y grows downward and clip y upward: at scene height 200, y = 0 and h = 20 give a
        // top of 1 and a bottom of 0.8.
        const float yTop = 1 - 2.0f * l.y / scene.h, yBottom = 1 - 2.0f * (l.y + l.h) / scene.h;
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glUniform4f(m_uRect, x0, yBottom, x1, yTop);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindVertexArray(0);
}

// glGetString can return null, for instance without a current context; "?" then stands in.
std::string HandRenderer::Describe() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

OffscreenTarget::OffscreenTarget(int w, int h) : m_w(w), m_h(h) {
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    // Reading or drawing is meaningful only if this holds, so callers ask Complete() first.
    m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The default framebuffer is bound first, so the target is no longer in use when its parts are
// deleted.
OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteRenderbuffers(1, &m_colour);
    glDeleteFramebuffers(1, &m_fbo);
}

// Reads whatever framebuffer is bound for reading, so this target must still be the bound one.
std::vector<uint8_t> OffscreenTarget::Read() const {
    std::vector<uint8_t> rows(size_t(m_w) * m_h * 3);
    // Without this, rows whose byte count is not a multiple of 4 would be padded and run past the
    // end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_w, m_h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL reads from the bottom row up.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = size_t(m_w) * 3;
    // Row order is reversed: with m_h = 3, output row 0 comes from GL row 2.
    for (int y = 0; y < m_h; ++y)
        std::copy_n(rows.begin() + ptrdiff_t(size_t(m_h - 1 - y) * stride), stride,
                    out.begin() + ptrdiff_t(size_t(y) * stride));
    return out;
}

} // namespace handview
