/*
 * Turns scene events into lines of text through delegates that call back into the recorder that
 * made them. Invoke reads its integer argument as a cGameObject pointer, RecordObject puts the
 * path before the event name, and Record appends the line under the mutex. A delegate keeps a
 * plain pointer, so the recorder must outlive its handlers.
 */
#include "tests/support/event_recorder.h"

#include <new>

#include "engine/source/scene/game_object.h"

namespace
{

class cRecordingDelegate : public cDelegate
{
public:
    cRecordingDelegate(EventRecorder* recorderValue, std::string eventValue)
        : recorder(recorderValue), eventName(std::move(eventValue))
    {
    }

    // Handlers of one recorder give the same object and method whatever their event name, so these
    // two values cannot tell them apart.
    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(recorder); }
    intptr_t GetMethod() const override { return 0; }
    int Invoke(intptr_t argument) override
    {
        recorder->RecordObject(reinterpret_cast<const cGameObject*>(argument), eventName);
        return 0;
    }

private:
    EventRecorder* recorder;
    std::string eventName;
};

} // namespace

SharedPointer<cDelegate> EventRecorder::Handler(const std::string& eventName)
{
    return SharedPointer<cDelegate>(new (std::nothrow) cRecordingDelegate(this, eventName));
}

void EventRecorder::Listen(cGameObject* object, const std::string& eventName)
{
    object->SetEventHandler(eventName, Handler(eventName));
}

void EventRecorder::RecordObject(const cGameObject* object, const std::string& what)
{
    Record((object != nullptr ? object->GetPath() : std::string("null")) + ":" + what);
}

void EventRecorder::Record(const std::string& line)
{
    std::lock_guard<std::mutex> guard(mutex);
    lines.push_back(line);
}

std::vector<std::string> EventRecorder::Lines() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return lines;
}

std::string EventRecorder::Text() const
{
    std::string out;
    // Lines returns a copy made under the lock, so the joining runs without it. Taking the mutex
    // here as well would deadlock, as it is not recursive.
    for (const std::string& line : Lines())
    {
        out += line;
        out += '\n';
    }
    return out;
}

void EventRecorder::Clear()
{
    std::lock_guard<std::mutex> guard(mutex);
    lines.clear();
}
