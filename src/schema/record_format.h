// Where the fields of a keyword variant lie in an entity record: the kind's header slots,
// then each card's field slots followed by the card's blank-mask slot.
#pragma once

#include <vector>

#include "schema/keyword.h"

struct RecordField {
    const KEYWORD_CARD* def;  // the field row
    int card;                 // 0-based card of the variant
    int index;                // 0-based field of its card
    long long slot;           // first slot of the field
    int slots;                // slots it takes
    long long maskSlot;       // its card's blank mask; the field's bit is 63 - index
};

// Fields of the variant at 1-based row `subkind` of the kind's group table, in record order;
// fields that take no slot are left out. Empty when the kind or the row is unknown.
std::vector<RecordField> VariantRecordFields(int kind, int subkind);

// The field whose first slot is `slot`; null when none starts there.
const RecordField* FieldAtSlot(const std::vector<RecordField>& fields, long long slot);

// The first field named `name`; null when none.
const RecordField* FieldNamed(const std::vector<RecordField>& fields, const char* name);
