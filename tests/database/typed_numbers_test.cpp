// What the trader is told of a typed text that names no number, in both languages,
// and the reading that refuses it through the handler's wrapper.
#include "database/typed_numbers.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

TEST(TypedNumbers, RefusalsSpeakTheProgramsLanguage) {
    const char language = Settings.Language;
    Settings.Language = 'H';
    EXPECT_EQ(NotANumberText("1,5,,"), "הערך '1,5,,' אינו מספר תקין");
    EXPECT_EQ(NotANumberKeptText("abc"), "הערך 'abc' אינו מספר תקין, נשמר הערך הקודם");
    Settings.Language = 'E';
    EXPECT_EQ(NotANumberText("1,5,,"), "'1,5,,' is not a valid number");
    EXPECT_EQ(NotANumberKeptText("abc"), "'abc' is not a valid number; the previous value is kept");
    Settings.Language = language;
}

TEST(TypedNumbers, AFigureThatNamesNoNumberIsRefusedInTheProgramsWords) {
    const char language = Settings.Language;
    Settings.Language = 'H';
    EXPECT_DOUBLE_EQ(TypedNumber("36,940.00"), 36940);
    EXPECT_EQ(TypedInteger("1,000"), 1000);
    for (const char* bad : {"abc", "12a3", "", "1,5"}) {
        SCOPED_TRACE(bad);
        try {
            TypedInteger(bad);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), NotANumberText(bad));
        }
        EXPECT_THROW(TypedNumber(bad), ConvertError);
    }
    EXPECT_THROW(TypedInteger("12.5"), ConvertError);
    Settings.Language = language;
}

}  // namespace
}  // namespace kvt
