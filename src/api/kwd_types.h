// Public records and enums that cross the library boundary.
#pragma once

#include <cstdio>
#include <cstring>

// Solver version a write filters for; every card carries the lowest version that writes it.
// 16 (not a named version) means "no filter".
enum KWD_OutVersion {
    OV960 = 0,
    OV970 = 1,
    OV971 = 2,
    OV971_R4 = 3,
    OV971_R5 = 4,
    OV971_R6 = 5,
    OV971_R7 = 6,
    OV971_R8 = 7,
    OV971_R9 = 8,
    OV971_R10 = 9,
    OV971_R11 = 10,
    OV971_R12 = 11,
    OV971_R13 = 12,
    OVDEV = 13,
};

// One field of a keyword card, as the card definitions hand it out.
class KWD_CardDefinition {
public:
    short dtype = 0;
    short len = 0;
    char link[20] = {};
    char name[11] = {};
    char def[512] = {};
    const char* help = nullptr;

    KWD_CardDefinition() = default;

    KWD_CardDefinition(short dtype_, short len_, int link_, const char* name_, const char* def_,
                       const char* help_)
        : dtype(dtype_), len(len_), help(help_)
    {
        // Negative-identifier links (low byte zero) read better as the row they name.
        if (link_ < -255)
            std::snprintf(link, sizeof link, "-(%d<<8)", -(link_ >> 8));
        else
            std::snprintf(link, sizeof link, "%d", link_);
        CopyCut(name, sizeof name, name_);
        CopyCut(def, sizeof def, def_);
    }

    short DType() const { return dtype; }
    short FieldLen() const { return len; }
    const char* Link() const { return link; }
    const char* Name() const { return name; }
    const char* DefaultVal() const { return def; }
    const char* HelpInfo() const { return help; }

private:
    // Texts copied into the fixed fields are cut, not refused.
    static void CopyCut(char* dst, std::size_t size, const char* src)
    {
        if (!src)
            return;
        std::size_t n = ::strnlen(src, size - 1);
        std::memcpy(dst, src, n);
        dst[n] = '\0';
    }
};
