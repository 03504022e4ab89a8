// Product banner written into the header of every deck the library writes.
#include <string>

extern const std::string Version;
const std::string Version = "OrvantaCarvelo(R) V1.0 (Beta) - 07May2020";
