#pragma once
// The hold on one connection that its owner shares with whoever may have to
// end it from another thread: the owner of a match stops it while a player
// program neither answers nor reads, and a player gives up a program that
// broke the protocol.
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "tarnwick/net/tcp_stream.hpp"

namespace tarnwick::net {

class SocketInterrupt {
public:
    // Marks the span in which the owner waits on the peer: an interrupt ends
    // that wait and no other.
    class Wait {
    public:
        explicit Wait(SocketInterrupt& interrupt) noexcept;
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        SocketInterrupt& interrupt_;
    };

    // Takes a handle of its own (try_clone) and holds it until release() or
    // close(), so that it can never reach a descriptor number that something
    // else has been given meanwhile.
    explicit SocketInterrupt(TcpStream handle) noexcept : socket_(std::move(handle)) {}

    // Shuts the connection down both ways if its owner waits on the peer
    // now, or else as soon as it begins to: a blocked read returns as at the
    // end of the stream, a blocked write fails, and so do later ones. A peer
    // that owes nothing keeps its connection whole, so that it can still be
    // told goodbye.
    void interrupt() noexcept;

    // Ends reading on the connection at once, wait or not; writing still
    // works. For the one wait before the owner holds the connection.
    void stop_reading() noexcept;

    // Bounds how long every later write may block.
    void limit_writes(std::chrono::milliseconds limit) noexcept;

    // Shuts the connection down both ways and lets go of the handle: the
    // peer sees the end of the stream at once, whoever else still holds one.
    void close() noexcept;

    // Lets go of the handle; the connection then closes with its last other
    // handle, as it would without this.
    void release() noexcept;

private:
    void shut_down() noexcept;

    std::mutex mutex_;
    std::optional<TcpStream> socket_;
    bool waiting_ = false;
    bool interrupted_ = false;
};

}  // namespace tarnwick::net
