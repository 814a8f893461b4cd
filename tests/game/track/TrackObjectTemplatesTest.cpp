/*
 * Builds the track objects from their registered templates and checks that they come out complete
 * and behave as level loading needs. The fixture registers the templates before each test, and
 * Make finds one by name and instantiates it, so registration and lookup are exercised along with
 * the content. One test walks a table of templates and inspects their wiring, colliders and
 * meshes; the others check a downward ray through trigger volumes and the visible volume of the
 * lock zone.
 */
#include "content/templates/TrackObjectTemplates.h"

#include <gtest/gtest.h>

#include <string>

#include "TrackObjectTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/Spline.h"
#include "game/track/Box.h"
#include "game/track/Coil.h"
#include "game/track/Coin.h"
#include "game/track/LockAvatarRotation.h"
#include "game/track/Turbo.h"

namespace {

class TrackObjectTemplatesTest : public TrackObjectTest {
protected:
    void SetUp() override {
        // The base set-up attaches the physics world to the engine, which has to happen before a
        // test instantiates colliders and bodies.
        TrackObjectTest::SetUp();
        TrackObjectTemplates::RegisterAll();
    }
    static SceneObject& Make(const char* name, Vec3 position = Vec3(0.0f)) {
        const Template* t = TemplateRegistry::Find(name);
        EXPECT_NE(t, nullptr) << name;
        return Instantiate(*t, position);
    }
};

TEST_F(TrackObjectTemplatesTest, EveryTemplateCarriesItsComponentAndDrawableMeshes) {
    const struct {
        const char* name;
        bool trigger;
        // A plain function pointer, so the lambdas in the table cannot capture anything and judge
        // the object they are given alone.
        bool (*hasPart)(const SceneObject&);
    } cases[] = {
        {TrackObjectTemplates::kCoin, true,
         [](const SceneObject& o) {
             const Coin* c = o.GetComponent<Coin>();
             // The visual has to be a direct child of the coin's root, apart from the trigger and
             // the component.
             return c && c->trigger && c->trigger->isTrigger() && c->pickupParticle && c->visualTransform &&
                    c->visualTransform->transform().parent() == &o.transform();
         }},
        {TrackObjectTemplates::kTurboPad, true,
         [](const SceneObject& o) {
             const Turbo* t = o.GetComponent<Turbo>();
             // The two pads share one component and differ in the spline: the plain pad must have
             // none, the other one longer than 20 units.
             return t && !t->spline && t->boost == 50.0f;
         }},
        {TrackObjectTemplates::kTurboPadSpline, true,
         [](const SceneObject& o) {
             const Turbo* t = o.GetComponent<Turbo>();
             return t && t->spline && t->spline->Length() > 20.0f;
         }},
        {TrackObjectTemplates::kCoil, true, [](const SceneObject& o) { return o.GetComponent<Coil>() != nullptr; }},
        {TrackObjectTemplates::kBox, false,
         [](const SceneObject& o) {
             const Box* b = o.GetComponent<Box>();
             return b && b->body && b->body->mass() == 1.0f;
         }},
        {TrackObjectTemplates::kLockZone, true,
         [](const SceneObject& o) {
             const LockAvatarRotation* l = o.GetComponent<LockAvatarRotation>();
             return l && l->lockTime == 0.2f;
         }},
    };
    for (const auto& c : cases) {
        SceneObject& o = Make(c.name);
        // No frame has run since Make, so the references checked here must be in place when
        // Instantiate returns, without help from a first update.
        EXPECT_TRUE(c.hasPart(o)) << c.name;
        // Looked up on the root object itself, so a collider on a child would not do. The box is
        // the one solid object in the table; the rest are triggers.
        const Collider* collider = o.GetComponent<Collider>();
        ASSERT_NE(collider, nullptr) << c.name;
        EXPECT_EQ(collider->isTrigger(), c.trigger) << c.name;
        for (const MeshRenderer* r : o.GetComponentsInChildren<MeshRenderer>(true)) {
            ASSERT_NE(r->mesh, nullptr) << c.name;
            EXPECT_EQ(r->mesh->Validate(), "") << c.name << " " << r->sceneObject().name();
            EXPECT_GT(r->mesh->triangles().size(), 0u) << c.name;
        }
        engine.DestroyNow(o);
    }
}

TEST_F(TrackObjectTemplatesTest, CoinRaysPassThroughTriggerVolumesToTheFloor) {
    // The level loader drops its coin rows by casting straight down onto the track.
    SceneObject& floor = SceneObject::Create("Floor");
    // Centred on the origin and 1 thick, so its top face is at y 0.5, where the pad, zone and coil
    // are centred.
    floor.AddComponent<BoxCollider>().SetSize(Vec3(50, 1, 50));
    Make(TrackObjectTemplates::kTurboPad, Vec3(0, 0.5f, 0));
    Make(TrackObjectTemplates::kLockZone, Vec3(0, 0.5f, 0));
    Make(TrackObjectTemplates::kCoil, Vec3(0, 0.5f, 0));
    Make(TrackObjectTemplates::kCoin, Vec3(0, 2.0f, 0));
    Step();
    // The volumes all stand on this line, x 0 and z 0, so a ray that did not ignore triggers would
    // report one of them before it reached the floor.
    const auto hit = PhysicsWorld::Get().Raycast(Vec3(0, 100, 0), Vec3(0, -1, 0), 500.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->sceneObject(), &floor);
}

TEST_F(TrackObjectTemplatesTest, LockZoneShowsItsVolumeOnlyInDevelopmentBuilds) {
    SceneObject& zone = Make(TrackObjectTemplates::kLockZone);
    Step();
    // Compares two truth values, so the same test holds in both kinds of build: the child must
    // exist in one and be absent in the other.
    EXPECT_EQ(zone.transform().Find("DebugVolume") != nullptr, Log::IsDevelopmentBuild());
}

}  // namespace
