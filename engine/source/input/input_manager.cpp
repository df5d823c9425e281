/*
 * Collects keyboard and mouse state once per frame, with a second thread sampling the mouse in
 * between. The reader thread wakes on device events and adds movement and pressed buttons to its
 * latches and accumulators. UpdateMouse takes them over under the reader's lock, together with a
 * read of its own. Init has to come first, as it fetches the devices from the application and
 * starts the reader. The keyboard is read only by Update, on the caller's thread, and GetTypedText
 * works from that table.
 */
#include "engine/source/input/input_manager.h"

#include <cmath>

#include "engine/source/core/delegate.h"
#include "engine/source/core/string_utils.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

// A device that acquires but never reads would otherwise be retried forever.
constexpr int kMaxReadAttempts = 1000;
// Acquiring may fail this many times before the read is given up.
constexpr int kAcquireAttempts = 6;

bool ApplicationActive()
{
    return cWin32Application::IsAlive() && cWin32Application::Instance()->IsActive();
}

float TruncateToInteger(float value)
{
    return std::trunc(value);
}

} // namespace

bool ReadInputDevice(plat::InputDevice* device, void* buffer, size_t size)
{
    if (device == nullptr)
    {
        return false;
    }
    if (device->GetState(buffer, size))
    {
        return true;
    }
    for (int attempt = 1; attempt <= kMaxReadAttempts; ++attempt)
    {
        // The attempt number is compared, not a count of failures: failures in attempts 1 to 5 are
        // still followed by a read, while from attempt 6 on a single failed acquire ends the loop.
        if (!device->Acquire() && attempt >= kAcquireAttempts)
        {
            return false;
        }
        if (device->GetState(buffer, size))
        {
            return true;
        }
    }
    return false;
}

cMouseInputThread::cMouseInputThread(plat::MouseDevice* mouse, int waitTime)
    : device(mouse), waitMilliseconds(waitTime)
{
    if (device != nullptr)
    {
        // The device keeps a callback that holds this object's address, so the destructor has to
        // take it back.
        device->SetEventNotification([this] { wake.Set(); });
    }
}

cMouseInputThread::~cMouseInputThread()
{
    // The thread is stopped here, not left to the base destructor, because by then the Run
    // override would no longer exist.
    Stop();
    if (device != nullptr)
    {
        device->SetEventNotification(nullptr);
    }
}

void cMouseInputThread::Poll()
{
    plat::MouseState state;
    if (!ReadInputDevice(device, &state, sizeof(state)))
    {
        return;
    }
    accumulated[0] += static_cast<float>(state.x);
    accumulated[1] += static_cast<float>(state.y);
    accumulated[2] += static_cast<float>(state.z);
    for (int b = 0; b < 4; ++b)
    {
        if (state.buttons[b] != 0)
        {
            // Only non-zero states are stored, so a release read later in the same frame does not
            // wipe out a click. For example, reads of 0x80 and then 0 leave 0x80.
            latches[b] = state.buttons[b];
        }
    }
}

bool cMouseInputThread::CursorTest()
{
    if (!cWin32Application::IsAlive())
    {
        return false;
    }
    const cWin32Application* app = cWin32Application::Instance();
    return app->IsActive() && app->IsMouseInside();
}

bool cMouseInputThread::Run()
{
    // A timeout ends the round without touching the device or the lock.
    if (!wake.Wait(waitMilliseconds))
    {
        return true;
    }
    if (ApplicationActive() && !paused)
    {
        // Held across the test and the read, so the manager never sees movement added without the
        // matching buttons.
        cScopedLock guard(lock);
        if (CursorTest())
        {
            Poll();
        }
    }
    return true;
}

void cMouseInputThread::OnStop()
{
    // A reader waiting for the mouse notices the stop at once.
    wake.Set();
}

void cMouseInputThread::OnExit() {}

cInputManager::cInputManager() = default;

cInputManager::~cInputManager()
{
    // The devices are the application's; once it is gone there is nothing
    // left to let go of.
    if (cWin32Application::IsAlive())
    {
        if (keyboardDevice != nullptr)
        {
            keyboardDevice->Unacquire();
        }
        if (mouseDevice != nullptr)
        {
            mouseDevice->Unacquire();
        }
        if (focusListener)
        {
            // Removed before the reader is deleted below, since OnFocus writes to the reader.
            cWin32Application::Instance()->RemoveListener(focusListener);
        }
    }
    else if (reader != nullptr)
    {
        // The thread has to stop before its device pointer is cleared, as Poll uses it. The null
        // pointer then keeps the reader's destructor away from a device that went with the
        // application.
        reader->Stop();
        reader->device = nullptr;
    }
    focusListener.Release();
    delete reader;
    reader = nullptr;
}

bool cInputManager::Init()
{
    cWin32Application* app = cWin32Application::Instance();
    plat::Window* window = app->GetWindow();
    if (window == nullptr)
    {
        return false;
    }
    keyboardDevice = &app->keyboardDevice;
    mouseDevice = &app->mouseDevice;
    typedText = &app->typedText;

    delete reader;
    reader = new cMouseInputThread(mouseDevice);

    // Gives mousePosition a real value before the first Update.
    int x = 0;
    int y = 0;
    window->GetCursorPosition(x, y);
    mousePosition = Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);

    reader->Resume();

    focusListener = MakeDelegate(this, &cInputManager::OnFocus);
    app->AddListener(focusListener);
    return true;
}

bool cInputManager::Update(float dt)
{
    (void)dt;
    // The swap comes before the read, so that the last frame's keys become the previous table
    // instead of being overwritten.
    keyboard.Swap();
    ReadInputDevice(keyboardDevice, keyboard.current, KeyTable::kSize);

    combinedKeys.Swap();
    const uint8_t* keys = keyboard.current;
    uint8_t* combined = combinedKeys.current;
    // Two key codes share one entry, so either sets it: with only keys[156] down, the entry is 1.
    // The values are 0 or 1, whatever non-zero value the device reports.
    combined[kCombinedEnter] = (keys[28] != 0 || keys[156] != 0) ? 1 : 0;
    combined[kCombinedAlt] = (keys[56] != 0 || keys[184] != 0) ? 1 : 0;
    combined[kCombinedCtrl] = (keys[29] != 0 || keys[157] != 0) ? 1 : 0;
    combined[kCombinedShift] = (keys[42] != 0 || keys[54] != 0) ? 1 : 0;
    combined[kCombinedAnyKey] = 0;
    for (int code = 0; code < KeyTable::kSize; ++code)
    {
        if (keys[code] != 0)
        {
            combined[kCombinedAnyKey] = 1;
            break;
        }
    }

    UpdateMouse();

    if (cWin32Application::IsAlive())
    {
        const cWin32Application* app = cWin32Application::Instance();
        // The position comes from the application, not from summed movement, so it does not drift
        // from the real cursor. Once the application is gone the last position stays.
        mousePosition = Vector3(static_cast<float>(app->mouseX), static_cast<float>(app->mouseY), 0.0f);
    }
    return true;
}

void cInputManager::UpdateMouse()
{
    if (reader == nullptr)
    {
        return;
    }
    // Held to the end of the method: an event handled by the reader between copying and clearing
    // would otherwise be lost.
    cScopedLock guard(reader->lock);

    plat::MouseState state;
    if (ReadInputDevice(mouseDevice, &state, sizeof(state)))
    {
        // This read takes the device's "pressed since the last read" marks,
        // so it latches what it sees as the reader would have.
        for (int b = 0; b < 4; ++b)
        {
            if (state.buttons[b] != 0)
            {
                reader->latches[b] = state.buttons[b];
            }
        }
    }
    else
    {
        // After a failed read this frame adds no movement of its own; what the reader has gathered
        // still counts.
        state = plat::MouseState();
    }

    mouseButtons.Swap();
    for (int b = 0; b < 4; ++b)
    {
        // Only the top bit means down: a latch of 0x80 gives 1, while 0x01 gives 0.
        mouseButtons.current[b] = (reader->latches[b] & 0x80) != 0 ? 1 : 0;
    }

    // Adds both sources of movement: 12 gathered by the reader and 3 from this read give 15.
    const float moveX = static_cast<float>(state.x) + TruncateToInteger(reader->accumulated[0]);
    const float moveY = static_cast<float>(state.y) + TruncateToInteger(reader->accumulated[1]);
    const float moveWheel = static_cast<float>(state.z) + TruncateToInteger(reader->accumulated[2]);

    if (cMouseInputThread::CursorTest())
    {
        // Cleared only after mouseButtons has been filled from them; without the clearing a
        // released button would stay down.
        for (uint8_t& latch : reader->latches)
        {
            latch = 0;
        }
        reader->accumulated[0] = reader->accumulated[1] = reader->accumulated[2] = 0.0f;
        reader->Poll();
    }
    else
    {
        // The gathered movement was counted above; kept, it would be counted
        // again every frame while the cursor is away. The latches stay.
        reader->accumulated[0] = reader->accumulated[1] = reader->accumulated[2] = 0.0f;
    }

    mouseDelta = Vector3(moveX + reader->accumulated[0], moveY + reader->accumulated[1], moveWheel);
}

bool cInputManager::GetTypedText(std::u16string& out)
{
    out.clear();
    if (typedText == nullptr)
    {
        return false;
    }
    // The text follows the order of the key codes, not the order of pressing: with codes 30 and 16
    // down, the text of 16 comes first. Keys without text are skipped, and a key held over several
    // frames is looked up again on each call.
    for (int code = 0; code < KeyTable::kSize; ++code)
    {
        if (keyboard.current[code] != 0)
        {
            const std::string& text = typedText->TextOf(static_cast<uint8_t>(code));
            if (!text.empty())
            {
                out += Utf8ToWide(text);
            }
        }
    }
    return !out.empty();
}

int cInputManager::OnFocus(intptr_t state)
{
    if (reader != nullptr)
    {
        // Zero pauses the reader and any other value lets it go on. The flag is atomic, so the
        // reader's lock is not needed here.
        reader->paused = state == 0;
    }
    return 0;
}
