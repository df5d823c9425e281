/*
 * Checks a name, a text or an entry count against its bound and logs a refusal under the script
 * function's name; nothing is stored here, so a caller asks first and stores on true.
 */
#include "game_source/source/profile/script_limits.h"

#include "engine/source/log/log.h"

namespace script_limits
{

bool AcceptName(const char* function, const std::string& name)
{
    if (name.empty())
    {
        LOGF(1, "%s: an empty name is not stored", function);
        return false;
    }
    if (name.size() > kMaxNameBytes)
    {
        LOGF(1, "%s: a name of %zu bytes is not stored; names take at most %zu", function, name.size(),
             kMaxNameBytes);
        return false;
    }
    return true;
}

bool AcceptText(const char* function, const std::string& text)
{
    if (text.size() > kMaxTextBytes)
    {
        LOGF(1, "%s: a text of %zu bytes is not stored; texts take at most %zu", function, text.size(),
             kMaxTextBytes);
        return false;
    }
    return true;
}

bool HasRoom(const char* function, size_t count, size_t limit)
{
    // The count is the one before the new entry: with a limit of 64, 63 passes and 64 is refused.
    if (count >= limit)
    {
        LOGF(1, "%s: the profile holds %zu entries of this kind already; no more are stored", function,
             count);
        return false;
    }
    return true;
}

} // namespace script_limits
