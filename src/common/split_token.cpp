#include "common/split_token.h"

namespace brawlix {

namespace {

void SkipLeading(std::string& text, char delimiter) {
  const auto first = text.find_first_not_of(delimiter);
  text.erase(0, first == std::string::npos ? text.size() : first);
}

}  // namespace

std::string SplitToken(std::string& text, char delimiter) {
  SkipLeading(text, delimiter);
  const auto at = text.find(delimiter);
  if (at == std::string::npos) {
    std::string token;
    token.swap(text);
    return token;
  }
  std::string token = text.substr(0, at);
  text.erase(0, at + 1);
  SkipLeading(text, delimiter);
  return token;
}

}  // namespace brawlix
