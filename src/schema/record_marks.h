// Marks a reader leaves in a record for the writer to read back.
#pragma once

// A reader that keeps a mark of its own in word 1 of a record keeps it from
// this bit on (bits 32..61); entity creation never reads or rewrites them.
constexpr int kReaderMarkShift = 32;
// The reader's mark of a *DATABASE_BINARY_INTFOR read in its _FILE form (the only form
// whose record holds the file-name card).
constexpr unsigned long long kIntforFileMark = 65536ULL << kReaderMarkShift;
// Mask-slot bit of a beam card whose N2 was written negative (N2 then holds N1); the
// writer writes such an N2 back negated.
constexpr unsigned long long kBeamNegativeN2Mark = 1ULL << 48;
