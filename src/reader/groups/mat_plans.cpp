// KwdSubsys: the material type readers whose cards depend on values read
// earlier in the same keyword. Each is a plan: its cards in reading order,
// the condition under which each is read (or taken from its defaults), what a
// missing line does and how the reader ends. One interpreter reads them all.
#include <algorithm>

#include "reader/core/internal.h"
#include "reader/groups/mat.h"
#include "schema/kinds.h"

using namespace matplan;

namespace {

// ---- Readers with a repeated tail ----------------------------------------------------------

// TEMPERATURE_DEPENDENT_ORTHOTROPIC: head cards, then pairs of temperature rows.
const MatStep kType23[] = {Read(1, 3), Repeat(4, 5)};
// GENERAL_SPRING_DISCRETE_BEAM: one head card, then pairs of degree-of-freedom rows.
const MatStep kType196[] = {Read(1), Repeat(2, 3)};
// Each If adds a test, and the interpreter checks at most two, both of which must hold. Card 3 is
// read only when both pass; otherwise OrFill takes it from its defaults. Repeat(8) then takes
// every remaining line as card 8.
const MatStep kType254[] = {
    Read(1, 2), Read(3).If(BitsNonZero(F(2, 1))).If(BitsZero(F(2, 2))).OrFill(),  // TASTRT set, TEND not
    Read(4, 6), Read(7).If(F(6, 5) != 0).OrFill(),                                // NUSHIS
    Repeat(8),
};
// Opposite tests on one value pick card 3 or card 4, so one of the two is read before the repeated
// tail of card 5.
const MatStep kType77[] = {
    Read(1).Miss(Silent()),   Read(2).If(F(1, 3) < 0).Miss(Drop()),  // PR
    Read(3).If(F(1, 4) != 0),                                        // N
    Read(4).If(F(1, 4) == 0), Repeat(5),
};
// Cards 4–5 are listed before card 3, and the two tests on the same value decide which of them is
// read. Card 6 then repeats to the end of the keyword.
const MatStep kType77B[] = {
    Read(1).Miss(Silent()),      Read(2).If(F(1, 3) < 0),  // PR
    Read(4, 5).If(F(1, 4) <= 0), Read(3).If(F(1, 4) >= 1), Repeat(6),
};
// When its test fails, the Repeat step is skipped, so the record ends after card 3 or its
// defaults.
const MatStep kType73[] = {
    Read(1, 2),
    Read(3).If(F(2, 5) == -1).OrFill(),  // LCID2
    Repeat(4).If(F(2, 5) == 0),
};
// Cards 3 and 4 follow independent tests on the same value. A value of 5 reads both, 4 reads only
// card 3, and 2 reads neither.
const MatStep kType307[] = {
    Read(1, 2),
    Read(3).If(F(2, 1) > 3),  // CKOPT
    Read(4).If(In(F(2, 1), 5, 6, 9, 10)),
    Read(5, 16),
    Repeat(17),
};

// ---- Readers with flag-selected cards ----------------------------------------------------------

const MatStep kTypeB01[] = {
    Read(1).Miss(Silent()), Read(2).If(F(1, 8) > 0).Version(1),  // E
};
// A missing card 3 or 4 keeps the record already read, instead of falling back to the plan's Drop
// rule.
const MatStep kTypeB01_2D[] = {
    Read(1).Miss(Silent()),
    Read(2).If(F(1, 8) > 0).Version(1),
    Read(3, 4).Miss(Keep()),
};
// Cards 2–3 are filled from defaults when their test fails. When it holds and a line is missing,
// the step's Drop rule ends the reader with Abort.
const MatStep kType177[] = {
    Read(1),
    Read(2, 3).If(F(1, 6) == 0).OrFill().Miss(Drop()),  // LCID
    Read(4),
};
const MatStep kType71[] = {Read(1), Read(2).If(F(1, 8) != 0).Version(1)};                // IREAD
const MatStep kType179[] = {Read(1, 2).Version(1), Read(3).If(F(1, 4) < 0).Version(1)};  // LCID1
const MatStep kType176[] = {
    Read(1, 2).Version(1), Read(3, 5).If(F(1, 4) == 0).Version(1),  // LC1
    Read(6).If(F(1, 5) == 0).Version(1),                            // LC2
};
// Either card 3 or card 2 is read, chosen by opposite tests on N, and card 4 always follows.
const MatStep kType87[] = {
    Read(1).Miss(Silent()),
    Read(3).If(F(1, 4) < 1),  // N
    Read(2).If(F(1, 4) >= 1),
    Read(4),
};
// One sign picks the branch: a positive value reads card 5, and zero reads card 4. A negative
// value takes one raw line through the Line step, which ends the plan.
const MatStep kType153[] = {
    Read(1, 3),
    Read(5).If(F(3, 8) > 0).Miss(Drop()),  // KHFLG
    Read(4).If(F(3, 8) == 0).Miss(Drop()),
    Line().If(F(3, 8) < 0).Miss(Keep()),
};
// Card 2 is filled from defaults when the AbsGe test fails.
const MatStep kType128[] = {Read(1), Read(2).If(AbsGe(F(1, 8), 1e-6)).OrFill(), Read(3, 5)};  // B
// A missing card 7 applies DropT with the step's own test, not the plan's.
const MatStep kType263[] = {Read(1, 6), Read(7).If(F(2, 7) < 0).Miss(DropT(6, 7))};           // LCF
// MODEL values outside both lists read neither cards 3–4 nor card 5.
const MatStep kType265[] = {
    Read(1, 2),
    Read(3, 4).If(In(F(1, 3), 2, 12, 22)),  // MODEL
    Read(5).If(In(F(1, 3), 1, 11, 21)),
};
const MatStep kType303[] = {
    Read(1, 3), Read(4).If(F(3, 3) == 1),  // ISO
    Read(5),    Read(6).If(F(5, 7) == 1),  // ITC
    Read(7),
};
const MatStep kType100DA[] = {Read(1, 3), Read(4).If(F(3, 8) == -1)};  // DMGOPT
// Card 15 is read only when IFLAG is below 2 and IUNLD is 2. With IFLAG 2, cards 9–14 are read
// instead.
const MatStep kType119[] = {
    Read(1, 8), Read(9, 14).If(F(1, 8) == 2),   // IFLAG
    Read(15).If(F(1, 8) < 2).If(F(1, 5) == 2),  // IUNLD
};

// ---- Readers with several option-selected cards ------------------------------------------------

const MatStep kType036[] = {
    Read(1).Miss(Silent()),
    Read(2).Miss(Silent()),
    Read(3).If(F(2, 1) < 0),  // M
    Read(4, 6),
    Read(7).Miss(FillRest()),
};
// EXTRA 3 passes both list tests, so cards 3–4 and card 6 are read, with card 5 between them when
// EDOT2 is nonzero. EXTRA 1 reads only cards 3–4, and EXTRA 2 only card 6.
const MatStep kType169[] = {
    Read(1).Miss(Silent()),        Read(2).Miss(Keep()), Read(3, 4).If(In(F(2, 8), 1, 3)),  // EXTRA
    Read(5).If(F(2, 6) != 0),                                                               // EDOT2
    Read(6).If(In(F(2, 8), 2, 3)),
};
// Cards 10–12 are listed before cards 7–9, so for HARD 3 they are read first. Card 6 needs FIT 1,
// so it can follow card 5 but never card 4.
const MatStep kType133[] = {
    Read(1).Miss(Silent()),   Read(2).Miss(Keep()),     Read(3).If(F(2, 7) < 0),        // A
    Read(4).If(F(1, 5) == 0),                                                           // FIT
    Read(5).If(F(1, 5) != 0), Read(6).If(F(1, 5) == 1), Read(10, 12).If(F(2, 6) == 3),  // HARD
    Read(7, 9).Miss(Keep()),
};
const MatStep kType126[] = {
    Read(1, 5), Read(6).If(In(F(3, 7), 3, 4)).Version(6).Miss(Silent()),  // AOPT
    Read(7).If(F(2, 8) == -1).Version(6).Miss(Silent()),                  // LCSR
};
// With FillRest, the first missing line switches the interpreter to filling. Every later card of
// every step then comes from its defaults instead of being read.
const MatStep kType172[] = {
    Read(1, 4),
    Read(5, 6).If(F(4, 1) > 0).Miss(FillRest()),     // AOPT
    Read(7).If(F(4, 7) != 0).Miss(FillRest()),       // ISHCHK
    Read(8).If(In(F(1, 5), 6, 9)).Miss(FillRest()),  // TYPEC
    Read(9).If(F(1, 4) < 0).Miss(FillRest()),        // FT
};
const MatStep kType157[] = {Read(1, 7).Version(1), Read(8, 9).If(In(F(6, 8), 1, 2))};  // EXTRA
// A missing line among cards 1–7 applies DropT with its own test. Each later card follows its own
// flag, so several may be read.
const MatStep kType244[] = {
    Read(1, 7).Miss(DropT(0, 7)), Read(8, 9).If(F(1, 8) != 0),  // HEAT
    Read(10).If(F(7, 7) == 1),                                  // REACT
    Read(11).If(F(7, 8) == 1),                                  // TEMPER
    Read(12).If(F(4, 7) == 1),                                  // CWM
};
// Cards 7–9 may be cut short by FillRest, which fills the rest from defaults. Card 9 also needs
// the truncated value to equal 54.
const MatStep kType54[] = {
    Read(1, 6), Read(7, 8).Miss(FillRest()), Read(9).If(Trunc(F(6, 6)) == 54).Miss(FillRest()),  // CRIT
};
// Each LineCard step takes a line whatever its test says. ITYPE 0 decodes the first line as card
// 3, keeps the second as a stray line and fills card 4. ITYPE 1 does the reverse, and ITYPE 2
// decodes both.
const MatStep kType197[] = {
    Read(1, 2),
    LineCard(3).If(In(F(1, 8), 0, 2)).Miss(Keep()),  // ITYPE
    LineCard(4).If(F(1, 8) != 0).Miss(Keep()),
    Read(5, 6).If(F(1, 8) == 3),
    Read(7).If(F(1, 8) == 4),
    Read(8).If(F(1, 8) == 5),
    Read(9).If(F(2, 8) != 0),  // IEXTRA
};
// The four FTYPE steps are exclusive, with NotIn catching every value the others miss. A missing
// line applies DropT with the step's own test.
const MatStep kType191[] = {
    Read(1, 2),
    Read(4).If(F(1, 6) == 2).Version(2).Miss(DropT(2, 3)),  // FTYPE
    Read(5).If(F(1, 6) == 4).Version(2).Miss(DropT(2, 3)),
    Read(6).If(F(1, 6) == 5).Version(2).Miss(DropT(2, 3)),
    Read(3).If(NotIn(F(1, 6), 2, 4, 5)).Version(2).Miss(DropT(2, 3)),
    Read(7, 8).If(F(1, 8) > 0).Version(2).Miss(DropT(2, 5)),  // IFEMA
};

// ---- Readers with a minimum record length --------------------------------------------------

const MatStep kType166[] = {Read(1, 5), Read(6).If(F(1, 5) != 0).N(6, 5)};  // EPFLG
const MatStep kType271[] = {Read(1, 3), Read(4, 5).If(F(3, 7) == 1).N(5)};  // SINT
const MatStep kType079[] = {Read(1, 4), Read(5).If(F(4, 6) != 0).N(5)};     // FLAG5
// HYSTERETIC_BEAM: 7 + IFEMA cards read, IFEMA above 3 counting as 3; the rest up to card 10 from defaults.
const MatStep kType209[] = {
    Read(1, 7),
    Read(8).If(F(1, 8) >= 1).N(8).OrFill(),
    Read(9).If(F(1, 8) >= 2).N(9).OrFill(),
    Read(10).If(F(1, 8) >= 3).N(10).OrFill(),
};
// Card 8 comes between cards 3 and 4 in reading order.
const MatStep kType34[] = {
    Read(1, 3), Read(8).If(Named(3, "form", 1) < 0).Version(3),  // FVOPT
    Read(4, 5), Read(6).If(In(Named(3, "form"), 14, 4, 24, -14)).N(6), Read(7).If(Named(3, "form") == -14).N(7),
};

// ---- Readers with counted groups -----------------------------------------------------------

const MatStep kType173[] = {Read(1, 4), Rows(5, F(2, 2), 1).Miss(Silent())};  // NPLANES
// Rows reads ceil(LMC / 8) copies of card 4; for LMC 17 that is (17 - 1) / 8 + 1 = 3. A missing
// row passes the rows read and the row total to its KeepT test.
const MatStep kTypeT11[] = {
    Read(1).Miss(KeepT(Test(0, 2))), Read(2, 3).If(F(1, 7) == 1).Miss(Keep()),  // IORTHO
    Rows(4, F(1, 4), 8).Miss(KeepT(Test(kFromRowsRead, kCountRows))),           // LMC
};
// NLAYER 9 gives (9 - 1) / 8 + 1 = 2 rows of card 5, followed by cards 6–8.
const MatStep kType219[] = {Read(1, 4), Rows(5, F(2, 4), 8), Read(6, 8)};  // NLAYER
// When NCHSP is not positive, Require marks the record missing and returns its status at once.
// Otherwise three groups of NCHSP rows follow, one row per line.
const MatStep kTypeT06[] = {
    Read(1, 2),
    Require(F(1, 2) > 0),  // NCHSP
    Rows(3, F(1, 2), 1).Miss(Silent()),
    Rows(4, F(1, 2), 1),
    Rows(5, F(1, 2), 1),
    Read(6, 8),
};
const MatStep kTypeT17[] = {
    Read(1, 4),          Require(F(1, 2) > 0), Rows(5, F(1, 2), 1).Miss(Silent()),
    Rows(6, F(1, 2), 1), Rows(7, F(1, 2), 1),  Read(8, 10),
};
// FLG 1 reads card 4, FLG 2 reads card 5, and any other value reads card 3, before cards 6–9.
const MatStep kType135_1[] = {
    Read(1, 2),
    Read(4).If(F(2, 8) == 1),  // FLG
    Read(5).If(F(2, 8) == 2),
    Read(3).If(NotIn(F(2, 8), 1, 2)),
    Read(6, 9),
};
const MatStep kType148[] = {
    Read(1).Miss(Silent()),
    Read(4, 7).If(F(1, 3) != 0),  // RUNIV, also when not a number
    Read(2, 3).If(F(1, 3) == 0),
};
// A positive or not-a-number T0 reads cards 2–10; a value at or below zero reads only cards 6–10.
const MatStep kType34Map[] = {
    Read(1),
    Read(2, 10).If(GtOrNaN(F(1, 8), 0)),  // T0
    Read(6, 10).If(F(1, 8) <= 0),
};

// ---- Readers of the dispatcher's own ---------------------------------------------------------

const MatStep kType192[] = {
    Read(1, 2),
    Read(3).If(In(F(2, 8), 4, 104)),  // THEORY
    Read(5).If(In(F(2, 8), 7, 107)),
    Read(4).If(In(F(2, 8), 204, 304)),
    Read(6).If(F(4, 8) != 0),  // CRFLG
};
// A missing card 10 keeps the record; any other missing card applies the plan's DropT.
const MatStep kType249Crash[] = {
    Read(1, 3),
    Read(4).If(F(1, 8) > 0).OrFill(),  // VISC
    Read(5, 9),
    Read(10).Miss(Keep()),
};

// Gives the element count of a step array as an int, so a plan's step count always matches its
// array.
template <size_t N>
constexpr int Count(const MatStep (&)[N]) {
    return static_cast<int>(N);
}
// Expands to the array and its count, the last two values of a plan entry.
#define STEPS(a) a, Count(a)

// Each entry gives a reader name, the opcodes it serves, its ending, the default missing-line
// rule, two length counts and the steps. kEndX calls EndX after a successful read; kEndL does not.
// Lookup goes by opcode only, so one entry may serve several opcodes and a name may appear twice.
const MatPlan kPlans[] = {
    {"ReadMaterialType23",
     {kwcode::MatTemperatureDependentOrthotropic},
     kEndL,
     KeepT(Test(kFromPos, 3), Test(kFromPos, 2, 2)),
     0,
     0,
     STEPS(kType23)},
    {"ReadMaterialType196",
     {kwcode::MatGeneralSpringDiscreteBeam},
     kEndL,
     KeepT(Test(kFromPos, 1), Test(kFromPos, 2, 1)),
     0,
     0,
     STEPS(kType196)},
    {"ReadMaterialType254",
     {kwcode::MatGeneralizedPhaseChange},
     kEndL,
     KeepT(Test(kFromPos, 6), Test(kFromHandled, 5, 5)),
     0,
     0,
     STEPS(kType254)},
    {"ReadMaterialType77", {kwcode::MatHyperelasticRubber}, kEndL, Warn(), 0, 0, STEPS(kType77)},
    {"ReadMaterialType77B", {kwcode::MatOgdenRubber}, kEndL, Warn(), 0, 0, STEPS(kType77B)},
    {"ReadMaterialType73", {kwcode::MatLowDensityViscousFoam}, kEndL, DropT(kFromPos, 2), 0, 0, STEPS(kType73)},
    {"ReadMaterialType307", {kwcode::MatGeneralizedAdhesiveCuring}, kEndL, DropT(kFromPos, 15), 0, 0, STEPS(kType307)},

    {"ReadMaterialTypeB01", {kwcode::MatSeatbelt}, kEndL, Drop(), 0, 0, STEPS(kTypeB01)},
    {"ReadMaterialTypeB01", {kwcode::MatSeatbelt2d}, kEndL, Drop(), 0, 0, STEPS(kTypeB01_2D)},
    {"ReadMaterialType177", {kwcode::MatHillFoam}, kEndL, Keep(), 0, 0, STEPS(kType177)},
    {"ReadMaterialType71", {kwcode::MatCableDiscreteBeam}, kEndX, Drop(), 0, 0, STEPS(kType71)},
    {"ReadMaterialType179", {kwcode::MatLowDensitySyntheticFoam}, kEndX, Drop(), 0, 0, STEPS(kType179)},
    {"ReadMaterialType176", {kwcode::MatQuasilinearViscoelastic}, kEndX, Drop(), 0, 0, STEPS(kType176)},
    {"ReadMaterialType87", {kwcode::MatCellularRubber}, kEndX, Warn(), 0, 0, STEPS(kType87)},
    {"ReadMaterialType153", {kwcode::MatDamage3}, kEndL, DropT(kFromPos, 3), 0, 0, STEPS(kType153)},
    {"ReadMaterialType128", {kwcode::MatHeartTissue}, kEndX, Drop(), 0, 0, STEPS(kType128)},
    {"ReadMaterialType263",
     {kwcode::MatLouYoonAnisotropicPlastictiy},
     kEndL,
     DropT(kFromPos, 6),
     0,
     0,
     STEPS(kType263)},
    {"ReadMaterialType265", {kwcode::MatConstrainedSpr3}, kEndX, Drop(), 0, 0, STEPS(kType265)},
    {"ReadMaterialType303", {kwcode::MatDmnCompositeFrc}, kEndL, Drop(), 0, 0, STEPS(kType303)},
    {"ReadMaterialType100DA",
     {kwcode::MatSpotweldDaimlerchrysler, kwcode::MatSpotweldDaimlerchryslerUniaxial},
     kEndL,
     DropT(kFromPos, 3),
     0,
     0,
     STEPS(kType100DA)},
    {"ReadMaterialType119", {kwcode::MatGeneralNonlinear6dofDiscreteBeam}, kEndL, Keep(), 0, 0, STEPS(kType119)},

    {"ReadMaterialType036",
     {kwcode::Mat3ParameterBarlat, kwcode::Mat3ParameterBarlatNlp, kwcode::MatHill90},
     kEndL,
     Drop(),
     0,
     0,
     STEPS(kType036)},
    {"ReadMaterialType169", {kwcode::MatArupAdhesive}, kEndX, Warn(), 0, 0, STEPS(kType169)},
    {"ReadMaterialType133", {kwcode::MatBarlatYld2000}, kEndX, Warn(), 0, 0, STEPS(kType133)},
    {"ReadMaterialType126", {kwcode::MatModifiedHoneycomb}, kEndL, Keep(), 0, 0, STEPS(kType126)},
    {"ReadMaterialType172", {kwcode::MatConcreteEc2}, kEndL, Keep(), 0, 0, STEPS(kType172)},
    {"ReadMaterialType157", {kwcode::MatAnisotropicElasticPlastic}, kEndX, Drop(), 0, 0, STEPS(kType157)},
    {"ReadMaterialType244", {kwcode::MatUhsSteel}, kEndL, Drop(), 0, 0, STEPS(kType244)},
    {"ReadMaterialType54", {kwcode::MatEnhancedCompositeDamage}, kEndL, Drop(), 0, 0, STEPS(kType54)},
    {"ReadMaterialType197", {kwcode::MatSeismicIsolator}, kEndX, Drop(), 0, 0, STEPS(kType197)},
    {"ReadMaterialType191", {kwcode::MatSeismicBeam}, kEndL, DropT(kFromPos, 2), 0, 0, STEPS(kType191)},

    // Minimum length: a missing line is tested against (cards handled, n), the record kept.
    {"ReadMaterialType166",
     {kwcode::MatMomentCurvatureBeam},
     kEndX,
     KeepT(Test(kFromHandled, kCountN)),
     6,
     0,
     STEPS(kType166)},
    {"ReadMaterialType271", {kwcode::MatPowder}, kEndX, KeepT(Test(kFromHandled, kCountN)), 3, 0, STEPS(kType271)},
    {"ReadMaterialType079",
     {kwcode::MatHystereticSoil},
     kEndX,
     KeepT(Test(kFromHandled, kCountN)),
     4,
     0,
     STEPS(kType079)},
    {"ReadMaterialType209",
     {kwcode::MatHystereticBeam},
     kEndX,
     KeepT(Test(kFromHandled, kCountN)),
     7,
     10,
     STEPS(kType209)},
    {"ReadMaterialType34", {kwcode::MatFabric}, kEndX, KeepT(Test(kFromHandled, kCountN)), 5, 0, STEPS(kType34)},

    {"ReadMaterialType173", {kwcode::MatMohrCoulomb}, kEndX, DropT(kFromPos, 2), 0, 0, STEPS(kType173)},
    {"ReadMaterialTypeT11", {kwcode::MatThermalUserDefined}, kEndX, Keep(), 0, 0, STEPS(kTypeT11)},
    {"ReadMaterialType219", {kwcode::MatCodam2}, kEndL, Drop(), 0, 0, STEPS(kType219)},
    {"ReadMaterialTypeT06_T17", {kwcode::MatThermalChemicalReaction}, kEndX, Drop(), 0, 0, STEPS(kTypeT06)},
    {"ReadMaterialTypeT06_T17", {kwcode::MatThermalChemicalReactionOrthotropic}, kEndX, Drop(), 0, 0, STEPS(kTypeT17)},
    {"ReadMaterialType135_1", {kwcode::MatWtmStm}, kEndX, Drop(), 0, 0, STEPS(kType135_1)},
    {"ReadMaterialType148", {kwcode::MatAleGasMixture, kwcode::MatGasMixture}, kEndX, Drop(), 0, 0, STEPS(kType148)},
    {"ReadMaterialType34Map", {kwcode::MatFabricMap}, kEndX, Keep(), 0, 0, STEPS(kType34Map)},

    {"ReadMaterialType192", {kwcode::MatSoilBrick}, kEndX, Drop(), 0, 0, STEPS(kType192)},
    {"ReadMaterialType249_Crash",
     {kwcode::MatReinforcedThermoplasticCrash},
     kEndL,
     DropT(kFromPos, 9),
     0,
     0,
     STEPS(kType249Crash)},
};

#undef STEPS

// Highest card entry a plan addresses: the list holds at least that many.
int PlanCards(const MatPlan& plan) {
    int most = 0;
    for (int i = 0; i < plan.nsteps; ++i) {
        const MatStep& s = plan.steps[i];
        // Taking second as well covers the alternate card of a two-card Repeat.
        most = std::max({most, static_cast<int>(s.last), static_cast<int>(s.second)});
    }
    return most;
}

}  // namespace

// Linear search that returns the first plan listing the opcode, or nullptr when none does.
const MatPlan* FindMaterialPlan(int opcode) {
    for (const MatPlan& plan : kPlans)
        for (int code : plan.opcodes)
            if (code == opcode) return &plan;
    return nullptr;
}

int KwdSubsys::ReadMaterialByPlan(const MatPlan& plan, const SUBKEYWORD* row, char* options, int kind, int subkind,
                                  int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    // The record's card list must hold every card a step addresses before any card is read or
    // filled.
    r.SetListEntries(PlanCards(plan));
    if (!r.Title()) return r.Abort();

    // n starts at the plan's count, and steps may change it. It feeds kCountN tests and the final
    // Store.
    int n = plan.n;
    bool fillOnly = false;  // a missing line asked for the remaining cards from defaults
    bool cut = false;       // a missing line ended the reading; the record is kept

    // Applies the missing-line rule of a step; true when the record is kept.
    auto missing = [&](const MatStep& s, int card, long long rowsRead, long long rows) {
        // A step's own rule replaces the plan's default.
        const MatMiss& m = s.hasMiss ? s.miss : plan.miss;
        for (const MatTest& t : m.test) {
            // Tests with a zero count are skipped.
            if (t.count == 0) continue;
            // first is the card index where the missing cards begin: the position before the
            // failing card, the cards handled so far, the rows already read, or a literal. For
            // example, kFromPos on card 4 gives 3.
            const long long first = t.from == kFromPos        ? card - 1
                                    : t.from == kFromHandled  ? r.CardsHandled()
                                    : t.from == kFromRowsRead ? rowsRead
                                                              : t.from;
            // count is n, the row total or a literal. It is capped at MatRecord::kMaxCards before
            // being narrowed to int.
            const long long count = t.count == kCountN ? n : t.count == kCountRows ? rows : t.count;
            // With a nonzero below, the test applies only when first lies under it.
            if (t.below != 0 && first >= t.below) continue;
            r.MissingIf(static_cast<int>(first), static_cast<int>(std::min<long long>(count, MatRecord::kMaxCards)));
        }
        // Drop and Warn both mark the record missing. Warn and the Keep forms keep it; Drop and
        // every other form return false, so the caller aborts.
        switch (m.form) {
            case kMissDrop:
                r.Missing();
                return false;
            case kMissWarn:
                r.Missing();
                return true;
            case kMissKeep:
            case kMissKeepT:
                return true;
            default:
                return false;
        }
    };

    // Once cut is set, the loop stops, but the record is still stored below.
    for (int i = 0; i < plan.nsteps && !cut; ++i) {
        const MatStep& s = plan.steps[i];
        const bool holds = r.Holds(s.when[0]) && r.Holds(s.when[1]);
        // A step may set n according to whether its tests hold, before anything is read.
        if (s.setN && holds) n = s.setN;
        if (s.elseN && !holds) n = s.elseN;

        // A failed Require marks the record missing and returns its status without Abort.
        if (s.op == kStepRequire) {
            if (holds) continue;
            r.Missing();
            return r.Status();
        }
        // In fill mode, a LineCard step falls through to the generic handling below.
        if (s.op == kStepLineCard && !fillOnly) {
            // The line is taken either way; unused, it is kept as a stray line.
            if (r.ReadLine() <= 0) {
                // A missing line either aborts or ends the plan, as the missing-line rule decides.
                if (!missing(s, s.first, 0, 0)) return r.Abort();
                cut = true;
            } else if (holds) {
                r.DecodeCard(s.first, s.versionOf);
            } else {
                // An unused line is saved as undefined keyword data and consumed, and its card is
                // filled from defaults.
                SaveUndefinedKeywordData(GetLineBuffer(), 0);
                MarkLineConsumed();
                r.FillCard(s.first);
            }
            continue;
        }
        // A step whose tests fail reads nothing; only OrFill steps fill their cards.
        if (!holds) {
            if (s.orFill)
                for (int c = s.first; c <= s.last; ++c) r.FillCard(c);
            continue;
        }
        const MatMiss& miss = s.hasMiss ? s.miss : plan.miss;
        switch (s.op) {
            case kStepRead:
                for (int c = s.first; c <= s.last && !cut; ++c) {
                    if (fillOnly) {
                        r.FillCard(c);
                        continue;
                    }
                    // When ReadCard succeeds, the line was there and was decoded.
                    if (r.ReadCard(c, s.versionOf)) continue;
                    // FillRest never reaches missing(): the failing card and every card after it
                    // are filled.
                    if (miss.form == kMissFillRest) {
                        fillOnly = true;
                        r.FillCard(c);
                        continue;
                    }
                    if (!missing(s, c, 0, 0)) return r.Abort();
                    // A kept record ends the plan here.
                    cut = true;
                }
                break;
            case kStepRows: {
                if (fillOnly) break;
                // The row count is read from a card already handled.
                const long long count = r.Int(s.count.card, s.count.field);
                // Counts above kMaxMaterialCount reject the data and return at once.
                if (count > kMaxMaterialCount) {
                    r.WrongData();
                    return r.Status();
                }
                // Each row holds per values, so count 17 with per 8 gives 3 rows. Zero or negative
                // counts read none.
                const long long rows = count <= 0 ? 0 : s.per > 1 ? (count - 1) / s.per + 1 : count;
                for (long long j = 0; j < rows && !cut; ++j) {
                    if (r.ReadCard(s.first, s.versionOf)) continue;
                    // j is the number of rows read so far, used by kFromRowsRead tests.
                    if (!missing(s, s.first, j, rows)) return r.Abort();
                    cut = true;
                }
                break;
            }
            case kStepRepeat:
                if (fillOnly) break;
                // With a second card the lines alternate, so Repeat(4, 5) decodes 4, 5, 4, 5 and
                // so on. Without one, every line is card first.
                for (int turn = 0; r.ReadLine() > 0; ++turn) r.DecodeCard(s.second && (turn & 1) ? s.second : s.first);
                cut = true;  // the keyword ended: nothing is read after the table
                break;
            case kStepLine:
                // A missing line is judged by the rule; a present one is not decoded.
                if (r.ReadLine() <= 0 && !missing(s, 0, 0, 0)) return r.Abort();
                cut = true;  // the line stays in the buffer for the main loop
                break;
            default:
                break;
        }
    }
    // Plans with a zero count store with 0; others store at least minCards. For example, n 8 with
    // minCards 10 stores 10.
    r.Store(0, plan.n > 0 ? std::max(n, plan.minCards) : 0);
    const bool lineMissing = r.Status() <= 0;
    // EndX is called only for kEndX plans whose status stayed positive.
    if (plan.end == kEndX && !lineMissing) return r.EndX();
    return r.Status();
}
