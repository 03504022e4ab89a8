// A vector with a bisection search by the element type's own key.
//
// The key comparison is found by argument-dependent lookup:
//     int TemplateVecCompare(const T& a, const T& b);   // <0, 0, >0
#pragma once

#include <vector>

template <class T>
class TemplateVec : public std::vector<T> {
public:
    // Binary search of key; on success *position is its index. *position is 0
    // on failure (it may be null). The vector must be in key order.
    bool SearchData(const T& key, int* position) const {
        if (position) *position = 0;
        const std::vector<T>& v = *this;
        if (v.empty()) return false;
        long long lo = 0;
        long long hi = static_cast<long long>(v.size()) - 1;
        if (TemplateVecCompare(key, v[lo]) < 0 || TemplateVecCompare(key, v[hi]) > 0) return false;
        while (lo <= hi) {
            long long mid = lo + (hi - lo) / 2;
            int c = TemplateVecCompare(key, v[mid]);
            if (c == 0) {
                if (position) *position = static_cast<int>(mid);
                return true;
            }
            if (c < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return false;
    }
};
