#pragma once
// An owning reference to a reference-counted device object: AddRef when shared, Release when
// dropped, so the device and the D3DX objects never count by hand.

#include <utility>

namespace platform::gfx {

template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller already holds.
    static Ref Adopt(T* object) { return Ref(object); }
    // Adds a reference of its own.
    static Ref Share(T* object) {
        if (object) object->AddRef();
        return Ref(object);
    }

    Ref(const Ref& other) : object_(other.object_) {
        if (object_) object_->AddRef();
    }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->Release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference to the caller.
    T* release() { return std::exchange(object_, nullptr); }

private:
    explicit Ref(T* object) : object_(object) {}
    T* object_ = nullptr;
};

}  // namespace platform::gfx
