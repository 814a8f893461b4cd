/*
 * Ball and Box create a SceneObject, place it and add its collider, but only Ball also gives it a
 * RigidBody; a box stays without one until a test adds it. A test then calls Step to advance the
 * engine and reads the outcome from the components, through queries on world(), or from a Recorder
 * attached to an object. The Recorder turns callbacks into log entries, which Count filters
 * afterwards.
 */
#pragma once
// A tiny physics scene per test: an engine stepped one fixed step per frame, and builders for
// the bodies and colliders the tests use.
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

class PhysicsTest : public EngineTest {
protected:
    // With 0.02 s a step, Step(50) simulates one second, and a body moving at 150 units a second
    // covers 3 units per step.
    static constexpr float kStep = 0.02f;

    PhysicsWorld& world() { return PhysicsWorld::For(engine); }

    // Exactly one fixed step per call.
    void Step(int n = 1) { Frames(n, kStep); }

    SceneObject& Ball(Vec3 position, float radius = 0.5f, float mass = 1.0f, int layer = 0,
                      const std::string& name = "ball") {
        SceneObject& o = SceneObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        o.AddComponent<RigidBody>().SetMass(mass);
        return o;
    }

    SceneObject& Box(Vec3 position, Vec3 size, Vec3 eulerDegrees = Vec3(0.0f), int layer = 0,
                     const std::string& name = "box") {
        SceneObject& o = SceneObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(eulerDegrees);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }

    // Dereferences without a check, so the object must already have a RigidBody: a Box needs one
    // added first.
    static RigidBody& Body(SceneObject& o) { return *o.GetComponent<RigidBody>(); }
};

// Writes down every physics callback its object receives, by the other side's object name.
class Recorder : public Component {
public:
    struct Entry {
        std::string kind;
        std::string other;
        long long step;
    };
    std::vector<Entry> log;

    // An empty `other` matches entries from every object, so Count("TriggerEnter") totals them
    // all.
    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const Entry& e : log)
            if (e.kind == kind && (other.empty() || e.other == other)) ++n;
        return n;
    }

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    // Only an enter updates the last* fields, and each enter overwrites the previous one. With no
    // contacts, lastNormal keeps its earlier value while lastContacts becomes 0.
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", *c.collider);
        lastCollision = c.relativeVelocity;
        lastContacts = static_cast<int>(c.contacts.size());
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.collider); }

    Vec3 lastCollision{0.0f};
    Vec3 lastNormal{0.0f};
    int lastContacts = 0;

private:
    void Add(const char* kind, Collider& other) {
        log.push_back({kind, other.sceneObject().name(), Time::Current().fixedStepCount});
    }
};
