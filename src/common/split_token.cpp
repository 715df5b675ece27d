#include "common/split_token.h"

#include <algorithm>

namespace brawlix {

// One erase per call: the phase reader cuts thousands of tokens off long lines at start-up.
std::string SplitToken(std::string& text, char delimiter) {
  const size_t begin = std::min(text.find_first_not_of(delimiter), text.size());
  const size_t at = text.find(delimiter, begin);
  if (at == std::string::npos) {
    std::string token = text.substr(begin);
    text.clear();
    return token;
  }
  std::string token = text.substr(begin, at - begin);
  const size_t after = text.find_first_not_of(delimiter, at + 1);
  text.erase(0, after == std::string::npos ? text.size() : after);
  return token;
}

}  // namespace brawlix
