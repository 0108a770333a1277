#pragma once

// A whole decimal number in [low, high], the whole text and nothing else.
bool parseBoundedNumber(const char *text, long low, long high, long *value);
