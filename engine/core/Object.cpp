#include "engine/core/Object.h"

// Empty vectors need no dynamic initialisation, so the registry exists before any object does
// and outlives every static one.
ObjectRegistry::Slots ObjectRegistry::slots;

Object* Object::Find(ObjectId id) { return ObjectId::IsAlive(id) ? ObjectRegistry::slots.objects[id.slot] : nullptr; }

Object::Object() {
    ObjectRegistry::Slots& r = ObjectRegistry::slots;
    if (r.objects.empty()) {
        r.objects.push_back(nullptr);  // slot 0: the default id's
        r.generations.push_back(0);
    }
    std::uint32_t slot;
    if (!r.free.empty()) {
        slot = r.free.back();
        r.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(r.objects.size());
        r.objects.push_back(nullptr);
        r.generations.push_back(0);
    }
    r.objects[slot] = this;
    id_ = ObjectId{slot, r.generations[slot]};
}

Object::~Object() { ReleaseId(); }

void Object::ReleaseId() {
    if (!id_.IsValid()) return;  // released already
    ObjectRegistry::Slots& r = ObjectRegistry::slots;
    r.objects[id_.slot] = nullptr;
    ++r.generations[id_.slot];
    r.free.push_back(id_.slot);
    id_ = ObjectId{};
}
