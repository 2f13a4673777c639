#pragma once

// The logo and favicon of the tenant's public tour pages: the stored images, files picked from
// the local disk and saved in one request, and the removal of a stored image.
//
//   new TourSettingsPage(ctx, key, repo);              // route "admin/tour/settings"
//   new TourSettingsPage(ctx, key, repo, fakePick);    // tests pick without a dialog

#include "core/base/async.h"
#include "core/desktop/file_pick.h"
#include "tenant/module_context.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QVBoxLayout;
class TourRepository;

class TourSettingsPage : public QWidget {
    Q_OBJECT
public:
    TourSettingsPage(ModuleContext ctx, QString key, TourRepository &repo,
                     PickFileFunction pick = pickLocalFile, QWidget *parent = nullptr);
    ~TourSettingsPage() override;

    // The MIME type a picked file is sent with, from its extension in any case.
    static QString _mime(const QString &fileName);
    // A save or a removal runs.
    bool saving() const;

private:
    enum class Kind { Logo, Favicon };
    struct Slot {
        QString stored;      // the stored file's name
        QImage image;        // the stored image once loaded
        bool failed = false; // it could not be loaded
        quint64 ticket = 0;  // the fetch under way
        std::optional<PickedFile> picked;
    };

    QCoro::Task<> _load();
    QCoro::Task<> _pick(Kind kind);
    QCoro::Task<> _save();
    QCoro::Task<> _remove(Kind kind);
    // Forgets the files picked (sent, or sent and maybe stored).
    void _dropPicked();
    void _start(QCoro::Task<> task);
    void _fetchStored(Kind kind);
    void _render();
    QWidget *_imageBlock(Kind kind);
    Slot &_slot(Kind kind) { return kind == Kind::Logo ? _logo : _favicon; }
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;
    PickFileFunction _pickFile;
    Slot _logo;
    Slot _favicon;
    QString _error;
    // The save and the removals: one at a time, with the picks held meanwhile.
    ActionRunner *_writes;
    QVBoxLayout *_content;
    QWidget *_shown = nullptr;
};
