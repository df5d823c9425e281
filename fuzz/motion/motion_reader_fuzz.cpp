// The motion reader on any bytes, then the player over what it read (key
// times in any order, tracks of any length).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/source/motion/motion_player.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

class cNullTarget : public cMotionTarget
{
public:
    Matrix4 GetLocalMatrix() const override { return local; }
    void SetLocalMatrix(const Matrix4& matrix) override { local = matrix; }
    void SetOwnColor(const std::array<float, 4>&) override {}

    Matrix4 local;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MotionData motion;
    ReadMotionData(data, size, motion);

    // The same bytes as a resource played through a looping and a one-shot
    // clip whose windows come from the first key times.
    cMotionResource resource(
        "fuzz_motion", ResourceSource(new cMemoryStream(data, static_cast<uint32_t>(size)), std::string()));
    resource.Register();
    {
        MotionResourceHandle handle;
        handle.Set("fuzz_motion");
        cNullTarget target;
        cMotionPlayer player(&target, handle);
        const float first = motion.times.empty() ? 0.0f : motion.times.front();
        const float last = motion.times.empty() ? 1.0f : motion.times.back();
        player.AddClips({MotionClipDesc{"loop", first, last, 0.7f, "", true},
                         MotionClipDesc{"once", last, first, 0.0f, "", false}});
        for (const char* clip : {"loop", "once"})
        {
            player.Play(clip);
            for (int step = 0; step < 8; ++step)
            {
                player.Update(0.3f);
            }
            player.SetTime(2.5f);
        }
    }
    resource.Unregister();
    return 0;
}
