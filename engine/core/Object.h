#pragma once
// Base of every engine object (scene objects and components) and the checked handle `Ref<T>`.
// Each object holds a slot in a process-wide registry; the slot's generation changes when the
// object goes away, so a Ref to a destroyed object reads as none instead of dangling.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

struct ObjectId {
    std::uint32_t slot = 0;  // 0 is never used: the default id is "none"
    std::uint32_t generation = 0;

    bool IsValid() const { return slot != 0; }
    static bool IsAlive(ObjectId id);
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace ObjectRegistry {
// Every live object by slot, and each slot's generation. Read inline: every Ref checks it, many
// times a frame. Slot 0 stays empty, so the default id never reads as alive.
struct Slots {
    std::vector<Object*> objects;
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> free;
};
extern Slots slots;
}  // namespace ObjectRegistry

// A slot's generation moves on as its object goes, so a matching generation alone says the object
// is alive: one read, not two from arrays far apart.
inline bool ObjectId::IsAlive(ObjectId id) {
    const ObjectRegistry::Slots& r = ObjectRegistry::slots;
    return id.slot != 0 && id.slot < r.generations.size() && r.generations[id.slot] == id.generation;
}

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }

    // The live object with this id, or nullptr.
    static Object* Find(ObjectId id);

protected:
    Object();
    // Gives up the id now for an object whose memory goes later: from here on every Ref to it
    // reads none and Find does not see it, exactly as if it were freed.
    void ReleaseId();

private:
    ObjectId id_;
};

// A checked handle to an engine object: reads as none once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), id_(object ? object->Id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ObjectId::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    ObjectId id_;
};
