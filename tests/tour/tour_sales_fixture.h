#pragma once

// A tour sales page (agents, coupons, pricing rules) in a window over the test server.

#include "tour_test_fixture.h"

#include "core/kit/web_table.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tourtest {

template<typename Page>
struct SalesFixture : TourWindow {
    // Dialogs still open are closed, innermost first, and their waits run to their end, so no
    // suspended wait outlives the test.
    ~SalesFixture()
    {
        const QList<QDialog *> open = window.findChildren<QDialog *>();
        for (auto it = open.crbegin(); it != open.crend(); ++it)
            if ((*it)->isVisible())
                (*it)->reject();
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Scripts are set by the test before `open`.
    void open(QStringList rights, const QString &route)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new Page(ModuleContext({}, std::move(rights)), route, repo);
        layout->addWidget(page);
    }

    WebTable *table(const QString &name, QWidget *in = nullptr) const
    {
        return shown<WebTable>(name, in);
    }
    QString label(const QString &name, QWidget *in = nullptr) const
    {
        QLabel *l = shown<QLabel>(name, in);
        return l ? l->text() : QString();
    }
    // Waits for the button to stand, as a person waits for the page to answer.
    void press(const QString &name, QWidget *in = nullptr) const
    {
        QTRY_VERIFY2(shown<QAbstractButton>(name, in), qPrintable(name));
        pressButton(shown<QAbstractButton>(name, in), name);
    }
    void type(QDialog *d, const QString &name, const QString &text) const
    {
        auto *field = d->findChild<QLineEdit *>(name);
        QVERIFY2(field, qPrintable(name));
        field->setText(text);
    }
    void choose(QDialog *d, const QString &name, const QString &label) const
    {
        chooseText(d->findChild<QComboBox *>(name), name, label);
    }
    QString bodyOf(const QByteArray &method, const QString &path, int at = -1) const
    {
        const QList<RecordedRequest> r = server.requestsTo(method, path);
        if (r.isEmpty())
            return {};
        return r.at(at < 0 ? r.size() - 1 : at).bodyText();
    }
    int count(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, path).size());
    }

    Page *page = nullptr;
};

} // namespace tourtest
