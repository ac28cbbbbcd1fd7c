// Child process for the file helper tests.
//   files_probe guard             asks the single-instance guard (default lock path): prints
//                                 "another" and exits 3, or prints "alone" and holds the lock
//                                 until its standard input ends
//   files_probe wait              waits until its standard input ends
//   files_probe echo FIFO ARG...  writes its working folder and arguments, each ended by a NUL,
//                                 into FIFO in one write
#include <QByteArray>
#include <QDir>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/files/files.h"

namespace {

void WaitForEndOfInput() {
  while (std::fgetc(stdin) != EOF) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "guard") == 0) {
    if (files::AnotherCopyRunning()) {
      std::puts("another");
      std::fflush(stdout);
      return 3;
    }
    std::puts("alone");
    std::fflush(stdout);
    WaitForEndOfInput();
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
    std::puts("waiting");
    std::fflush(stdout);
    WaitForEndOfInput();
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "echo") == 0) {
    QByteArray message = QDir::currentPath().toLocal8Bit() + '\0';
    for (int i = 3; i < argc; ++i) message += QByteArray(argv[i]) + '\0';
    const int fd = ::open(argv[2], O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    const bool written = ::write(fd, message.constData(), static_cast<size_t>(message.size())) == message.size();
    ::close(fd);
    return written ? 0 : 1;
  }
  std::fputs("usage: files_probe guard | wait | echo FIFO ARG...\n", stderr);
  return 2;
}
