// KwdSubsys: the *ELEMENT dispatcher and the element readers of one card set
// per element: shells (with their degenerate-node rules and mid-side
// thickness card), composite shells (layer lines until the next element),
// beams, SPH, masses, trims, discrete spheres, seatbelt sensors and the
// general reader of every other variant.
#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

// Reader of each element variant.
enum class ElementForm {
    // Fallback form for any opcode outside every range of kElementRoutes.
    kGeneral,
    kSolid,
    kShell,
    kComposite,
    kBeam,
    kSph,
    kMass,
    kTrim,
    kNurbs2D,
    kNurbs3D,
    kDiscreteSphere,
    kBextPatch,
    kSeatbeltSensor,
    // Slip rings go to ReadOptionalCardDataWithID with its last argument 0.
    kSlipring,
    kBearing,
    kGeneralized,
    kInterpolation,
    kLancing,
};

// One routing rule: every opcode from `first` to `last` inclusive is read by `form`'s reader.
struct ElementRoute {
    // Inclusive bounds; a single opcode is written with first equal to last.
    int first, last;  // opcode range
    ElementForm form;
};

// Opcodes that no range names are read by the general reader.
const ElementRoute kElementRoutes[] = {
    {kwcode::ElementSolid, kwcode::ElementSolidDof, ElementForm::kSolid},
    {kwcode::ElementSolidTet4totet10, kwcode::ElementSolidTet4totet10Ortho, ElementForm::kSolid},
    {133007, 133007, ElementForm::kSolid},
    {kwcode::ElementSolidOrtho, kwcode::ElementSolidTenNodesFormat, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh20, kwcode::ElementSolidH8toh20, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh20Ortho, kwcode::ElementSolidH8toh20Ortho, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh20OrthoDof, kwcode::ElementSolidH20, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh27, kwcode::ElementSolidH8toh27, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh27Ortho, kwcode::ElementSolidH8toh27Ortho, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh27OrthoDof, kwcode::ElementSolidH27, ElementForm::kSolid},
    {kwcode::ElementSolidT4tot10, kwcode::ElementSolidT4tot10, ElementForm::kSolid},
    {kwcode::ElementSolidT4tot15, kwcode::ElementSolidT4tot15, ElementForm::kSolid},
    {kwcode::ElementSolidP6top21, kwcode::ElementSolidP6top21, ElementForm::kSolid},
    {kwcode::ElementSolidH8toh64, kwcode::ElementSolidH8toh64, ElementForm::kSolid},
    {kwcode::ElementSolidH64, kwcode::ElementSolidT20, ElementForm::kSolid},
    {kwcode::ElementShell, kwcode::ElementShellBetaOffset, ElementForm::kShell},
    {kwcode::ElementShellMcid, kwcode::ElementShellThicknessOffset, ElementForm::kShell},
    {kwcode::ElementShellComposite, kwcode::ElementShellBetaCompositeLong, ElementForm::kComposite},
    {kwcode::ElementShellOffsetComposite, kwcode::ElementShellBetaOffsetCompositeLong, ElementForm::kComposite},
    {kwcode::ElementTshellComposite, kwcode::ElementTshellBetaComposite, ElementForm::kComposite},
    {kwcode::ElementBeam, kwcode::ElementBeamScalarOrientation, ElementForm::kBeam},
    {kwcode::ElementBeamThickness, kwcode::ElementBeamWarpage, ElementForm::kBeam},
    {kwcode::ElementSph, kwcode::ElementSph, ElementForm::kSph},
    {kwcode::ElementMass, kwcode::ElementMassNodeSet, ElementForm::kMass},
    {kwcode::ElementMassPart, kwcode::ElementMassPartSet, ElementForm::kMass},
    {kwcode::ElementMassMatrix, kwcode::ElementMassMatrixNodeSet, ElementForm::kMass},
    {kwcode::ElementTrim, kwcode::ElementTrim, ElementForm::kTrim},
    {kwcode::ElementShellNurbsPatch, kwcode::ElementShellNurbsPatchTrimmed, ElementForm::kNurbs2D},
    {kwcode::ElementSolidNurbsPatch, kwcode::ElementSolidNurbsPatch, ElementForm::kNurbs3D},
    {kwcode::ElementDiscreteSphere, kwcode::ElementDiscreteSphereVolume, ElementForm::kDiscreteSphere},
    {kwcode::ElementShellBextPatch, kwcode::ElementShellBextPatch, ElementForm::kBextPatch},
    {kwcode::ElementSeatbeltSensor, kwcode::ElementSeatbeltSensor, ElementForm::kSeatbeltSensor},
    {kwcode::ElementSeatbeltSlipring, kwcode::ElementSeatbeltSlipring, ElementForm::kSlipring},
    {kwcode::ElementBearing, kwcode::ElementBearing, ElementForm::kBearing},
    {kwcode::ElementGeneralizedShell, kwcode::ElementGeneralizedSolid, ElementForm::kGeneralized},
    {kwcode::ElementInterpolationShell, kwcode::ElementInterpolationSolid, ElementForm::kInterpolation},
    {kwcode::ElementLancing, kwcode::ElementLancing, ElementForm::kLancing},
};

// Linear scan in table order; the first range holding the opcode wins, and an opcode in none gets
// kGeneral.
ElementForm FormOf(int opcode) {
    for (const ElementRoute& r : kElementRoutes)
        if (opcode >= r.first && opcode <= r.last) return r.form;
    return ElementForm::kGeneral;
}

constexpr int kMassPartKind = kind::MassPart;
constexpr int kMassMatrixKind = kind::MassMatrix;
// Link value compared with the second field's link in ReadElementGeneral to decide whether that
// field is checked as a part id.
constexpr int kPartLink = 13;

// Blank flags are counted from the top bit of the mask word: field 0 is bit 63, field 5 bit 58.
inline unsigned long long BlankBit(int field) { return 1ULL << (63 - field); }

// Fields of the shell card EID PID N1..N8, as slots of a record whose card starts at slot 2.
enum ShellSlot { kEid = 2, kPid = 3, kN1 = 4, kN3 = 6, kN4 = 7, kN5 = 8, kN6 = 9, kN7 = 10, kN8 = 11, kShellMask = 12 };

// A composite shell's layer lines run until a line that looks like an element
// card: free format with more than six commas, or fixed columns whose length
// is a multiple of 8 (the element card's field width) other than 40 (four
// 10-column layer fields).
bool BeginsNewElement(const char* line) {
    const int commas = static_cast<int>(std::count(line, line + std::strlen(line), ','));
    // Free-format layer lines carry at most six commas, so more than six marks an element card.
    if (commas > 6) return true;
    size_t len = std::strlen(line);
    while (len > 0 && line[len - 1] == ' ') --len;
    // Only trailing spaces are trimmed before measuring. A trimmed length of 48 begins an element,
    // while 40 or 30 is read as a layer line.
    return len % 8 == 0 && len != 40;
}

// The sensor card with its type read as written: a type outside the choice
// list must not turn into the first choice.
const KEYWORD_CARD* SeatbeltSensorTypeCard() {
    // A copy of the first three field descriptors with the second field's default set to "1",
    // built on the first call and reused after.
    static const std::vector<KEYWORD_CARD> card = [] {
        std::vector<KEYWORD_CARD> c(el_seatbelt_sensor1, el_seatbelt_sensor1 + 3);
        c[1].defval = "1";
        return c;
    }();
    return card.data();
}

}  // namespace

int KwdSubsys::ReadHarbexElement(char* options) {
    KeptLines keep(this);  // lines of an entity given up are kept as unrecognised lines
    int title = 0;
    GroupVariant v;
    int status = 0;
    // Resolves the variant from the options and sets `title` when "_TITLE" is present; on no
    // match, the status it gives is returned.
    if (!MatchGroupVariant("ELEMENT", element_group, element_extra, options, {{"_TITLE", &title}}, &v, &status))
        return status;
    StageTimer timer(time_readelement);
    ApplyWideIntegerRule(v.opcode);
    const char* group = "ELEMENT";
    char* opt = v.options;
    // Each form has its own reader; the bext-patch, bearing, generalized and interpolation readers
    // take no group name.
    switch (FormOf(v.opcode)) {
        case ElementForm::kSolid:
            return ReadElementSolidGeneral(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kShell:
            return ReadElementShell(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kComposite:
            return ReadElementShellComposite(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kBeam:
            return ReadElementBeam(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kSph:
            return ReadElementSph(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kMass:
            return ReadElementMass(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kTrim:
            return ReadElementTrim(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kNurbs2D:
            return ReadElementNurbsPatch2D(v.row, group, opt, v.kind, v.subkind, title);
        case ElementForm::kNurbs3D:
            return ReadElementNurbsPatch3D(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kDiscreteSphere:
            return ReadElementDiscreteSphere(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kBextPatch:
            return ReadElementShellBextPatch(v.row, opt, v.kind, v.subkind);
        case ElementForm::kSeatbeltSensor:
            return ReadSeatbeltSensor(v.row, group, opt, v.kind, v.subkind);
        case ElementForm::kSlipring:
            return ReadOptionalCardDataWithID(v.row, group, opt, v.kind, v.subkind, 0);
        case ElementForm::kBearing:
            return ReadElementBearing(v.row, opt, v.kind, v.subkind, title);
        case ElementForm::kGeneralized:
            return ReadElementGeneralShellSolid(v.row, opt, v.kind, v.subkind);
        case ElementForm::kInterpolation:
            return ReadElementInterpolationShellSolid(v.row, opt, v.kind, v.subkind);
        case ElementForm::kLancing:
            // Lancing is read by ReadLoopDataNoId, with null options passed as an empty string.
            return ReadLoopDataNoId(v.row, group, opt ? opt : "", v.kind, v.subkind, 0);
        case ElementForm::kGeneral:
            break;
    }
    // kGeneral leaves the switch, so it and any other form not returned above reach the general
    // reader.
    return ReadElementGeneral(v.row, group, opt, v.kind, v.subkind);
}

// ---- Shells -----------------------------------------------------------------------------------

int KwdSubsys::ReadElementShell(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    // The three-card thickness options end with the mid-side thickness card,
    // which a shell without N5 leaves out.
    const bool endsWithMidside = row->ncard > 1 && row->cards[row->ncard - 1].fields == el_shell_thickness3;
    int warnings = 0;
    char* line = m_line.data();
    RunScope run(this);
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        // Room for the element card up to its mask slot; without it, the loop stops and the last
        // read status is returned.
        if (!EnsureDecodeRoom(kShellMask + 1)) break;
        // The element card is decoded at slot 2, and `slot` then points past it.
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        long long* e = m_kwdDecodeMem;
        RecordBuilder::Start(e, subkind);
        // Blank flags of the decoded card, edited below and written back to kShellMask.
        unsigned long long mask = static_cast<unsigned long long>(e[kShellMask]);
        // With N6 set and N7 blank, input nodes a b c d e f become a b c c d e f f, moved from N4
        // up to N8.
        if (e[kN6] != 0 && e[kN7] == 0) {
            // Six-node triangle: N1 N2 N3 N3 N4 N5 N6 N6.
            const long long n4 = e[kN4], n5 = e[kN5], n6 = e[kN6];
            e[kN4] = e[kN3];
            e[kN5] = n4;
            e[kN6] = n5;
            e[kN7] = n6;
            e[kN8] = n6;
            // Fields N4..N8 (fields 5 to 9) now hold nodes, so their blank flags are cleared.
            for (int f = kN4 - 2; f <= kN8 - 2; ++f) mask &= ~BlankBit(f);
        }
        // Mid-side nodes are judged after the six-node reorder and before the triangle fill below.
        const bool midside = e[kN5] > 0 || e[kN6] > 0 || e[kN7] > 0 || e[kN8] > 0;
        // Triangle: N4 repeats N3 (its blank flag stays, so it is written as it came).
        if (e[kN3] != 0 && e[kN4] == 0) e[kN4] = e[kN3];
        e[kShellMask] = static_cast<long long>(mask);
        e[kEid] += offset;
        const long long id = e[kEid];
        CheckElementPartId(e[kPid], options, &warnings);

        // A shell without N5 drops the trailing mid-side thickness card, so no line is read for
        // it.
        const int cards = row->ncard - (endsWithMidside && e[kN5] == 0 ? 1 : 0);
        // Card reading stops at the first card that returns zero or less, after reporting the
        // cards from there on as missing.
        for (int c = 1; c < cards && status > 0; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            // Without mid-side nodes, the thickness card takes defaults instead of a line.
            if (card.fields == el_shell_thickness3 && !midside) {
                slot += FillCardDefaults(card, slot);
                continue;
            }
            int used = 0;
            status = ReadCardLine(card, slot, &used);
            if (status > 0)
                slot += used;
            else
                ReportMissingCards(group, options, row->cards, c, cards);
        }
        // An id below 1, or a record AddToRun does not take (size in bytes, slot * 8), is stored
        // as a kept entity instead.
        if (id < 1 || !AddToRun(InputIdOverride(kind, id), kind, slot * 8, m_kwdDecodeMem))
            StoreKeptEntity(id, kind, slot, group, options);
        // The element is stored as far as it was read before a stop is returned.
        if (status <= 0) return status;
    }
    return status;
}

int KwdSubsys::ReadElementShellComposite(const SUBKEYWORD* row, const char* group, char* options, int kind,
                                         int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    // The last card of the variant is the repeating layer line.
    const int layerCard = row->ncard - 1;
    int warnings = 0;
    char* line = m_line.data();
    // The first line is read before the loop. Each pass ends with the next element's card already
    // in the buffer, so the loop never reads it again.
    int status = ReadHarbexFile1Line(line);
    while (status > 0) {
        // The line in the buffer is the element card.
        if (!EnsureDecodeRoom(kShellMask + 1)) return status;
        StartRecord(subkind);
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        const long long* e = m_kwdDecodeMem;
        // Mid-side nodes count only when the element card is the plain shell card.
        const bool midside =
            row->cards[0].fields == el_shell1 && (e[kN5] > 0 || e[kN6] > 0 || e[kN7] > 0 || e[kN8] > 0);
        int missing = -1;  // first card the data ended before
        for (int c = 1; c < layerCard && status > 0; ++c) {
            const KEYWORD_DATA& card = row->cards[c];
            if (card.fields == el_shell_thickness3 && !midside) {
                slot += FillCardDefaults(card, slot);
                continue;
            }
            int used = 0;
            status = ReadCardLine(card, slot, &used);
            if (status > 0)
                slot += used;
            else
                missing = c;
        }
        // Layer lines until a line that begins the next element.
        int layers = 0;
        while (status > 0) {
            status = ReadHarbexFile1Line(line);
            // The first layer line is always taken; later lines are tested, and a line that begins
            // an element stays in the buffer for the next pass.
            if (status <= 0 || (layers > 0 && BeginsNewElement(line))) break;
            slot += DecodeBufferedCard(row->cards[layerCard], slot);
            ++layers;
        }
        // An element cut short is kept as far as it was read, and reported.
        if (missing < 0 && layers == 0) missing = layerCard;
        if (missing >= 0) ReportMissingCards(group, options, row->cards, missing, row->ncard);
        m_kwdDecodeMem[kEid] += offset;
        CheckElementPartId(m_kwdDecodeMem[kPid], options, &warnings);
        // Every element read is stored, even one cut short, and the loop ends only when a line
        // read returns zero or less.
        StoreKeptEntity(m_kwdDecodeMem[kEid], kind, slot, group, options);
    }
    return status;
}

// ---- Beams ------------------------------------------------------------------------------------

int KwdSubsys::ReadElementBeam(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    int warnings = 0;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        // Room for four slots, enough for the EID, PID, N1 and N2 slots used below.
        if (!EnsureDecodeRoom(4)) break;
        const int used = DecodeBufferedCard(row->cards[0], 2);
        long long slot = 2 + used;
        long long* e = m_kwdDecodeMem;
        RecordBuilder::Start(e, subkind);
        e[2] += offset;
        const long long id = e[2];
        CheckElementPartId(e[3], options, &warnings);
        // A negative N2 (slot 5) takes N1's value, and the last slot of the decoded card gets
        // kBeamNegativeN2Mark.
        if (e[5] < 0) {
            // Written back negated.
            e[5] = e[4];
            e[slot - 1] = static_cast<long long>(static_cast<unsigned long long>(e[slot - 1]) | kBeamNegativeN2Mark);
        }
        // Remaining cards are read once each, and the element is stored even if they stop early.
        status = ReadCardsOnce(row, 1, row->ncard, &slot, group, options);
        StoreKeptEntity(id, kind, slot, group, options);
        if (status <= 0) return status;
    }
    return status;
}

// ---- One card per line: SPH, masses, trims ------------------------------------------------------

int KwdSubsys::ReadElementSph(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    int warnings = 0;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        const long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        m_kwdDecodeMem[2] += offset;
        CheckElementPartId(m_kwdDecodeMem[3], options, &warnings);
        // The EID (slot 2) is moved by the id offset before storing, and the PID (slot 3) is
        // checked.
        StoreKeptEntity(m_kwdDecodeMem[2], kind, slot, group, options);
    }
    return status;
}

int KwdSubsys::ReadElementMass(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    long long largest = 0;
    Store().LastCount(kind, &largest);
    // Part masses are numbered from one past the larger of LastCount and the kind's largest id.
    long long next = std::max(largest, Store().GetKindLargestID(kind)) + 1;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        long long id;
        if (kind == kMassPartKind) {
            id = next++;  // no id field: numbered on
        } else {
            m_kwdDecodeMem[2] += offset;
            id = m_kwdDecodeMem[2];
        }
        // Matrix masses read their remaining term cards, which the other mass kinds skip.
        if (kind == kMassMatrixKind) {
            status = ReadCardsOnce(row, 1, row->ncard, &slot, group, options);
            if (status <= 0) return status;  // a matrix without all its terms is not an element
        }
        StoreKeptEntity(id, kind, slot, group, options);
    }
    // Only the part kind numbers its own ids, so only it merges them.
    if (kind == kMassPartKind) MergeNewIds(kind);
    return status;
}

int KwdSubsys::ReadElementTrim(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    // Trims have no id field and are numbered on from the next free id.
    long long next = NextFreeId(kind);
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        const long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        StoreKeptEntity(next++, kind, slot, group, options);
    }
    return status;
}

// ---- Discrete spheres and seatbelt sensors: a second card chosen by the first ---------------------

int KwdSubsys::ReadElementDiscreteSphere(const SUBKEYWORD* row, const char* group, char* options, int kind,
                                         int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    // The kind keeps its own id in the first id slot only when its idloc value is 2.
    const bool ownId = KwdUtility::GetKindIdlocValue(kind, 1) == 2;
    int warnings = 0;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        long long slot = 2 + DecodeBufferedCard(row->cards[0], 2);
        StartRecord(subkind);
        // IDIST is the low 32 bits of slot 8; 0 means no distribution card follows.
        const int idist = static_cast<int>(m_kwdDecodeMem[8] & 0xFFFFFFFFLL);
        if (idist != 0) {
            // The distribution card lies beyond the option's card count: the means
            // (MM MI MR) for IDIST +-2, the deviations (MSD ISD RSD) otherwise.
            int used = 0;
            // For example, IDIST -2 reads card ncard + 1, and IDIST 1 reads card ncard.
            status = ReadCardLine(row->cards[row->ncard + (idist == 2 || idist == -2 ? 1 : 0)], slot, &used);
            if (status <= 0) {
                // A sphere missing its distribution card is reported and not stored.
                HarbexKeywordError(KERR_MISSING_DATA, group, options ? options : "", 0, 0);
                return status;
            }
            slot += used;
        }
        // A sphere is named by its node, which the decoder moved by the node offset
        // unless the kind keeps its own id there.
        if (ownId) m_kwdDecodeMem[2] += offset;
        CheckElementPartId(m_kwdDecodeMem[3], options, &warnings);
        StoreKeptEntity(m_kwdDecodeMem[2], kind, slot, group, options);
    }
    return status;
}

int KwdSubsys::ReadSeatbeltSensor(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    const long long offset = GetIdOffset(kind);
    const std::string opt = options ? options : "";
    const KEYWORD_DATA& first = row->cards[0];
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        SetHarbexKeywordVersion1(first.version);
        // Fields are decoded with the sensor table from slot 2, and the slot after the decoded
        // fields is counted in the record too.
        long long slot = 2 +
                         DecodeHarbexCard(first.nfield, line, SeatbeltSensorTypeCard(), m_kwdDecodeMem + 2,
                                          reinterpret_cast<double*>(m_kwdDecodeMem + 2), 2) +
                         1;
        StartRecord(subkind);
        m_kwdDecodeMem[2] += offset;
        const long long id = m_kwdDecodeMem[2];
        const long long type = m_kwdDecodeMem[3];
        // The type (slot 3) must lie in 1..5 and name an existing card. For example, type 3 with
        // four cards reads card 3, while type 0 or 6 is reported.
        if (type < 1 || type > 5 || type >= row->ncard) {
            HarbexKeywordError(KERR_WRONG_DATA, group,
                               Format(" Seatbelt sensor type value ( %lld ) is not correct", type), 0, 0);
        } else {
            int used = 0;
            status = ReadCardLine(row->cards[type], slot, &used);
            if (status <= 0) {
                HarbexKeywordError(KERR_MISSING_DATA, group, opt, 0, 0);
            } else {
                slot += used;
            }
        }
        // A sensor whose type card was missing is stored before the stop is returned.
        StoreKeptEntity(id, kind, slot, group, options);
        if (status <= 0) return status;
    }
    return status;
}

// ---- Every other variant ----------------------------------------------------------------------

int KwdSubsys::ReadElementGeneral(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind) {
    AppendNewIds();
    // An id slot below 1 means the variant has no id field, and ids are numbered on.
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const long long offset = GetIdOffset(kind);
    long long next = NextFreeId(kind);
    // Only a second field that names a part is checked for a part id.
    const KEYWORD_DATA& first = row->cards[0];
    // A null field list or a single field leaves the part check off.
    const bool partField = first.fields && first.nfield >= 2 && first.fields[1].link == kPartLink;
    int warnings = 0;
    char* line = m_line.data();
    int status;
    while ((status = ReadHarbexFile1Line(line)) > 0) {
        if (!EnsureDecodeRoom(4)) break;
        long long slot = 2 + DecodeBufferedCard(first, 2);
        StartRecord(subkind);
        long long id;
        if (idSlot < 1) {
            id = next++;
        } else {
            m_kwdDecodeMem[idSlot] += offset;
            id = m_kwdDecodeMem[idSlot];
            // The part check runs only for variants with an id slot.
            if (partField) CheckElementPartId(m_kwdDecodeMem[3], options, &warnings);
        }
        status = ReadCardsOnce(row, 1, row->ncard, &slot, group, options);
        StoreKeptEntity(id, kind, slot, group, options);
        if (status <= 0) return status;
    }
    // Only numbered ids are merged into the kind.
    if (idSlot < 1) MergeNewIds(kind);
    return status;
}
