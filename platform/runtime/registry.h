#pragma once
// The runtime's record of the objects it has handed out and not yet been given back, so that a
// stale handle is recognised and shutdown can free whatever is still held.

#include <unordered_set>

namespace platform {

template <class T>
class LiveObjects {
public:
    LiveObjects() = default;
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;
    ~LiveObjects() { FreeAll(); }  // a program that never shut the runtime down

    void Add(T* object) { live_.insert(object); }
    bool Contains(const T* object) const {
        return object != nullptr && live_.count(const_cast<T*>(object)) != 0;
    }
    // Forgets the object and deletes it; false when it was not live.
    bool Free(T* object) {
        if (!Contains(object)) return false;
        live_.erase(object);
        delete object;
        return true;
    }
    void FreeAll() {
        for (T* object : live_) delete object;
        live_.clear();
    }

private:
    std::unordered_set<T*> live_;
};

}  // namespace platform
