#pragma once

// The working sheet of one departure's operation, pushed over the operations list: guide,
// vehicle, lodging, meals and service lines; the manifest with check-in; costs against revenue;
// the assigned guides, drivers and vehicles; and the voucher, saved to Downloads or mailed.
// A failed load shows its message with "Thử lại" in place of the tabs; a failed write shows a
// notice and keeps the tabs and everything typed.

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "modules/tour/operations/operation_sheet.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class QLabel;
class QTabBar;
class QVBoxLayout;
class TourRepository;
class WebButton;

class OperationDetailPage : public QWidget {
    Q_OBJECT
public:
    OperationDetailPage(TourRepository &repo, qint64 operationId, SaveBytesFunction saveBytes = {},
                        QWidget *parent = nullptr);
    ~OperationDetailPage() override;

    // The voucher's file name: the server's, else "voucher.pdf"; ".pdf" is added when missing.
    static QString voucherName(const QString &serverName);

private:
    QCoro::Task<> _reload();
    void _showTitle();
    // The current tab drawn again, once the operation has loaded.
    void _rebuild();
    void _showTab();
    QWidget *_tabContent(int tab);
    QCoro::Task<> _save();
    // After a save that may have been done: the operation as the server holds it.
    QCoro::Task<> _showServerState();
    QCoro::Task<> _downloadVoucher();
    QCoro::Task<> _sendVoucher();
    void _fail(const QString &message);

    PageLifetime _life;
    TourRepository *_repo;
    qint64 _id;
    SaveBytesFunction _saveBytes;
    OperationSheet _sheet;
    // The save and the voucher's download and send: one at a time.
    ActionRunner *_actions;

    QLabel *_title = nullptr;
    WebButton *_pdf = nullptr;
    WebButton *_send = nullptr;
    QTabBar *_tabs = nullptr;
    AnswerFrame *_frame = nullptr;
    QVBoxLayout *_body = nullptr;
    QWidget *_content = nullptr;
};
