// Every error number the interpreter raises has a text of its own in nc-records' alarm lines.
#include "ERR_TErrorCodes.h"
#include "NCR_AlarmText.h"

#include <gtest/gtest.h>

#include <string>

TEST(NCR_AlarmText, EveryErrorOfTheInterpreterHasItsText) {
    const std::string general = NCR_pszAlarmText(0); // no error of the interpreter's: the general text
    for (const unsigned char number : ERR_kaErrorCodes) {
        const std::string text = NCR_pszAlarmText(number);
        EXPECT_NE(text, general) << "error " << int(number);
        EXPECT_FALSE(text.empty()) << "error " << int(number);
    }
}
