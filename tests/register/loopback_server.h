#pragma once

// Servers of the tests' own on 127.0.0.1, in the place of the register's
// server or between it and a desk: one that takes connections and never
// answers, and one that passes everything on but can lose a connection at
// a COMMIT, as a restarted server or a dropped network does.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarnix {

// A socket listening on a free port of 127.0.0.1. The system completes each
// connection a client makes to it, whether or not it is accepted.
class LoopbackListener {
 public:
  LoopbackListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Address(0);
    socklen_t size = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 64) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackListener() { close(socket_); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::string Port() const { return std::to_string(port_); }
  int handle() const { return socket_; }

  static sockaddr_in Address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

// Passes each connection on to the server at serverPort, and can lose the
// next COMMIT a desk sends: its connection is closed either right after the
// server answered it, the answer never reaching the desk, or before the
// COMMIT reaches the server, which then rolls the transaction back. It
// speaks enough of PostgreSQL's protocol, or of MariaDB's, to find it.
class CommitLosingProxy {
 public:
  enum class Protocol { PostgreSql, MariaDb };
  CommitLosingProxy(const std::string& serverPort, Protocol protocol)
      : serverPort_(static_cast<std::uint16_t>(std::stoi(serverPort))),
        protocol_(protocol),
        thread_([this] { Run(); }) {}
  ~CommitLosingProxy() {
    stop_ = true;
    thread_.join();
    for (Pipe& pipe : pipes_) Close(pipe);
  }
  CommitLosingProxy(const CommitLosingProxy&) = delete;
  CommitLosingProxy& operator=(const CommitLosingProxy&) = delete;

  std::string Port() const { return listener_.Port(); }

  enum class Loss { None, AfterTheServerAnswered, BeforeItReachesTheServer };
  // refuseAfter: from then on each new connection is closed at once, as
  // where the server stays down, until AcceptAgain.
  void LoseNextCommit(Loss loss, bool refuseAfter = false) {
    refuseAfter_ = refuseAfter;
    loss_ = loss;
  }
  void AcceptAgain() { refusing_ = false; }
  // Whether the COMMIT that was to be lost has been.
  bool Lost() const { return loss_ == Loss::None; }

 private:
  // One desk's connection, and what the desk sent that is not passed on yet.
  struct Pipe {
    int desk = -1;
    int server = -1;
    std::string fromDesk;
    bool startedUp = false;  // past the startup message: every message has its type byte
  };

  // PostgreSQL's startup message names protocol 3.0 where an SSL or GSS
  // request names a code of its own.
  static constexpr std::uint32_t kProtocol3 = 196608;

  static std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return ntohl(value);
  }

  static void Close(Pipe& pipe) {
    if (pipe.desk >= 0) close(pipe.desk);
    if (pipe.server >= 0) close(pipe.server);
    pipe.desk = pipe.server = -1;
  }

  static void SendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // The size of the whole message at the start of what the desk sent, and
  // whether it is a COMMIT; none until it has all come. PostgreSQL's: a
  // type byte (none in the startup message) and a 4-byte size after it,
  // a COMMIT a simple query ('Q'). MariaDB's: a 3-byte little-endian size
  // and a sequence byte, a COMMIT a COM_QUERY (3).
  std::optional<std::size_t> MessageSize(Pipe& pipe) const {
    if (protocol_ == Protocol::MariaDb) {
      if (pipe.fromDesk.size() < 4) return std::nullopt;
      const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(pipe.fromDesk[at])); };
      return 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
    }
    const std::size_t head = pipe.startedUp ? 5 : 4;
    if (pipe.fromDesk.size() < head) return std::nullopt;
    return BigEndian(pipe.fromDesk, head - 4) + head - 4;
  }

  bool IsCommit(Pipe& pipe, const std::string& message) const {
    if (protocol_ == Protocol::MariaDb) return message.size() > 4 && message[4] == 3 && message.compare(5, 6, "COMMIT") == 0;
    if (!pipe.startedUp) {
      pipe.startedUp = BigEndian(message, 4) == kProtocol3;
      return false;
    }
    return message[0] == 'Q' && message.compare(5, 6, "COMMIT") == 0;
  }

  // Passes on each whole message the desk sent; false where the connection
  // was lost at a COMMIT.
  bool PassFromDesk(Pipe& pipe) {
    for (;;) {
      const std::optional<std::size_t> size = MessageSize(pipe);
      if (!size || pipe.fromDesk.size() < *size) return true;
      const std::string message = pipe.fromDesk.substr(0, *size);
      pipe.fromDesk.erase(0, *size);
      if (IsCommit(pipe, message) && loss_ != Loss::None) {
        if (loss_ == Loss::AfterTheServerAnswered) {
          SendAll(pipe.server, message);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        refusing_ = refuseAfter_.load();
        loss_ = Loss::None;
        Close(pipe);
        return false;
      }
      SendAll(pipe.server, message);
    }
  }

  void Run() {
    while (!stop_) {
      std::vector<pollfd> watched = {{listener_.handle(), POLLIN, 0}};
      for (const Pipe& pipe : pipes_) {
        watched.push_back({pipe.desk, POLLIN, 0});
        watched.push_back({pipe.server, POLLIN, 0});
      }
      if (poll(watched.data(), watched.size(), 50) <= 0) continue;
      // The pipes polled, and none accepted since.
      const std::size_t polled = pipes_.size();
      for (std::size_t index = 0; index < polled; ++index) {
        Pipe& pipe = pipes_[index];
        char buffer[65536];
        if (watched[1 + 2 * index].revents != 0) {
          const ssize_t read = recv(pipe.desk, buffer, sizeof buffer, 0);
          if (read <= 0) {
            Close(pipe);
            continue;
          }
          pipe.fromDesk.append(buffer, static_cast<std::size_t>(read));
          if (!PassFromDesk(pipe)) continue;
        }
        if (watched[2 + 2 * index].revents != 0) {
          const ssize_t read = recv(pipe.server, buffer, sizeof buffer, 0);
          if (read <= 0) {
            Close(pipe);
            continue;
          }
          SendAll(pipe.desk, std::string_view(buffer, static_cast<std::size_t>(read)));
        }
      }
      std::erase_if(pipes_, [](const Pipe& pipe) { return pipe.desk < 0; });
      if (watched[0].revents & POLLIN) Accept();
    }
  }

  void Accept() {
    Pipe pipe;
    pipe.desk = accept(listener_.handle(), nullptr, nullptr);
    if (refusing_) {
      Close(pipe);
      return;
    }
    pipe.server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in server = LoopbackListener::Address(serverPort_);
    if (pipe.desk < 0 || pipe.server < 0 ||
        connect(pipe.server, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
      Close(pipe);
      return;
    }
    pipes_.push_back(pipe);
  }

  LoopbackListener listener_;
  std::uint16_t serverPort_;
  Protocol protocol_;
  std::atomic<bool> stop_ = false;
  std::atomic<Loss> loss_ = Loss::None;
  std::atomic<bool> refuseAfter_ = false;
  std::atomic<bool> refusing_ = false;
  std::vector<Pipe> pipes_;  // the proxy's thread's alone
  std::thread thread_;
};

}  // namespace tarnix
