#pragma once

// The three-level table of localised texts: chapter -> section -> phrase ->
// wide text, every level ordered by name (byte-wise, case-sensitive).

#include <map>
#include <string>

using TextPhrases = std::map<std::string, std::u16string>;
using TextSections = std::map<std::string, TextPhrases>;
using TextTable = std::map<std::string, TextSections>;
