// Groups written as pack files and read back, the exact empty pack, the
// per-entry methods, and damaged packs.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/source/resource/resource.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/resource/resource_test_support.h"

namespace
{

using resource_test::LogCapture;
using resource_test::NewTestTexture;
using resource_test::ReadFileBytes;
using resource_test::TempFolder;

// Like the sound type: large ones are stored even when compressing.
class cTestSound : public cStandInResource
{
public:
    cTestSound(const std::string& resourceName, const ResourceSource& resourceSource)
        : cStandInResource(resourceName, resourceSource, "sound")
    {
    }
    // Of the test files, c.wav with 600000 bytes is over this limit and gets stored, while
    // small.wav may be compressed.
    bool CanCompress() override { return source.GetSize() < 500000; }
};

// SetUp registers this as the maker of the "sound" type, which the wav extension selects.
cResource* NewTestSound(const std::string& name, const ResourceSource& source)
{
    return new cTestSound(name, source);
}

// Reads four bytes with the lowest first, whatever the byte order of the machine: 0B 00 00 00
// gives 11. The caller must make sure that at + 4 lies within the vector.
uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The counterpart of GetU32. It overwrites four bytes in place, so the size and every other offset
// stay the same.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The fixed seed gives the same bytes on every run. Random bytes do not shrink under compression,
// which the mode checks below depend on.
std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
    {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

using Loaded = std::tuple<std::string, std::string, std::string>;

// Tests mount folders or pack files through Mount, which notes the path so that TearDown can
// remove whatever is left even when an assertion ends a test early. The resource manager is a
// shared singleton, so a group left mounted would leak into the next test.
class PackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = cResourceManager::Instance();
        manager->RegisterType("texture", NewTestTexture);
        manager->RegisterExtension("png", "texture");
        manager->RegisterType("sound", NewTestSound);
        manager->RegisterExtension("wav", "sound");
    }

    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so the groups go while the
        // temporary folder object still exists.
        for (const std::string& path : mounted)
        {
            manager->RemoveGroup(path);
        }
    }

    // The path may name a folder or a pack file. The group belongs to the manager, so the returned
    // pointer must not be used after Unmount.
    cResourceGroup* Mount(const std::string& path)
    {
        manager->AddGroup(path);
        mounted.push_back(path);
        return manager->FindGroup(path);
    }

    void Unmount(const std::string& path)
    {
        manager->RemoveGroup(path);
        // Forgetting the path keeps TearDown from removing the same group a second time.
        std::erase(mounted, path);
    }

    // Writes the group mounted under path into a pack file.
    std::string WritePack(const std::string& path, const std::string& packName, int mode)
    {
        const std::string packPath = folder.path + "/" + packName;
        // The stream is local and ends with this function, before a caller opens the finished pack
        // for reading.
        cFileStream output(packPath, 0, 6, 2);
        EXPECT_TRUE(manager->WriteGroup(path, output, mode));
        return packPath;
    }

    // Type, name and decoded bytes of every resource, in group order.
    static std::vector<Loaded> Contents(const cResourceGroup* group)
    {
        std::vector<Loaded> result;
        for (cResource* resource : group->GetResources())
        {
            // ReadAll undoes the entry's compression, so a folder and a pack made from it can be
            // compared directly. The string is built with an explicit size because the data may
            // contain zero bytes.
            cMemoryStream bytes;
            resource->GetSource().ReadAll(bytes);
            result.emplace_back(resource->GetTypeName(), resource->GetName(),
                                std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()));
        }
        return result;
    }

    // Parses the directory without mounting the pack, so the registries are not touched. A failed
    // read is recorded but does not stop the test.
    static PackDirectory ReadDirectory(const std::string& packPath)
    {
        cFileStream file(packPath, 3, 2, 2);
        PackDirectory directory;
        EXPECT_EQ(ReadPackDirectory(file, packPath, directory), PackReadResult::kOk);
        return directory;
    }

    cResourceManager* manager = nullptr;
    TempFolder folder;
    std::vector<std::string> mounted;
};

TEST_F(PackTest, EmptyGroupWritesTheExactFortyBytes)
{
    const std::string empty = folder.MakeFolder("empty");
    Mount(empty);
    // The bytes are written out because a round trip alone would not notice a format change made
    // to both writer and reader.
    const std::vector<uint8_t> golden = {
        0x52, 0x44, 0x46, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x02, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x5A, 0x6C, 0x69, 0x62,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(ReadFileBytes(WritePack(empty, "empty.pack", cArchiver::kModeStored)), golden);

    // Compressed, the directory names its method and still reads back.
    const std::string zipped = WritePack(empty, "empty_zlib.pack", cArchiver::kModeDefault);
    const std::vector<uint8_t> bytes = ReadFileBytes(zipped);
    // The method name is read from bytes 8 to 11, so the file must be at least that long before
    // the iterators are formed.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "Zlib");
    const PackDirectory directory = ReadDirectory(zipped);
    // Method index 0 is the empty name, meaning stored, and index 1 is Zlib. The other tests count
    // on this order.
    EXPECT_EQ(directory.methods, (std::vector<std::string>{"", "Zlib"}));
    EXPECT_TRUE(directory.entries.empty());

    // A path without a group writes nothing.
    cMemoryStream none;
    EXPECT_FALSE(manager->WriteGroup(folder.path + "/not_mounted", none, cArchiver::kModeStored));
    EXPECT_EQ(none.GetSize(), 0u);
}

TEST_F(PackTest, FolderWrittenAsPackReadsBackTheSameInEveryMode)
{
    // The files cover the different cases: text that shrinks well, random bytes that do not, a
    // sound over the size limit, a file with no bytes or extension, and a resource declared by a
    // description file.
    folder.Write("data/a.png", "texture a");
    folder.Write("data/sub/b.png", std::string(5000, 'b'));
    folder.Write("data/c.wav", RandomBytes(600000, 1));
    folder.Write("data/small.wav", "tiny sound");
    folder.Write("data/noise.bin", RandomBytes(2 * 1024 * 1024, 2));
    folder.Write("data/text.txt", std::string(100000, 'x') + "end");
    folder.Write("data/ten.dat", "0123456789");
    folder.Write("data/empty", "");
    folder.Write("data/level.xml", "<level/>");
    folder.Write("data/desc.resource", "<r><resource name=\"Declared\" type=\"xml\"/></r>");
    const std::string data = folder.path + "/data";
    const cResourceGroup* original = Mount(data);
    const std::vector<Loaded> expected = Contents(original);
    ASSERT_EQ(expected.size(), 10u);

    struct Mode
    {
        int mode;
        const char* file;
    };
    for (const Mode& mode :
         {Mode{cArchiver::kModeStored, "stored.pack"}, Mode{cArchiver::kModeDefault, "zlib.pack"},
          Mode{cArchiver::kModeBest, "best.pack"}})
    {
        // The folder stays mounted through all three rounds, since each pack is written from its
        // group.
        const std::string pack = WritePack(data, mode.file, mode.mode);
        const PackDirectory directory = ReadDirectory(pack);
        ASSERT_EQ(directory.entries.size(), expected.size());
        // Types and names in order of first appearance.
        EXPECT_EQ(directory.types, (std::vector<std::string>{"texture", "sound", "xml", "data"}))
            << mode.file;
        // Entries are matched with resources by index, so the pack has to keep the group's order.
        // The sizes were asserted equal above.
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const std::string& name = std::get<1>(expected[i]);
            const uint32_t method = directory.entries[i].methodIndex;
            if (mode.mode == cArchiver::kModeStored)
            {
                EXPECT_EQ(method, 0u) << name;
            }
            else if (mode.mode == cArchiver::kModeDefault)
            {
                // Everything that may be compressed is, even when it grows;
                // only the large sound is stored.
                EXPECT_EQ(method, name == "c" ? 0u : 1u) << name;
            }
            else if (name == "noise" || name == "c")
            {
                // The best mode stores noise because compressing it gains nothing, and c because
                // its type refuses compression. The method of the other entries is left open.
                EXPECT_EQ(method, 0u) << name;
            }
        }
        if (mode.mode == cArchiver::kModeDefault)
        {
            // The Zlib blob of the 10-byte resource starts with its length.
            const std::vector<uint8_t> bytes = ReadFileBytes(pack);
            for (size_t i = 0; i < expected.size(); ++i)
            {
                if (std::get<1>(expected[i]) == "ten")
                {
                    // An entry's offset counts from the start of the file, so it can index the
                    // file's bytes directly.
                    const uint32_t offset = directory.entries[i].offset;
                    EXPECT_EQ(GetU32(bytes, offset), 10u);
                }
            }
        }

        const cResourceGroup* reread = Mount(pack);
        EXPECT_EQ(Contents(reread), expected) << mode.file;
        // The registries point at the pack's resources now, and they load.
        ResourceHandle<cResourceData> text;
        text.Set("text");
        ASSERT_TRUE(text);
        // 100000 times "x" plus the three letters of "end".
        EXPECT_EQ(text->GetStream().GetSize(), 100003u);
        // The handle lets go before its group is unmounted, so it does not outlive the resource it
        // refers to.
        text.Release();
        Unmount(pack);
    }
}

// A one-entry pack and its layout, for editing.
struct SmallPack
{
    std::vector<uint8_t> bytes;
    // The length of the directory as it lies in the file, without the header in front of it.
    size_t directorySize = 0;
    // Offset of the first entry. The four bytes just before it hold the entry count.
    size_t entryTable = 0;
};

class DamagedPackTest : public PackTest
{
protected:
    SmallPack MakeSmallPack(int mode)
    {
        folder.Write("small/a.txt", "hello, pack");
        const std::string small = folder.path + "/small";
        Mount(small);
        const std::string pack = WritePack(small, mode == cArchiver::kModeStored ? "s.pack" : "z.pack", mode);
        Unmount(small);
        SmallPack result;
        result.bytes = ReadFileBytes(pack);
        // The method name's length is at 4 and the name at 8, followed by the directory size, the
        // directory and the entry count. With no name, the directory starts at 12; with the four
        // letters of "Zlib", everything after the name moves up by 4.
        const size_t methodLength = GetU32(result.bytes, 4);
        result.directorySize = GetU32(result.bytes, 8 + methodLength);
        result.entryTable = 12 + methodLength + result.directorySize + 4;
        return result;
    }

    // Mounts the bytes as a pack, loads whatever it registered, and answers
    // the number of resources.
    size_t MountAndLoad(const std::string& name, const std::vector<uint8_t>& bytes, std::string& loaded)
    {
        const std::string path = folder.Write(name, bytes);
        // A refused pack still leaves a group behind, only without resources, so the count for it
        // is 0.
        const cResourceGroup* group = Mount(path);
        loaded.clear();
        for (cResource* resource : group->GetResources())
        {
            // The reference makes the resource load, and the release below balances it. A failed
            // load shows up as an empty stream, so nothing is appended to loaded.
            AddRefResource(resource);
            cResourceData* data = dynamic_cast<cResourceData*>(resource);
            if (data != nullptr)
            {
                loaded.append(reinterpret_cast<const char*>(data->GetStream().GetData()),
                              data->GetStream().GetSize());
            }
            ReleaseResource(resource);
        }
        // Taken before Unmount, which removes the group.
        const size_t count = group->GetResources().size();
        Unmount(path);
        return count;
    }
};

TEST_F(DamagedPackTest, StructuralDamageRefusesTheWholePack)
{
    const SmallPack base = MakeSmallPack(cArchiver::kModeStored);
    {
        std::string loaded;
        // The undamaged pack must load first, otherwise a count of 0 below would prove nothing.
        ASSERT_EQ(MountAndLoad("good.pack", base.bytes, loaded), 1u);
        EXPECT_EQ(loaded, "hello, pack");
    }
    const size_t entry = base.entryTable;
    // Each case overwrites the four bytes at one offset of a fresh copy of the good pack, so
    // exactly one field is wrong at a time.
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        bool logged;
    };
    // An entry holds its offset, size, type, name and method index, four bytes each. Method 2 is
    // just out of range, since the methods are 0 and 1. In the last case the offset plus the 11
    // bytes of data wraps in 32 bits: 0xFFFFFFFF + 11 gives 10, which would pass a plain check of
    // the sum against the file size.
    const Case cases[] = {
        {"wrong magic", 0, 0x5A464453, false},
        {"huge directory method length", 4, 0xFFFFFFF0, true},
        {"huge directory size", 8, 0xFFFFFFF0, true},
        {"directory size one short", 8, static_cast<uint32_t>(base.directorySize - 1), true},
        {"huge method count", 12, 0x7FFFFFFF, true},
        {"huge entry count", entry - 4, 0x7FFFFFFF, true},
        {"two entries in room for one", entry - 4, 2, true},
        {"type index out of range", entry + 8, 9, true},
        {"name index out of range", entry + 12, 9, true},
        {"method index out of range", entry + 16, 2, true},
        {"range past the end", entry + 4, 1000, true},
        {"offset past the end", entry, 0xFFFFFFF0, true},
        {"offset plus size wraps", entry, 0xFFFFFFFF, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = base.bytes;
        PutU32(bytes, c.at, c.value);
        LogCapture log;
        std::string loaded;
        // The case's position in the array gives each damaged pack its own file name.
        EXPECT_EQ(MountAndLoad(std::string("damaged_") + std::to_string(&c - cases) + ".pack", bytes, loaded),
                  0u)
            << c.what;
        // Checked both ways: a file with the wrong magic is passed over without this message,
        // while the others must log it.
        EXPECT_EQ(log.Contains("bad pack file"), c.logged) << c.what << ": " << log.text;
    }

    // Cut anywhere inside the header or the entry table.
    for (size_t length : {size_t(2), size_t(6), size_t(10), size_t(20), entry - 2, entry + 10})
    {
        // The lengths end in turn inside the magic, the method length, the directory size, the
        // directory, the entry count and the first entry.
        std::vector<uint8_t> bytes(base.bytes.begin(),
                                   base.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        std::string loaded;
        EXPECT_EQ(MountAndLoad("cut_" + std::to_string(length) + ".pack", bytes, loaded), 0u) << length;
    }
}

TEST_F(DamagedPackTest, UnknownMethodsAreLoggedAndLoadNothing)
{
    const SmallPack stored = MakeSmallPack(cArchiver::kModeStored);
    {
        // The directory's own method unknown: nothing is registered.
        std::vector<uint8_t> bytes = stored.bytes;
        // The header now names a method "Foo" of length 3, and the directory size and all that
        // follows move up by three bytes.
        bytes.insert(bytes.begin() + 8, {'F', 'o', 'o'});
        PutU32(bytes, 4, 3);
        LogCapture log;
        std::string loaded;
        EXPECT_EQ(MountAndLoad("foo_directory.pack", bytes, loaded), 0u);
        EXPECT_TRUE(log.Contains("archiver method not found")) << log.text;
    }
    {
        // The entry's method renamed in METHODS ("Zlib" -> "Fooo"): the
        // resource is registered, its load fails.
        std::vector<uint8_t> bytes = stored.bytes;
        // Makes sure the fixed offset really holds the method name, so a changed layout stops the
        // test here instead of damaging some other field.
        ASSERT_EQ(std::memcmp(bytes.data() + 24, "Zlib", 4), 0);
        // The new name has the same length, so no offset in the pack changes.
        std::memcpy(bytes.data() + 24, "Fooo", 4);
        // The entry switches from method 0 to 1, the renamed one. The method is looked up only
        // when the data is read, so the resource still counts as registered.
        PutU32(bytes, stored.entryTable + 16, 1);
        LogCapture log;
        std::string loaded;
        EXPECT_EQ(MountAndLoad("foo_entry.pack", bytes, loaded), 1u);
        EXPECT_EQ(loaded, "");
        EXPECT_TRUE(log.Contains("archiver method not found")) << log.text;
    }
}

TEST_F(DamagedPackTest, WrongZlibLengthsFailTheLoadWithoutHugeAllocations)
{
    const SmallPack zipped = MakeSmallPack(cArchiver::kModeDefault);
    // The entry's first field is the offset of its data, which opens with the uncompressed length:
    // 11 for "hello, pack".
    const uint32_t blob = GetU32(zipped.bytes, zipped.entryTable);
    ASSERT_EQ(GetU32(zipped.bytes, blob), 11u);
    {
        std::string loaded;
        ASSERT_EQ(MountAndLoad("zgood.pack", zipped.bytes, loaded), 1u);
        EXPECT_EQ(loaded, "hello, pack");
    }
    // A length far too large, one short, one over, and zero. The directory is intact, so the
    // resource is registered each time and only its load fails.
    for (uint32_t length : {0x40000000u, 10u, 12u, 0u})
    {
        std::vector<uint8_t> bytes = zipped.bytes;
        PutU32(bytes, blob, length);
        LogCapture log;
        std::string loaded;
        EXPECT_EQ(MountAndLoad("zlen_" + std::to_string(length) + ".pack", bytes, loaded), 1u) << length;
        EXPECT_EQ(loaded, "") << length;
        EXPECT_TRUE(log.Contains("zlib uncompression failed")) << length << ": " << log.text;
    }
    {
        // The compressed directory's length field wrong: the pack is refused.
        std::vector<uint8_t> bytes = zipped.bytes;
        // With "Zlib" in the header this is 12 + 4 = 16, where the compressed directory begins
        // with its uncompressed length. An error here costs the whole pack, not just one resource.
        const size_t directoryBlock = 12 + GetU32(bytes, 4);
        PutU32(bytes, directoryBlock, GetU32(bytes, directoryBlock) - 1);
        LogCapture log;
        std::string loaded;
        EXPECT_EQ(MountAndLoad("zdir.pack", bytes, loaded), 0u);
        EXPECT_TRUE(log.Contains("bad pack file")) << log.text;
    }
}

TEST_F(PackTest, PackCommandWritesDataAndEveryLocalizationFolder)
{
    folder.Write("game/data/a.txt", "data file");
    folder.Write("game/localization/texts.xml", "<texts/>");
    folder.Write("game/localization_de/texts.xml", "<texts lang=\"de\"/>");
    folder.Write("game/other/texts.xml", "<other/>");
    const std::filesystem::path before = std::filesystem::current_path();
    // The groups are mounted by relative names and PackResources is given no folder, so the test
    // works from inside the game folder and goes back afterwards.
    std::filesystem::current_path(folder.path + "/game");
    manager->AddGroup("data");
    // Only this localization folder is mounted; PackResources has to find localization_de on its
    // own.
    manager->AddGroup("localization");
    PackResources(false);
    manager->RemoveGroup("data");
    std::filesystem::current_path(before);

    // The test removes only the data group itself, so PackResources must have taken down both
    // localization groups, including the one mounted before the call.
    EXPECT_EQ(manager->FindGroup("localization"), nullptr);
    EXPECT_EQ(manager->FindGroup("localization_de"), nullptr);
    const std::string game = folder.path + "/game/";
    EXPECT_EQ(ReadDirectory(game + "my_data").names, (std::vector<std::string>{"a"}));
    EXPECT_EQ(ReadDirectory(game + "my_localization").names, (std::vector<std::string>{"texts"}));
    const PackDirectory german = ReadDirectory(game + "my_localization_de");
    ASSERT_EQ(german.entries.size(), 1u);
    // Index 0 means stored, the result of passing false above.
    EXPECT_EQ(german.entries[0].methodIndex, 0u);
    // This folder holds a texts.xml too, but its name is neither data nor a localization folder,
    // so it gets no pack.
    EXPECT_FALSE(std::filesystem::exists(game + "my_other"));
}

} // namespace
