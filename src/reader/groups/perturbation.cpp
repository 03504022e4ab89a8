// KwdSubsys: *PERTURBATION. One entity per keyword: card 1, then the card its
// TYPE selects; the spatially correlated type (4) is followed by any number of
// correlation-function cards.
#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

namespace {

constexpr int kPerturbationKind = kind::Perturbation;
constexpr int kCorrelatedType = 4;
constexpr int kCorrelationCard = 5;  // CFTYPE CFC1 CFC2 CFC3, repeated after type 4

// Card of the list that a TYPE selects; -1 for a type without one.
int CardOfType(long long type) {
    if (type >= 1 && type <= 6) return static_cast<int>(type);
    if (type == 8) return 6;
    return -1;
}

}  // namespace

int KwdSubsys::ReadHarbexPerturbation(char* options) {
    GroupVariant v;
    int status = 0;
    if (!MatchGroupVariant("PERTURBATION", perturbation_group, perturbation_extra, options, {}, &v, &status))
        return status;
    return ReadPerturbationData(v.row, "PERTURBATION", v.options, kPerturbationKind, v.subkind, 1);
}

int KwdSubsys::ReadPerturbationData(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                    int subkind, int fixedCards) {
    AppendNewIds();
    const std::string opt = options ? options : "";
    if (!EnsureDecodeRoom(4)) return 0;
    long long slot = StartRecord(subkind);
    int status = 0;
    for (int c = 0; c < fixedCards; ++c) {
        int used = 0;
        status = ReadCardLine(row->cards[c], slot, &used);
        if (status <= 0) {
            ReportMissingCards(group.c_str(), options, row->cards, c, fixedCards);
            return status;
        }
        slot += used;
    }
    const long long type = m_kwdDecodeMem[2];
    const int card = CardOfType(type);
    if (card < 0 || card >= row->ncard) {
        HarbexKeywordError(KERR_WRONG_DATA, group, Format(" Perturbation type value ( %lld ) is not correct", type), 0,
                           0);
    } else {
        int used = 0;
        status = ReadCardLine(row->cards[card], slot, &used);
        if (status <= 0) {
            // Kept with card 1 alone, and reported.
            HarbexKeywordError(KERR_MISSING_DATA, group, opt, 0, 0);
        } else {
            slot += used;
            if (type == kCorrelatedType) {
                while ((status = ReadHarbexFile1Line(m_line.data())) > 0)
                    slot += DecodeBufferedCard(row->cards[kCorrelationCard], slot);
            }
        }
    }
    const long long id = InputIdOverride(kind, NextFreeId(kind));
    Create_DBNewEntity(id, kind, slot * 8, m_kwdDecodeMem);
    return status;
}
