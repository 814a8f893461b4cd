#include "engine/core/Object.h"

namespace {
struct Registry {
    std::vector<Object*> objects{nullptr};
    std::vector<std::uint32_t> generations{0};
    std::vector<std::uint32_t> free;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}
}  // namespace

bool ObjectId::IsAlive(ObjectId id) {
    const Registry& r = Reg();
    return id.slot != 0 && id.slot < r.generations.size() && r.generations[id.slot] == id.generation &&
           r.objects[id.slot] != nullptr;
}

Object* Object::Find(ObjectId id) { return ObjectId::IsAlive(id) ? Reg().objects[id.slot] : nullptr; }

Object::Object() {
    Registry& r = Reg();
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

Object::~Object() {
    Registry& r = Reg();
    r.objects[id_.slot] = nullptr;
    ++r.generations[id_.slot];
    r.free.push_back(id_.slot);
}
