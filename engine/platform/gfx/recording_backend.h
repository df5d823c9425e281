// A back-end without GPU: keeps the call log and every resolved draw, so that
// state and call sequences can be checked without GL.
#pragma once

#include "engine/platform/gfx/backend.h"
#include "engine/platform/gfx/device.h"

namespace gfx
{

class RecordingBackend : public Backend
{
public:
    RecordingBackend(bool recordCalls, bool recordCallLog)
        : record(recordCalls), keepLog(recordCalls && recordCallLog)
    {
    }

    void Sync(Resource& resource) override;
    void Destroy(const BackendObject&) override {}
    void Clear(const StateBlock& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void ColorFill(Surface& surface, uint32_t argb) override;
    void Draw(const DrawCall& draw) override;
    void Present(Surface&) override {}
    Result ReadSurface(Surface& surface, std::vector<uint32_t>& argb) override;
    bool WantsCalls() const override { return keepLog; }
    void Call(std::string text) override { recording.calls.push_back(std::move(text)); }

    Recording recording;

private:
    bool record;
    bool keepLog;
};

} // namespace gfx
