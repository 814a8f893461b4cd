#pragma once
// The first scene's component: a 4-second logo presentation, then either the main scene at once
// (consent already given) or the consent panel, which stays until the player accepts.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Image;
class SceneObject;

namespace Quillbrook {

class QuillbrookSplashScreen final : public Component {
public:
    // Fixed here, never taken from outside input: the only page the button may open.
    static constexpr const char* kPrivacyPolicyUrl = "https://www.example.com/tubeslide/privacy";

    int sceneToLoad = 1;  // build index of the main scene
    Ref<Image> logo;
    Ref<Image> text;
    Ref<Image> fade;
    Ref<SceneObject> gdprContainer;

    void OnPresentationComplete();
    void LoadNextScene();

    void _OnAcceptClicked();
    void _OnPrivacyPolicyClicked();

    // How a web page reaches the system browser. The default only logs the address (headless
    // runs, and until the platform installs its browser); tests install a recorder. An opener
    // that fails does nothing else: the panel stays.
    using UrlOpener = std::function<void(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

protected:
    void Start() override;
};

}  // namespace Quillbrook
