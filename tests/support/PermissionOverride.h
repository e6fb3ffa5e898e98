#pragma once

#include <string>

// For its lifetime, the calling thread may no longer override file permissions (the
// capabilities that let root read, write and search anything), so that a test run as root meets
// a read-only folder or an unreadable file as any user does. Capabilities belong to a thread, and
// the dropped ones stay permitted, so they come back at the end. For a user without them it
// changes nothing.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  unsigned effective_[2] = {0, 0};
  bool changed_ = false;
};

// Words for a command line that runs a program without the permission override: empty for a
// user who has none, else a setpriv prefix that takes it away from what it starts.
std::string without_permission_override_prefix();
