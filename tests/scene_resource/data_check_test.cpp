// The data check over small data sets written for the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/source/motion/motion_data.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/resource/resource_test_support.h"
#include "tools/datacheck/data_check.h"

namespace
{

using resource_test::TempFolder;

// Runs the times through the engine's own motion writer, so the check reads a real motion file.
// The times go in as given: {0, 2, 1} is written out of order, which the test for bad key times
// needs.
std::string MotionBytes(const std::vector<float>& times)
{
    MotionData data;
    data.times = times;
    // One white colour for each time, so the colour track and the key times have the same length.
    data.colors.assign(times.size(), MotionVector{1.0f, 1.0f, 1.0f, 1.0f});
    cMemoryStream bytes;
    WriteMotionData(bytes, data);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// Wraps ready-made object XML in one scene resource. Neither argument is escaped, so both must
// already be valid inside XML.
std::string Scene(const std::string& name, const std::string& objects)
{
    return "<scenes>\n\t<resource name=\"" + name + "\" type=\"scene_resource\">\n" + objects +
           "\t</resource>\n</scenes>\n";
}

class DataCheckTest : public ::testing::Test
{
protected:
    // Registers the resource types before a check runs and lays out the data set that both tests
    // start from. The model and the sound hold only a few bytes, enough for scenes to refer to
    // them by name.
    void SetUp() override
    {
        RegisterDataCheckTypes();
        folder.Write("data/models/quad.model", std::string("model"));
        folder.Write("data/sounds/click.wav", std::string("RIFF"));
        folder.Write("data/motions/fade.motion", MotionBytes({0.0f, 1.0f, 2.0f}));
        // The last key steps back from 2 to 1. No scene written here uses this motion, so it
        // leaves the first test's result without problems; only "bad/d" below brings it up.
        folder.Write("data/motions/back.motion", MotionBytes({0.0f, 2.0f, 1.0f}));
        folder.MakeFolder("localization");
        // The scene lies outside "data", and it names the motion "Fade" while the file is
        // fade.motion, so a result without problems also needs a name match that ignores case.
        folder.Write("splash/splash.resource",
                     Scene("good",
                           "\t\t<geometry name=\"a\" model=\"quad\" motion=\"Fade\" click_snd=\"click\">\n"
                           "\t\t\t<add_motion name=\"appear\" first=\"0\" last=\"2\" length=\"1\" />\n"
                           "\t\t</geometry>\n"));
    }

    TempFolder folder;
};

TEST_F(DataCheckTest, CleanDataSetPassesEveryCheck)
{
    const DataCheckResult result = CheckDataSet(folder.path);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    // The node, its model, click sound, motion, keys, one clip and the
    // scene's build.
    EXPECT_EQ(result.checks, 8);
}

TEST_F(DataCheckTest, EachProblemNamesTheScenePath)
{
    // Adds a second scene beside the good one, which must contribute no problem of its own. Node
    // "b" sits inside "a" and carries two mistakes: a motion used as a model, and a clip window of
    // 1 to 3 over keys that end at 2.
    folder.Write("data/scenes/bad.resource",
                 Scene("bad", "\t\t<geometry name=\"a\" model=\"missing\">\n"
                              "\t\t\t<text name=\"b\" model=\"fade\" motion=\"fade\">\n"
                              "\t\t\t\t<add_motion name=\"late\" first=\"1\" last=\"3\" />\n"
                              "\t\t\t</text>\n"
                              "\t\t</geometry>\n"
                              "\t\t<object name=\"c\" motion=\"nothing\" />\n"
                              "\t\t<object name=\"d\" motion=\"back\" />\n"
                              "\t\t<object name=\"e\">\n"
                              "\t\t\t<add_motion name=\"lost\" />\n"
                              "\t\t</object>\n"
                              "\t\t<button name=\"f\" click_snd=\"quad\" />\n"));
    const DataCheckResult result = CheckDataSet(folder.path);
    const std::vector<std::string> expected = {
        "bad/a: model \"missing\" is not a model resource",
        "bad/a/b: model \"fade\" is not a model resource (it is motion_resource)",
        "bad/a/b: clip \"late\" window 1.000000 to 3.000000 is not inside the keys of \"fade\" (0.000000 to "
        "2.000000)",
        "bad/c: motion \"nothing\" is not a motion_resource resource",
        "bad/d: motion \"back\": key times do not ascend",
        "bad/e: clip \"lost\" without a motion",
        "bad/f: click_snd \"quad\" is not a sound resource (it is model)",
    };
    // Comparing whole lists also fixes the order, which is document order with a node's model
    // before its clips, and fails on an extra message.
    EXPECT_EQ(result.problems, expected);
}

} // namespace
