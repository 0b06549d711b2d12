// How the compiler names files to Windows: in UTF-16, and by full paths in
// the extended-length form, which has no MAX_PATH limit.
#pragma once

#include <string>
#include <string_view>

namespace veldor::driver {

// The extended-length form of a full path as GetFullPathNameW gives it:
// "C:\a" as "\\?\C:\a", "\\server\share\a" as "\\?\UNC\server\share\a".
// A path already in that form, a device ("\\.\NUL") and anything that is
// no full path are left as they are.
std::wstring ExtendedLengthPath(std::wstring_view full);

// The name as Windows reads it, in the form in which it is handed to the
// wide API: relative to the current folder (or to the current folder of its
// drive, for "C:LESSON"), with "/" as "\", "." and ".." resolved and a
// trailing dot dropped, as a full path in the extended-length form. A name
// already in that form is taken as it stands.
std::wstring HostPath(const std::string& name);

// UTF-8 to UTF-16 and back; a byte that is no UTF-8 becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace veldor::driver
