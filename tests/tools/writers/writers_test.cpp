// The data writers and their line lists: one line adds an asset, a bad line
// stops the writer with its line number.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/source/directx/model/model_file.h"
#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/resource/resource_test_support.h"
#include "tools/asset_list/asset_list.h"
#include "tools/model_writer/model_list.h"
#include "tools/sound_writer/sound_list.h"

namespace
{

using resource_test::ReadFileBytes;
using resource_test::TempFolder;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a missing log shows up as a failed message check and not as an error here.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a writer on the shipped list plus `extraLine`, into `folder`/out;
// answers its exit status, with what it printed in `messages`.
int RunWriter(const TempFolder& folder, const std::string& writer, const std::string& shippedList,
              const std::string& extraLine, std::string& messages)
{
    // The newline in between puts the extra line on a line of its own even if the shipped list had
    // no closing newline. With a closed last line it leaves one blank line, which the bad-line
    // test below counts on.
    const std::string list = folder.Write("list.txt", ReadText(shippedList) + "\n" + extraLine + "\n");
    const std::string out = folder.MakeFolder("out");
    const std::string log = folder.path + "/messages.txt";
    // The single quotes keep a path with blanks in one piece for the shell. Just the error stream
    // goes to the log, so `messages` holds nothing the writer prints to its standard output.
    const std::string command = "'" + writer + "' '" + list + "' '" + out + "' 2>'" + log + "'";
    const int status = std::system(command.c_str());
    messages = ReadText(log);
    // std::system answers a wait status and not the exit code, so it has to be unpacked. A writer
    // ended by a signal gives -1, which no test here expects, so a crash cannot pass for a refused
    // line.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names of the shipped list's entries.
std::vector<std::string> ListedNames(const std::string& path)
{
    std::vector<AssetEntry> entries;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT leaves the function with a plain return and cannot
    // stand in one that answers a value. After a failure the names are whatever was read up to
    // then.
    EXPECT_TRUE(ReadAssetList(path, entries, error)) << error;
    std::vector<std::string> names;
    for (const AssetEntry& entry : entries)
    {
        names.push_back(entry.name);
    }
    return names;
}

TEST(ModelWriter, OneLineOfTheListAddsAModel)
{
    TempFolder folder;
    std::string messages;
    // The writer runs as a separate program, so this covers its command line, the list parser and
    // the file it writes together. What it printed is shown if the exit status is not 0.
    ASSERT_EQ(
        RunWriter(folder, MODEL_WRITER, MODEL_LIST, "box crate size=40,20,10 texture=tex_crate", messages), 0)
        << messages;
    const std::vector<uint8_t> bytes = ReadFileBytes(folder.path + "/out/crate.model");
    // Stops here if no file was written, before the bytes are handed to the reader.
    ASSERT_FALSE(bytes.empty());
    ModelFileData model;
    ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), model, "crate"));
    // The box is centred on its origin, so each bound is half a side: 40 / 2 = 20 in x, 20 / 2 =
    // 10 in y and 10 / 2 = 5 in z.
    EXPECT_FLOAT_EQ(model.bounds.min.x, -20.0f);
    EXPECT_FLOAT_EQ(model.bounds.max.y, 10.0f);
    EXPECT_FLOAT_EQ(model.bounds.max.z, 5.0f);
    ASSERT_FALSE(model.subMeshes.empty());
    // The list gives the bare name tex_crate; the writer adds the texture folder in front and the
    // .png ending behind.
    EXPECT_EQ(model.subMeshes.front().textureNames,
              std::vector<std::string>{"Data\\Textures\\tex_crate.png"});
    // The shipped models are still written beside it.
    for (const std::string& name : ListedNames(MODEL_LIST))
    {
        // The out folder starts empty in this test's own TempFolder, so a model found there was
        // written by this run.
        EXPECT_TRUE(std::filesystem::exists(folder.path + "/out/" + name + ".model")) << name;
    }
}

TEST(ModelWriter, APanelMapsTheAtlasCellItNames)
{
    TempFolder folder;
    std::string messages;
    // at=3,1 counts cells from 0 as column, row. The cell is 0.25 wide and 0.5 high, so u runs
    // from 3 * 0.25 = 0.75 to 1.0 and v from 1 * 0.5 = 0.5 to 1.0.
    ASSERT_EQ(RunWriter(folder, MODEL_WRITER, MODEL_LIST,
                        "panel tile 40 20 cell=0.25,0.5 at=3,1 texture=tex_tiles", messages),
              0)
        << messages;
    const std::vector<uint8_t> bytes = ReadFileBytes(folder.path + "/out/tile.model");
    ModelFileData model;
    ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), model, "tile"));
    EXPECT_FLOAT_EQ(model.bounds.min.x, -20.0f);
    EXPECT_FLOAT_EQ(model.bounds.max.y, 10.0f);
    const std::vector<ModelToolVertex> vertices = GetToolVertices(model);
    // One vertex for each corner. Without this check an empty mesh would pass, as the loop below
    // would have nothing to look at.
    ASSERT_EQ(vertices.size(), 4u);
    for (const ModelToolVertex& vertex : vertices)
    {
        // The last column of four, the second row of two; v grows downwards.
        EXPECT_FLOAT_EQ(vertex.u, vertex.position.x < 0.0f ? 0.75f : 1.0f);
        // The upper edge, where y is above 0, takes the smaller v of the cell and the lower edge
        // the larger one.
        EXPECT_FLOAT_EQ(vertex.v, vertex.position.y > 0.0f ? 0.5f : 1.0f);
    }
}

// A bar's quad starts at its origin, so scaling its x fills it from the left.
TEST(ModelWriter, APanelFromTheLeftStartsAtItsOrigin)
{
    TempFolder folder;
    std::string messages;
    ASSERT_EQ(
        RunWriter(folder, MODEL_WRITER, MODEL_LIST, "panel bar 60 8 origin=left texture=tex_bar", messages),
        0)
        << messages;
    const std::vector<uint8_t> bytes = ReadFileBytes(folder.path + "/out/bar.model");
    ModelFileData model;
    ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), model, "bar"));
    // origin=left moves the quad in x alone: 60 wide gives 0 to 60 instead of -30 to 30, while the
    // height of 8 stays centred at -4 to 4.
    EXPECT_FLOAT_EQ(model.bounds.min.x, 0.0f);
    EXPECT_FLOAT_EQ(model.bounds.max.x, 60.0f);
    EXPECT_FLOAT_EQ(model.bounds.min.y, -4.0f);
    const std::vector<ModelToolVertex> vertices = GetToolVertices(model);
    ASSERT_EQ(vertices.size(), 4u);
    for (const ModelToolVertex& vertex : vertices)
    {
        // The whole texture still maps across it, left to right.
        EXPECT_FLOAT_EQ(vertex.u, vertex.position.x < 30.0f ? 0.0f : 1.0f);
        // Ties each vertex to one of the two ends, so the split at 30 in the check above really
        // tells the left edge from the right one.
        EXPECT_TRUE(vertex.position.x == 0.0f || vertex.position.x == 60.0f) << vertex.position.x;
    }
}

TEST(SoundWriter, OneLineOfTheListAddsASound)
{
    TempFolder folder;
    std::string messages;
    ASSERT_EQ(RunWriter(folder, SOUND_WRITER, SOUND_LIST, "sound test_chime | tone freq=1000 len=0.5 amp=0.4",
                        messages),
              0)
        << messages;
    const std::vector<uint8_t> bytes = ReadFileBytes(folder.path + "/out/test_chime.ogg");
    ASSERT_FALSE(bytes.empty());
    // `bytes` is declared before the decoder and so is destroyed after it; the stream's data stays
    // valid for as long as the decoder can read it.
    std::unique_ptr<cSoundDecoder> decoder(
        NewOggDecoder(new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()))));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 1);
    // The line has no rate=, so this is the rate the writer takes by itself.
    EXPECT_EQ(decoder->GetFormat().samplesPerSec, 22050u);
    EXPECT_NEAR(decoder->GetDuration(), 0.5, 0.01);
    SoundCursor cursor;
    decoder->MakeCursor(cursor);
    // Room for one second at 22050 Hz, twice what the sound needs, so a sound that came out too
    // long would not be cut to the right length here.
    std::vector<int16_t> samples(22050);
    // Read counts in bytes and a sample has two, hence the * 2 going in and the / 2 coming out.
    // The resize drops the unfilled tail, whose zeros would pull the average level down.
    samples.resize(decoder->Read(cursor, samples.data(), static_cast<uint32_t>(samples.size() * 2)) / 2);
    // A 1000 Hz tone for half a second: about 500 rising zero crossings, at
    // about the amplitude asked for.
    int crossings = 0;
    // A double, because the squares add up to about 9.5e11 over 11025 samples, far beyond a 32-bit
    // int.
    double sum = 0.0;
    for (size_t i = 1; i < samples.size(); ++i)
    {
        // Counts a step from below zero to zero or above, which a sine makes once a cycle: 1000
        // cycles a second for 0.5 s is 500.
        crossings += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    EXPECT_NEAR(crossings, 500, 10);
    // The root mean square of a sine is its peak divided by the square root of 2: 0.4 * 32767 /
    // 1.414 is about 9268. The wide tolerance leaves room for a lossy codec.
    EXPECT_NEAR(std::sqrt(sum / static_cast<double>(samples.size())), 0.4 * 32767.0 / std::sqrt(2.0), 1500.0);
    for (const std::string& name : ListedNames(SOUND_LIST))
    {
        EXPECT_TRUE(std::filesystem::exists(folder.path + "/out/" + name + ".ogg")) << name;
    }
}

// Reads the list without running the writer. A sound taken out or renamed there fails by name,
// while additional entries are fine.
TEST(SoundWriter, ShipsTheLevelMusicAndTheGameplaySounds)
{
    const std::vector<std::string> names = ListedNames(SOUND_LIST);
    for (const char* needed : {"track02game",
                               "place_building",
                               "financial_operation",
                               "building_process",
                               "upgrade_process",
                               "demolish_process",
                               "process_done",
                               "breakdown",
                               "drown_tourist",
                               "moving_tourist",
                               "save_tourist",
                               "helicopter",
                               "level_complete",
                               "goal_complete",
                               "hotel_click",
                               "income_click",
                               "rating_click",
                               "turn_complete",
                               "page_click",
                               "material_start",
                               "worker_start",
                               "delivery_complete",
                               "waves"})
    {
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    }
}

TEST(DataWriters, ABadLineStopsTheWriterAndNamesTheLine)
{
    struct Case
    {
        const char* writer;
        const char* list;
        const char* line;
        // A fragment to look for, not the whole text, since the path and the line number around it
        // differ from run to run.
        const char* message;
    };
    // Some rows lean on others' data or on a limit. "box quad" needs a shipped model called quad.
    // Cells of 0.25 give columns 0 to 3, so at=4 is one past the last, and at=1.5 falls between
    // two. A tone of 60 s runs past the 12 s limit.
    const Case cases[] = {
        {MODEL_WRITER, MODEL_LIST, "cone crate", "\"cone\" is not a model kind"},
        {MODEL_WRITER, MODEL_LIST, "box crate size=1,2", "size=1,2 is not 3 comma-separated numbers"},
        {MODEL_WRITER, MODEL_LIST, "box crate colour=1", "unknown key colour"},
        {MODEL_WRITER, MODEL_LIST, "box quad", "\"quad\" is listed twice"},
        {MODEL_WRITER, MODEL_LIST, "panel Crate 10 10", "expected \"KIND NAME\""},
        {MODEL_WRITER, MODEL_LIST, "panel tile 40 40 cell=0.25,0.25 at=4,0", "at=C,R must name a whole cell"},
        {MODEL_WRITER, MODEL_LIST, "panel tile 40 40 cell=0.25,0.25 at=1.5,0",
         "at=C,R must name a whole cell"},
        {MODEL_WRITER, MODEL_LIST, "panel bar 60 8 origin=right", "origin= is \"centre\" or \"left\""},
        {SOUND_WRITER, SOUND_LIST, "sound beep | tone freq=high len=1", "part 1: freq=high is not a number"},
        {SOUND_WRITER, SOUND_LIST, "sound beep", "at least one part"},
        {SOUND_WRITER, SOUND_LIST, "sound beep | notes step=0.1 C4 H4", "\"H4\" is not a note"},
        {SOUND_WRITER, SOUND_LIST, "sound beep | tone len=60", "end by 12 s"},
        {SOUND_WRITER, SOUND_LIST, "sound beep | chord len=1", "\"chord\" is not tone, noise or notes"},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        std::string messages;
        const std::string shipped = ReadText(c.list);
        // The shipped lines, the blank one RunWriter adds, then the bad one.
        const std::string line = std::to_string(std::count(shipped.begin(), shipped.end(), '\n') + 2);
        // Exactly 1, the status for a refused list or entry; 2 would mean a wrong command line and
        // -1 a crash.
        EXPECT_EQ(RunWriter(folder, c.writer, c.list, c.line, messages), 1) << c.line;
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.line << ": " << messages;
        EXPECT_TRUE(messages.find(":" + line + ": ") != std::string::npos ||
                    messages.find("line " + line + ": ") != std::string::npos)
            << c.line << ": " << messages;
    }
}

TEST(AssetList, ContinuedLinesPartsAndComments)
{
    std::vector<AssetEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseAssetList("# a comment\n\nsound one gain=2 \\\n  | tone freq=3 # note\n"
                               "box two size=1,2,3\n",
                               entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[0].name, "one");
    EXPECT_EQ(entries[0].head.Text("gain"), "2");
    ASSERT_EQ(entries[0].parts.size(), 1u);
    EXPECT_EQ(entries[0].parts[0].kind, "tone");
    // The value ends before the trailing # note.
    EXPECT_EQ(entries[0].parts[0].Text("freq"), "3");
    EXPECT_EQ(entries[1].line, 5);

    entries.clear();
    // Emptied first, so that entries of the parse before play no part in this one.
    EXPECT_FALSE(ParseAssetList("box a\nbox b size=1 size=2\n", entries, error));
    EXPECT_EQ(error, "line 2: key \"size\" given twice");
    entries.clear();
    EXPECT_FALSE(ParseAssetList("box a \\\n", entries, error));
    // The line named is the one where the continued entry began, not the end of the text.
    EXPECT_EQ(error, "line 1: the list ends inside a continued line");
}

TEST(AssetWriterLoop, WritesTheEntriesInOrderUntilOneFailsAndAnswersTheExitCode)
{
    struct Case
    {
        const char* what;
        // Null: no list file at all.
        const char* list;
        // 3 is the program's name, the list and the folder; 2 leaves the folder out.
        int argc;
        int code;
        // "LIST" stands for the list's path.
        const char* message;
        // The entries the callback was given, a failing one included, which shows both the order
        // and where the loop stopped.
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        {"every entry written", "box one\nbox two\n", 3, 0, "", {"one", "two"}},
        {"a failing entry stops the writer",
         "box one\nbox bad\nbox two\n",
         3,
         1,
         "fake: LIST:2: bad: no good\n",
         {"one", "bad"}},
        {"a step that said what went wrong", "box one\n\nbox quiet\nbox two\n", 3, 1, "", {"one", "quiet"}},
        {"a list that does not parse",
         "box one\nbox Two\n",
         3,
         1,
         "fake: LIST: line 2: expected \"KIND NAME\" with NAME of a-z, 0-9 and _\n",
         {}},
        {"no list", nullptr, 3, 1, "fake: LIST: cannot be read\n", {}},
        {"a wrong command line", "box one\n", 2, 2, "usage: fake <list> <folder>\n", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string list =
            c.list != nullptr ? folder.Write("list.txt", c.list) : folder.path + "/none.txt";
        const std::string out = folder.path + "/out";
        // The pointers go into `list` and `out`, which live until the end of the loop body. The
        // array has three entries even when argc is 2, so the usage row shows that argc is what
        // counts.
        const char* argv[] = {"fake", list.c_str(), out.c_str()};
        std::vector<std::string> tried;
        testing::internal::CaptureStderr();
        const int code =
            RunAssetWriter(c.argc, argv, "fake", "<list> <folder>",
                           [&](const std::string& target, const AssetEntry& entry, std::string& problem)
                           {
                               EXPECT_EQ(target, out);
                               tried.push_back(entry.name);
                               problem = entry.name == "bad" ? "no good" : "";
                               // "bad" fails with a reason and "quiet" without one; any other name
                               // succeeds.
                               return entry.name != "bad" && entry.name != "quiet";
                           });
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        std::string expected = c.message;
        // The list's path is not known until the folder is made, so it is put in here. The usage
        // text has a lower-case <list> and is left alone.
        if (const size_t at = expected.find("LIST"); at != std::string::npos)
        {
            expected.replace(at, 4, list);
        }
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(tried, c.tried);
    }
}

TEST(SoundList, NotesAreTunedFromA4)
{
    // Semitones are equal steps of 2^(1/12) from 440 Hz. C4 lies 9 below A4, so 440 * 2^(-9/12) =
    // 261.63, and A3 is an octave down, half of 440. The table is rounded to hundredths, hence the
    // tolerance.
    const struct
    {
        const char* note;
        float hertz;
    } cases[] = {{"A4", 440.0f},   {"C4", 261.63f},  {"A3", 220.0f},
                 {"C#5", 554.37f}, {"Bb3", 233.08f}, {"E2", 82.41f}};
    for (const auto& c : cases)
    {
        float hertz = 0.0f;
        ASSERT_TRUE(NoteFrequency(c.note, hertz)) << c.note;
        EXPECT_NEAR(hertz, c.hertz, 0.01f) << c.note;
    }
    float hertz = 0.0f;
    // In turn: no such letter, no octave, a sharp without an octave, a small letter, a two-digit
    // octave and an octave above the range.
    for (const char* bad : {"H4", "C", "C#", "c4", "C44", "C9"})
    {
        EXPECT_FALSE(NoteFrequency(bad, hertz)) << bad;
    }
}

TEST(SoundList, PartsStartWhereTheySayAndTheSoundEndsWithTheLast)
{
    std::vector<AssetEntry> entries;
    std::string error;
    // With attack and release at 0 the tone has no fades, so it reaches its full level and the
    // silence before it has a sharp end.
    ASSERT_TRUE(ParseAssetList("sound s rate=8000 | tone at=0.5 len=0.25 freq=100 attack=0 release=0\n",
                               entries, error));
    ListedSound sound;
    std::string problem;
    ASSERT_TRUE(BuildListedSound(entries[0], sound, problem)) << problem;
    EXPECT_EQ(sound.rate, 8000u);
    // The tone starts at 0.5 * 8000 = sample 4000 and lasts 0.25 * 8000 = 2000 samples, which
    // makes 6000 with nothing after it.
    ASSERT_EQ(sound.samples.size(), 6000u);
    float before = 0.0f;
    float during = 0.0f;
    for (size_t i = 0; i < 4000; ++i)
    {
        before = std::max(before, std::abs(sound.samples[i]));
    }
    for (size_t i = 4000; i < 6000; ++i)
    {
        during = std::max(during, std::abs(sound.samples[i]));
    }
    EXPECT_EQ(before, 0.0f);
    // No amp= is given, so 0.5 is the level a tone has by itself. At 100 Hz a cycle takes 80
    // samples, so the 20th one falls on the peak.
    EXPECT_NEAR(during, 0.5f, 0.01f);
}

} // namespace
