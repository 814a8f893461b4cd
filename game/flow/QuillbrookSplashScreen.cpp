/*
 * Plays the opening logo animation, then loads the next scene or asks for consent first. Start
 * builds one tween sequence whose completion calls OnPresentationComplete; that reads the stored
 * consent and either loads sceneToLoad or opens the panel, where accepting stores 1 before
 * loading. The privacy-policy address comes from the settings, and opening it is left to a
 * replaceable function.
 */
#include "game/flow/QuillbrookSplashScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Url.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/flow/PersistentKeys.h"

namespace Quillbrook {
namespace {

// The static is built on first use, so an opener can be set however early; the reference lets
// SetUrlOpener replace it.
QuillbrookSplashScreen::UrlOpener& Opener() {
    static QuillbrookSplashScreen::UrlOpener opener;
    return opener;
}

void SetAlpha(Image& image, float alpha) { image.color.a = alpha; }

Tween& FadeTo(Image& image, float alpha, float duration) {
    // The callbacks run after this function has returned, so they hold a pointer to the image,
    // which must still exist whenever they run.
    Image* i = &image;
    return Tweens::To(
        image, [i] { return i->color.a; }, [i](float a) { SetAlpha(*i, a); }, alpha, duration);
}

}  // namespace

void QuillbrookSplashScreen::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

void QuillbrookSplashScreen::Start() {
    gdprContainer->SetActive(false);
    SetAlpha(*logo, 0.0f);
    SetAlpha(*text, 0.0f);
    fade->color = Color(0.0f, 0.0f, 0.0f, 1.0f);

    Transform& textTransform = text->transform();
    // The text's laid-out place is read before the text is moved onto the logo, because it is
    // where the text slides back to.
    const Vec3 textEnd = textTransform.position();
    textTransform.SetPosition(logo->transform().position());

    // The appended steps last 0.5 + 1 + 1 + 1 + 0.5 = 4 seconds; the text's fade is joined to its
    // move and adds none.
    Sequence& presentation = Tweens::NewSequence(this);
    presentation.Append(FadeTo(*fade, 0.0f, 0.5f));
    presentation.Append(FadeTo(*logo, 1.0f, 1.0f));
    presentation.Append(Tweens::Move(textTransform, textEnd, 1.0f));
    presentation.Join(FadeTo(*text, 1.0f, 0.5f));
    presentation.AppendInterval(1.0f);
    presentation.Append(FadeTo(*fade, 1.0f, 0.5f));
    presentation.OnComplete([this] { OnPresentationComplete(); });
}

void QuillbrookSplashScreen::OnPresentationComplete() {
    if (PersistentKeys::GDPR.Read() == 1) {
        Engine::Current().scenes().LoadScene(sceneToLoad);
        return;
    }
    gdprContainer->SetActive(true);
    Transform& panel = gdprContainer->transform();
    // Starts at zero size so the panel grows in; OutBack overshoots full size slightly before
    // settling.
    panel.SetLocalScale(Vec3(0.0f));
    Tweens::LocalScale(panel, Vec3(1.0f), 0.5f).SetEase(Ease::OutBack);
}

void QuillbrookSplashScreen::LoadNextScene() { Engine::Current().scenes().LoadScene(sceneToLoad); }

void QuillbrookSplashScreen::_OnAcceptClicked() {
    PersistentKeys::GDPR.Write(1);
    Engine::Current().scenes().LoadScene(sceneToLoad);
}

std::filesystem::path QuillbrookSplashScreen::ShippedPrivacyPolicyFile() {
    return Resources::Root() / kShippedPrivacyPolicy;
}

// Takes a web address as it stands, or the exact name of the shipped policy file, which becomes a
// file address once the file is found. Anything else gives nothing.
std::optional<std::string> QuillbrookSplashScreen::LoadPrivacyPolicyUrl() {
    const std::string where = std::string("settings: \"") + kPrivacyPolicyUrlKey + "\" in " + kSettingsPath + ".json";
    const auto settings = Resources::LoadJson(kSettingsPath);
    if (!settings) return std::nullopt;  // Resources has said why
    const auto entry = settings->find(kPrivacyPolicyUrlKey);  // end() for a non-object too
    if (entry == settings->end() || !entry->is_string() || entry->get<std::string>().empty()) {
        Log::Error(where + " is missing or not an address; the privacy-policy button does nothing");
        return std::nullopt;
    }
    const std::string value = entry->get<std::string>();
    if (Url::IsWebAddress(value)) return value;
    if (value != kShippedPrivacyPolicy) {
        Log::Error(where + " must be an http:// or https:// address or \"" + kShippedPrivacyPolicy +
                   "\"; the privacy-policy button does nothing");
        return std::nullopt;
    }
    const std::filesystem::path file = ShippedPrivacyPolicyFile();
    std::error_code error;
    // With the error code passed, a failed lookup does not throw and counts as a missing file.
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Error("the privacy policy " + file.string() + " is missing; the privacy-policy button does nothing");
        return std::nullopt;
    }
    return Url::FromFile(file);
}

void QuillbrookSplashScreen::_OnPrivacyPolicyClicked() {
    // The result is kept, failure included, so the settings are read and an error logged once
    // however often the button is clicked.
    if (!privacyPolicyUrl_) privacyPolicyUrl_ = LoadPrivacyPolicyUrl().value_or("");
    const std::string& url = *privacyPolicyUrl_;
    if (url.empty()) return;
    if (const UrlOpener& open = Opener()) {
        open(url);
        return;
    }
    Log::Info("Privacy policy: " + url);
}

}  // namespace Quillbrook
