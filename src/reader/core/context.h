// What a read reaches below the reader: the store it files records in, the parameter tables,
// the input files, the deck format, the log; and the one call that goes up, reading an include
// file as a new input file (the model supplies it).
#pragma once

#include <functional>
#include <string>

class EntityStore;
class ParameterTable;
class InputFiles;
class Log;
struct DeckFormat;

// Reads the file at path as a new input file, its keywords' ids moved by idOffsets (per kind)
// and read in long format when longFormat; the new file's id, 0 when it was not read.
using ReadIncludeFn = std::function<int(const std::string& path, const long long* idOffsets, bool longFormat)>;

struct ReadContext {
    EntityStore& store;
    ParameterTable& params;
    InputFiles& files;
    DeckFormat& format;
    Log& log;
    ReadIncludeFn readInclude;  // none: include files are not read
};
