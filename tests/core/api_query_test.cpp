#include "core/base/api_query.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ApiQueryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each part's rule: what it sends and when it sends nothing, in the order it was named.
    void parts_data()
    {
        QTest::addColumn<ApiQuery>("built");
        QTest::addColumn<ApiQuery>("sent");
        QTest::newRow("page one") << ApiQueryBuilder().page(1).pairs()
                                  << ApiQuery{{u"page"_s, u"1"_s}};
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
        QTest::newRow("always, even empty")
            << ApiQueryBuilder().always(u"date"_s, {}).pairs() << ApiQuery{{u"date"_s, QString()}};
        QTest::newRow("flag on") << ApiQueryBuilder().flag(u"low"_s, true).pairs()
                                 << ApiQuery{{u"low"_s, u"1"_s}};
        QTest::newRow("flag off means none")
            << ApiQueryBuilder().flag(u"low"_s, false).pairs() << ApiQuery{};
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
