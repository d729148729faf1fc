#pragma once

#include <string>

// A probe's reason in the interface language: the texts the program writes itself
// are translated, with what the system said (its error texts, names, numbers) kept
// as it stands. A reason of no known form is returned unchanged.
std::string translatedReason(const std::string& reason);
