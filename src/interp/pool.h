// Record pools: blocks allocated on demand and never returned; released records are reused
// last-in first-out and handed out zero-filled.
#pragma once

#include <cstdlib>
#include <cstring>

#include "interp/diag.h"

namespace interp {

// Free records are chained through their own first bytes, which is why T must be at least
// pointer-sized. Blocks are never given back to the heap.
template <class T, int BLOCK>
class Pool {
public:
    explicit Pool(const char* failMessage) : failMessage_(failMessage) {}

    T* Get() {
        if (free_ == nullptr) Refill();
        T* r = free_;
        free_ = Next(r);
        // Zeroing after unlinking also wipes the link, so callers always get an all-zero record.
        memset(static_cast<void*>(r), 0, sizeof(T));
        return r;
    }

    void Put(T* r) {
        // Zeroed before the link is written, so a released record holds nothing but the link.
        memset(static_cast<void*>(r), 0, sizeof(T));
        SetNext(r, free_);
        free_ = r;
    }

    // True only for the record Get would hand out next, such as the one just passed to Put.
    bool IsHead(const T* r) const { return r == free_; }

private:
    static_assert(sizeof(T) >= sizeof(void*), "records hold their free-list link");
    static T* Next(T* r) {
        T* n;
        // memcpy reads the link without treating the record as a pointer object.
        memcpy(&n, static_cast<void*>(r), sizeof n);
        return n;
    }
    static void SetNext(T* r, T* n) { memcpy(static_cast<void*>(r), &n, sizeof n); }

    void Refill() {
        T* block = static_cast<T*>(calloc(BLOCK, sizeof(T)));
        if (block == nullptr) InterpFault("%s", failMessage_);
        // Walking backward leaves block[0] at the head, so Get hands out a fresh block in
        // ascending order.
        for (int i = BLOCK - 1; i >= 0; --i) {
            SetNext(&block[i], free_);
            free_ = &block[i];
        }
    }

    const char* failMessage_;
    T* free_ = nullptr;
};

}  // namespace interp
