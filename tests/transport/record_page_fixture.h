#pragma once

// A transport record page over the test server, with the form it opens: what the master-data
// page tests share.
//
//   RecordPageFixture<TransportDriversPage> f(u"driverForm"_s, {u"transport.drivers.manage"_s});
//   f.answer(u"/api/v1/transport/drivers"_s, "drivers", {...});
//   f.open(u"transportAddButton"_s);
//   f.save();

#include "transport_test_fixture.h"

#include "tenant/module_context.h"

#include <QComboBox>
#include <string>

namespace transporttest {

template<typename Page>
struct RecordPageFixture : TransportWindow {
    template<typename... Extra>
    RecordPageFixture(QString formName, QStringList rights, Extra... extra)
        : formName(std::move(formName))
    {
        page = put(new Page(ModuleContext({}, std::move(rights)), repo, extra...));
    }

    // Scripts the page's answer: `records` under `listKey`, with `more` members beside them.
    void answer(const QString &path, std::string_view listKey, json::array records,
                json::object more = {})
    {
        more[listKey] = std::move(records);
        server.on("GET", path, Reply::ok(std::move(more)));
    }

    QDialog *form() const { return dialog(formName); }
    QComboBox *box(const QString &name) const { return one<QComboBox>(name, form()); }
    QLineEdit *line(const QString &name) const { return one<QLineEdit>(name, form()); }
    // Presses `button` (the `row`th shown) and waits for the form.
    void open(const QString &button, int row = 0)
    {
        click(button, row);
        QTRY_VERIFY(form());
    }
    void save() { click(formName + QStringLiteral("Save"), 0, form()); }

    // The grey line under the first cell of `row`; empty when it has none.
    QString secondLine(int row) const
    {
        QWidget *cell = table()->cellWidget(row, 0);
        auto *l = cell ? cell->findChild<QLabel *>(QStringLiteral("transportSecondLine")) : nullptr;
        return l ? l->text() : QString();
    }
    // The body of the last POST to `path`; null when none was sent.
    json::value sentBody(const QString &path) const
    {
        const QList<RecordedRequest> r = sent("POST", path);
        return r.isEmpty() ? json::value() : r.last().json.value_or(json::value());
    }

    QString formName;
    Page *page;
};

} // namespace transporttest
