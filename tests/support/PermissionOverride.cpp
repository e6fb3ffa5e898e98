/*
 * Takes the file permission overrides out of the calling thread's effective capabilities and puts
 * the saved set back on destruction. Where they cannot be read or are not in effect, nothing is
 * changed or restored.
 */
#include "PermissionOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// These capability numbers are all below 32, so their bits lie in data[0].
constexpr unsigned kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Version 3 splits each set over two 32-bit entries, and pid 0 means the calling thread.
bool get_capabilities(__user_cap_data_struct data[2]) {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool set_capabilities(__user_cap_data_struct data[2]) {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

WithoutPermissionOverride::WithoutPermissionOverride() {
  __user_cap_data_struct data[2] = {};
  if (!get_capabilities(data)) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  if ((data[0].effective & kOverrides) == 0) return;
  data[0].effective &= ~kOverrides;
  changed_ = set_capabilities(data);
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  if (!changed_) return;
  // Read afresh, so that only the effective set is altered.
  __user_cap_data_struct data[2] = {};
  if (!get_capabilities(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  set_capabilities(data);
}

std::string without_permission_override_prefix() {
  __user_cap_data_struct data[2] = {};
  if (!get_capabilities(data) || (data[0].effective & kOverrides) == 0) return "";
  // Root regains capabilities at exec within the bounding set, so they are dropped there.
  return "setpriv --bounding-set -dac_override,-dac_read_search,-fowner ";
}
