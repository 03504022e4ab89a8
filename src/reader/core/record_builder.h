// The header of a record a reader builds, written in one place.
//
// Every record starts with its header words: word 0 the subkind (entity creation
// adds the input file's stamp), word 1 the trail (the slot of the title block, 0
// while there is none) with the reader's own marks from kReaderMarkShift on, and
// any further header words (a kind that keeps its id in the header) empty. The
// cards follow from the first slot after the header.
#pragma once

struct RecordBuilder {
    // Header words of most kinds: subkind and trail.
    static constexpr int kPlainHeader = 2;

    // Writes the header of a record at mem (headerWords >= 1 slots); the first card slot.
    static long long Start(long long* mem, int subkind, int headerWords = kPlainHeader, long long marks = 0) {
        mem[0] = subkind;
        if (headerWords > 1) mem[1] = marks;
        for (int h = 2; h < headerWords; ++h) mem[h] = 0;
        return headerWords;
    }
};
