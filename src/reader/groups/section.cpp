// KwdSubsys: the *SECTION group. All sections are kind 1132 under SECID plus
// the include offset, several to a keyword. The beam, shell, solid and thick
// shell forms read the cards their formulation selects: the beam's second
// card by ELFORM, the integration-rule cards of the user formulations
// (ELFORM 101 to 105), and the ply angles of ICOMP 1.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

constexpr int kSectionKind = kind::Section;
// Caps every line count taken from the deck, so a huge NIP or LMC cannot make one section ask for
// millions of lines.
constexpr long long kCountBound = 1000000;  // lines a count from the deck may ask for
// Slots of card 1 from slot 2: SECID, ELFORM, and for shells NIP and ICOMP.
constexpr int kSecId = 2, kElform = 3, kNip = 5, kIcomp = 8;

// The range is inclusive: 101 and 105 are both user formulations.
inline bool UserFormulation(long long elform) { return elform >= 101 && elform <= 105; }
// Gives the lines needed for n values at perLine to a line, rounded up. For example, n 17 at 8
// gives 16/8+1 = 3, n 8 gives 1, and n 0 or below gives 0.
inline long long LinesFor(long long n, long long perLine) {
    return n < 1 ? 0 : std::min((n - 1) / perLine + 1, kCountBound);
}

// Row of section_beam that holds the second card of a beam section of that ELFORM; -1 for none.
int BeamSecondCard(long long elform) {
    // A lookup table of ELFORM to row. For example, ELFORM 8 gives row 7 and ELFORM 14 gives row
    // 12. An ELFORM not listed gives -1, which the caller reports and then reads as row 1.
    struct Rule {
        int elform;
        int row;
    };
    static const Rule kRules[] = {{0, 1}, {1, 1}, {11, 1}, {2, 2}, {13, 2}, {3, 3},  {4, 4},
                                  {5, 4}, {6, 5}, {7, 7},  {8, 7}, {9, 8},  {12, 9}, {14, 12}};
    for (const Rule& r : kRules)
        if (r.elform == elform) return r.row;
    return -1;
}
constexpr int kBeamProperties = 10;       // YS ZS IYR ... of ELFORM 12
constexpr int kBeamStandardSection = 11;  // STYPE D1..D6

// Card of a BEAM_AISC section by ELFORM.
int AiscCard(long long elform) {
    // ELFORM 2 and 12 take card 2, 3 takes card 3, and 4 and 5 take card 4. Any other value, 0
    // included, takes card 1.
    switch (elform) {
        case 2:
        case 12:
            return 2;
        case 3:
            return 3;
        case 4:
        case 5:
            return 4;
        default:
            return 1;
    }
}

// `word` must be upper case. A line shorter than the word fails at its terminator, because the
// terminator never equals a letter.
bool StartsWithWordNoCase(const char* line, const char* word) {
    for (; *word; ++line, ++word)
        if (std::toupper(static_cast<unsigned char>(*line)) != *word) return false;
    return true;
}

}  // namespace

int KwdSubsys::ReadHarbexSection(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    // TITLE is taken out of the option words and recorded in m_titleFlag. Only the rest is matched
    // against the table.
    char* rest = TakeOutKeywordString(options, "TITLE", &m_titleFlag);
    const int title = m_titleFlag;
    const int row = MatchSubKeyword(rest, section_group, section_extra);
    if (row < 0) {
        // SOLID_ALE has no row of its own. It is read with the SOLID row, whose 1-based subkind is
        // turned back into an index.
        if (rest && std::strcmp(rest, "SOLID_ALE") == 0) {
            const int solid = KwdUtility::GetEntitySubkind(section_group, kwcode::SectionSolid);
            SetKindRead(kSectionKind);
            // The reader takes a writable char*, so the option text is held in m_optionText.
            m_optionText = "SOLID";
            return ReadSectionSolidAleData(&section_group[solid - 1], "SECTION", &m_optionText[0], kSectionKind, solid,
                                           title);
        }
        return HarbexKeywordError(KERR_INVALID_KEYWORD, "SECTION", rest ? rest : "", 0, 1);
    }
    const SUBKEYWORD* r = &section_group[row];
    // Subkinds are 1-based row indexes.
    const int subkind = row + 1;
    SetKindRead(kSectionKind);
    const char* group = "SECTION";
    switch (r->opcode) {
        case kwcode::SectionBeam:
            return ReadBeamSectionData(r, group, rest, kSectionKind, subkind, title);
        case kwcode::SectionBeamAisc:
            return ReadBeamAiscSectionData(r, group, rest, kSectionKind, subkind, title);
        case kwcode::SectionIgaShell:
            return ReadLoopDataWithId(r, group, rest ? rest : "", kSectionKind, subkind, 2, title);
        case kwcode::SectionPointSource:
            return ReadPointSourceSectionData(r, rest, kSectionKind, subkind, 1, title);
        case kwcode::SectionPointSourceMixture:
            return ReadPointSourceSectionData(r, rest, kSectionKind, subkind, 2, title);
        case kwcode::SectionShell:
        case kwcode::SectionShellEfg:
        case kwcode::SectionShellMisc:
        case kwcode::SectionShellThermal:
        case kwcode::SectionShellXfem:
            return ReadShellSectionData(r, group, rest, kSectionKind, subkind, title);
        case kwcode::SectionSolid:
        case kwcode::SectionSolidEfg:
        case kwcode::SectionSolidMisc:
        case kwcode::SectionSolidSpg:
            return ReadSolidSectionData(r, group, rest, kSectionKind, subkind, title);
        case kwcode::SectionTshell:
            return ReadTShellSectionData(r, group, rest, kSectionKind, subkind, title);
        case kwcode::SectionZorvane:
        case kwcode::SectionSphUser: {
            // Not read: the keyword and its lines are kept as written.
            char* line = m_line.data();
            // m_line holds the keyword line only when it starts with '*'. That line is kept as
            // undefined data before ReadHarbexGetKeyword takes over.
            if (line[0] == '*') SaveUndefinedKeywordData(line, 0);
            return ReadHarbexGetKeyword(line);
        }
        default:
            // Any other opcode is read generally, under the id that its data gives.
            return ReadGeneralDataWithId(r, group, rest, kSectionKind, subkind, title);
    }
}

// Opens one section entity: its title line, the header words and the first card.
// False at the end of the keyword's data, with `status` saying why.
bool KwdSubsys::ReadSectionFirstCard(const SUBKEYWORD* row, const char* group, char* options, int subkind, int hasTitle,
                                     long long* slot, int* status) {
    // A failed title read returns false with the status that ReadTitleLine set.
    if (hasTitle && !ReadTitleLine(ca_title, status)) return false;
    if (!EnsureDecodeRoom(4)) return false;
    StartRecord(subkind);
    int used = 0;
    *status = ReadCardLine(row->cards[0], *slot, &used);
    // Without a title, a missing card 1 is how the keyword's run of sections ends, so it is
    // reported only for titled sections.
    if (*status <= 0) {
        if (hasTitle) ReportMissingCards(group, options, row->cards, 0, row->ncard);
        return false;
    }
    *slot += used;
    return true;
}

int KwdSubsys::ReadBeamSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                   int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const long long offset = GetIdOffset(kind);
    char* line = m_line.data();
    int status = 0;
    // One section per pass. The loop ends only when a read returns 0 or less.
    for (;;) {
        long long slot = 2;
        int used = 0;
        if (!ReadSectionFirstCard(row, group, options, subkind, hasTitle, &slot, &status)) return status;
        // The include offset is added as soon as card 1 is decoded, so the stored id is SECID plus
        // the offset.
        m_kwdDecodeMem[kSecId] += offset;
        const long long id = m_kwdDecodeMem[kSecId];
        const long long elform = m_kwdDecodeMem[kElform];
        int second = BeamSecondCard(elform);
        // An unknown ELFORM is reported but not dropped: its second line is read with row 1.
        if (second < 0) {
            HarbexKeywordError(KERR_WRONG_DATA, group, Format(" Beam elform value ( %lld ) is not correct", elform), 0,
                               0);
            second = 1;
        }
        // The version of the selected card is set before that card's line is read.
        SetHarbexKeywordVersion1(row->cards[second].version);
        status = ReadHarbexFile1Line(line);
        if (status > 0) {
            // For ELFORM 2, 3 or 12, a second line that begins with SECTION (in any case) is the
            // standard-section card. For example, ELFORM 2 with "section_01 ..." reads row 11
            // instead of row 2.
            const bool standard = (elform == 2 || elform == 3 || elform == 12) && StartsWithWordNoCase(line, "SECTION");
            slot += DecodeBufferedCard(row->cards[standard ? kBeamStandardSection : second], slot);
            // A non-standard ELFORM 12 section also reads the properties card as a third line.
            if (elform == 12 && !standard) {
                status = ReadCardLine(row->cards[kBeamProperties], slot, &used);
                if (status > 0) slot += used;
            }
        }
        if (hasTitle) slot = AppendTitleBlock(slot);
        // The section is stored even when its second line is missing, and the loop then ends with
        // that status.
        StoreKeptEntity(id, kind, slot, group, options);
        if (status <= 0) return status;
    }
}

int KwdSubsys::ReadBeamAiscSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                       int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const long long offset = GetIdOffset(kind);
    char* line = m_line.data();
    int status = 0;
    for (;;) {
        long long slot = 2;
        if (!ReadSectionFirstCard(row, group, options, subkind, hasTitle, &slot, &status)) return status;
        m_kwdDecodeMem[kSecId] += offset;
        const long long id = m_kwdDecodeMem[kSecId];
        status = ReadHarbexFile1Line(line);
        if (status <= 0) {
            // When the keyword ends after card 1, row 1 is filled with its defaults, so the entity
            // still carries a second card.
            slot += FillCardDefaults(row->cards[1], slot);
        } else {
            // ELFORM, read before the card that it selects: the first ten columns, cut at a comma.
            std::string first(line, std::min<size_t>(std::strlen(line), 10));
            first.erase(std::min(first.size(), first.find(',')));
            long long elform = std::strtoll(first.c_str(), nullptr, 10);
            if (elform == 0) {
                const char* p = first.c_str();
                while (*p == ' ') ++p;
                if (*p == '&') ParameterIntValue(p, &elform);
            }
            slot += DecodeBufferedCard(row->cards[AiscCard(elform)], slot);
        }
        if (hasTitle) slot = AppendTitleBlock(slot);
        StoreKeptEntity(id, kind, slot, group, options);
        if (status <= 0) return status;
    }
}

int KwdSubsys::ReadShellSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                    int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const long long offset = GetIdOffset(kind);
    // SHELL has two fixed cards; the other forms insert a card of their own as the third.
    const int fixed = row->opcode == kwcode::SectionShell ? 2 : 3;
    const int angleCard = fixed + 2, pointCard = fixed + 3;
    char* line = m_line.data();
    int status = 0;
    for (;;) {
        if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = StartRecord(subkind);
        int cards = fixed;
        for (int c = 0; c < cards; ++c) {
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                // A missing card 1 without a title is the normal end of the keyword and is not
                // reported. Any later missing card is reported.
                if (c > 0 || hasTitle) ReportMissingCards(group, options, row->cards, c, row->ncard);
                return status;
            }
            slot += used;
            // A user formulation adds two more fixed cards, read in this same loop.
            if (c == 0 && UserFormulation(m_kwdDecodeMem[kElform])) cards = fixed + 2;
        }
        const long long elform = m_kwdDecodeMem[kElform];
        // ICOMP 1 reads NIP ply angles, eight to a line. For example, NIP 10 reads 2 lines. A
        // missing line is reported and ends the keyword once the section is stored.
        if (m_kwdDecodeMem[kIcomp] == 1) {
            const long long lines = LinesFor(m_kwdDecodeMem[kNip], 8);
            for (long long i = 0; i < lines && status > 0; ++i) {
                int used = 0;
                status = ReadCardLine(row->cards[angleCard], slot, &used);
                if (status > 0)
                    slot += used;
                else
                    ReportMissingCards(group, options, row->cards, angleCard, row->ncard);
            }
        }
        // For user formulations, every further line up to the next keyword is a point card.
        if (status > 0 && UserFormulation(elform)) {
            while ((status = ReadHarbexFile1Line(line)) > 0) slot += DecodeBufferedCard(row->cards[pointCard], slot);
        }
        m_kwdDecodeMem[kSecId] += offset;
        if (hasTitle) slot = AppendTitleBlock(slot);
        StoreKeptEntity(m_kwdDecodeMem[kSecId], kind, slot, group, options);
        if (status <= 0) return status;
    }
}

int KwdSubsys::ReadSolidSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                    int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const long long offset = GetIdOffset(kind);
    // SOLID has one fixed card, SOLID_MISC two, SOLID_EFG and SOLID_SPG three.
    const int fixed = row->opcode == kwcode::SectionSolid ? 1 : row->opcode == kwcode::SectionSolidMisc ? 2 : 3;
    // ruleCard is the card that a user formulation adds after the fixed ones. Its slots 0 and 4
    // give NIP and LMC.
    const int ruleCard = fixed, pointCard = fixed + 1, weightCard = fixed + 2;
    int stored = 0;
    int status = 0;
    for (;;) {
        if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
        if (!EnsureDecodeRoom(4)) return status;
        long long slot = StartRecord(subkind);
        int cards = fixed;
        long long nip = 0, lmc = 0;
        bool cutShort = false;
        for (int c = 0; c < cards; ++c) {
            const long long start = slot;
            int used = 0;
            status = ReadCardLine(row->cards[c], slot, &used);
            if (status <= 0) {
                // For the forms with more than one fixed card, a missing last fixed card still
                // stores the section, without reading points or weights.
                if (fixed > 1 && c == fixed - 1) {
                    cutShort = true;  // stored without its last fixed card
                    break;
                }
                // A missing card is reported only for the first section or for titled sections.
                if (stored == 0 || hasTitle) ReportMissingCards(group, options, row->cards, c, row->ncard);
                return status;
            }
            slot += used;
            if (c == 0 && UserFormulation(m_kwdDecodeMem[kElform])) cards = fixed + 1;
            if (c == ruleCard) {
                nip = m_kwdDecodeMem[start];
                lmc = m_kwdDecodeMem[start + 4];
            }
        }
        if (!cutShort && (nip != 0 || lmc != 0)) {
            // NIP integration points, then the LMC material constants eight a line.
            const struct {
                int card;
                long long lines;
            } runs[] = {{pointCard, std::min(std::max(nip, 0LL), kCountBound)}, {weightCard, LinesFor(lmc, 8)}};
            for (const auto& run : runs) {
                for (long long i = 0; i < run.lines; ++i) {
                    int used = 0;
                    status = ReadCardLine(row->cards[run.card], slot, &used);
                    if (status <= 0) {
                        ReportMissingCards(group, options, row->cards, run.card, row->ncard);
                        return status;
                    }
                    slot += used;
                }
            }
        }
        m_kwdDecodeMem[kSecId] += offset;
        if (hasTitle) slot = AppendTitleBlock(slot);
        // Only sections that the store accepts count toward `stored`.
        if (StoreKeptEntity(m_kwdDecodeMem[kSecId], kind, slot, group, options) > 0) ++stored;
        if (status <= 0) return status;
    }
}

int KwdSubsys::ReadTShellSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                     int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const long long offset = GetIdOffset(kind);
    int status = 0;
    for (;;) {
        long long slot = 2;
        int used = 0;
        if (!ReadSectionFirstCard(row, group, options, subkind, hasTitle, &slot, &status)) return status;
        m_kwdDecodeMem[kSecId] += offset;
        // A nonzero ICOMP reads NIP angles, eight to a line. On a missing line the loop stops, and
        // the section is stored with what it has.
        if (m_kwdDecodeMem[kIcomp] != 0) {
            const long long nip = m_kwdDecodeMem[kNip];
            const long long lines = LinesFor(nip, 8);
            for (long long i = 0; i < lines; ++i) {
                const long long start = slot;
                status = ReadCardLine(row->cards[1], slot, &used);
                if (status <= 0) {
                    ReportMissingCards(group, options, row->cards, 1, row->ncard);
                    break;
                }
                slot += used;
                // For example, NIP 10 reads 2 lines, and on the second line k starts at 2, zeroing
                // slots 2 to 7. With NIP 8, k starts at 8 and nothing is zeroed.
                if (i == lines - 1) {
                    // Angles beyond NIP are not part of the section.
                    for (long long k = std::max(0LL, nip - 8 * i); k < 8; ++k) m_kwdDecodeMem[start + k] = 0;
                }
            }
        }
        if (hasTitle) slot = AppendTitleBlock(slot);
        StoreKeptEntity(m_kwdDecodeMem[kSecId], kind, slot, group, options);
        if (status <= 0) return status;
    }
}

// fixedCards is 1 for POINT_SOURCE and 2 for its MIXTURE form. Only one section is read per
// keyword.
int KwdSubsys::ReadPointSourceSectionData(const SUBKEYWORD* row, char* options, int kind, int subkind, int fixedCards,
                                          int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const char* group = "SECTION";
    int status = 0;
    if (hasTitle && !ReadTitleLine(ca_title, &status)) return status;
    if (!EnsureDecodeRoom(4)) return status;
    long long slot = StartRecord(subkind);
    int read = 0;
    for (; read < fixedCards; ++read) {
        int used = 0;
        status = ReadCardLine(row->cards[read], slot, &used);
        if (status <= 0) break;
        slot += used;
    }
    if (read < fixedCards) {
        if (read > 0 || hasTitle) ReportMissingCards(group, options, row->cards, read, row->ncard);
        // A section with no fixed card read is not stored; one cut short after its first card is
        // stored and reported.
        if (read == 0) return status;
    } else {
        // One orifice card per further line.
        while ((status = ReadHarbexFile1Line(m_line.data())) > 0)
            slot += DecodeBufferedCard(row->cards[fixedCards], slot);
    }
    // The id goes through OffsetIdOf rather than a plain addition of the offset.
    m_kwdDecodeMem[kSecId] = OffsetIdOf(m_kwdDecodeMem[kSecId], kind);
    if (hasTitle) slot = AppendTitleBlock(slot);
    StoreKeptEntity(m_kwdDecodeMem[kSecId], kind, slot, group, options);
    return status;
}

// SOLID_ALE is read with the SOLID cards. The line after card 1 belongs to
// no card of that list: it is kept as written (for every section alike).
int KwdSubsys::ReadSectionSolidAleData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                       int hasTitle) {
    AppendNewIds();
    m_titleKind = kind;
    const long long offset = GetIdOffset(kind);
    char* line = m_line.data();
    int status = 0;
    for (;;) {
        long long slot = 2;
        int used = 0;
        if (!ReadSectionFirstCard(row, group, options, subkind, hasTitle, &slot, &status)) return status;
        const bool user = UserFormulation(m_kwdDecodeMem[kElform]);
        // The second line is kept as undefined data and marked consumed, so no card decodes it.
        status = ReadHarbexFile1Line(line);
        if (status > 0) {
            SaveUndefinedKeywordData(line, 0);
            MarkLineConsumed();
        }
        long long nipSlot = -1;
        // A user formulation reads row 1 as its rule card; nipSlot remembers where that card
        // begins.
        if (status > 0 && user) {
            nipSlot = slot;
            status = ReadCardLine(row->cards[1], slot, &used);
            if (status <= 0) {
                ReportMissingCards(group, options, row->cards, 1, row->ncard);
                return status;
            }
            slot += used;
        }
        if (status > 0 && user) {
            long long points = 0;
            while ((status = ReadHarbexFile1Line(line)) > 0) {
                slot += DecodeBufferedCard(row->cards[2], slot);
                ++points;
            }
            // A nonzero count of point lines that differs from the card's first value replaces it.
            // For example, a value of 8 with 6 point lines is stored as 6.
            if (nipSlot >= 0 && points != 0 && points != m_kwdDecodeMem[nipSlot]) m_kwdDecodeMem[nipSlot] = points;
        }
        m_kwdDecodeMem[kSecId] += offset;
        if (hasTitle) slot = AppendTitleBlock(slot);
        StoreKeptEntity(m_kwdDecodeMem[kSecId], kind, slot, group, options);
        if (status <= 0) return status;
    }
}
