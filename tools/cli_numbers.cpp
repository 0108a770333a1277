/*
 * Parses base 10 with strtol, accepting only when the entire text converts without error and lies
 * within [low, high].
 */
#include "cli_numbers.h"

#include <cerrno>
#include <cstdlib>

bool parseBoundedNumber(const char *text, long low, long high, long *value)
{
    errno = 0;
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}
