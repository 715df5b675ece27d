// The tokeniser of the phase text reader.
#pragma once

#include <string>

namespace brawlix {

// Cuts the next token off `text`: leading delimiters are skipped, the token runs up to the
// next delimiter (or the end), and the delimiters after it are skipped too. Only the one
// delimiter character is skipped; spaces stay in the token unless the delimiter is a space.
std::string SplitToken(std::string& text, char delimiter);

}  // namespace brawlix
