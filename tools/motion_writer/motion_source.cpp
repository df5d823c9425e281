/*
 * Parses the line-based text of motions into NamedMotion records. ParseMotionSource reads the
 * command word of a line and either opens a new motion or passes the rest of the line to ParseKey,
 * which adds one key to the motion opened last. The tracks share the timeline in `times`, matched
 * by index: entry n of a track belongs to time n. A track may end early but may not have gaps.
 * ParseKey words its own errors, and ParseMotionSource puts the line number in front.
 */
#include "tools/motion_writer/motion_source.h"

#include <array>
#include <cstdlib>
#include <sstream>

#include "tools/asset_list/asset_list.h"

namespace
{

// Exactly `count` comma-separated floats.
bool ParseFloats(const std::string& text, size_t count, std::array<float, 4>& values)
{
    // Unused places stay 0, so a three-number channel stores 0 in the fourth.
    values = {0.0f, 0.0f, 0.0f, 0.0f};
    size_t start = 0;
    for (size_t index = 0; index < count; ++index)
    {
        // The last number takes the rest of the text, so a surplus comma lands inside it: "1,2,3"
        // read as two numbers fails on "2,3".
        const size_t end = index + 1 < count ? text.find(',', start) : text.size();
        if (end == std::string::npos || end == start)
        {
            return false;
        }
        const std::string piece = text.substr(start, end - start);
        char* stop = nullptr;
        values[index] = std::strtof(piece.c_str(), &stop);
        // strtof must use up the whole piece, which rejects trailing letters as in "1.5x".
        if (stop != piece.c_str() + piece.size())
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// One channel's track: its keys must be the first ones of the timeline.
template <class Track, class Value>
bool AddKey(Track& track, size_t keyNumber, const Value& value)
{
    // The size equals the key number just when the earlier keys all set this channel and this key
    // has not yet. For key number 2, a track of size 1 has skipped a key and a track of size 3
    // already has this one.
    if (track.size() != keyNumber)
    {
        return false;
    }
    track.push_back(value);
    return true;
}

bool ParseKey(std::istringstream& words, MotionData& data, std::string& problem)
{
    // Taken before t= is stored, so it stays the index of this key even after `times` grows by
    // one.
    const size_t keyNumber = data.times.size();
    bool haveTime = false;
    std::string word;
    while (words >> word)
    {
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
        {
            problem = "expected name=value, got \"" + word + "\"";
            return false;
        }
        const std::string channel = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        std::array<float, 4> v{};
        bool ok = false;
        if (channel == "t")
        {
            // haveTime makes a second t= on the same line an error.
            ok = !haveTime && ParseFloats(value, 1, v);
            // Written as a negated greater-than so that a repeated time and a NaN both fail.
            if (ok && keyNumber > 0 && !(v[0] > data.times.back()))
            {
                problem = "key times must ascend";
                return false;
            }
            haveTime = ok;
        }
        else if (channel == "pos")
        {
            ok = haveTime && ParseFloats(value, 3, v) && AddKey(data.translations, keyNumber, v);
        }
        else if (channel == "rot")
        {
            ok = haveTime && ParseFloats(value, 4, v) &&
                 AddKey(data.rotations, keyNumber, Quaternion(v[0], v[1], v[2], v[3]));
        }
        else if (channel == "scale")
        {
            ok = haveTime && ParseFloats(value, 3, v) && AddKey(data.scales, keyNumber, v);
        }
        else if (channel == "color")
        {
            ok = haveTime && ParseFloats(value, 4, v) && AddKey(data.colors, keyNumber, v);
        }
        if (!ok)
        {
            problem = "bad \"" + word +
                      "\" (t= comes first; a channel takes 3 or 4 numbers, once per key, "
                      "and may not skip a key)";
            return false;
        }
        if (channel == "t")
        {
            data.times.push_back(v[0]);
        }
    }
    if (!haveTime)
    {
        problem = "a key needs t=";
        return false;
    }
    return true;
}

} // namespace

bool ParseMotionSource(const std::string& text, std::vector<NamedMotion>& motions, std::string& error)
{
    motions.clear();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& problem)
    {
        error = "line " + std::to_string(lineNumber) + ": " + problem;
        return false;
    };
    // True when no motion is open or the open one has a key. Asked before a new motion starts and
    // once more at the end of the text, for the last one.
    auto finished = [&]() { return motions.empty() || !motions.back().data.times.empty(); };
    while (std::getline(lines, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::string command;
        // Blank and comment lines are skipped after being counted, so reported numbers match the
        // text.
        if (!(words >> command) || command[0] == '#')
        {
            continue;
        }
        if (command == "motion")
        {
            std::string name;
            std::string extra;
            if (!finished())
            {
                return fail("motion \"" + motions.back().name + "\" has no keys");
            }
            // The second read has to fail: success means there is a word after the name.
            if (!(words >> name) || (words >> extra) || !IsAssetName(name))
            {
                return fail("expected \"motion NAME\" with a lower-case name");
            }
            for (const NamedMotion& motion : motions)
            {
                if (motion.name == name)
                {
                    return fail("motion \"" + name + "\" is defined twice");
                }
            }
            motions.push_back(NamedMotion{name, MotionData()});
        }
        else if (command == "key")
        {
            if (motions.empty())
            {
                return fail("a key before the first motion");
            }
            std::string problem;
            if (!ParseKey(words, motions.back().data, problem))
            {
                return fail(problem);
            }
        }
        else
        {
            return fail("unknown command \"" + command + "\"");
        }
    }
    if (!finished())
    {
        return fail("motion \"" + motions.back().name + "\" has no keys");
    }
    return true;
}
