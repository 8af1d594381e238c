#pragma once
// The pixels of a surface: a store of its own, or, while a presenter lends it, the window's
// own image, so that a frame drawn there is shown without a copy. The surface draws through
// Pixels() either way; only presenters lend and take back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class PixelStore;

// A presenter that lends its window's image to a store.
class ImageLender {
public:
    // `store` no longer draws in the lent image: it is being destroyed.
    virtual void Returned(PixelStore& store) = 0;

protected:
    ~ImageLender() = default;
};

class PixelStore {
public:
    explicit PixelStore(size_t words) : own_(words, 0), pixels_(own_.data()) {}
    explicit PixelStore(std::vector<uint32_t> pixels)
        : own_(std::move(pixels)), pixels_(own_.data()) {}
    ~PixelStore();
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;

    std::span<uint32_t> Pixels() { return {pixels_, own_.size()}; }
    std::span<const uint32_t> Pixels() const { return {pixels_, own_.size()}; }
    size_t Size() const { return own_.size(); }
    bool LentBy(const ImageLender& lender) const { return lender_ == &lender; }

    // From now on the store draws in `image` (Size() words, valid until Reclaim or the store's
    // end), which the lender will show. What the store held is not carried over: a presented
    // frame's pixels are undefined.
    void Borrow(uint32_t* image, ImageLender& lender);
    // The lent image is about to go: the pixels drawn so far move to the store's own, where
    // it draws from now on.
    void Reclaim();
    // A flip: `other` takes the store's pixels and gives its own in return, which the store
    // fits to its size. Only a presenter that lends nothing flips.
    void Exchange(std::vector<uint32_t>& other);

private:
    std::vector<uint32_t> own_;
    uint32_t* pixels_;
    ImageLender* lender_ = nullptr;
};

}  // namespace platform
