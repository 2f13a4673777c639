#pragma once

// One row of the whole-program one-write table (one_write_test) and what rows of every area
// share. Each area keeps its rows in write_rows_<area>.h.

#include "program_fixture.h"

#include <boost/json/value.hpp>
#include <functional>
#include <vector>

namespace programtest {

using namespace Qt::StringLiterals;

// A load, the same answer every time: the table holds the reload after a write itself.
inline void loads(Program &p, const QString &path, const boost::json::value &answer)
{
    p.server.on("GET", path, Reply::ok(answer));
}

struct WriteRow {
    const char *name;
    // Scripts the loads and shows the page.
    std::function<void(Program &)> open;
    // The control pressed, by object name (the first visible one): a button, or a drop-down in
    // which `choose` is picked.
    QString control;
    QByteArray method;
    QString path;
    // The write asks first: the question is answered yes.
    bool asks = false;
    // A reload follows the write.
    bool reloads = true;
    // What the write answers.
    boost::json::value answer = boost::json::object{};
    // Brings the control back after the write, for one that leaves the screen with it (a step
    // pressed in a viewer that closes, a button that needs a row chosen first). It runs once the
    // reload has gone out, so it waits itself for what it presses (Program::press does).
    std::function<void(Program &)> reachAgain = {};
    // Why the write changes nothing (a connection test): under a lost answer it says the check
    // failed, not that a change may have been saved, loads nothing and gives the control back.
    const char *checksOnly = nullptr;
    // What the reload after the write loads again; none named: what the page read before the
    // press (its record, its list).
    QStringList reloadPaths = {};
    // For a drop-down: the text of the entry a person picks, which starts the write.
    QString choose = {};
};

} // namespace programtest
