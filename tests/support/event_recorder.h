#pragma once

// Records what happens in a scene as lines: events as "path:event", and
// whatever a test notes itself ("root/camera/a:Update"). Safe from any
// thread, so a loader thread's work can be recorded in its order.

#include <mutex>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

class cGameObject;

class EventRecorder
{
public:
    // A delegate that records "path of its argument:eventName".
    SharedPointer<cDelegate> Handler(const std::string& eventName);
    // Binds Handler(eventName) to the object's event.
    void Listen(cGameObject* object, const std::string& eventName);
    // Records "path:what" for an object (null gives "null:what").
    void RecordObject(const cGameObject* object, const std::string& what);
    void Record(const std::string& line);

    std::vector<std::string> Lines() const;
    // The lines joined, each ended by "\n".
    std::string Text() const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};
