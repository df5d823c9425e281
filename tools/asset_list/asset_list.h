#pragma once

// The line lists the data writers read: one asset a line,
//   KIND NAME word ... key=value ... [| PART word ... key=value ...] ...
// "#" starts a comment, a line ending in "\" goes on on the next one, and
// "|" splits a line into parts (a sound's tones, a sound's notes). Adding an
// asset is adding a line.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// One part of a line: its first word, the plain words after it and its
// key=value pairs. Reading a key marks it, so that a misspelt key is found.
class cAssetFields
{
public:
    std::string kind;
    std::vector<std::string> words;
    std::map<std::string, std::string> options;

    bool Has(const std::string& key) const;
    // The text of a key, or `fallback` when it is missing.
    std::string Text(const std::string& key, const std::string& fallback = std::string()) const;
    // A number; false (with `problem` set) when the text is not one.
    bool Number(const std::string& key, float fallback, float& value, std::string& problem) const;
    bool Integer(const std::string& key, int fallback, int& value, std::string& problem) const;
    // Exactly `count` comma-separated numbers.
    bool Numbers(const std::string& key, size_t count, const std::vector<float>& fallback,
                 std::vector<float>& values, std::string& problem) const;
    // The keys nobody asked for, joined by blanks (empty when none).
    std::string UnreadKeys() const;

private:
    mutable std::set<std::string> read;
};

// True when every key of the fields was read; otherwise false with
// `problem` naming the unknown keys.
bool NoUnreadKeys(const cAssetFields& fields, std::string& problem);

struct AssetEntry
{
    int line = 0;
    std::string name;
    // head.kind is the line's KIND; head.words start after NAME.
    cAssetFields head;
    std::vector<cAssetFields> parts;

    // "<source>:<line>: <name>: <text>", for the writers' messages.
    std::string Where(const std::string& source) const;
};

// A name the game finds an asset by: lower-case letters, digits and "_".
bool IsAssetName(const std::string& name);
// A number written as text, the whole text ("1.5", "-3", "2e-1").
bool ParseAssetNumber(const std::string& text, float& value);
// Comma-separated numbers, exactly `count` of them.
bool ParseAssetNumbers(const std::string& text, size_t count, std::vector<float>& values);

// Parses a whole list. Names are lower-case letters, digits and "_" (the
// resource names the game finds them by) and unique within the list. On an
// error answers false with `error` naming the line.
bool ParseAssetList(const std::string& text, std::vector<AssetEntry>& entries, std::string& error);
// Reads and parses a file; the error names the file.
bool ReadAssetList(const std::string& path, std::vector<AssetEntry>& entries, std::string& error);

// Reads a whole file; false (with a message on stderr, prefixed by `tool`)
// when it cannot be opened.
bool ReadAssetText(const char* tool, const std::string& path, std::string& text);
// Writes bytes to a file, replacing it; false (with a message on stderr,
// prefixed by `tool`) when the file cannot be written.
bool WriteAssetFile(const char* tool, const std::string& path, const std::vector<unsigned char>& bytes);

// What a writer does with one entry of its list: builds it and writes it
// into `folder`. False stops the writer; a `problem` is printed with the
// entry's place, an empty one is not (the step printed its own message, as
// WriteAssetFile does).
using AssetWriter =
    std::function<bool(const std::string& folder, const AssetEntry& entry, std::string& problem)>;

// The writers' loop: reads the list, then writes its entries in list order
// until one fails. Answers the exit code: 0 when every entry was written, 1
// when the list does not read or an entry fails. Messages go to stderr,
// prefixed by `tool`.
int WriteListedAssets(const char* tool, const std::string& list, const std::string& folder,
                      const AssetWriter& write);

// The main of a writer run as "<tool> <list> <folder>": another command line
// prints "usage: <tool> <arguments>" and answers 2; otherwise
// WriteListedAssets.
int RunAssetWriter(int argc, const char* const* argv, const char* tool, const char* arguments,
                   const AssetWriter& write);
