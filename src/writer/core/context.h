// What a write reaches below the writer: the stored entities, the parameter values, the
// input files, the deck format, the log, and where the fields of a data query go.
#pragma once

class EntityStore;
class InputFiles;
class Log;
class RecordParameterHook;
struct DeckFormat;
struct KwdFieldOut;

// Receiver of the field values of a data query.
using KwdFieldSink = void (*)(void* context, const KwdFieldOut& field);
// How a variant of a routed group carries its id in the deck (the reader's routes know): 1 an
// ID card, 2 an ID and HEADING card, each only under "_ID"; 0 neither.
using KwdIdCardForm = int (*)(const char* groupWord, int opcode);

struct WriteContext {
    EntityStore& store;
    RecordParameterHook& params;  // parameter values by name
    InputFiles& files;
    const DeckFormat& format;
    Log& log;
    KwdFieldSink sink = nullptr;  // the fields of a data query; none: they are not handed out
    void* sinkContext = nullptr;
    KwdIdCardForm idCardFormOf = nullptr;
};
