/*
 * Turns a line-based text list into entries and drives a writer callback over them. A run goes
 * from RunAssetWriter to WriteListedAssets, which has ReadAssetList load the file and
 * ParseAssetList cut it into logical lines, then parts, then words. The callback then looks up
 * typed values through cAssetFields, and each lookup records its key in a set that UnreadKeys
 * later compares with the keys present. Parsing stops at the first error, and its text gains the
 * line, the path and the tool name as it passes up.
 */
#include "tools/asset_list/asset_list.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

// The words of one part; key=value words go to the options.
bool ParseFields(const std::string& text, cAssetFields& fields, std::string& problem)
{
    std::istringstream words(text);
    std::string word;
    while (words >> word)
    {
        // The first "=" splits the word, so "a=b=c" gives key "a" and value "b=c". "a=" is kept
        // too, with an empty value, and counts as present.
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
        {
            if (fields.kind.empty())
            {
                fields.kind = word;
            }
            else
            {
                fields.words.push_back(word);
            }
            continue;
        }
        if (equals == 0)
        {
            problem = "\"" + word + "\" has no key";
            return false;
        }
        const std::string key = word.substr(0, equals);
        // emplace leaves an existing key untouched and reports it in second, which is how a
        // repeated key is caught.
        if (!fields.options.emplace(key, word.substr(equals + 1)).second)
        {
            problem = "key \"" + key + "\" given twice";
            return false;
        }
    }
    // Options alone do not make a part: "x=1" fails here just as blank text does, so a stray "|"
    // at the end of a line is an error.
    if (fields.kind.empty())
    {
        problem = "an empty part";
        return false;
    }
    return true;
}

} // namespace

bool cAssetFields::Has(const std::string& key) const
{
    // The mark is set even when the key is absent. That does no harm, as UnreadKeys walks only the
    // options present. The set is mutable, so a writer holding a const entry can still mark keys.
    read.insert(key);
    return options.count(key) != 0;
}

std::string cAssetFields::Text(const std::string& key, const std::string& fallback) const
{
    read.insert(key);
    const auto found = options.find(key);
    return found != options.end() ? found->second : fallback;
}

bool cAssetFields::Number(const std::string& key, float fallback, float& value, std::string& problem) const
{
    read.insert(key);
    const auto found = options.find(key);
    if (found == options.end())
    {
        value = fallback;
        return true;
    }
    // The value may already be changed when this fails: "2x" stores 2 before the trailing "x" is
    // noticed.
    if (!ParseAssetNumber(found->second, value))
    {
        problem = key + "=" + found->second + " is not a number";
        return false;
    }
    return true;
}

bool cAssetFields::Integer(const std::string& key, int fallback, int& value, std::string& problem) const
{
    float number = 0.0f;
    if (!Number(key, static_cast<float>(fallback), number, problem))
    {
        return false;
    }
    // The round trip through int finds fractions: "2.5" becomes 2, and 2.0 differs from 2.5. "1e2"
    // passes as 100. The fallback takes the same path through float.
    value = static_cast<int>(number);
    if (static_cast<float>(value) != number)
    {
        problem = key + " must be a whole number";
        return false;
    }
    return true;
}

bool cAssetFields::Numbers(const std::string& key, size_t count, const std::vector<float>& fallback,
                           std::vector<float>& values, std::string& problem) const
{
    read.insert(key);
    const auto found = options.find(key);
    if (found == options.end())
    {
        // The fallback is handed over as it is, without a check against count, so a caller may
        // pass an empty one to recognise a missing key.
        values = fallback;
        return true;
    }
    if (!ParseAssetNumbers(found->second, count, values))
    {
        problem = key + "=" + found->second + " is not " + std::to_string(count) + " comma-separated numbers";
        return false;
    }
    return true;
}

std::string cAssetFields::UnreadKeys() const
{
    std::string unread;
    // The map is ordered, so the keys come out sorted whatever their order on the line.
    for (const auto& [key, value] : options)
    {
        if (read.count(key) == 0)
        {
            unread += (unread.empty() ? "" : " ") + key;
        }
    }
    return unread;
}

bool NoUnreadKeys(const cAssetFields& fields, std::string& problem)
{
    // Call this after the last lookup, since a key read later would still be reported as unknown.
    // Each part keeps its own marks, so the head and every part need their own call.
    const std::string unread = fields.UnreadKeys();
    if (unread.empty())
    {
        return true;
    }
    problem = "unknown key " + unread + " for \"" + fields.kind + "\"";
    return false;
}

std::string AssetEntry::Where(const std::string& source) const
{
    return source + ":" + std::to_string(line) + ": " + name;
}

bool IsAssetName(const std::string& name)
{
    if (name.empty())
    {
        return false;
    }
    for (char c : name)
    {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        {
            return false;
        }
    }
    return true;
}

bool ParseAssetNumber(const std::string& text, float& value)
{
    if (text.empty())
    {
        return false;
    }
    char* stop = nullptr;
    value = std::strtof(text.c_str(), &stop);
    // strtof stops at the first character it cannot use, so the number counts only if it stopped
    // at the very end: "1.5x" leaves "x" over and fails.
    return stop == text.c_str() + text.size();
}

bool ParseAssetNumbers(const std::string& text, size_t count, std::vector<float>& values)
{
    values.clear();
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(',', start);
        float value = 0.0f;
        // For "1,2.5,3" the pieces are "1", "2.5" and "3", the last running to the end of the
        // text. An empty piece is no number, so "1,,2" and "1,2," fail, and so does empty text. On
        // failure values keeps the numbers read so far.
        if (!ParseAssetNumber(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                              value))
        {
            return false;
        }
        values.push_back(value);
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return values.size() == count;
}

bool ParseAssetList(const std::string& text, std::vector<AssetEntry>& entries, std::string& error)
{
    std::istringstream lines(text);
    std::string raw;
    std::string pending;
    int lineNumber = 0;
    int firstLine = 0;
    std::set<std::string> names;
    while (std::getline(lines, raw))
    {
        ++lineNumber;
        // getline leaves the "\r" of a CRLF ending in place. Kept, it would be the last non-blank
        // character and hide a "\" before it.
        if (!raw.empty() && raw.back() == '\r')
        {
            raw.pop_back();
        }
        // Comments go before the "\" test, so a "\" inside a comment continues nothing, while one
        // standing before the "#" still does.
        const size_t hash = raw.find('#');
        if (hash != std::string::npos)
        {
            raw.erase(hash);
        }
        // Errors and entries carry the number of the first physical line of a continued one.
        if (pending.empty())
        {
            firstLine = lineNumber;
        }
        const size_t last = raw.find_last_not_of(" \t");
        if (last != std::string::npos && raw[last] == '\\')
        {
            // The added blank keeps words of neighbouring lines apart. It also leaves pending
            // non-empty when the line held only "\", so firstLine stays put and an unfinished end
            // is noticed.
            pending += raw.substr(0, last) + " ";
            continue;
        }
        const std::string whole = pending + raw;
        pending.clear();
        if (whole.find_first_not_of(" \t") == std::string::npos)
        {
            continue;
        }
        const auto fail = [&](const std::string& problem)
        {
            error = "line " + std::to_string(firstLine) + ": " + problem;
            return false;
        };
        AssetEntry entry;
        entry.line = firstLine;
        size_t start = 0;
        bool head = true;
        while (true)
        {
            // "tone beep vol=2 | sine 440" gives a head of kind "tone", name "beep" and vol=2,
            // then one part of kind "sine" with the word "440". The split comes before any word is
            // read, so a value cannot contain "|".
            const size_t bar = whole.find('|', start);
            const std::string piece =
                whole.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            cAssetFields fields;
            std::string problem;
            if (!ParseFields(piece, fields, problem))
            {
                return fail(problem);
            }
            if (head)
            {
                if (fields.words.empty() || !IsAssetName(fields.words.front()))
                {
                    return fail("expected \"KIND NAME\" with NAME of a-z, 0-9 and _");
                }
                entry.name = fields.words.front();
                // The name leaves the words, so a writer's own words start at index 0.
                fields.words.erase(fields.words.begin());
                entry.head = std::move(fields);
                head = false;
            }
            else
            {
                entry.parts.push_back(std::move(fields));
            }
            if (bar == std::string::npos)
            {
                break;
            }
            start = bar + 1;
        }
        // Names are compared without their kind, so two entries of different kinds cannot share
        // one. The set lives for one call, and entries are appended without clearing the vector.
        if (!names.insert(entry.name).second)
        {
            return fail("\"" + entry.name + "\" is listed twice");
        }
        entries.push_back(std::move(entry));
    }
    // Text is still pending only if the last line ended in "\", as any other line empties it.
    if (!pending.empty())
    {
        error = "line " + std::to_string(firstLine) + ": the list ends inside a continued line";
        return false;
    }
    return true;
}

bool ReadAssetList(const std::string& path, std::vector<AssetEntry>& entries, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseAssetList(text.str(), entries, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ReadAssetText(const char* tool, const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path.c_str());
        return false;
    }
    std::ostringstream bytes;
    // An empty file inserts nothing and sets the fail bit of bytes, but str() still gives an empty
    // text and the read succeeds.
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

bool WriteAssetFile(const char* tool, const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the single test below covers a failed open, write or flush.
    // The old content is gone by then, as the open truncates.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    return true;
}

int WriteListedAssets(const char* tool, const std::string& list, const std::string& folder,
                      const AssetWriter& write)
{
    std::vector<AssetEntry> entries;
    std::string error;
    // The whole list is parsed before the first write, so a mistake on its last line leaves the
    // folder untouched. A failing entry, by contrast, leaves the files of earlier entries in
    // place.
    if (!ReadAssetList(list, entries, error))
    {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }
    for (const AssetEntry& entry : entries)
    {
        std::string problem;
        if (!write(folder, entry, problem))
        {
            if (!problem.empty())
            {
                std::fprintf(stderr, "%s: %s: %s\n", tool, entry.Where(list).c_str(), problem.c_str());
            }
            return 1;
        }
    }
    return 0;
}

int RunAssetWriter(int argc, const char* const* argv, const char* tool, const char* arguments,
                   const AssetWriter& write)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s %s\n", tool, arguments);
        return 2;
    }
    return WriteListedAssets(tool, argv[1], argv[2], write);
}
