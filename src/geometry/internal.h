// Helpers shared by the geometry sources: reading records slot by slot, fast id
// lookups and the variant facts of the element, part, section and material groups.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/geometry.h"
#include "schema/kinds.h"
#include "schema/record_format.h"
#include "schema/utility.h"
#include "store/db_file.h"
#include "store/deck_format.h"
#include "store/entity_store.h"
#include "store/kind_manager.h"
#include "store/log.h"

namespace kwdgeom {

// Reads the records of one kind, one at a time, into a buffer that is kept between reads.
// Slots outside the record read as 0.
class RecordSlots {
public:
    enum Access { kOneByOne, kPass };
    // A pass over the whole kind in internal order reads the file a window
    // at a time instead of through the mapping, which it leaves unpaged.
    RecordSlots(EntityStore& store, int kind, Access access = kOneByOne)
        : m_store(store), m_kind(kind), m_buffer(4096) {
        if (access == kPass)
            if (KwdDBFile* f = store.GetDBFile(EntityStore::GetTFIdxWithKind(kind)))
                m_stream.reset(new KwdDBFile::Stream(*f));
    }

    // Reads the entity with internal number index; false when it cannot be read.
    bool Read(long long index) {
        long long size = 0;
        m_slots = 0;
        const bool read = Fetch(
            index, RecordRead::Into(m_buffer.data(), static_cast<long long>(m_buffer.size()), false, m_stream.get()),
            &size);
        if (read && size > 0) {
            m_slots = size / 8;
            return true;
        }
        // Too large for the buffer (or unreadable): a copy of its own, then room for the next.
        char* copy = nullptr;
        if (!Fetch(index, RecordRead::Into(&copy), &size) || !copy || size <= 0) {
            std::free(copy);
            return false;
        }
        if (static_cast<size_t>(size) > m_buffer.size()) m_buffer.resize(static_cast<size_t>(size));
        std::memcpy(m_buffer.data(), copy, static_cast<size_t>(size));
        std::free(copy);
        m_slots = size / 8;
        return true;
    }
    // Reads the entity with external id.
    bool ReadId(long long id) {
        const long long index = m_store.ExternToIntern(id, m_kind);
        return index >= 1 && Read(index);
    }

    long long Slot(long long s) const {
        if (s < 0 || s >= m_slots) return 0;
        long long v;
        std::memcpy(&v, m_buffer.data() + s * 8, 8);
        return v;
    }
    double Real(long long s) const {
        const long long bits = Slot(s);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    int Subkind() const { return static_cast<int>(Slot(0) & kwdrec::kSubkindMask); }
    long long Slots() const { return m_slots; }
    const long long* Data() const { return reinterpret_cast<const long long*>(m_buffer.data()); }

private:
    // The record with the parameters' current values applied; *size the bytes delivered.
    bool Fetch(long long index, RecordRead read, long long* size) {
        const bool got = m_store.Fetch(index, m_kind, read) != 0;
        *size = read.size;
        return got;
    }

    EntityStore& m_store;
    int m_kind;
    std::vector<char> m_buffer;
    long long m_slots = 0;
    std::unique_ptr<KwdDBFile::Stream> m_stream;
};

// Internal numbers of external ids of one kind: O(1) when the ids run without gaps from the
// first one (the usual numbering), a binary search otherwise.
class IdLookup {
public:
    IdLookup(const EntityStore& store, int kind) {
        if (const KindManager* km = store.GetKindManager(kind)) {
            m_list = km->GetEntIDList();
            m_count = km->GetSortedCount();
            if (m_count > 0) m_first = m_list[1].id;
        }
    }
    bool Empty() const { return m_count <= 0 || !m_list; }
    long long Count() const { return m_count; }
    // Internal number of id, 0 when absent.
    long long Find(long long id) const {
        if (Empty()) return 0;
        if (id >= m_first && id - m_first < m_count) {
            const long long guess = id - m_first + 1;
            if (m_list[guess].id == id) return guess;
        }
        long long lo = 1, hi = m_count;
        while (lo <= hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (m_list[mid].id == id) return mid;
            if (m_list[mid].id < id)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return 0;
    }
    // The same, searching outward from *hint (the last number found, kept by the caller): the
    // nodes of neighbouring elements lie close together in the list, so the search stays within
    // a few cache lines instead of crossing the whole list.
    long long FindNear(long long id, long long* hint) const {
        if (Empty()) return 0;
        long long at = *hint;
        if (at < 1 || at > m_count) return *hint = Find(id);
        if (m_list[at].id == id) return at;
        long long lo, hi;  // id lies in lo..hi when present
        long long step = 1;
        if (m_list[at].id < id) {
            lo = at + 1;
            while (at + step <= m_count && m_list[at + step].id < id) {
                lo = at + step + 1;
                step *= 2;
            }
            hi = std::min(at + step, m_count);
        } else {
            hi = at - 1;
            while (at - step >= 1 && m_list[at - step].id > id) {
                hi = at - step - 1;
                step *= 2;
            }
            lo = std::max(at - step, 1LL);
        }
        while (lo <= hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (m_list[mid].id == id) return *hint = mid;
            if (m_list[mid].id < id)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return 0;
    }
    long long ExternOf(long long index) const { return index >= 1 && index <= m_count ? m_list[index].id : 0; }

private:
    const KdbEntIDInfo* m_list = nullptr;
    long long m_count = 0;
    long long m_first = 0;
};

// Sub-keyword code (kind * 1000 + variant number) of a record's variant, 0 when unknown.
int VariantCode(int kind, int subkind);
// Option text of a record's variant, "" when unknown.
const char* VariantOption(int kind, int subkind);
// Record slot of the first field named `name` in the variant of the given code, -1 when the
// variant has no such field.
int FieldSlot(int code, const char* name);

}  // namespace kwdgeom
