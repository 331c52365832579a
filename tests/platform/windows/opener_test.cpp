#include "platform/opener.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "win_test_support.h"

namespace velunar::platform {
namespace {

using test::AwaitFile;
using test::TempDir;
using test::Wide;

const std::string kChild = VELUNAR_TEST_CHILD;

// Sets the default value of a key under HKEY_CLASSES_ROOT for the life of the object (in
// the test's own wine prefix), and puts back what was there.
class ClassesKey {
 public:
  ClassesKey(const std::wstring& key, const std::wstring& value) : key_(key) {
    wchar_t old[1024];
    DWORD size = sizeof old;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, old, &size) ==
        ERROR_SUCCESS) {
      old_ = old;
    }
    Set(value);
  }
  ~ClassesKey() {
    if (old_) {
      Set(*old_);
    } else {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, key_.c_str());
    }
  }
  ClassesKey(const ClassesKey&) = delete;
  ClassesKey& operator=(const ClassesKey&) = delete;

 private:
  void Set(const std::wstring& value) {
    RegSetKeyValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  std::wstring key_;
  std::optional<std::wstring> old_;
};

// The address as the recorded argument list.
std::string Recorded(const std::string& address) {
  return "[" + address + "]";
}

TEST(WindowsOpener, TheGivenOpenerGetsTheAddress) {
  TempDir dir;
  const std::string out = dir / "opened";
  EXPECT_TRUE(OpenAddress("https://example.invalid/a b", {kChild, "record", out}));
  ASSERT_TRUE(AwaitFile(out + ".done"));
  EXPECT_EQ(ReadWholeFile(out), Recorded("https://example.invalid/a b"));
}

// A scheme registered for the test: the shell's "open" starts its command with the address.
TEST(WindowsOpener, WithoutAnOpenerTheShellOpensTheAddress) {
  TempDir dir;
  const std::string out = dir / "opened";
  const ClassesKey scheme(L"velunar-test", L"URL:velunar test");
  RegSetKeyValueW(HKEY_CLASSES_ROOT, L"velunar-test", L"URL Protocol", REG_SZ, L"", 2);
  const ClassesKey command(L"velunar-test\\shell\\open\\command",
                           L"\"" + Wide(kChild) + L"\" record \"" + Wide(out) + L"\" \"%1\"");
  // An opener that fails at once hands over too.
  EXPECT_TRUE(OpenAddress("velunar-test:page?x=1", {kChild, "exit", "4"}));
  ASSERT_TRUE(AwaitFile(out + ".done"));
  EXPECT_EQ(ReadWholeFile(out), Recorded("velunar-test:page?x=1"));
}

// When the shell has nothing for the address, the program registered for ".htm" files
// gets it as its one argument.
TEST(WindowsOpener, FallsBackToThePageHandler) {
  TempDir dir;
  const std::string out = dir / "opened";
  _putenv_s("VELUNAR_TEST_CHILD_RECORD", out.c_str());
  {
    const ClassesKey htm(L".htm", L"velunar.testpage");
    const ClassesKey command(L"velunar.testpage\\shell\\open\\command",
                             L"\"" + Wide(kChild) + L"\" \"%1\"");
    EXPECT_TRUE(OpenAddress("velunar-unregistered:page", {}));
    EXPECT_TRUE(AwaitFile(out + ".done"));
  }
  _putenv_s("VELUNAR_TEST_CHILD_RECORD", "");
  EXPECT_EQ(ReadWholeFile(out), Recorded("velunar-unregistered:page"));
}

}  // namespace
}  // namespace velunar::platform
