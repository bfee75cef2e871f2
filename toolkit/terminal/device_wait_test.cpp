#include "toolkit/terminal/device_wait.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "toolkit/host/dos_file.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

// Each look takes the script's next item; keys other than Esc are dropped.
TEST(DeviceWait, EscGivesUpAndOtherKeysAreDropped) {
  VirtualScreen vs;
  input::PushKey(CharKey('t'));  // typed ahead before the wait
  vs.Keys({CharKey('a'), KeyEnter, KeyEsc, CharKey('b')});
  vs.Bytes("\x1b");  // a lone ESC from the terminal
  const struct {
    bool esc;
    const char* after;
  } looks[] = {{false, "a"},
               {false, "Enter"},
               {true, "Esc"},
               {false, "b"},
               {false, "ESC byte, not settled yet"},
               {true, "the ESC byte settled"},
               {false, "an empty script ends no wait"}};
  for (const auto& look : looks) EXPECT_EQ(input::EscWhileWaiting(), look.esc) << look.after;
  EXPECT_THROW(NextKey(), VirtualInputExhausted) << "nothing was kept";
}

// The virtual screen installs the Esc test: a print spooler that would never
// end is given up when Esc comes.
TEST(DeviceWait, EscEndsTheWaitForAHangingSpooler) {
  TempDir dir;
  ::chmod(dir.Write("lp", "#!/bin/sh\nexec sleep 30\n").c_str(), 0755);
  ScopedEnv path("PATH", dir.Path() + ":" + EnvValue("PATH"));
  ScopedEnv lpt1("LPT1", std::nullopt);
  VirtualScreen vs;
  vs.Keys({CharKey('x'), KeyEsc});
  DosFile printer;
  ASSERT_EQ(printer.Create("LPT1"), DosOk);
  EXPECT_EQ(printer.Write("page", 4), DosOk);
  EXPECT_EQ(printer.Close(), DosGivenUp);
  EXPECT_TRUE(vs.ScriptEmpty());
}

}  // namespace
