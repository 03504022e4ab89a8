// Every test starts from the process-wide settings the process began with, as
// it does when ctest runs it in a process of its own: a test that changes them
// (an output version, the parameter or title switches) does not reach the next.
#include <gtest/gtest.h>

#include "schema/config.h"

namespace {

class SettingsReset : public ::testing::EmptyTestEventListener {
public:
    // Taken when the tests begin: the settings object may not be built yet while
    // this listener is.
    void OnTestProgramStart(const ::testing::UnitTest&) override { m_initial = *KwdConfig::m_pInstance; }
    void OnTestEnd(const ::testing::TestInfo&) override { *KwdConfig::m_pInstance = m_initial; }

private:
    KwdConfig m_initial;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsReset);
    return true;
}();

}  // namespace
