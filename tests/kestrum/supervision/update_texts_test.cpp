// The update installer's notification texts, as the device's shell parses
// them for their buttons.
#include <gtest/gtest.h>

#include "supervision/update_texts.h"

namespace {

TEST(UpdateTexts, TheCountdownAndTheUpdateMessage) {
  EXPECT_EQ(CountdownHtml(92),
            u"<html><body><ahref=\"cmd:11\"></a><p><form method=\"POST\" action=><p>92 Seconds\r\nTo be Updated."
            u"</p><p align=right><input type=button name='cmd:10' value='Ok'> "
            u"<input type=button name='cmd:11' value='Cancel'></p></body></html>");
  // A countdown overrun between two checks shows what is left, below zero.
  EXPECT_NE(CountdownHtml(-28).find(u"<p>-28 Seconds"), std::u16string::npos);
  EXPECT_EQ(UpdatingHtml(u"\\My Documents\\update\\app.exe"),
            u"<HTML><BODY>\r\n\"\\My Documents\\update\\app.exe\".\r\n\r\n \r\n</body></html>");
}

}  // namespace
