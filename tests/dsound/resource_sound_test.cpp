// Sound resources mounted from a data folder and from packs, played through
// the sound player and the manual audio device.

#include "tests/dsound/sound_manager_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/support/temp_folder.h"

namespace soundtest
{
namespace
{

// The ways the same data folder reaches the resource manager: directly, through a pack written in
// stored mode, or through one written in the archiver's default mode.
enum class Mount
{
    kFolder,
    kStoredPack,
    kZlibPack,
};

const char* MountName(Mount mount)
{
    switch (mount)
    {
    case Mount::kFolder:
        return "folder";
    case Mount::kStoredPack:
        return "stored pack";
    case Mount::kZlibPack:
        return "zlib pack";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Everything a decoder gives from the start of the data.
std::vector<uint8_t> DecodeAll(cSoundDecoder* decoder)
{
    // A null decoder gives an empty result, so callers can pass on what the registry returned
    // without a check.
    std::vector<uint8_t> out;
    if (decoder == nullptr)
    {
        return out;
    }
    SoundCursor cursor;
    decoder->MakeCursor(cursor);
    std::vector<uint8_t> chunk(65536);
    while (!cursor.ended)
    {
        uint32_t got = decoder->Read(cursor, chunk.data(), uint32_t(chunk.size()));
        // A decoder that stops delivering without flagging the end would otherwise keep this loop
        // running forever.
        if (got == 0)
        {
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    return out;
}

// Decodes a file image straight through the registry, with no resource or pack involved, which
// gives the reference that mounted sounds are compared with.
std::vector<uint8_t> DecodeBytes(const std::vector<uint8_t>& file)
{
    std::unique_ptr<cSoundDecoder> decoder(cSoundDecoderRegistry::Instance()->CreateDecoder(
        new cMemoryStream(file.data(), uint32_t(file.size()))));
    return DecodeAll(decoder.get());
}

void Overwrite(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes)
{
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file. The size stays the same as long as the range lies inside the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Fills a temporary folder with a short WAV, an Ogg, a long WAV and a file that is no sound, and
// mounts it in the form a test asks for. Teardown order matters: the player goes first, then the
// sound manager, then the groups that own the resources.
class ResourceSoundTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        // The resource manager exists before the sound manager, as in the
        // game, so it outlives every channel's reference.
        cResourceManager::Instance();
        SoundManagerTest::SetUp();
        player = cSoundPlayer::Instance();

        // The click is 4410 frames, 0.1 s or 17640 bytes, and fits into one Frame. The big sound
        // is 3 s or 529200 bytes, 529244 with its header, which puts it above the 500000-byte
        // limit for compression.
        clickPcm = SinePcm(4410, 2, 16, 1000.0, 44100, 12000.0);
        bigPcm = SinePcm(3 * 44100, 2, 16, 500.0, 44100, 8000.0);
        click = MakeWav(WavShape{}, clickPcm);
        theme = MakeOgg(44100, 2, 1.0, 440.0, 9000.0);
        big = MakeWav(WavShape{}, bigPcm);
        std::filesystem::create_directories(dir.path + "/data");
        dir.Write("data/click.wav", click);
        // Tests ask for this sound as "theme", so the lookup has to cope with the capitals and the
        // extension.
        dir.Write("data/Theme.OGG", theme);
        dir.Write("data/big.wav", big);
        dir.Write("data/broken.ogg", std::vector<uint8_t>(1000, 0x5A));
    }

    void TearDown() override
    {
        // Channels and instances give their references back before the
        // groups delete the resources.
        delete player;
        SoundManagerTest::TearDown();
        cResourceManager* resources = cResourceManager::Instance();
        // Unmount takes its path off the list, so this removes just the groups a test left
        // mounted.
        for (const std::string& path : mounted)
        {
            resources->RemoveGroup(path);
        }
    }

    std::string DataFolder() const { return dir.path + "/data"; }

    // Mounts the data folder, or a pack written from it, and answers the
    // path of the group.
    std::string MountData(Mount mount)
    {
        cResourceManager* resources = cResourceManager::Instance();
        // The folder is mounted even when a pack is wanted, because WriteGroup writes the pack
        // from a mounted group.
        resources->AddGroup(DataFolder());
        if (mount == Mount::kFolder)
        {
            mounted.push_back(DataFolder());
            return DataFolder();
        }
        const std::string pack = dir.path + (mount == Mount::kZlibPack ? "/zlib_data" : "/stored_data");
        {
            // The inner block destroys the stream before the pack is mounted for reading.
            cFileStream output(pack, 0, 6, 2);
            const int mode = mount == Mount::kZlibPack ? cArchiver::kModeDefault : cArchiver::kModeStored;
            EXPECT_TRUE(resources->WriteGroup(DataFolder(), output, mode));
        }
        // With the folder gone, a sound found afterwards can only have come from the pack.
        resources->RemoveGroup(DataFolder());
        resources->AddGroup(pack);
        mounted.push_back(pack);
        return pack;
    }

    // Handles to the group's sounds must be released before this call, since removing the group
    // deletes the resources.
    void Unmount(const std::string& path)
    {
        cResourceManager::Instance()->RemoveGroup(path);
        mounted.erase(std::remove(mounted.begin(), mounted.end(), path), mounted.end());
    }

    // Where the named resource's bytes start in the pack.
    static uint32_t BlobOffset(const std::string& pack, const std::string& name)
    {
        cFileStream file(pack, 3, 2, 2);
        PackDirectory directory;
        EXPECT_EQ(ReadPackDirectory(file, pack, directory), PackReadResult::kOk);
        for (const PackEntry& entry : directory.entries)
        {
            // An entry holds an index into the table of names, not the name itself. Names are
            // compared without folder or extension, so click.wav is "click".
            if (directory.names[entry.nameIndex] == name)
            {
                return entry.offset;
            }
        }
        // The 0 returned here is no usable offset; the recorded failure is what counts.
        ADD_FAILURE() << name << " is not in " << pack;
        return 0;
    }

    // One game frame of 0.2 s. The device renders 8820 frames of sound and the streams are
    // refilled, then the manager advances by the same time, and finally the player drops the
    // instances that have ended by then.
    void Frame()
    {
        Pass();
        manager->Update(0.2f);
        player->RemoveFinished();
    }

    TempFolder dir;
    cSoundPlayer* player = nullptr;
    // Groups still to be removed in TearDown; MountData adds to the list and Unmount takes away.
    std::vector<std::string> mounted;
    std::vector<uint8_t> clickPcm;
    std::vector<uint8_t> bigPcm;
    std::vector<uint8_t> click;
    std::vector<uint8_t> theme;
    std::vector<uint8_t> big;
};

TEST_F(ResourceSoundTest, EveryMountGivesTheSameSoundsAndPlaysThem)
{
    // Vorbis does not give back the exact sine, so the expected samples come from decoding the
    // same file image directly.
    const std::vector<uint8_t> themePcm = DecodeBytes(theme);
    ASSERT_EQ(themePcm.size(), 44100u * 4);
    for (Mount mount : {Mount::kFolder, Mount::kStoredPack, Mount::kZlibPack})
    {
        SCOPED_TRACE(MountName(mount));
        const std::string group = MountData(mount);
        // Large sounds stay stored even in a compressed pack.
        const bool zlib = mount == Mount::kZlibPack;
        struct Case
        {
            const char* name;
            // A reference, so the compared samples must outlive the table; they are fixture
            // members or the local above.
            const std::vector<uint8_t>& pcm;
            const char* method;
        };
        const Case cases[] = {{"click", clickPcm, zlib ? "Zlib" : ""},
                              {"theme", themePcm, zlib ? "Zlib" : ""},
                              {"big", bigPcm, ""}};
        for (const Case& c : cases)
        {
            SoundResourceHandle handle;
            handle.Set(c.name);
            ASSERT_TRUE(handle) << c.name;
            EXPECT_EQ(handle->GetTypeName(), "sound");
            EXPECT_EQ(handle->GetSource().GetMethod(), c.method) << c.name;
            EXPECT_TRUE(DecodeAll(handle->GetDecoder()) == c.pcm) << c.name;
        }

        // Bytes that no decoder takes make a sound that plays nothing.
        SoundResourceHandle broken;
        broken.Set("broken");
        ASSERT_TRUE(broken);
        EXPECT_EQ(broken->GetDecoder(), nullptr);
        EXPECT_EQ(manager->Play(broken, false), nullptr);

        // The player plays by handle; the rendered output is the file's
        // samples, then silence.
        SoundResourceHandle sound;
        sound.Assign("click");
        // The device's output keeps growing over the mounts, so the comparison starts where this
        // sound begins.
        const size_t start = device.Output().size();
        player->Play(sound, false, false);
        EXPECT_EQ(sound->GetReferenceCount(), 3); // the handle, the instance, the channel
        EXPECT_TRUE(player->IsPlaying(sound));
        Frame();
        const std::vector<int16_t>& out = device.Output();
        ASSERT_GE(out.size(), start + clickPcm.size() / 2);
        // An exact match is possible because the click has the output's rate and channel count and
        // the fixture sets the volumes to 1.0.
        EXPECT_EQ(std::memcmp(out.data() + start, clickPcm.data(), clickPcm.size()), 0);
        EXPECT_FALSE(player->IsPlaying(sound));
        // The instance and the channel have given their references back, which leaves the handle's
        // own.
        EXPECT_EQ(sound->GetReferenceCount(), 1);

        // The last reference unloads.
        cResourceSound* resource = sound.Get();
        // Unloading does not delete the resource object. The group owns it, so the raw pointer
        // stays usable until Unmount.
        sound.Release();
        broken.Release();
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_EQ(resource->GetDecoder(), nullptr);
        Unmount(group);
        SoundResourceHandle gone;
        gone.Set("click");
        EXPECT_FALSE(gone);
    }
}

TEST_F(ResourceSoundTest, StoredSoundsStreamFromTheFileArchivedOnesFromMemory)
{
    // After loading, the bytes on disk change: a sound read on demand plays
    // the new bytes, one unpacked into memory keeps the old ones.
    const std::vector<uint8_t> marks(400, 0x11);
    // MakeWav's header without extra chunks: 12 bytes for RIFF and WAVE, 24 for "fmt " and 8 for
    // the "data" header.
    const uint32_t dataStart = 44;
    // 44 + 529200 - 400 = 528844, the last 400 bytes of the big file, so the change lies far
    // behind anything needed to open it.
    const uint64_t late = dataStart + bigPcm.size() - marks.size();
    for (Mount mount : {Mount::kFolder, Mount::kStoredPack, Mount::kZlibPack})
    {
        SCOPED_TRACE(MountName(mount));
        const std::string group = MountData(mount);
        SoundResourceHandle small;
        SoundResourceHandle large;
        small.Set("click");
        large.Set("big");
        ASSERT_TRUE(small && large);
        // The decoders must exist before the bytes change. The marks then touch sound data and
        // leave the stored WAV headers as they are.
        ASSERT_NE(small->GetDecoder(), nullptr);
        ASSERT_NE(large->GetDecoder(), nullptr);
        if (mount == Mount::kFolder)
        {
            Overwrite(DataFolder() + "/click.wav", dataStart, marks);
            Overwrite(DataFolder() + "/big.wav", late, marks);
        }
        else
        {
            // Inside a pack the offsets count from the start of the resource's blob. For the click
            // in the zlib pack the marks start inside compressed bytes, which were already
            // unpacked into memory.
            Overwrite(group, BlobOffset(group, "click") + dataStart, marks);
            Overwrite(group, BlobOffset(group, "big") + late, marks);
        }
        const std::vector<uint8_t> smallNow = DecodeAll(small->GetDecoder());
        const std::vector<uint8_t> largeNow = DecodeAll(large->GetDecoder());
        ASSERT_EQ(smallNow.size(), clickPcm.size());
        ASSERT_EQ(largeNow.size(), bigPcm.size());
        const bool smallStreamed = mount != Mount::kZlibPack;
        // The marks must appear at the start of the click exactly when it is streamed, so for the
        // zlib pack this expects a difference.
        EXPECT_EQ(std::memcmp(smallNow.data(), marks.data(), marks.size()) == 0, smallStreamed);
        // The big sound stays stored in each pack, so it must show the marks under every mount.
        EXPECT_EQ(std::memcmp(largeNow.data() + largeNow.size() - marks.size(), marks.data(), marks.size()),
                  0);
        // Both references go before Unmount deletes the resources.
        small.Release();
        large.Release();
        Unmount(group);
        // Put the folder back for the next mount.
        dir.Write("data/click.wav", click);
        dir.Write("data/big.wav", big);
    }
}

TEST_F(ResourceSoundTest, OnlySoundsUnderHalfAMillionBytesMayBeCompressed)
{
    struct Case
    {
        size_t size;
        bool compress;
    };
    // The limit is strict: 499999 bytes may be compressed, 500000 may not. The last size is that
    // of the fixture's big.wav.
    const Case cases[] = {{1000, true}, {499999, true}, {500000, false}, {529244, false}};
    for (const Case& c : cases)
    {
        const std::string path =
            dir.Write("size_" + std::to_string(c.size) + ".wav", std::vector<uint8_t>(c.size));
        // The files hold only zeros, so the answer must depend on the size and not on whether the
        // content is a sound.
        cResourceSound sound("size", ResourceSource::FromPath(path));
        EXPECT_EQ(sound.CanCompress(), c.compress) << c.size;
    }
}

TEST_F(ResourceSoundTest, HandlesDriveThePlayerAndTheMusic)
{
    MountData(Mount::kFolder);
    SoundResourceHandle effect;
    effect.Set("big");
    SoundResourceHandle empty;
    // An empty handle must be accepted and leave the player without an instance.
    player->Play(empty, false, false);
    EXPECT_EQ(player->InstanceCount(), 0u);
    EXPECT_FALSE(player->IsPlaying(empty));

    // A sound keeps playing after the caller lets its handle go.
    player->Play(effect, true, false);
    cResourceSound* resource = effect.Get();
    // The player's instance and the channel still hold references, which keeps the resource loaded
    // and the raw pointer valid.
    effect.Release();
    Frame();
    EXPECT_TRUE(resource->IsLoaded());
    effect.Set("big");
    EXPECT_TRUE(player->IsPlaying(effect));
    // Stopping takes effect over the next frame, so the sound still counts as playing right after
    // the call.
    player->Stop(effect);
    EXPECT_TRUE(player->IsPlaying(effect));
    Frame();
    EXPECT_FALSE(player->IsPlaying(effect));
    EXPECT_EQ(resource->GetReferenceCount(), 1);

    // Music by handle fades in and loops; the same music again, once it
    // plays, changes nothing.
    SoundResourceHandle music;
    music.Set("theme");
    manager->PlayMusic(music);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    EXPECT_EQ(music->GetReferenceCount(), 2);
    // 1.2 s, longer than the theme itself, so the music has already wrapped once when it is
    // requested again.
    for (int i = 0; i < 6; ++i)
    {
        Frame();
    }
    manager->PlayMusic(music);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    for (int i = 0; i < 10; ++i) // 2 s more of a 1 s sound
    {
        Frame();
    }
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    EXPECT_TRUE(manager->GetMusicChannels()[0]->IsRunning());
}

} // namespace
} // namespace soundtest
