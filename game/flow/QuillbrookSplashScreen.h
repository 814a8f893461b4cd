#pragma once
// The first scene's component: a 4-second logo presentation, then either the main scene at once
// (consent already given) or the consent panel, which stays until the player accepts.
#include <filesystem>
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
    // entry "privacyPolicyUrl" of the data asset "Settings". It is either a web address or the
    // name of the policy shipped with the game, a page beside the data assets.
    static constexpr const char* kSettingsPath = "Settings";
    static constexpr const char* kPrivacyPolicyUrlKey = "privacyPolicyUrl";
    static constexpr const char* kShippedPrivacyPolicy = "PrivacyPolicy.html";

    int sceneToLoad = 1;  // build index of the main scene
    Ref<Image> logo;
    Ref<Image> text;
    Ref<Image> fade;
    Ref<SceneObject> gdprContainer;

    void OnPresentationComplete();
    void LoadNextScene();

    void _OnAcceptClicked();
    void _OnPrivacyPolicyClicked();

    // How the page reaches the system browser: a web address as the settings give it, or the
    // file:// address of the shipped policy. The default only logs the address (headless
    // runs); the windowed game installs the platform's opener, tests a recorder. An opener
    // that fails does nothing else: the panel stays.
    using UrlOpener = std::function<void(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    // The shipped policy in the content folder, wherever the content is found.
    static std::filesystem::path ShippedPrivacyPolicyFile();

    // The address the privacy button opens: the setting when it is a web address, the shipped
    // policy's file:// address when it names that page. Nothing, with one error line, when the
    // settings or their entry are missing or malformed, when the entry is anything else (another
    // file, another scheme), or when the shipped page is missing.
    static std::optional<std::string> LoadPrivacyPolicyUrl();

protected:
    void Start() override;

private:
    // Read at the first press and kept, so a broken setting is reported once; empty when it
    // could not be read, and the button then does nothing.
    std::optional<std::string> privacyPolicyUrl_;
};

}  // namespace Quillbrook
