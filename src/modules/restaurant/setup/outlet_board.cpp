/*
 * Puts an outlet drop-down above a list frame and keeps the two in step. A pick stores the outlet
 * id and reloads; the frame's load callback reads that id, and its loaded callback stores the
 * answer as the board, settles the id from it and redraws the outlet card in its slot. The
 * drop-down and the add button are therefore rebuilt from the board after a load.
 */
#include "modules/restaurant/setup/outlet_board.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QComboBox>

using namespace Qt::StringLiterals;

OutletBoard::OutletBoard(QVBoxLayout *column, OutletBoardSetup setup) : _setup(std::move(setup))
{
    _slot = setupSlot(column);
    // Only the answer for the outlet chosen last is shown; a refused row action shows where a
    // failed load does.
    _list = new ListFrame(
        [this](qint64) { return setupBoardRows(_setup.load(_outletId), _setup.rowsKey); },
        [this](const ListPage &shown) {
            auto *content = new QWidget;
            auto *cards = new QVBoxLayout(content);
            cards->setContentsMargins(0, 0, 0, 0);
            cards->setSpacing(12);
            for (QWidget *card : _setup.cards(shown.rows))
                cards->addWidget(card);
            return content;
        },
        {.failuresInCard = true});
    _list->setOnLoaded([this](const ListPage &shown) {
        _board = shown.answer;
        const std::optional<qint64> current = asInt(member(_board, "current_outlet"));
        // With keepPicked set, a pick of 7 survives a board that names no outlet, while a board
        // naming 3 moves the choice to 3. Without keepPicked, or before a pick, a board that names
        // none sets the id to 0.
        if (current || !_setup.keepPicked || !_picked)
            _outletId = current.value_or(0);
        setupReplaceIn(_slot, _outletCard());
    });
    column->addWidget(_list);
    column->addStretch(1);
    // Draws the card from the empty board, so the slot is filled before an answer comes and the
    // add button, if present, starts disabled at id 0.
    setupReplaceIn(_slot, _outletCard());
}

void OutletBoard::reload()
{
    _list->reload();
}

QWidget *OutletBoard::_outletCard()
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const QString outletLabel = t(u"admin.app.rest_report.co_so"_s, u"Cơ sở"_s);
    QComboBox *outlets =
        outletDropdown(asList(member(_board, "outlets")), _outletId, [this](qint64 id) {
            _outletId = id;
            _picked = true;
            reload();
        });
    outlets->setAccessibleName(outletLabel);
    row->addWidget(formField(outletLabel, outlets));
    row->addStretch(1);
    if (_setup.canAdd) {
        auto *add = new WebButton(_setup.add.label, _setup.add.onPress, {.icon = Glyph::plus});
        add->setObjectName(_setup.add.name);
        add->setAccessibleName(add->label());
        add->setEnabled(_outletId >= 1);
        row->addWidget(add, 0, Qt::AlignBottom);
    }
    auto *card = new WebCard(inner);
    card->setObjectName(u"outletCard"_s);
    return card;
}
