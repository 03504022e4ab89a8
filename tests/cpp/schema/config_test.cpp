// Process-wide settings and the customer-mode environment switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "schema/config.h"
#include "schema/kinds.h"

namespace {

// A default-constructed KwdConfig must report these values; each case carries its getter's name so
// that a failure says which setting differs. The three static getters at the end also read 0 here,
// which follows from construction resetting them (see ConstructionResetsTheStatics).
TEST(SchemaConfig, Defaults) {
    const KwdConfig cfg;
    struct Case {
        const char* name;
        int value, expected;
    };
    const Case cases[] = {
        {"BlankAsDef", cfg.GetBlankAsDef(), 1},
        {"CheckRealNumber", cfg.GetCheckRealNumber(), 0},
        {"ParameterFormat", cfg.GetParameterFormat(), 4},
        {"NoMainWin", cfg.IsNoMainWin(), 0},
        {"SaveIni2Temp", cfg.GetSaveIni2Temp(), 0},
        {"OutputFileEnding", cfg.GetCfgOutputFileEnding(), 0},
        {"OuputParameter", cfg.GetOuputParameter(), 1},
        {"OuputTitle", cfg.GetOuputTitle(), 1},
        {"OuputComment", cfg.GetOuputComment(), 1},
        {"OuputVName", cfg.GetOuputVName(), 1},
        {"OutVersion", cfg.GetOutVersion(), OV960},
        {"OutExactIO", cfg.GetOutExactIO(), 0},
        {"OutByComma", cfg.GetOutByComma(), 0},
        {"OutBlankLine", cfg.GetOutBlankLine(), 0},
        {"OutNonDefault", cfg.GetOutNonDefault(), 0},
        {"OutRefCheck", cfg.GetOutRefCheck(), 0},
        {"OutCheckUnDefined", cfg.GetOutCheckUnDefined(), 0},
        {"OutComponentPart", cfg.GetOutComponentPart(), 0},
        {"OutSeparatorSlash", cfg.GetOutSeparatorSlash(), 0},
        {"OutByCapitalOrder", cfg.GetOutByCapitalOrder(), 0},
        {"cmtanchor", cfg.Get_cmtanchor(), 1},
        {"ApplicationKey01", KwdConfig::GetApplicationKey01(), 0},
        {"ApplicationCode", KwdConfig::GetApplicationCode(), 0},
        {"KwdInputId", static_cast<int>(KwdConfig::GetKwdInputId()), 0},
    };
    // Streaming the name into the expectation makes a mismatch report the setting rather than just
    // two numbers.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}

// The instance pointer is already set before any test constructs a config, so it is created during
// static initialisation, and the kind table lookup below depends on that construction having run.
TEST(SchemaConfig, TheProcessWideObjectExistsAtLoad) {
    ASSERT_NE(KwdConfig::m_pInstance, nullptr);
    // Its construction filled the direct kind table.
    EXPECT_EQ(KwdUtility::GetKindIdlocValue(kind::Part, 1), 23);
    // The object is shared by the whole process, so the old output version is restored afterwards;
    // without that, later tests would see 16.
    const int saved = KwdConfig::m_pInstance->GetOutVersion();
    KwdConfig::m_pInstance->SetOutVersion(16);
    EXPECT_EQ(KwdConfig::m_pInstance->GetOutVersion(), 16);
    KwdConfig::m_pInstance->SetOutVersion(saved);
}

TEST(SchemaConfig, CommentAnchorStoresZeroOrOne) {
    KwdConfig cfg;
    // The setter returns the value it stored: any nonzero input, negative ones included, is stored
    // as 1, and only 0 is stored as 0.
    EXPECT_EQ(cfg.Set_cmtanchor(5), 1);
    EXPECT_EQ(cfg.Get_cmtanchor(), 1);
    EXPECT_EQ(cfg.Set_cmtanchor(0), 0);
    EXPECT_EQ(cfg.Get_cmtanchor(), 0);
    EXPECT_EQ(cfg.Set_cmtanchor(-3), 1);
}

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is captured before anything is changed, so the destructor can put it back; a
    // null value unsets the variable instead of setting it.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores the earlier value, or removes the variable if it was unset before, so no case leaks
    // its setting into the next.
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells the destructor whether to restore m_old or to unset the variable.
    bool m_had = false;
};

// Only the exact lowercase words "yes" and "on" turn a switch on; other case, surrounding spaces,
// "1", "true", empty and unset all give 0. Each switch is tested with the other explicitly unset,
// which shows that neither variable affects the other flag.
TEST(SchemaConfig, CustomerModeSwitches) {
    struct Case {
        const char* value;  // nullptr: unset
        int flag;
    };
    const Case cases[] = {
        {"yes", 1},  {"on", 1}, {"YES", 0},  {"On", 0}, {"on ", 0},
        {" yes", 0}, {"1", 0},  {"true", 0}, {"", 0},   {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        {
            ScopedEnv brennet("QUILL_BRENNET", c.value);
            ScopedEnv halvorix("QUILL_HALVORIX", nullptr);
            // The flags are read when a config is constructed, so it is built inside the scope
            // where the variables are set.
            const KwdConfig cfg;
            EXPECT_EQ(cfg.GetFlagBrennet(), c.flag);
            EXPECT_EQ(cfg.GetFlagHalvorix(), 0);
        }
        {
            ScopedEnv brennet("QUILL_BRENNET", nullptr);
            ScopedEnv halvorix("QUILL_HALVORIX", c.value);
            const KwdConfig cfg;
            EXPECT_EQ(cfg.GetFlagBrennet(), 0);
            EXPECT_EQ(cfg.GetFlagHalvorix(), c.flag);
        }
    }
}

// When the variable is set, GetEnv returns 1 and hands back a copy that the caller frees with
// std::free; when it is unset, GetEnv returns 0 and leaves the output pointer as it was.
TEST(SchemaConfig, EnvironmentCopies) {
    ScopedEnv set("CARVELO_TEST_VALUE", "abc");
    ScopedEnv unset("CARVELO_TEST_UNSET", nullptr);
    char* value = nullptr;
    ASSERT_EQ(KwdConfig::GetEnv("CARVELO_TEST_VALUE", &value), 1);
    EXPECT_STREQ(value, "abc");
    std::free(value);
    char keep[] = "keep";
    value = keep;
    EXPECT_EQ(KwdConfig::GetEnv("CARVELO_TEST_UNSET", &value), 0);
    EXPECT_EQ(value, keep);
}

// The statics are first set to nonzero values; constructing any KwdConfig then sets all three back
// to 0, so a new config wipes these process-wide values.
TEST(SchemaConfig, ConstructionResetsTheStatics) {
    KwdConfig::SetApplicationCode(5);
    KwdConfig::SetApplicationKey01(1);
    KwdConfig::SetKwdInputId(42);
    const KwdConfig cfg;
    EXPECT_EQ(KwdConfig::GetApplicationCode(), 0);
    EXPECT_EQ(KwdConfig::GetApplicationKey01(), 0);
    EXPECT_EQ(KwdConfig::GetKwdInputId(), 0);
}

}  // namespace
