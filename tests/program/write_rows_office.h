/*
 * Supplies the assistant and e-invoice rows of the table, each pairing a function that opens a
 * page over scripted answers with the control to press and the request expected of it. The openers
 * script their GET answers first and show the page last, so an answer is in place before the page
 * can ask for it. The two assistant openers add their own tab's answer and then share one function
 * that shows the page.
 */
#pragma once

// The one-click writes of the assistant and e-invoice pages in the one-write table.

#include "write_rows.h"

#include "modules/ai/ai_page.h"
#include "modules/einvoice/einvoice_page.h"
#include "support/type_keys.h"

#include <QLineEdit>

namespace programtest {

using namespace Qt::StringLiterals;

// The assistant page on tab `tab` (1 chat, 2 settings) with every right.
inline void openAi(Program &p, int tab)
{
    p.server.on("GET", u"/api/v1/ai/dashboard"_s, Reply::ok(json::object{}));
    p.showPage(new AiPage(
        Program::everyRight({u"ai.chat.use"_s, u"ai.settings.manage"_s, u"ai.usage.view"_s}),
        u"admin/ai"_s, p.repos.ai, tab));
}

// The settings tab over a tenant's own configuration, the platform's offered beside it.
inline void openAiSettings(Program &p)
{
    // One fixture serves the save, the connection test and the switch to the platform's settings:
    // `use_platform` starts false, so the switch still has something to change.
    loads(p, u"/api/v1/ai/settings"_s,
          json::object{{"settings", json::object{{"provider", "openai"},
                                                 {"model", "gpt-4o-mini"},
                                                 {"max_tokens", 2048},
                                                 {"temperature", 0.3},
                                                 {"is_active", 1}}},
                       {"platform_configured", true},
                       {"use_platform", false}});
    openAi(p, 2);
}

// The chat tab over conversation 12, with a question typed.
inline void openAiChat(Program &p)
{
    // Typing is left to the row that sends, so the row for a new conversation starts from an
    // untouched input line.
    loads(p, u"/api/v1/ai/chat"_s,
          json::object{{"session", json::object{{"id", 12}}},
                       {"sessions", json::array{json::object{{"id", 12}, {"title", "Giá phòng"}}}},
                       {"messages", json::array{}}});
    openAi(p, 1);
}

inline std::vector<WriteRow> officeWriteRows()
{
    // Fields go by position: the connection test spells out two falses, an empty object and `{}`
    // to reach its closing text.
    return {
        {"assistant settings: save", openAiSettings, u"aiSave"_s, "POST", u"/api/v1/ai/settings"_s},
        {"assistant settings: test the connection",
         openAiSettings,
         u"aiTestConnection"_s,
         "POST",
         u"/api/v1/ai/settings/test"_s,
         false,
         false,
         json::object{},
         {},
         "a test of the connection stores nothing"},
        {"assistant settings: use the platform's", openAiSettings, u"aiUsePlatform"_s, "POST",
         u"/api/v1/ai/settings/use-platform"_s},
        {"assistant chat: send",
         [](Program &p) {
             openAiChat(p);
             QLineEdit *input = nullptr;
             // Polls until the line shows; on a timeout the macro returns from the lambda, so the
             // null pointer is not used below.
             QTRY_VERIFY((input = p.shown<QLineEdit>(u"aiChatInput"_s)));
             input->setFocus();
             typeKeys(input, u"Giá phòng đôi cuối tuần?"_s);
         },
         u"aiSend"_s, "POST", u"/api/v1/ai/chat/send"_s},
        {"assistant chat: new conversation", openAiChat, u"aiNewSession"_s, "POST",
         u"/api/v1/ai/chat/new"_s},
        {"e-invoice settings: save",
         [](Program &p) {
             p.server.on("GET", u"/api/v1/einvoice/dashboard"_s, Reply::ok(json::object{}));
             loads(p, u"/api/v1/einvoice/settings"_s,
                   json::object{{"settings", json::object{{"provider", "Viettel"},
                                                          {"tax_code", "0401234567"}}}});
             p.showPage(new EinvoicePage(Program::everyRight({u"einvoice.settings.manage"_s}),
                                         u"admin/einvoice/settings"_s, p.repos.einvoice, 1));
         },
         u"einvoiceSave"_s, "POST", u"/api/v1/einvoice/settings"_s},
    };
}

} // namespace programtest
