// A value set through the accessibility interface is the control's value, used as a typed or
// clicked one: the text a screen reader's or dictation tool's editable-text call writes, a chip
// toggled by its action. One row per control whose value a page reads.

#include "a11y_console.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *valuesField(QWidget *page, const QString &name)
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        if (edit->isVisible() && edit->accessibleName() == name)
            return edit;
    return nullptr;
}

bool valuesSent(const TestServer &server, qsizetype from, const QString &value)
{
    const QList<RecordedRequest> &all = server.requests();
    for (qsizetype i = from; i < all.size(); ++i)
        if (all.at(i).bodyText().contains(value) || all.at(i).queryValue(u"search"_s) == value)
            return true;
    return false;
}

} // namespace

class AccessibilityValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { _console = A11yConsole::started(); }
    void cleanupTestCase() { _console.reset(); }
    void cleanup() { _console->reset(); }

    void textSetAsAScreenReaderSetsIt_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("submit"); // the button pressed after; empty: Enter
        QTest::newRow("site name, saved")
            << u"admin/settings/general"_s << u"Tên website"_s << u"Lưu"_s;
        QTest::newRow("ticket search") << u"admin/ticket/tickets"_s << u"Tìm kiếm"_s << QString();
    }

    // The whole text replaced through the editable-text interface, as AT-SPI's
    // SetTextContents does, then the form saved or the search started as a person would.
    void textSetAsAScreenReaderSetsIt()
    {
        QFETCH(QString, route);
        QFETCH(QString, field);
        QFETCH(QString, submit);
        QVERIFY(_console->open(route));
        _console->settle();
        QLineEdit *edit = nullptr;
        QTRY_VERIFY((edit = valuesField(_console->stack->currentPage(), field)) &&
                    edit->isEnabled());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(iface && iface->editableTextInterface() && iface->textInterface());
        const QString value = u"Sông Hàn %1"_s.arg(qHash(route) % 1000);
        iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(),
                                                    value);
        QCOMPARE(edit->text(), value);

        const qsizetype before = _console->server.requests().size();
        if (submit.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QAbstractButton *button = nullptr;
            QTRY_VERIFY((button = a11yButtonNamed(_console->stack->currentPage(), submit)));
            button->click();
        }
        QTRY_VERIFY2(valuesSent(_console->server, before, value), qPrintable(value));
    }

    void chipToggledByItsAction_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("list"); // the path the chip's choice reloads
        QTest::newRow("invoice status") << u"admin/crm/invoices"_s << u"/crm/invoices"_s;
    }

    // A filter chip toggled through its action (the only action a checkable button offers):
    // the list reloads with that filter, and that chip alone is chosen.
    void chipToggledByItsAction()
    {
        QFETCH(QString, route);
        QFETCH(QString, list);
        QVERIFY(_console->open(route));
        _console->settle();
        QPushButton *chip = nullptr;
        const auto unchosen = [this]() -> QPushButton * {
            for (QPushButton *b : _console->stack->currentPage()->findChildren<QPushButton *>())
                if (b->isVisible() && b->objectName().startsWith(u"status-"_s) && !b->isChecked())
                    return b;
            return nullptr;
        };
        QTRY_VERIFY((chip = unchosen()));
        const QString code = chip->objectName().mid(7);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(chip);
        QVERIFY(iface && iface->actionInterface());
        const QStringList actions = iface->actionInterface()->actionNames();
        QVERIFY2(!actions.isEmpty(), "the chip offers no action");
        const qsizetype before = _console->server.requests().size();
        iface->actionInterface()->doAction(actions.first());

        const auto filtered = [&] {
            const QList<RecordedRequest> &all = _console->server.requests();
            for (qsizetype i = before; i < all.size(); ++i)
                if (all.at(i).path.contains(list) && all.at(i).queryValue(u"status"_s) == code)
                    return true;
            return false;
        };
        QTRY_VERIFY(filtered());

        QTRY_COMPARE(
            [this] {
                QStringList chosen;
                for (QPushButton *b : _console->stack->currentPage()->findChildren<QPushButton *>())
                    if (b->isVisible() && b->objectName().startsWith(u"status-"_s) &&
                        b->isChecked())
                        chosen << b->objectName();
                return chosen;
            }(),
            QStringList{u"status-"_s + code});
    }

private:
    std::unique_ptr<A11yConsole> _console;
};

QTEST_MAIN(AccessibilityValuesTest)
#include "accessibility_values_test.moc"
