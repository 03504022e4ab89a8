#include <cstdio>
#include <string>

extern const std::string Version;

int main() {
    std::printf("%s\n", Version.c_str());
    return 0;
}
