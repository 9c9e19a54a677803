/*
 * Turns a HandPicture into a RenderScene, pairing each hand with its viewport and choosing the
 * fade.
 */
#include "HandScene.h"

namespace handview {

RenderScene SceneOf(const hand::HandPicture& picture) {
    RenderScene scene;
    scene.w = picture.w;
    scene.h = picture.h;
    scene.view = picture.view;
    scene.background = kBackground;
    scene.skin = kSkin;
    scene.fade = picture.reason.empty() ? 0.0f : kStaleFade;
    // Indexed without a check below, so it must hold a viewport for each hand.
    const std::vector<hand::Viewport> places =
        hand::SideBySide(picture.w, picture.h, int(picture.hands.size()));
    for (size_t i = 0; i < picture.hands.size(); ++i)
        scene.hands.push_back({picture.hands[i], places[i]});
    return scene;
}

} // namespace handview
