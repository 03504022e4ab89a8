// Row types of the static keyword tables.
//
// The tables themselves are generated at build time from the data files in
// src/schema/data (tools/gen_schema.py); kwdtables.h, also generated, declares
// every table, card list and field array by name. Code compares field arrays
// and card lists by address, so every named object is distinct.
#pragma once

#include <string>

// Field type codes.
enum FIELD_TYPE : short {
    FT_TEXT = 0,            // character text
    FT_INT = 1,             // integer
    FT_REAL = 2,            // real
    FT_INT_FROM_REAL = -1,  // integer whose text is read as a real and truncated
    FT_KEPT_TEXT = -2,      // value kept as its text
};

// What an include transform does to a field's value.
enum TRANSFORM_CLASS : short {
    TC_NONE = 0,
    TC_POINT = 1,  // first coordinate of a point; the next two fields are y and z
    TC_DIRECTION = 2,
    TC_LENGTH = 3,
    TC_MASS = 4,
    TC_TIME = 5,
    TC_TEMPERATURE = 6,
    TC_PER_MASS = 7,  // divided by the mass factor
    TC_MASS2 = 8,
};

// One field of a card.
struct KEYWORD_CARD {
    short type;             // FIELD_TYPE
    unsigned short width;   // characters
    unsigned short column;  // 0-based start column
    short link;             // reference code (row of kindlinktable, conditional, negative-id)
    short transform;        // TRANSFORM_CLASS
    const char* name;       // label of the field-name line
    const char* defval;     // default text or choice list, or nullptr
    const char* help;       // help text, or nullptr
};

// One card of a keyword variant.
struct KEYWORD_DATA {
    int nfield;                  // fields used from the array
    const KEYWORD_CARD* fields;  // nullptr for a card without fields
    int version;                 // lowest output version that writes the card
};

// One keyword variant (or alias spelling) of a group table.
struct SUBKEYWORD {
    int ncard;                  // 0 only in the end row
    int opcode;                 // kind * 1000 + variant number; -1 in the end row
    const char* option;         // option text, words joined by '_'
    const KEYWORD_DATA* cards;  // card list
};

// One row of the group directory keywordbt_status.
struct KEYWORD_MAINGROUP {
    short firstkind;
    short lastkind;  // 0: same as firstkind (written at run time by a lookup)
    int readorder;   // run-time
    int hasdata;     // run-time
    int defwriteorder;
    int writeorder;    // run-time
    int namelineflag;  // run-time
    char abbr[4];
    const char* word;
    int kgroup;
    const SUBKEYWORD* group;
    const SUBKEYWORD* alias;
};

// Fallback main words (keyword_list2).
struct KEYWORD_LIST {
    int kgroup;
    char abbr[4];
    const char* word;
    const SUBKEYWORD* group;
    const SUBKEYWORD* alias;
};

// What the system knows per kind.
struct KWDKIND_INFO {
    int kind;
    int header;  // header slots of a record
    int idslot;  // slot of the own id; -1 none
    int title;   // 0 none, 1 ca_title block, 2 boundary_title block
    int flag;
    int idoffset;
    char name[48];
};

// One row of the kind link table.
struct KINDLINK {
    std::string group;
    std::string text;
    const SUBKEYWORD* table;
    int kind;
    int category;
    int kind2;
};

// Option words of the *SET_..._GENERAL cards.
struct SET_GENERAL_OPTION {
    int code;
    std::string word;
};

// One row of a repeated-card layout table.
struct KWDFORM_SUBKIND {
    int layout;
    int opcode;
    signed char col[16];  // columns 8..23 of the row: col[i] is column i + 8
    const char* help;
};
