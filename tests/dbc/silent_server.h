// A server that takes connections and never answers: a real listening socket on a free port
// of 127.0.0.1, whose connections are accepted and held open without a byte sent, until the
// object goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace zdm::test {

class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0; // a free port
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        accepting_ = std::thread([this] { acceptForEver(); });
    }
    ~SilentServer() {
        stop_ = true;
        if (accepting_.joinable()) accepting_.join();
        for (int fd : held_)
            ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // 0 when no socket could be made.
    int port() const { return port_; }

private:
    void acceptForEver() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) held_.push_back(fd); // held, never read or written
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread accepting_;
    std::vector<int> held_; // only the accepting thread touches it until the join
};

// Adds a data source of the PostgreSQL ODBC driver on the server's port to the configuration
// file `odbc_ini`; its name, `prefix` and the port.
inline std::string addSilentSource(const SilentServer& server, const std::string& odbc_ini,
                                   const std::string& prefix) {
    const std::string name = prefix + std::to_string(server.port());
    std::ofstream(odbc_ini, std::ios::app)
        << "\n[" << name
        << "]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=" << server.port()
        << "\nDatabase=none\n";
    return name;
}

} // namespace zdm::test
