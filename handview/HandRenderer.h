// Draws hands with OpenGL 3.3 core: the mesh in one vertex buffer and one index buffer, one
// draw per part with its frame, plain lighting, and opaque text labels (the glove's name, why the
// values are old) drawn over it from images. Needs a current context; knows nothing of windows.
#pragma once

#include "HandCamera.h"
#include "HandSkeleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace handview {

struct Rgb {
    float r = 0, g = 0, b = 0; // 0..1
};

struct RenderHand {
    hand::HandPose pose;
    hand::Viewport viewport;
};

// An opaque RGB image (rows from the top, 3 bytes a pixel) put at a place in the picture.
struct Label {
    int x = 0, y = 0; // top left, pixels from the picture's top left
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

struct RenderScene {
    int w = 0, h = 0;
    std::vector<RenderHand> hands;
    hand::ViewAngles view;
    Rgb background;
    Rgb skin;
    float fade = 0; // 0 live; toward 1 the hand melts into the background (old values)
};

class HandRenderer {
public:
    HandRenderer() = default;
    ~HandRenderer(); // frees its GL objects: the context must be current
    HandRenderer(const HandRenderer&) = delete;
    HandRenderer& operator=(const HandRenderer&) = delete;

    // Builds the programs and uploads the mesh. False, with the reason, when the context
    // cannot run them.
    bool Init(std::string* error);
    bool Ready() const { return m_program != 0; }

    // Label slot `slot` shows `label` from now on (an empty label: nothing). Uploads it only
    // when it differs from what the slot holds.
    void SetLabel(int slot, const Label& label);
    // The whole picture into the framebuffer bound now.
    void Draw(const RenderScene& scene);

    // The GL version and renderer strings ("4.5 (Core Profile) Mesa 22.3.6", "llvmpipe ...").
    static std::string Describe();

    static constexpr int kLabelSlots = 2;

private:
    void DrawHand(const RenderScene& scene, const RenderHand& hand);
    void DrawLabels(const RenderScene& scene);

    unsigned m_program = 0, m_labelProgram = 0;
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0, m_labelVao = 0;
    int m_uMvp = -1, m_uNormal = -1, m_uColour = -1, m_uBackground = -1, m_uFade = -1;
    int m_uRect = -1, m_uTexture = -1;
    struct Part {
        int first = 0, count = 0;
    };
    Part m_palm;
    Part m_finger[hand::kFingers][hand::kSegments];
    struct Slot {
        unsigned texture = 0;
        Label label;
    };
    Slot m_slots[kLabelSlots];
};

// A framebuffer of its own, for pictures that are read back rather than shown.
class OffscreenTarget {
public:
    OffscreenTarget(int w, int h); // binds it; the context must be current
    ~OffscreenTarget();            // binds the window's framebuffer again
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool Complete() const { return m_complete; }
    // RGB rows from the top.
    std::vector<uint8_t> Read() const;

private:
    int m_w, m_h;
    unsigned m_fbo = 0, m_colour = 0, m_depth = 0;
    bool m_complete = false;
};

} // namespace handview
