#pragma once
// Handles are record addresses. A handle is resolved by walking its list from the start; the
// walk leaves the match current, or the last record when nothing matches.

#include "platform/runtime/list.h"

template <class T>
T* FindListed(platform::RuntimeList<T>& list, const T* handle) {
    // The walk would stop on the current record when it is the one sought, and leave it
    // current: a run of operations on one handle walks once.
    if (handle != nullptr && list.Current() == handle) return list.Current();
    for (T* record = list.First(); record; record = list.Next())
        if (record == handle) return record;
    return nullptr;
}
