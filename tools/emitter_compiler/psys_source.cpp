/*
 * Turns the text into a ParticleSystemDef in one pass, line by line: comments are cut off, the
 * rest is split at whitespace, and the first word selects the field to fill. Number parsing goes
 * through one strict helper, whose verdict lands in a per-line flag that becomes an error message
 * at the end of the loop body. A refused line does not stop the pass, so one run reports the
 * errors of several lines. The definition may therefore be partly filled, and callers must check
 * ok before using it.
 */
#include "tools/emitter_compiler/psys_source.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace
{

bool Numbers(const std::vector<std::string>& tokens, size_t first, size_t count, float* out)
{
    // The count must match exactly, so extra words are refused like missing ones: "count 5 6" has
    // 3 tokens where 1 + 1 are expected.
    if (tokens.size() != first + count)
    {
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& token = tokens[first + i];
        char* end = nullptr;
        // strtof sets errno on a range error but does not clear it on success, so an old value
        // would refuse a good number.
        errno = 0;
        out[i] = std::strtof(token.c_str(), &end);
        // The whole token must be consumed: "1.5x" stops at the x and is refused, and "1e99"
        // overflows a float and sets errno.
        if (token.empty() || end != token.c_str() + token.size() || errno != 0)
        {
            return false;
        }
    }
    return true;
}

} // namespace

PsysCompileResult CompilePsysSource(const std::string& text)
{
    PsysCompileResult result;
    ParticleSystemDef& def = result.definition;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        // Without a "#", find gives npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
        {
            tokens.push_back(word);
        }
        if (tokens.empty())
        {
            continue;
        }
        const std::string& field = tokens[0];
        float v[5] = {};
        bool good = true;
        const auto range = [&](ParticleRange& target)
        {
            good = Numbers(tokens, 1, 2, v);
            target = ParticleRange{v[0], v[1]};
        };
        const auto angles = [&](ParticleAngleRange& target)
        {
            good = Numbers(tokens, 1, 2, v);
            target = ParticleAngleRange{v[0], v[1]};
        };
        if (field == "count")
        {
            good = Numbers(tokens, 1, 1, v) && v[0] >= 0.0f && v[0] <= 100000.0f;
            def.burstCount = static_cast<int32_t>(v[0]);
        }
        else if (field == "period" || field == "spin_time")
        {
            good = Numbers(tokens, 1, 1, v);
            (field == "period" ? def.emissionPeriod : def.spinFactor) = v[0];
        }
        else if (field == "window")
        {
            good = Numbers(tokens, 1, 2, v);
            def.emissionWindowStart = v[0];
            def.emissionWindowLength = v[1];
        }
        else if (field == "life" || field == "speed" || field == "size" || field == "spin_count" ||
                 field == "start_angle")
        {
            range(field == "life"         ? def.life
                  : field == "speed"      ? def.speed
                  : field == "size"       ? def.size
                  : field == "spin_count" ? def.rotation
                                          : def.startAngle);
        }
        else if (field == "polar" || field == "azimuth")
        {
            angles(field == "polar" ? def.polarAngle : def.azimuth);
        }
        else if (field == "gravity")
        {
            good = Numbers(tokens, 1, 3, v);
            def.acceleration = Vector3(v[0], v[1], v[2]);
        }
        else if (field == "fade")
        {
            good = Numbers(tokens, 1, 2, v);
            def.fadeInTime = v[0];
            def.fadeOutTime = v[1];
        }
        else if (field == "texture")
        {
            good = tokens.size() == 2;
            def.textureName = good ? tokens[1] : std::string();
        }
        else if (field == "color")
        {
            // Numbers runs first because the time check reads v[0]. Times may repeat but not go
            // back: 0, 0.5, 0.5 passes, a following 0.4 is refused.
            good = Numbers(tokens, 1, 5, v) && (def.colorKeys.empty() || v[0] >= def.colorKeys.back().time);
            def.colorKeys.push_back(ParticleColorKey{v[0], v[1], v[2], v[3], v[4]});
        }
        else if (field == "sequence")
        {
            float duration[2] = {};
            // The size test must come first, as it guards the reads of tokens[2] and tokens[3].
            good = tokens.size() == 4 &&
                   Numbers(std::vector<std::string>{tokens[2], tokens[3]}, 0, 2, duration) &&
                   (duration[1] == 0.0f || duration[1] == 1.0f);
            // The negated comparison also catches NaN, which strtof accepts. The continue below
            // skips the general message, so the line is reported once.
            if (good && !(duration[0] > 0.0f))
            {
                result.errors.push_back("line " + std::to_string(number) + ": sequence " + tokens[1] +
                                        " must last more than 0 s");
                continue;
            }
            def.sequences.push_back(
                ParticleSequence{tokens.size() > 1 ? tokens[1] : "", duration[0], duration[1] != 0.0f});
        }
        else
        {
            good = false;
        }
        if (!good)
        {
            result.errors.push_back("line " + std::to_string(number) + ": cannot read '" + line + "'");
        }
    }
    // Checked after the loop so that a text with no period line is refused too.
    if (!(def.emissionPeriod > 0.0f))
    {
        result.errors.push_back("the period must be more than 0 s");
    }
    result.ok = result.errors.empty();
    return result;
}
