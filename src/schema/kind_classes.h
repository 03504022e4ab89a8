// Classes of kinds that code treats alike and that the schema data holds no column for.
// The classes that are data (the material database kinds) are generated into schema/kinds.h.
#pragma once

#include "schema/kinds.h"

// The catalogue's last kind: kinds past it are the store's own.
constexpr int kLastKind = kind::LabelId;

// Kinds whose records hold the deck's bookkeeping or plain node lines: fetched and read back
// whole, no parameter-use area of their own to cut off or apply.
constexpr bool IsBookkeepingKind(int k) {
    return (k >= kind::Comment && k <= kind::KeywordComment) || k == kind::Node || k == kind::Subsystem ||
           (k >= kind::Bcode && k <= kind::Includefile);
}

// Kinds the reader stores as they come: the bookkeeping kinds except PARAMETER, whose record
// the reader completes like any entity's (its parameter area marks where the block ends).
constexpr bool IsStoredAsReadKind(int k) { return IsBookkeepingKind(k) && k != kind::Parameter; }

// The run of kinds from SUBSYSTEM on that the store keeps apart from the deck's entities: the
// model's own records (subsystems, stray lines, input order, pre-comments, temporary data) and
// the blocks kept as read (material databases, CAD and application data). Their records carry
// no subsystem stamp and no modified mark. The run ends at 909, one past its last kind.
constexpr int kInternalKindsEnd = 909;
constexpr bool IsInternalKind(int k) { return k >= kind::Subsystem && k <= kInternalKindsEnd; }

// The SET group's run of kinds (its keyword directory row), the temporary collect sets among them.
constexpr bool IsSetKind(int k) { return k >= 1175 && k <= 1209; }

// Element kinds (*ELEMENT_...): the records whose stored size may be a multiple of 4 bytes.
constexpr bool IsElementKind(int k) { return k >= kind::SolidElem && k <= kind::InterpolationElem; }
