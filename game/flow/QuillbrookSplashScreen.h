#pragma once
// The first scene's component: a 4-second logo presentation, then either the main scene at once
// (consent already given) or the consent panel, which stays until the player accepts.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Image;
class SceneObject;

namespace Quillbrook {

class QuillbrookSplashScreen final : public Component {
public:
    // The privacy-policy page is a setting of the game's content, never outside input: the
    // entry "privacyPolicyUrl" of the data asset "Settings".
    static constexpr const char* kSettingsPath = "Settings";
    static constexpr const char* kPrivacyPolicyUrlKey = "privacyPolicyUrl";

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
    // runs); the windowed game installs the platform's opener, tests a recorder. An opener
    // that fails does nothing else: the panel stays.
    using UrlOpener = std::function<void(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    // The address in the settings, or nothing, with one error line, when the file or its entry
    // is missing or malformed.
    static std::optional<std::string> LoadPrivacyPolicyUrl();

protected:
    void Start() override;

private:
    // Read at the first press and kept, so a broken setting is reported once; empty when it
    // could not be read, and the button then does nothing.
    std::optional<std::string> privacyPolicyUrl_;
};

}  // namespace Quillbrook
