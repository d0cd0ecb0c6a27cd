#include "tarnwick/net/socket_interrupt.hpp"

#include <sys/socket.h>

namespace tarnwick::net {

SocketInterrupt::Wait::Wait(SocketInterrupt& interrupt) noexcept : interrupt_(interrupt) {
    std::lock_guard lock(interrupt_.mutex_);
    interrupt_.waiting_ = true;
    // An interrupt that came between two waits is not lost on the next.
    if (interrupt_.interrupted_) interrupt_.shut_down();
}

SocketInterrupt::Wait::~Wait() {
    std::lock_guard lock(interrupt_.mutex_);
    interrupt_.waiting_ = false;
}

void SocketInterrupt::interrupt() noexcept {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    if (waiting_) shut_down();
}

void SocketInterrupt::stop_reading() noexcept {
    std::lock_guard lock(mutex_);
    if (socket_) socket_->shutdown_read();
}

void SocketInterrupt::limit_writes(std::chrono::milliseconds limit) noexcept {
    std::lock_guard lock(mutex_);
    if (!socket_) return;
    try {
        socket_->set_write_timeout(limit);
    } catch (const pakko::IoError&) {
        // Nothing here may throw: the writes then wait as they did before.
    }
}

void SocketInterrupt::close() noexcept {
    std::lock_guard lock(mutex_);
    shut_down();
    socket_.reset();
}

void SocketInterrupt::release() noexcept {
    std::lock_guard lock(mutex_);
    socket_.reset();
}

void SocketInterrupt::shut_down() noexcept {
    if (socket_) ::shutdown(socket_->native_handle(), SHUT_RDWR);
}

}  // namespace tarnwick::net
