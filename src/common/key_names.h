// Names of the virtual-key codes as the options dialog shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brawlix {

// 256 texts indexed by virtual-key code; a code without a name has the empty text.
extern const std::array<std::string_view, 256> KeyNames;

// The first code 1..255 whose name equals `name` exactly; 0 when none does. The empty text
// yields 1, the first unnamed code.
uint16_t KeyNameToCode(std::string_view name);

}  // namespace brawlix
