/*
 * Builds queries with ApiQueryBuilder and compares the pairs that come out with the exact list
 * expected. parts_data() names one rule per row, and Qt Test runs parts() once for each, so a new
 * rule needs a new row and no new test body.
 */
#include "core/base/api_query.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ApiQueryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each part's rule: what it sends and when it sends nothing, in the order it was named.
    void parts_data()
    {
        // The builder chains run while this table is being filled, so parts() receives finished
        // lists. QFETCH finds a column by its name and type, and both must match what is declared
        // here.
        QTest::addColumn<ApiQuery>("built");
        QTest::addColumn<ApiQuery>("sent");
        QTest::newRow("page one") << ApiQueryBuilder().page(1).pairs()
                                  << ApiQuery{{u"page"_s, u"1"_s}};
        // page() has no "none" value: 0 goes out as "0", whereas number() drops a 0.
        QTest::newRow("a page of 0 is still sent")
            << ApiQueryBuilder().page(0).pairs() << ApiQuery{{u"page"_s, u"0"_s}};
        QTest::newRow("number above 0")
            << ApiQueryBuilder().number("status", 3).pairs() << ApiQuery{{u"status"_s, u"3"_s}};
        QTest::newRow("number 0 means none")
            << ApiQueryBuilder().number("status", 0).pairs() << ApiQuery{};
        QTest::newRow("negative number means none")
            << ApiQueryBuilder().number(u"outlet_id"_s, -2).pairs() << ApiQuery{};
        QTest::newRow("text") << ApiQueryBuilder().text("q", u"An Bình"_s).pairs()
                              << ApiQuery{{u"q"_s, u"An Bình"_s}};
        QTest::newRow("empty text means none")
            << ApiQueryBuilder().text("q", {}).pairs() << ApiQuery{};
        // The same empty value that text() leaves out keeps its key here, with an empty string as
        // the value.
        QTest::newRow("always, even empty")
            << ApiQueryBuilder().always(u"date"_s, {}).pairs() << ApiQuery{{u"date"_s, QString()}};
        QTest::newRow("flag on") << ApiQueryBuilder().flag(u"low"_s, true).pairs()
                                 << ApiQuery{{u"low"_s, u"1"_s}};
        QTest::newRow("flag off means none")
            << ApiQueryBuilder().flag(u"low"_s, false).pairs() << ApiQuery{};
        // given() goes by whether the optional holds something, not by what it holds. An optional
        // holding an empty string yields a pair, and an empty optional yields nothing.
        QTest::newRow("given text, even empty")
            << ApiQueryBuilder().given(u"date_to"_s, std::optional<QString>(QString())).pairs()
            << ApiQuery{{u"date_to"_s, QString()}};
        QTest::newRow("text not given means none")
            << ApiQueryBuilder().given(u"date_to"_s, std::optional<QString>()).pairs()
            << ApiQuery{};
        QTest::newRow("given number, even 0 or below")
            << ApiQueryBuilder()
                   .given(u"room_type_id"_s, std::optional<qint64>(0))
                   .given(u"max_days"_s, std::optional<qint64>(-1))
                   .pairs()
            << ApiQuery{{u"room_type_id"_s, u"0"_s}, {u"max_days"_s, u"-1"_s}};
        QTest::newRow("number not given means none")
            << ApiQueryBuilder().given(u"tour_id"_s, std::optional<qint64>()).pairs() << ApiQuery{};
        // Pairs change where they stand and a repeated key stays repeated: page=1, level=info,
        // level=debug becomes page=4, level=error, level=error.
        QTest::newRow("replacing takes the place of every pair of its key")
            << ApiQueryBuilder()
                   .page(1)
                   .always(u"level"_s, u"info"_s)
                   .always(u"level"_s, u"debug"_s)
                   .replacing(u"page"_s, u"4"_s)
                   .replacing(u"level"_s, u"error"_s)
                   .pairs()
            << ApiQuery{{u"page"_s, u"4"_s}, {u"level"_s, u"error"_s}, {u"level"_s, u"error"_s}};
        QTest::newRow("replacing a key not named adds it at the end")
            << ApiQueryBuilder().page(2).replacing(u"user"_s, u"an"_s).pairs()
            << ApiQuery{{u"page"_s, u"2"_s}, {u"user"_s, u"an"_s}};
        // Five calls leave three pairs, because the empty q and the false low add nothing, not
        // even a gap.
        QTest::newRow("kept in the order named, the unset ones left out")
            << ApiQueryBuilder()
                   .page(2)
                   .text("q", {})
                   .number("company_id", 7)
                   .flag(u"low"_s, false)
                   .text(u"status"_s, u"active"_s)
                   .pairs()
            << ApiQuery{{u"page"_s, u"2"_s}, {u"company_id"_s, u"7"_s}, {u"status"_s, u"active"_s}};
    }
    void parts()
    {
        QFETCH(ApiQuery, built);
        QFETCH(ApiQuery, sent);
        QCOMPARE(built, sent);
    }
};

QTEST_GUILESS_MAIN(ApiQueryTest)
#include "api_query_test.moc"
