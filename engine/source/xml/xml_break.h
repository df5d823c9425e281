#pragma once

// Where a document that does not parse broke, for the error record that
// names it: the parser answers only yes or no, and a document cut short
// parses, so the longest run of whole lines that still parses ends just
// before the broken one.

#include <cstddef>

// The 1-based line on which the bytes stop parsing; 0 when they parse.
size_t XmlBreakLine(const char* bytes, size_t size);

// The 1-based number of the last line that holds a byte: where a document
// cut short ends. 1 for no bytes.
size_t XmlLastLine(const char* bytes, size_t size);
