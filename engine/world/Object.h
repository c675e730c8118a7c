#pragma once
// The base of every engine object (game objects and components) and Ref<T>, the weak handle
// that everyone but the owner holds. A Ref reads as absent once its object is destroyed, so
// "absent or destroyed" is one test: `if (ref)`.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Object;
void Destroy(Object* object);

// Shared between an object and the handles to it; cleared when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;  // deleted on purpose: objects have identity, handles are Refs
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return instanceId_; }
    // False once destroyed, and from the moment Destroy is asked for (it takes effect at the end of the
    // frame).
    bool IsAlive() const { return life_->object != nullptr && !destroyRequested_; }

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    friend void Destroy(Object* object);
    void MarkDestroyRequested() { destroyRequested_ = true; }
    bool DestroyRequested() const { return destroyRequested_; }
    // Handles read as absent from here on.
    void ReleaseHandles() { life_->object = nullptr; }

private:
    std::shared_ptr<ObjectLife> life_;
    std::uint64_t instanceId_;
    bool destroyRequested_ = false;
};

// A weak handle to an object or to one of its interfaces.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // From an engine object type.
    template <class U>
    requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U> Ref(U* object) {
        if (object) {
            life_ = object->life();
            ptr_ = object;
        }
    }
    // From an interface of an object (the object gives the lifetime).
    Ref(const Object& owner, T* view) : life_(owner.life()), ptr_(view) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : life_(other.lifeHandle()), ptr_(other.raw()) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    // Identity comparisons: two handles to the same object are equal, also after it is gone.
    bool operator==(const Ref& other) const { return ptr_ == other.ptr_ && life_ == other.life_; }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<ObjectLife>& lifeHandle() const { return life_; }
    T* raw() const { return ptr_; }

private:
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
