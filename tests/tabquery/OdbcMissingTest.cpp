// Without a usable driver manager the ODBC back end is not offered: one message, then silence.
#include "hostapi/platform/MessageBox.h"
#include "tabquery/ODBCModule.h"
#include "tabquery/tabquery.h"

#include <gtest/gtest.h>

TEST(OdbcMissing, OneMessageThenSilentRefusals) {
    tabquery::SetODBCLibraryName("libodbc-not-installed.so.2");
    velmar::platform::SetMessageBoxEcho(false);
    velmar::platform::ClearMessageBoxes();
    EXPECT_EQ(CREATEDB("ODBC_DB"), 0);
    ASSERT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].text, "Библиотеки ODBCSDK не найдены");
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].style, 48u);
    EXPECT_EQ(CREATEDB("ODBC_DB"), 0);
    EXPECT_EQ(ISODBCOKEY(), 0);
    EXPECT_EQ(CREATEDB("odbc_db"), 0);
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
    // Text tables are not affected.
    const int db = CREATEDB("TXT_DB");
    EXPECT_NE(db, 0);
    EXPECT_EQ(DELETEDB(db), 1);
}
