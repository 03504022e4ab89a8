// KwdSubsys: the routed group readers' shared frame. A group reader takes its
// option words out, matches the rest in its group table and hands the variant
// to the reader that its route table names for the code.
#include <string>

#include "reader/core/internal.h"
#include "reader/core/routes.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"

using namespace kwdreader;

// Copies what MatchGroupVariant matched into the args that route readers take. The dispatcher
// flags (title, id, local and the rest) are not touched here. On no match, args stays as it was,
// and *status holds the result of the skip to the next keyword.
bool KwdSubsys::MatchGroupArgs(const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases, char* options,
                               std::initializer_list<OptionWord> words, GroupArgs* args, int* status) {
    GroupVariant v;
    if (!MatchGroupVariant(groupWord, group, aliases, options, words, &v, status)) return false;
    args->row = v.row;
    args->group = groupWord;
    args->options = v.options;
    args->opcode = v.opcode;
    args->kind = v.kind;
    args->subkind = v.subkind;
    return true;
}

// Fills args from a 0-based row index: kind is opcode / 1000 and subkind is row + 1. For example,
// row 4 with opcode 123005 gives kind 123 and subkind 5. Unlike MatchGroupArgs, it sets the kind
// being read itself and leaves every flag field alone.
void KwdSubsys::SetGroupArgs(const char* groupWord, const SUBKEYWORD* group, int row, char* options, GroupArgs* args) {
    args->row = &group[row];
    args->group = groupWord;
    args->options = options;
    args->opcode = group[row].opcode;
    args->kind = args->opcode / 1000;
    args->subkind = row + 1;
    SetKindRead(args->kind);
}

const KwdSubsys::GroupRoute& KwdSubsys::RouteOf(const GroupRoutes& routes, int opcode) {
    for (const GroupRoute& r : routes)
        if (opcode >= r.first && opcode <= r.last) return r;
    return routes.otherwise;
}

int KwdSubsys::ReadRouted(const GroupRoutes& routes, const GroupArgs& a) {
    const GroupRoute& r = RouteOf(routes, a.opcode);
    // Pointer to member: reads the dispatcher flag the route names from args, such as title. A
    // route without a flag passes 0.
    const int flag = r.flag ? a.*r.flag : 0;
    // Readers that take std::string get copies, with null options becoming an empty string.
    // Readers that take char* get a.options itself, null included.
    const std::string group = a.group;
    const std::string text = a.options ? a.options : "";
    switch (r.via) {
        case Via::Special:
            // A Special route without its own reader falls back to the layout tables.
            if (r.special) return (this->*r.special)(a);
            return ReadByLayout(a, flag);
        case Via::GeneralWithId:
            return ReadGeneralDataWithId(a.row, group, a.options, a.kind, a.subkind, flag);
        case Via::GeneralNoId:
            return ReadGeneralDataNoId(a.row, group, text, a.kind, a.subkind, 0, 0);
        case Via::IdCard:
            return ReadGeneralDataNoId(a.row, group, text, a.kind, a.subkind, 1, flag);
        case Via::GeneralTitle:
            return ReadGeneralDataNoIdWithTitle(a.row, group, text, a.kind, a.subkind, flag);
        case Via::Title2:
            return ReadGeneralTitle2Data(a.row, group, a.options, a.kind, a.subkind, flag);
        case Via::LoopWithId:
            return ReadLoopDataWithId(a.row, group, text, a.kind, a.subkind, r.fixed, flag);
        case Via::LoopNoId:
            return ReadLoopDataNoId(a.row, group, text, a.kind, a.subkind, r.fixed);
        case Via::LoopNoIdTitle:
            return ReadLoopDataNoId_Title(a.row, group, text, a.kind, a.subkind, r.fixed, flag);
        case Via::LoopNoId2:
            return ReadLoopDataNoId_2(a.row, group, a.options, a.kind, a.subkind, r.fixed);
        case Via::LoopNoId2Title:
            return ReadLoopDataNoId_2_Title(a.row, group, a.options, a.kind, a.subkind, r.fixed, flag);
        case Via::LoopNoId2IdCard:
            return ReadLoopDataNoId_2IDOption(a.row, group, a.options, a.kind, a.subkind, r.fixed, flag);
        case Via::LoopBySubkind:
            return ReadLoopDataWithIDbySubkind(a.row, group, a.options, a.kind, a.subkind, r.fixed);
        case Via::OptionalWithId:
            // The optional-card readers take the group word as a C string, so a.group goes through
            // uncopied.
            return ReadOptionalCardDataWithID(a.row, a.group, a.options, a.kind, a.subkind, flag);
        case Via::OptionalNoId:
            return ReadOptionalCardDataWithoutID(a.row, a.group, a.options, a.kind, a.subkind);
        case Via::TwoLoop:
            return ReadTwoLoopData(a.row, group, a.options, a.subkind, flag);
        case Via::Layout:
            break;
    }
    // Reached by Layout and by any Via value the switch does not list.
    return ReadByLayout(a, flag);
}

// Chooses a generic reader from the layout tables, with tests in this order. First come two
// opcodes with their own two-loop reader. Next come repeated card groups (form 1), then
// optional-card lists (form 3), and last the plain readers, chosen by id slot and title.
int KwdSubsys::ReadByLayout(const GroupArgs& a, int title) {
    const SUBKEYWORD* r = a.row;
    const int opcode = a.opcode;
    const int kind = a.kind;
    const int subkind = a.subkind;
    const std::string word = a.group;
    const std::string optText = a.options ? a.options : "";
    char* shown = a.options;
    int second = 0, secondCards = 0, c8 = 0, c9 = 0, c22 = 0;
    // Only whether the opcode is listed (a result >= 0) matters here; the values written out are
    // not used.
    const bool form16 = KwdUtility::GetForm16TableListValue(opcode, &second, &secondCards, &c8, &c9, &c22) >= 0;
    int firstCard = 0, blockCards = 0;
    const bool form1 = KwdUtility::GetForm1TableListVlaue(opcode, &firstCard, &blockCards) >= 0;
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    // These two opcodes go to ReadTwoLoopData1 whatever the tables say, so they must stay ahead of
    // the form-1 test.
    if (opcode == kwcode::DefineNurbsCurve || opcode == kwcode::DefineAlebagInflator)
        return ReadTwoLoopData1(r, word, shown, subkind, title);
    if (form1) {
        // firstCard is 1-based, so the leading card count is one less. For example, firstCard 3
        // means two fixed cards come before the loop.
        const int fixed = firstCard - 1;
        if (form16) return ReadTwoLoopData(r, word, shown, subkind, title);
        // An id slot >= 0 means the kind keeps its id in a card field.
        if (idSlot >= 0) return ReadLoopDataWithId(r, word, optText, kind, subkind, fixed, title);
        // One card per repeated block goes to the single-card loop reader. Longer blocks go to the
        // _2 reader.
        if (blockCards <= 1) return ReadLoopDataNoId_Title(r, word, optText, kind, subkind, fixed, title);
        return ReadLoopDataNoId_2_Title(r, word, shown, kind, subkind, fixed, title);
    }
    if (KwdUtility::GetForm3OptionCardListIp(opcode) >= 0) {
        if (idSlot >= 0) return ReadOptionalCardDataWithID(r, word.c_str(), shown, kind, subkind, title);
        return ReadOptionalCardDataWithoutID(r, word.c_str(), shown, kind, subkind);
    }
    // Not a table layout: the id slot decides first, then the title flag.
    if (idSlot >= 0) return ReadGeneralDataWithId(r, word, shown, kind, subkind, title);
    if (title) return ReadGeneralDataNoIdWithTitle(r, word, optText, kind, subkind, title);
    return ReadGeneralDataNoId(r, word, optText, kind, subkind, 0, 0);
}
