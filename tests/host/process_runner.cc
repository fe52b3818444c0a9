/*
 * Finds a port that refuses connections by letting the kernel assign a free loopback port and then
 * giving it back.
 */
#include "process_runner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host_test {

int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  // Port 0 was bound, so the number chosen is read back here.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);  // bound but never listening: connecting is refused
  return ntohs(address.sin_port);
}

}  // namespace host_test
