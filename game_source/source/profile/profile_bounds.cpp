/*
 * Brings the values of a profile read from its file within fixed limits. BoundSavedFields passes
 * the fields through a single cBounds object, which corrects them in place and logs each
 * correction: numbers are clamped, unusable timers restart at 0, and entries with an unfit name or
 * text are dropped. Every correction also clears the object's whole flag, which is not set again,
 * so the final result is true only when nothing had to be changed.
 */
#include "game_source/source/profile/profile_bounds.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "engine/source/log/log.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/script_limits.h"

namespace profile_bounds
{

namespace
{

using script_limits::kMaxEntries;
using script_limits::kMaxNameBytes;
using script_limits::kMaxTextBytes;

// Gathers the outcome of all checks on one profile. It holds the path by reference, so the string
// must outlive the object.
class cBounds
{
public:
    explicit cBounds(const std::string& filePath) : path(filePath) {}

    void Int(int32_t& value, int32_t least, int32_t most, const char* what)
    {
        if (value >= least && value <= most)
        {
            return;
        }
        // Both limits are themselves allowed. With limits of 0 and 10, a value of -3 becomes 0 and
        // 25 becomes 10.
        const int32_t bounded = value < least ? least : most;
        LOGF(1, "The profile file \"%s\" holds the %s %d, outside %d to %d; it is taken as %d", path.c_str(),
             what, value, least, most, bounded);
        value = bounded;
        whole = false;
    }

    // A timer that is no number, infinite or negative would stop the income
    // or the research for good.
    void Timer(float& value, const char* what)
    {
        // Positive infinity would pass the comparison with 0, hence the separate test for a finite
        // value.
        if (std::isfinite(value) && value >= 0.0f)
        {
            return;
        }
        LOGF(2, "The profile file \"%s\" holds the %s %g; it is refused and starts at 0", path.c_str(), what,
             static_cast<double>(value));
        value = 0.0f;
        whole = false;
    }

    bool NameFits(const std::string& name, const char* what)
    {
        if (!name.empty() && name.size() <= kMaxNameBytes)
        {
            return true;
        }
        LOGF(1, "The profile file \"%s\" holds a %s name of %zu bytes (names take 1 to %zu); it is left out",
             path.c_str(), what, name.size(), kMaxNameBytes);
        whole = false;
        return false;
    }

    bool TextFits(const std::string& text, const char* what)
    {
        // Unlike a name, a text may be empty.
        if (text.size() <= kMaxTextBytes)
        {
            return true;
        }
        LOGF(1, "The profile file \"%s\" holds a %s of %zu bytes (at most %zu); it is left out", path.c_str(),
             what, text.size(), kMaxTextBytes);
        whole = false;
        return false;
    }

    // Only reports the surplus and clears the flag; Names and Map do the trimming themselves.
    void Count(size_t count, size_t limit, const char* what)
    {
        LOGF(1,
             "The profile file \"%s\" holds %zu entries of %s, more than the %zu kept; the rest are left out",
             path.c_str(), count, what, limit);
        whole = false;
    }

    void Names(std::vector<std::string>& names, const char* what, size_t limit = kMaxEntries)
    {
        std::vector<std::string> kept;
        // Names are filtered before the limit applies, so refused ones take up no place: of five
        // names with two empty, a limit of 3 keeps the other three and reports no surplus. Order
        // and duplicates stay as they were.
        for (std::string& name : names)
        {
            if (NameFits(name, what))
            {
                kept.push_back(std::move(name));
            }
        }
        if (kept.size() > limit)
        {
            Count(kept.size(), limit, what);
            kept.resize(limit);
        }
        names = std::move(kept);
    }

    // Keeps the entries whose key is a name and whose value `keep` accepts
    // (after bounding it), the first `limit` of them in key order.
    template <class Value, class Keep>
    void Map(std::map<std::string, Value>& map, const char* what, size_t limit, Keep keep)
    {
        // Here count is the number of entries that pass the checks and kept the number that stay.
        // Four good entries under a limit of 2 end with kept at 2 and count at 4, and the log
        // gives both the 4 and the limit.
        size_t kept = 0;
        size_t count = 0;
        for (auto entry = map.begin(); entry != map.end();)
        {
            // An entry with a refused name does not reach `keep`, so its value is neither changed
            // nor logged. Entries past the limit are still checked, because count needs them.
            const bool fits = NameFits(entry->first, what) && keep(entry->second);
            if (fits)
            {
                ++count;
            }
            if (!fits || kept >= limit)
            {
                // Erasing invalidates the iterator to the entry; the returned one already points
                // to the next, so the loop must not advance again.
                entry = map.erase(entry);
                continue;
            }
            ++kept;
            ++entry;
        }
        if (count > limit)
        {
            Count(count, limit, what);
        }
    }

    bool whole = true;

private:
    const std::string& path;
};

} // namespace

bool BoundSavedFields(cGameProfile& profile, const std::string& path)
{
    cBounds bounds(path);
    bounds.Timer(profile.levelTime, "level time");
    bounds.Timer(profile.incomeTimer, "income timer");
    bounds.Timer(profile.researchElapsed, "research time");
    bounds.Int(profile.wealth, 0, kMostCounted, "wealth");
    bounds.Int(profile.researchPoints, 0, kMostCounted, "research points");
    bounds.Int(profile.avatarLogo, 0, INT32_MAX, "avatar picture");
    // For maps whose values need no check of their own; the key and the number of entries still
    // count.
    const auto any = [](const auto&) { return true; };
    // A number out of range is clamped and its result stays, so a bad medal does not cost the
    // player the level's entry.
    bounds.Map(profile.levelResults, "level result", kMaxEntries,
               [&bounds](LevelResult& result)
               {
                   bounds.Int(result.medal, 0, kBestMedal, "medal");
                   bounds.Int(result.tourists, 0, kMostCounted, "tourists of a result");
                   return true;
               });
    bounds.Map(profile.research, "research item", script_limits::kMaxFlags, any);
    // An empty item is normal when no research runs, but NameFits would refuse it, so it is tested
    // first. If a name is refused, the running flag goes with it, as it would otherwise refer to
    // no item.
    if (!profile.researchItem.empty() && !bounds.NameFits(profile.researchItem, "running research"))
    {
        profile.researchItem.clear();
        profile.researchRunning = false;
    }
    bounds.Names(profile.appliedBonuses, "bonus");
    bounds.Map(profile.tasks, "goal", kMaxEntries,
               [&bounds](const TaskRecord& task) {
                   // One oversized text drops the whole goal, and the second text is not examined
                   // once the first has failed.
                   return bounds.TextFits(task.kind, "goal kind") &&
                          bounds.TextFits(task.textId, "goal text");
               });
    bounds.Map(profile.questProgress, "quest", kMaxEntries,
               [&bounds](const std::string& text) { return bounds.TextFits(text, "quest progress"); });
    bounds.Names(profile.activeQuests, "active quest");
    bounds.Map(profile.characterQuests, "character", kMaxEntries,
               [&bounds](std::vector<std::string>& quests)
               {
                   // Unfit quest names leave the list, but the character stays even if the list
                   // ends up empty.
                   bounds.Names(quests, "character's quest");
                   return true;
               });
    bounds.Names(profile.enabledCharacters, "character");
    // The value here is a function name, not free text, so an empty one drops the entry too.
    bounds.Map(profile.questStartup, "quest", kMaxEntries,
               [&bounds](const std::string& function)
               { return bounds.NameFits(function, "start-up function"); });
    return bounds.whole;
}

} // namespace profile_bounds
