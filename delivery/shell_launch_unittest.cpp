/*
 * Drives LaunchProduct against FakeShell. Each test checks which route is taken, what file,
 * arguments and folder each execute request carries, and the order of the shell's steps.
 */
#include "delivery/shell_launch.h"

#include <gtest/gtest.h>

#include "delivery/fake_shell.h"

namespace delivery {
namespace {

using Steps = std::vector<std::string>;

TEST(ShellLaunchTest, DesktopShellGetsTheArgsOnlyWhenPresentAndNotEmpty) {
  struct Case {
    std::optional<std::wstring> args;
    std::optional<std::wstring> passed;
  };
  // The empty string is dropped for the desktop shell, so both of the first two cases expect no
  // arguments.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {L"", std::nullopt},  // an empty variant, not an empty string
      {L"--from-installer -x", L"--from-installer -x"},
  };
  for (const Case& c : cases) {
    FakeShell shell;
    const LaunchTarget target{L"D:\\My Apps\\QIRA", L"bin\\QIRA.exe", c.args};
    EXPECT_EQ(LaunchProduct(target, shell), LaunchRoute::kDesktopShell);
    const auto executes = shell.Requests();
    ASSERT_EQ(executes.size(), 1u);
    EXPECT_TRUE(executes[0].desktop);
    EXPECT_EQ(executes[0].file, L"D:\\My Apps\\QIRA\\bin\\QIRA.exe");  // unquoted
    EXPECT_EQ(executes[0].args, c.passed);
    EXPECT_EQ(executes[0].folder, L"D:\\My Apps\\QIRA");
    // "release" is the desktop object being destroyed, which happens before "leave".
    EXPECT_EQ(shell.Steps(), (Steps{"enter", "find", "execute", "release", "leave"}));
  }
}

TEST(ShellLaunchTest, FallsBackToShellExecuteWithTheQuotedPath) {
  struct Case {
    FakeShell::Behaviour behaviour;
    std::optional<std::wstring> args;
    Steps steps;
  };
  const Case cases[] = {
      // No automation object: straight to the fallback, args absent.
      {{false, false, true}, std::nullopt, {"enter", "find", "execute", "leave"}},
      // The object refuses: the fallback follows, with the (empty) args as given.
      {{false, true, false}, L"", {"enter", "find", "execute", "execute", "release", "leave"}},
      // COM cannot be initialised: the same, and it is not uninitialised.
      {{true, false, true}, L"--from-installer", {"enter", "find", "execute"}},
  };
  for (const Case& c : cases) {
    FakeShell shell;
    shell.SetBehaviour(c.behaviour);
    const LaunchTarget target{L"C:\\Program Files\\QIRA", L"QIRA.exe", c.args};
    // Every case here ends on the fallback route, whatever made the desktop shell unusable.
    EXPECT_EQ(LaunchProduct(target, shell), LaunchRoute::kShellExecute);
    const auto executes = shell.Requests();
    ASSERT_FALSE(executes.empty());
    // When the object refuses, its own execute is recorded first and the fallback's last, which is
    // why the checks read the final request.
    const auto& direct = executes.back();
    EXPECT_FALSE(direct.desktop);
    // The space in "Program Files" makes the fallback wrap the whole path in quotes, whereas the
    // desktop shell in the first test got the path bare.
    EXPECT_EQ(direct.file, L"\"C:\\Program Files\\QIRA\\QIRA.exe\"");
    EXPECT_EQ(direct.args, c.args);
    EXPECT_EQ(direct.folder, L"C:\\Program Files\\QIRA");
    EXPECT_EQ(shell.Steps(), c.steps);
  }
}

TEST(ShellLaunchTest, PathWithoutSpacesIsNotQuotedForTheFallback) {
  FakeShell shell;
  shell.SetBehaviour({false, false, true});
  LaunchProduct({L"D:\\QIRA", L"QIRA.exe", std::nullopt}, shell);
  // Without spaces, QuoteSpaces leaves the path as it is.
  EXPECT_EQ(shell.Requests().back().file, L"D:\\QIRA\\QIRA.exe");
}

}  // namespace
}  // namespace delivery
