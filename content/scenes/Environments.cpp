/*
 * Picks a level scene's whole look from its number and turns the sky and sun part into scene
 * objects. ForScene fills a new Environment through Look and returns it by value. BuildSky reads
 * only the look and light fields, so the floor colour, fog plane colour and decorations are left
 * to its caller.
 */
#include "content/scenes/Environments.h"

#include "content/templates/Decorations.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"

namespace Environments {
namespace {

// The sky's bottom colour is the fog's, so the far ground melts into the horizon.
RenderLook Look(Color skyTop, Color skyBottom, Color ambientSky, Color ambientGround, Color fog, float fogEnd) {
    RenderLook look;
    look.skyTopColor = skyTop;
    look.skyBottomColor = skyBottom;
    look.ambientSkyColor = ambientSky;
    look.ambientEquatorColor = (ambientSky + ambientGround) * 0.5f;
    look.ambientGroundColor = ambientGround;
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogColor = fog;
    // Linear fog is clear up to 40 units and full at fogEnd, so fogEnd must stay above 40: with
    // the hills' 240, a point 140 units away is half fogged.
    look.fogStartDistance = 40.0f;
    look.fogEndDistance = fogEnd;
    return look;
}

}  // namespace

Environment ForScene(int sceneNumber) {
    switch (sceneNumber) {
    case 2:
        // Filled by position, so the values must follow the order of Environment's fields. The
        // horizon colour is given three times, as sky bottom, fog and fog plane, and has to change
        // in all three.
        return {"Desert canyon",
                Look(Color::FromHex(0x4f8fd6), Color::FromHex(0xf1d2a2), Color::FromHex(0xb9c7d8),
                     Color::FromHex(0x9a6a44), Color::FromHex(0xf1d2a2), 220.0f),
                Color::FromHex(0xfff1d6), 1.05f, Vec3(45, -30, 0), Color::FromHex(0xd9a066),
                Color::FromHex(0xf1d2a2), Decorations::Desert()};
    case 3:
        return {"Snowy peaks",
                Look(Color::FromHex(0x4a76bd), Color::FromHex(0xdde7f3), Color::FromHex(0xcfdcec),
                     Color::FromHex(0x8e9bb0), Color::FromHex(0xdde7f3), 200.0f),
                // The ground lies in blue shade, so the white tubes stand out against it.
                Color::FromHex(0xeef4ff), 0.95f, Vec3(35, 20, 0), Color::FromHex(0x6d84aa),
                Color::FromHex(0xdde7f3), Decorations::Snow()};
    // Scene 1 and every number without a case of its own land here.
    default:
        return {"Green hills",
                Look(Color::FromHex(0x49a4ee), Color::FromHex(0xcfeafb), Color::FromHex(0xbfd8ee),
                     Color::FromHex(0x6d8f4e), Color::FromHex(0xcfeafb), 240.0f),
                Color::FromHex(0xfff8e8), 1.0f, Vec3(50, -20, 0), Color::FromHex(0x7cc95a),
                Color::FromHex(0xcfeafb), Decorations::Hills()};
    }
}

void BuildSky(const Environment& env) {
    SceneObject& sky = SceneObject::Create("Environment");
    sky.AddComponent<RenderSettings>().look = env.look;
    SceneObject& sun = SceneObject::Create("Sun");
    sun.transform().SetEulerAngles(env.lightEuler);
    Light& light = sun.AddComponent<Light>();
    light.color = env.lightColor;
    light.intensity = env.lightIntensity;
}

}  // namespace Environments
