// The file systems mounted on the machine, as the kernel's mount table lists them, and the folders
// in which the desktop mounts removable media (USB sticks, memory cards).
//
// The mount table ("/proc/self/mounts", the format of fstab(5)) has one mount a line: device, mount
// point, type, options, two numbers, separated by blanks. A blank, tab, line break or backslash in
// the mount point is written as an octal escape ("\040" for a blank), which is undone here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

inline constexpr std::string_view kMountTable = "/proc/self/mounts";

// The mount points of the table, in its order, as host paths (UTF-8); empty when the table cannot be
// read (error left).
std::vector<std::string> mountPoints(std::string_view mountTableHostPath = kMountTable);

// The host folders directly below which the desktop mounts removable media for the running user:
// "/media/<user>" and "/run/media/<user>" (udisks), then "/media" (mounts named by the system).
std::vector<std::string> removableMediaRoots();

}  // namespace os
