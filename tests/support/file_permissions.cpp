/*
 * Takes the two capabilities that let root ignore file modes out of the calling thread's effective
 * set and later restores that set. The constructor saves both words before clearing anything, and
 * the destructor acts only if the clearing succeeded, so both must run on the same thread.
 */
#include "file_permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

// capget and capset are not wrapped by the C library; called directly they act
// on the calling thread alone.
bool GetCaps(__user_cap_data_struct (&data)[2]) {
  // Version 3 spreads each capability set over two 32-bit words, hence the two-element arrays; pid
  // 0 means the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

constexpr unsigned int Bit(int capability) { return 1u << (capability % 32); }

}  // namespace

PermissionsBind::PermissionsBind() {
  __user_cap_data_struct data[2] = {};
  if (!GetCaps(data)) {
    error_ = QStringLiteral("capget: ") + QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  saved_[0] = data[0].effective;
  saved_[1] = data[1].effective;
  static_assert(CAP_DAC_OVERRIDE < 32 && CAP_DAC_READ_SEARCH < 32);
  const unsigned int override = Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH);
  if ((data[0].effective & override) == 0) {
    ok_ = true;  // an ordinary user: permissions bind already
    return;
  }
  // Only the effective bits go; the permitted ones stay, which lets the destructor raise them
  // again.
  data[0].effective &= ~override;
  if (!SetCaps(data)) {
    error_ = QStringLiteral("capset: ") + QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  lowered_ = true;
  ok_ = true;
}

PermissionsBind::~PermissionsBind() {
  if (!lowered_) return;
  __user_cap_data_struct data[2] = {};
  if (!GetCaps(data)) return;
  data[0].effective = saved_[0];
  data[1].effective = saved_[1];
  SetCaps(data);
}

}  // namespace testsupport
