// A display that never answers: a listener on 127.0.0.1, at the port of an
// X display, that takes every connection and says nothing on it.
//
//   silent_display
//
// Prints the display's name (127.0.0.1:N, for DISPLAY) once it listens, then
// a line "taken" for each connection, which it holds open until it is
// killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main() {
  constexpr int kFirstXPort = 6000;  // display N listens at port 6000 + N
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("silent_display");
    return 1;
  }
  std::printf("127.0.0.1:%d\n", ntohs(address.sin_port) - kFirstXPort);
  std::fflush(stdout);
  std::vector<int> held;
  while (true) {
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) continue;
    held.push_back(connection);
    std::printf("taken\n");
    std::fflush(stdout);
  }
}
