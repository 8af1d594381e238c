/*
 * Turns the scene and layer names given as text into a scene index and a set of layer bits. Both
 * parsers write their output only on success, so after false the caller's value stands.
 */
#include "demo/sandbox/start_options.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "demo/sandbox/layers.h"
#include "demo/scene_plumbing.h"

namespace sandbox {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

}  // namespace

bool ParseSceneChoice(const std::string& text, int32_t& index) {
    // Digits only, without a leading zero: "1" to the whole list's length.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // Two characters at most, so stoi can neither throw nor overflow; "07" and "123" are looked up
    // as names instead.
    const bool number = !text.empty() && text.size() <= 2 && text[0] != '0' &&
                        std::all_of(text.begin(), text.end(), digit);
    if (number) {
        // A number past the end of the list is refused here, not tried as a name; "1" gives index
        // 0.
        const int32_t n = std::stoi(text);
        if (n > demo::kWholeListCount) return false;
        index = n - 1;
        return true;
    }
    for (int32_t k = 0; k < demo::kWholeListCount; ++k) {
        // Gallery rows come after the first kSceneCount scenes, so InGallery must be tested before
        // the subtraction gives a row.
        const bool named =
            demo::InGallery(k) &&
            SameIgnoringCase(text, gallery::RowOf(k - demo::kSceneCount).name);
        if (named || SameIgnoringCase(text, demo::SceneName(k))) {
            index = k;
            return true;
        }
    }
    return false;
}

bool ParseLayerList(const std::string& text, uint32_t& layers) {
    uint32_t chosen = 0;
    std::istringstream items(text);
    std::string item;
    // Stays false for empty text, which also keeps text.back() below from running on an empty
    // string.
    bool any = false;
    while (std::getline(items, item, ',')) {
        const LayerEntry* found = nullptr;
        for (const LayerEntry& entry : kLayers)
            if (item == entry.name) found = &entry;
        if (found == nullptr) return false;
        // Bits are merged, so a repeated name changes nothing.
        chosen |= found->layer;
        any = true;
    }
    // A trailing comma leaves an empty last item that getline does not return.
    if (!any || text.back() == ',') return false;
    layers = chosen;
    return true;
}

}  // namespace sandbox
