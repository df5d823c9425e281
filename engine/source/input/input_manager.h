#pragma once

// Per-frame input: which keys and mouse buttons are down now and were down in
// the frame before, a few combined keys, the mouse movement of the frame, the
// cursor position in the window, and the text the keys now down type. The
// game object updates it once per frame; controls read the tables directly.
//
// Mouse buttons are sampled by a reader thread that wakes on every mouse
// event, so a click shorter than a frame is still seen.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/platform/input/input_device.h"
#include "engine/platform/input/keyboard_device.h"
#include "engine/platform/input/mouse_device.h"
#include "engine/platform/input/typed_text.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/core/event.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"
#include "engine/source/core/thread.h"
#include "engine/source/input/key_table.h"
#include "engine/source/math/vector3.h"

class cDelegate;

// Reads a device's state into `buffer`; when the read fails the device is
// acquired and read again, giving up once acquiring has failed six times
// (so at most six reads) or after a bound of attempts. False when no read
// succeeded; `buffer` then holds what it held.
bool ReadInputDevice(plat::InputDevice* device, void* buffer, size_t size);

// The reader of the mouse: waits for the device's events and gathers the
// buttons and the movement between two frames, under its own lock.
class cMouseInputThread : public cThread
{
public:
    static constexpr int kWaitMilliseconds = 200;

    // `waitMilliseconds` is how long one round waits for a mouse event.
    explicit cMouseInputThread(plat::MouseDevice* mouse, int waitMilliseconds = kWaitMilliseconds);
    ~cMouseInputThread() override;

    // With `lock` held: reads the mouse, adds its movement and latches the
    // buttons that are down.
    void Poll();
    // The application is active and the cursor is over the client area.
    static bool CursorTest();

    // Signalled by the device on every mouse event.
    cEvent wake{false, false};
    plat::MouseDevice* device;
    // Per button: the last non-zero state read; cleared only by the manager.
    uint8_t latches[4] = {};
    cCriticalSection lock;
    float accumulated[3] = {};
    // Set while the application is inactive.
    std::atomic<bool> paused{false};

protected:
    bool Run() override;
    void OnStop() override;
    void OnExit() override;

private:
    int waitMilliseconds;
};

class cInputManager : public cSingletonOf<cInputManager>
{
public:
    // Entries of `combinedKeys`.
    static constexpr int kCombinedEnter = 0;
    static constexpr int kCombinedAlt = 1;
    static constexpr int kCombinedCtrl = 2;
    static constexpr int kCombinedShift = 3;
    static constexpr int kCombinedAnyKey = 255;

    ~cInputManager() override;

    // Takes the application window's keyboard and mouse and starts the mouse
    // reader; false when there is no window.
    bool Init();
    // Reads the devices into the tables; always true.
    bool Update(float dt);
    // The characters of the keys down now; true when there are any.
    bool GetTypedText(std::u16string& out);

    // Owned; null until Init.
    cMouseInputThread* reader = nullptr;
    // The application's devices and typed text; null until Init.
    plat::KeyboardDevice* keyboardDevice = nullptr;
    plat::MouseDevice* mouseDevice = nullptr;
    plat::TypedText* typedText = nullptr;

    KeyTable keyboard;
    KeyTable combinedKeys;
    KeyTable mouseButtons;
    // x, y: movement of the frame in device units; z: the wheel.
    Vector3 mouseDelta;
    // The cursor in client pixels, z 0.
    Vector3 mousePosition;

private:
    friend class cSingletonOf<cInputManager>;
    cInputManager();

    int OnFocus(intptr_t state);
    void UpdateMouse();

    SharedPointer<cDelegate> focusListener;
};
