// "Run Scripts" behind the password when the configuration locks it.
#include <gtest/gtest.h>

#include "admin/gate_fixture.h"

namespace {

// No shell is started in advance: the test has to set the lock in the record before start_shell().
class ScriptGateTest : public ktest::GateFixture {
 protected:
  const std::u16string script = root + u"\\kvo\\script.ini";
  const std::u16string target = u"\\Temp\\old.txt";
};

TEST_F(ScriptGateTest, ALockedScriptRunsOnlyAfterThePassword) {
  configure([](ConfigRecord& record) { record.lockRunScripts = 1; });
  start_shell();
  put(target, "old");
  put(script, "DEL,old.txt,\\Temp\\\r\n");

  // Taken once, before both attempts. The cancelled one must add nothing to it, so the single
  // event expected at the end also proves that only the run behind the right password was logged.
  const std::size_t before = log_lines().size();
  command(ID_RUN_SCRIPTS);
  ASSERT_NE(gate(), nullptr);
  EXPECT_EQ(text_of(IDC_PASSWORD_CALLER_TEXT), u"") << "the password or the response code";
  press_cancel();
  advance(std::chrono::seconds(1));
  EXPECT_EQ(gate(), nullptr);
  EXPECT_TRUE(get(target)) << "nothing runs";
  EXPECT_EQ(events_since(before).size(), 0u) << "nothing is logged";

  command(ID_RUN_SCRIPTS);
  enter(kInitialPassword);
  advance(std::chrono::seconds(1));
  EXPECT_FALSE(get(target));
  EXPECT_EQ(events_since(before), std::vector<std::string>{"32 Option Configuration"});
}

}  // namespace
