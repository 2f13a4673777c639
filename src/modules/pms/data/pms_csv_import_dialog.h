#pragma once

// Imports a CSV file of one hotel data kind into one hotel, skipping or updating rows that
// already exist. The data page opens it from a kind card; the room types page for its kinds.
//
//   const PmsCsvImportHost host{.widget = this, .alive = _life.watch()};
//   const PmsCsvTypes types{{u"room_types"_s, label1}, {u"rooms"_s, label2}};
//   if (co_await showPmsCsvImportDialog(host, _repo, hotels, types, hotelId, _pick)) ...
//
// The import is the dialog's save: a refusal shows in the dialog, which stays with the file
// picked. Yields true when the server reports at least one row imported or updated, or when the
// import went out without a readable answer: the opener reloads then. Cancelling or an answer
// with nothing changed yield false. Row errors the server reports are shown as a red notice and
// in the "Dòng lỗi" list.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

#include "core/base/async.h"
#include "core/desktop/file_pick.h"
#include "core/frames/scrim_dialog.h"

class PmsRepository;
class QLabel;
class QPushButton;

// The screen the dialog is opened for: dialogs and notices go over `widget`'s window, and
// nothing more is shown once `alive` (its PageLifetime::watch()) expired.
struct PmsCsvImportHost {
    QWidget *widget = nullptr;
    std::weak_ptr<void> alive;
};

// Kind keys and their labels, in the order offered; the first is preselected.
using PmsCsvTypes = QList<std::pair<QString, QString>>;

// `hotels`: objects with "id" and "name". `initialHotelId` below 1 starts on the first hotel.
// `pick` defaults to pickLocalFile.
QCoro::Task<bool> showPmsCsvImportDialog(PmsCsvImportHost host, PmsRepository *repository,
                                         QList<boost::json::object> hotels, PmsCsvTypes types,
                                         qint64 initialHotelId = 0, PickFileFunction pick = {});

// The form: "pmsCsvImportDialog" with the drop-downs "importTypeField" (only for two kinds or
// more) and "importHotelField", the choices "duplicateSkip" and "duplicateUpdate", and the
// buttons "pickCsvButton", "importCancelButton" and "importSubmitButton".
class PmsCsvImportDialog : public ScrimDialog {
    Q_OBJECT
public:
    PmsCsvImportDialog(QList<boost::json::object> hotels, PmsCsvTypes types, qint64 initialHotelId,
                       PickFileFunction pick, QWidget *parent = nullptr);
    ~PmsCsvImportDialog() override;

    QString type() const { return _type; }
    qint64 hotelId() const { return _hotelId; }
    QString duplicateAction() const { return _duplicateAction; }
    const std::optional<PickedFile> &file() const { return _file; }

private:
    QCoro::Task<> _pickFile();
    void _refresh();

    PageLifetime _life;
    PickFileFunction _pick;
    QString _type;
    qint64 _hotelId = 0;
    QString _duplicateAction = QStringLiteral("skip");
    std::optional<PickedFile> _file;
    QLabel *_fileName = nullptr;
    QPushButton *_submit = nullptr;
};
