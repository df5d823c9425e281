#pragma once

// One running copy per name and user. The name is held as an abstract local
// socket (released by the system when the process ends, no file anywhere); a
// second holder of the same name fails and asks the first one, over that
// socket, to bring its window forward. The environment variable
// ENGINE_INSTANCE_NAME, when set, gives a private set of names (tests set
// it, so a running game never changes their result).

#include <functional>
#include <string>
#include <thread>

namespace plat
{

enum class InstanceResult
{
    Acquired,       // this process holds the name now
    AlreadyRunning, // another holder exists and was asked to come forward
    Unavailable,    // the name could not be taken for another reason; nothing is held
};

constexpr const char* kInstanceNameVariable = "ENGINE_INSTANCE_NAME";

// The socket name held for `name`: the name, the user's id, the private
// name from the environment when there is one; a name too long for a socket
// address ends in a hash of the whole.
std::string InstanceAddressName(const std::string& name);

class SingleInstance
{
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // `onRaise` runs on a listener thread of this object whenever a later
    // instance asks this one to come forward.
    InstanceResult Acquire(const std::string& name, std::function<void()> onRaise);
    void Release();
    bool IsHeld() const { return listenFd >= 0; }

    // Asks the holder of `name` to come forward; false when there is none.
    static bool Signal(const std::string& name);

private:
    void Listen();

    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    std::function<void()> raise;
    std::thread listener;
};

} // namespace plat
