/*
 * Switches a surface's drawing between its own vector and a lent image by moving one pointer.
 */
#include "platform/pixel_store.h"

#include <algorithm>

namespace platform {

PixelStore::~PixelStore() {
    if (lender_) lender_->Returned(*this);
}

void PixelStore::Borrow(uint32_t* image, ImageLender& lender) {
    pixels_ = image;
    lender_ = &lender;
}

void PixelStore::Reclaim() {
    if (!lender_) return;
    std::copy_n(pixels_, own_.size(), own_.data());
    pixels_ = own_.data();
    lender_ = nullptr;
}

void PixelStore::Exchange(std::vector<uint32_t>& other) {
    own_.swap(other);
    // After the swap `other` has the store's former size, so Size() stays unchanged.
    own_.resize(other.size());
    pixels_ = own_.data();
}

}  // namespace platform
