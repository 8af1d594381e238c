#pragma once
// The host runtime's ordered list with a current element. A new element goes after the
// current one (at the front when there is none) and becomes current; deleting the current
// element makes its predecessor current. Engine and demo code rely on exactly this.
//
// Nodes are recycled through a free list, so a list that is filled and emptied every frame
// allocates nothing once it has reached its largest size. They are made in blocks, so a
// queue's nodes lie side by side in memory in the order it fills them, whatever the heap
// looked like when it grew.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace platform {

template <class T>
class RuntimeList {
    struct Node {
        Node* prev = nullptr;
        Node* next = nullptr;
        T record{};
    };
    struct Block {
        std::unique_ptr<Node[]> nodes;
        std::size_t count;
    };

public:
    RuntimeList() = default;
    RuntimeList(const RuntimeList&) = delete;
    RuntimeList& operator=(const RuntimeList&) = delete;
    ~RuntimeList() { Clear(); }

    // A zeroed record after the current element; it becomes current.
    T& Add() {
        Node* n = Take();
        if (current_ == nullptr) {
            n->next = head_;
            if (head_) head_->prev = n;
            head_ = n;
            if (tail_ == nullptr) tail_ = n;
        } else {
            n->prev = current_;
            n->next = current_->next;
            if (current_->next) current_->next->prev = n;
            else tail_ = n;
            current_->next = n;
        }
        current_ = n;
        ++size_;
        return n->record;
    }

    T* First() {
        current_ = head_;
        return current_ ? &current_->record : nullptr;
    }

    // Moves to the successor and returns it; at the end returns null and stays. With no
    // current element it moves to the first.
    T* Next() {
        Node* n = current_ ? current_->next : head_;
        if (n == nullptr) return nullptr;
        current_ = n;
        return &n->record;
    }

    T* Last() {
        current_ = tail_;
        return current_ ? &current_->record : nullptr;
    }

    T* Current() { return current_ ? &current_->record : nullptr; }
    void Reset() { current_ = nullptr; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // Index of the current element, -1 with none.
    int Index() const {
        int i = 0;
        for (Node* n = head_; n; n = n->next, ++i)
            if (n == current_) return i;
        return -1;
    }

    // Makes element i current and returns it; null (and no current element) when out of range.
    T* Select(int index) {
        current_ = nullptr;
        if (index < 0) return nullptr;
        Node* n = head_;
        for (int i = 0; n && i < index; ++i) n = n->next;
        current_ = n;
        return n ? &n->record : nullptr;
    }

    // The element holding `record`, made current; with none, null and the last element
    // current, just as a walk from the first element that never matched would leave it. This
    // is how handles (record addresses) are resolved. The answer comes from the node blocks,
    // not from a walk, so it costs the same for any length.
    T* Find(const T* record) {
        Node* n = NodeOf(record);
        if (n == nullptr || !Listed(n)) {
            current_ = tail_;
            return nullptr;
        }
        current_ = n;
        return &n->record;
    }

    // Removes the current element; its predecessor becomes current (none when it was first).
    void DeleteCurrent() {
        Node* n = current_;
        if (n == nullptr) return;
        current_ = n->prev;
        Unlink(n);
        Give(n);
    }

    // Gives the nodes back from the last, so that refilling takes them in the same order:
    // a queue filled every frame walks its nodes in one direction through memory.
    void Clear() {
        Node* n = tail_;
        while (n) {
            Node* prev = n->prev;
            Give(n);
            n = prev;
        }
        head_ = tail_ = current_ = nullptr;
        size_ = 0;
    }

    // Walks the records in order without moving the current element.
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        explicit iterator(Node* n = nullptr) : n_(n) {}
        T& operator*() const { return n_->record; }
        T* operator->() const { return &n_->record; }
        iterator& operator++() {
            n_ = n_->next;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            n_ = n_->next;
            return old;
        }
        bool operator==(const iterator& o) const { return n_ == o.n_; }

    private:
        Node* n_;
    };
    iterator begin() const { return iterator(head_); }
    iterator end() const { return iterator(nullptr); }

private:
    Node* Take() {
        if (pool_.empty()) Grow();
        Node* n = pool_.back();
        pool_.pop_back();
        return n;
    }

    // A new block as large as all earlier ones together (at least kFirstBlock nodes), handed
    // to the free list so that it gives them out in address order.
    void Grow() {
        std::size_t made = 0;
        for (const Block& block : blocks_) made += block.count;
        const std::size_t count = std::max(kFirstBlock, made);
        blocks_.push_back({std::make_unique<Node[]>(count), count});
        Node* block = blocks_.back().nodes.get();
        for (std::size_t i = count; i-- > 0;) pool_.push_back(block + i);
    }

    void Give(Node* n) {
        n->record = T{};  // releases what the record owns (strings) and zeroes it for reuse
        n->prev = n->next = nullptr;
        pool_.push_back(n);
    }

    // A node on the free list has no predecessor and is not the first.
    bool Listed(const Node* n) const { return n->prev != nullptr || n == head_; }

    // The node whose record is at `record`, if it is one of this list's (listed or not).
    Node* NodeOf(const T* record) const {
        const auto address = reinterpret_cast<std::uintptr_t>(record);
        for (const Block& block : blocks_) {
            const auto first = reinterpret_cast<std::uintptr_t>(&block.nodes[0].record);
            if (address < first) continue;
            const std::uintptr_t offset = address - first;
            if (offset % sizeof(Node) == 0 && offset / sizeof(Node) < block.count)
                return &block.nodes[offset / sizeof(Node)];
        }
        return nullptr;
    }

    void Unlink(Node* n) {
        if (n->prev) n->prev->next = n->next;
        else head_ = n->next;
        if (n->next) n->next->prev = n->prev;
        else tail_ = n->prev;
        --size_;
    }

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    Node* current_ = nullptr;
    std::size_t size_ = 0;
    static constexpr std::size_t kFirstBlock = 16;
    std::vector<Block> blocks_;
    std::vector<Node*> pool_;
};

}  // namespace platform
