// How the compiler names files to Windows: the extended-length form of full
// paths, which opens names longer than MAX_PATH, and the UTF-8 that names
// travel in.
#include "driver/windows_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace veldor::driver {
namespace {

TEST(WindowsPaths, ExtendedLengthForm) {
  struct Case {
    std::wstring full;
    std::wstring extended;
  };
  const Case cases[] = {
      {L"C:\\LESSON.TXT", L"\\\\?\\C:\\LESSON.TXT"},
      {L"z:\\a\\b.adv", L"\\\\?\\z:\\a\\b.adv"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"\\\\server\\share\\LESSON.TXT", L"\\\\?\\UNC\\server\\share\\LESSON.TXT"},
      // Already in the form, or a device: as they are.
      {L"\\\\?\\C:\\LESSON.TXT", L"\\\\?\\C:\\LESSON.TXT"},
      {L"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
      {L"\\\\.\\NUL", L"\\\\.\\NUL"},
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
      // No full path: nothing to prefix.
      {L"LESSON.TXT", L"LESSON.TXT"},
      {L"C:LESSON.TXT", L"C:LESSON.TXT"},
      {L"\\LESSON.TXT", L"\\LESSON.TXT"},
      {L"1:\\LESSON.TXT", L"1:\\LESSON.TXT"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.full));
    EXPECT_EQ(ExtendedLengthPath(c.full), c.extended);
  }
}

TEST(WindowsPaths, Utf8AndUtf16) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"LESSON.TXT", L"LESSON.TXT"},
      {"Übung.txt", L"\u00DCbung.txt"},
      {"αβγ.txt", L"\u03B1\u03B2\u03B3.txt"},
      {"日本.txt", L"\u65E5\u672C.txt"},
      // Outside the basic plane: a surrogate pair.
      {"\xF0\x9F\x9B\xA9.txt", L"\xD83D\xDEE9.txt"},
      {"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf8(c.utf16), c.utf8);
  }
  // A byte that is no UTF-8 does not vanish: it becomes U+FFFD.
  EXPECT_EQ(Utf16("a\xFF!"), L"a\uFFFD!");
}

}  // namespace
}  // namespace veldor::driver
