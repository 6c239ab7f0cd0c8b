// Decoding of the five predefined entities on bytes in place, as
// ReplacePredefinedEntities decodes a string.
#pragma once

// Decodes the n bytes at s in place and returns their new length (never more).
int OrvelDecodeEntities(char* s, int n);
