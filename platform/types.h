#pragma once
// Basic types shared by the graphics and input stand-ins.

#include <cstdint>

namespace platform {

using HRESULT = int32_t;  // 0 success, anything else failure
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

using HWND = intptr_t;    // a window service handle; 0 is none
using HMODULE = intptr_t;

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Identifies device kinds and interfaces; only equality matters.
struct GUID {
    uint32_t value = 0;
    bool operator==(const GUID&) const = default;
};

// Reference counting as the engine expects of every device object: Release frees the object
// when the last reference goes.
class Unknown {
public:
    virtual ~Unknown() = default;
    uint32_t AddRef() { return ++refs_; }
    uint32_t Release() {
        uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    uint32_t refs_ = 1;
};

}  // namespace platform
