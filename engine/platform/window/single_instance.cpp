#include "engine/platform/window/single_instance.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat
{

namespace
{

constexpr char kRaiseRequest = 'R';

// An abstract socket address: a zero byte, then the held name.
socklen_t MakeAddress(const std::string& name, sockaddr_un& address)
{
    const std::string held = InstanceAddressName(name);
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    const size_t length = std::min(held.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, held.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// FNV-1a, 64 bits: stands for a name too long for the address.
std::string HashText(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
    {
        close(fd);
        fd = -1;
    }
}

} // namespace

std::string InstanceAddressName(const std::string& name)
{
    // Abstract sockets are seen by every user of the machine: the user's id
    // keeps one user's copy from stopping another's, and the variable lets a
    // test run (or a second checkout) keep apart from a running game.
    std::string held = name + "." + std::to_string(getuid());
    const char* privateName = std::getenv(kInstanceNameVariable);
    if (privateName != nullptr && privateName[0] != 0)
    {
        held += ".";
        held += privateName;
    }
    // Cutting would let two long names meet; a hash of the whole keeps them apart.
    constexpr size_t kRoom = sizeof(sockaddr_un::sun_path) - 1;
    if (held.size() > kRoom)
    {
        held = held.substr(0, kRoom - 17) + "." + HashText(held);
    }
    return held;
}

SingleInstance::~SingleInstance()
{
    Release();
}

InstanceResult SingleInstance::Acquire(const std::string& name, std::function<void()> onRaise)
{
    Release();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return InstanceResult::Unavailable;
    }
    sockaddr_un address;
    const socklen_t length = MakeAddress(name, address);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        const int error = errno;
        close(fd);
        if (error == EADDRINUSE)
        {
            Signal(name);
            return InstanceResult::AlreadyRunning;
        }
        return InstanceResult::Unavailable;
    }
    if (listen(fd, 4) != 0 || pipe2(wakeFds, O_CLOEXEC) != 0)
    {
        close(fd);
        return InstanceResult::Unavailable;
    }
    listenFd = fd;
    raise = std::move(onRaise);
    listener = std::thread([this] { Listen(); });
    return InstanceResult::Acquired;
}

void SingleInstance::Release()
{
    if (listener.joinable())
    {
        const char stop = 0;
        while (write(wakeFds[1], &stop, 1) < 0 && errno == EINTR)
        {
        }
        listener.join();
    }
    CloseFd(listenFd);
    CloseFd(wakeFds[0]);
    CloseFd(wakeFds[1]);
    raise = nullptr;
}

bool SingleInstance::Signal(const std::string& name)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return false;
    }
    sockaddr_un address;
    const socklen_t length = MakeAddress(name, address);
    bool sent = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
    {
        sent = send(fd, &kRaiseRequest, 1, MSG_NOSIGNAL) == 1;
    }
    close(fd);
    return sent;
}

void SingleInstance::Listen()
{
    for (;;)
    {
        pollfd watched[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0)
        {
            return;
        }
        if ((watched[0].revents & POLLIN) == 0)
        {
            continue;
        }
        const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
        {
            continue;
        }
        // A caller that connects and says nothing is not waited for long.
        pollfd request = {client, POLLIN, 0};
        char byte = 0;
        if (poll(&request, 1, 500) > 0 && recv(client, &byte, 1, 0) == 1 && byte == kRaiseRequest && raise)
        {
            raise();
        }
        close(client);
    }
}

} // namespace plat
