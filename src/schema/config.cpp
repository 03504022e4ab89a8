/*
 * Defines the static settings and the single process-wide KwdConfig object. Constructing it resets
 * the static values and turns each customer mode on only when its environment variable reads
 * exactly "on" or "yes". GetEnv hands back a malloc'd copy that ReadSwitch compares and then
 * frees.
 */
#include "schema/config.h"

#include <cstdlib>
#include <cstring>

int KwdConfig::m_application_key01 = 0;
int KwdConfig::m_application_code = 0;
long long KwdConfig::m_kwdInputId = 0;

namespace {

KwdConfig g_config;

// A customer mode is on for exactly "on" or "yes".
int ReadSwitch(const char* name) {
    char* value = nullptr;
    if (!KwdConfig::GetEnv(name, &value) || !value) return 0;
    const int on = std::strcmp(value, "on") == 0 || std::strcmp(value, "yes") == 0;
    std::free(value);
    return on;
}

}  // namespace

KwdConfig* const KwdConfig::m_pInstance = &g_config;

KwdConfig::KwdConfig() {
    m_application_key01 = 0;
    m_application_code = 0;
    m_kwdInputId = 0;
    m_flagBrennet = ReadSwitch("QUILL_BRENNET");
    m_flagHalvorix = 0;
    m_flagHalvorix = ReadSwitch("QUILL_HALVORIX");
}

int KwdConfig::GetEnv(const char* name, char** value) {
    const char* v = name ? std::getenv(name) : nullptr;
    if (!v) return 0;
    if (value) *value = strdup(v);
    return 1;
}
