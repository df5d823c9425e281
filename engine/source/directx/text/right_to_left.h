#pragma once

// Display order for text that mixes right-to-left letters (Hebrew) into
// left-to-right text: each run of right-to-left letters, with the blanks
// inside it and directly after it, is reversed; everything else keeps its
// order. Blanks have no direction of their own.

#include <string>
#include <string_view>

// U+0590..U+05FF and U+FB1D..U+FB40.
bool IsRightToLeftUnit(char16_t unit);

std::u16string ReorderRightToLeft(std::u16string_view text);
