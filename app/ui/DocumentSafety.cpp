// Guards the document against losses the save rules alone do not cover: a recovery copy of
// unsaved edits (written a few seconds after the last edit, on a thread of its own), the copies
// a crashed instance left, offered at start-up, a file changed or deleted by another program
// since it was loaded or saved, and files dropped on the window.
#include "app/ui/DocumentSafety.h"
#include "app/ui/MainFU.h"

#include "app/MruList.h"
#include "app/Recovery.h"
#include "app/ui/Application.h"
#include "app/ui/DialogProvider.h"
#include "app/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"
#include "util/DiskState.h"
#include "util/FileSystem.h"
#include "util/TextFile.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <ctime>

struct TDocumentSafety {
    TRecoveryStore store{DefaultRecoveryFolder()};
    TRecoveryWriter writer{store.OwnFile()}; // after the store: it stops before the store removes its files
    QTimer timer;
    TDiskState disk;          // the document's file at the last load or save
    std::string diskPath;     // the name it was taken under; another file's name is not compared
    std::uint64_t notShown = 0; // bytes of that file from a NUL on, which the editor does not show
    QElapsedTimer pendingSince; // the first edit not yet in a copy
    bool offered = false;     // the left copies were offered
    bool asking = false;      // a question of this file is open: activations in between ask nothing
    std::unique_ptr<QObject> dropFilter;
};

void TfmQuillrunMain::TSafetyDeleter::operator()(TDocumentSafety* p) const { delete p; }

namespace {

// Takes file drops from a child that would otherwise take them as text (the code editor).
class TDropFilter : public QObject {
public:
    explicit TDropFilter(std::function<bool(QEvent*)> handle) : FHandle(std::move(handle)) {}
    bool eventFilter(QObject*, QEvent* e) override { return FHandle(e); }

private:
    std::function<bool(QEvent*)> FHandle;
};

// A local file's name as bytes. A URL keeps the bytes of a name that is not valid UTF-8
// percent-encoded, which its text form would turn into replacement characters.
std::string LocalFileBytes(const QUrl& url)
{
    if (PathSeparator() != '/' || !url.host().isEmpty()) return ToBytes(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

// The first local file of a drop; empty when it carries none.
std::string DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return std::string();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return LocalFileBytes(url);
    return std::string();
}

QString NotShownCaption() { return QStringLiteral("File not shown whole"); }

// The name is that of the file last loaded or saved, also when spelled otherwise (relative
// on the command line, absolute from a dialog).
bool NamesDiskFile(const TDocumentSafety& safety, const std::string& name)
{
    return !name.empty() && (name == safety.diskPath || RecentPath(name) == RecentPath(safety.diskPath));
}

QString DisplayName(const std::string& path)
{
    return path.empty() ? QStringLiteral("(unnamed)") : FromBytes(path);
}

} // namespace

QString RecoveryCaption() { return QStringLiteral("Recover unsaved changes"); }

QString ChangedOnDiskCaption() { return QStringLiteral("File changed on disk"); }

QString RecoveryQuestion(const std::string& documentPath, std::int64_t savedAt)
{
    const QString when = QDateTime::fromSecsSinceEpoch(savedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QStringLiteral("Unsaved changes to\n%1\nwere kept when the editor last ended without saving them "
                          "(copy of %2).\n\nRecover them now, discard them, or decide at the next start?")
        .arg(DisplayName(documentPath), when);
}

const QStringList& RecoveryButtons()
{
    static const QStringList buttons = {QStringLiteral("&Recover"), QStringLiteral("&Discard"), QStringLiteral("&Later")};
    return buttons;
}

QString ChangedOnDiskQuestion(const std::string& path, bool modified)
{
    return modified ? QStringLiteral("The file\n%1\nwas changed by another program since it was opened or saved.\n\n"
                                     "Do you want to overwrite it with your changes?")
                          .arg(FromBytes(path))
                    : QStringLiteral("The file\n%1\nwas changed by another program.\n\nDo you want to reload it?")
                          .arg(FromBytes(path));
}

void TfmQuillrunMain::InitDocumentSafety()
{
    FSafety.reset(new TDocumentSafety);
    FSafety->timer.setSingleShot(true);
    FSafety->timer.setInterval(3000);
    QObject::connect(&FSafety->timer, &QTimer::timeout, this, [this] {
        if (FSaved) {
            FSafety->writer.Remove();
            return;
        }
        // Only taking the bytes happens here; the copy is formatted and written by the writer.
        TRecoveryRecord record;
        record.documentPath = FFileName;
        record.savedAt = static_cast<std::int64_t>(std::time(nullptr));
        record.disk = FSafety->disk;
        record.bytes = edCode->FileBytes();
        FSafety->writer.Write(std::move(record));
    });
    setAcceptDrops(true);
    FSafety->dropFilter = std::make_unique<TDropFilter>([this](QEvent* e) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            if (DroppedFile(drag->mimeData()).empty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            if (DroppedFile(drop->mimeData()).empty()) return false;
            dropEvent(drop);
            return true;
        }
        return false;
    });
    edCode->viewport()->installEventFilter(FSafety->dropFilter.get());
}

void TfmQuillrunMain::SetRecoveryDelay(int milliseconds) { FSafety->timer.setInterval(milliseconds); }

void TfmQuillrunMain::FlushRecovery() { FSafety->writer.Wait(); }

void TfmQuillrunMain::RecoveryEdited()
{
    // A few seconds after the last edit; during long typing at least every ten delays.
    if (!FSafety->timer.isActive()) FSafety->pendingSince.start();
    if (FSafety->pendingSince.elapsed() < 10 * FSafety->timer.interval() || !FSafety->timer.isActive())
        FSafety->timer.start();
}

void TfmQuillrunMain::DocumentTaken(const std::string& bytes)
{
    FSafety->disk = DiskStateAfter(FFileName, bytes);
    FSafety->diskPath = FFileName;
    FSafety->notShown = FSafety->disk.identity.exists ? BytesNotShown(FSafety->disk.identity.size, bytes) : 0;
    FSafety->timer.stop();
    FSafety->writer.Remove();
}

void TfmQuillrunMain::DocumentDiscarded()
{
    FSafety->disk = TDiskState();
    FSafety->diskPath.clear();
    FSafety->notShown = 0;
    FSafety->timer.stop();
    FSafety->writer.Remove();
}

void TfmQuillrunMain::OfferRecovery()
{
    if (FSafety->offered) return;
    FSafety->offered = true;
    std::vector<TLeftRecovery> left = FSafety->store.FindLeftOver();
    FSafety->asking = true;
    for (TLeftRecovery& item : left) {
        const int choice = Dialogs().Choose(this, RecoveryQuestion(item.record.documentPath, item.record.savedAt),
                                            RecoveryCaption(), TMsgIcon::Question,
                                            RecoveryButtons(), 2);
        bool recovered = false;
        if (choice == 0) {
            Guarded([&] {
                if (!ConfirmSave()) return; // the document in the editor stays; the copy waits
                edCode->SetFileBytes(item.record.bytes);
                memoRun->DocumentReplaced();
                SetDocumentName(item.record.documentPath);
                FSaved = false;
                ApplyDocumentRules();
                FSafety->disk = item.record.disk;
                FSafety->diskPath = FFileName;
                Pages->setCurrentWidget(tsCode);
                // The text is this instance's copy before the old one goes.
                FSafety->timer.stop();
                TRecoveryRecord own = item.record;
                own.savedAt = static_cast<std::int64_t>(std::time(nullptr));
                FSafety->writer.Write(std::move(own));
                FSafety->writer.Wait();
                recovered = true;
            });
        }
        if (recovered || choice == 1) TRecoveryStore::Discard(item);
        else TRecoveryStore::Release(item);
    }
    FSafety->asking = false;
}

bool TfmQuillrunMain::CheckFileOnDisk(bool beforeSave)
{
    // Another file than the one the document was loaded or saved as (Save As just chose it,
    // after asking about a file there) has nothing to compare with.
    if (!NamesDiskFile(*FSafety, FFileName) || FSafety->asking) return true;
    const TDiskChange change = CheckDiskChange(FFileName, FSafety->disk);
    if (change == TDiskChange::None) return true;
    FSafety->asking = true;
    const struct TAskingEnd {
        TDocumentSafety& s;
        ~TAskingEnd() { s.asking = false; }
    } askingEnd{*FSafety};
    const QString caption = ChangedOnDiskCaption();
    if (change == TDiskChange::Deleted) {
        // Said once; the next save creates the file again.
        FSafety->disk.identity = TFileIdentity();
        if (!beforeSave)
            Dialogs().MessageBox(this,
                                 QStringLiteral("The file\n%1\nwas deleted by another program.\n\n"
                                                "Save creates it again.")
                                     .arg(FromBytes(FFileName)),
                                 caption, TMsgButtons::Ok, TMsgIcon::Warning);
        return true;
    }
    if (FSaved) {
        if (Dialogs().MessageBox(this, ChangedOnDiskQuestion(FFileName, false), caption, TMsgButtons::YesNo,
                                 TMsgIcon::Question)
            == TMsgResult::Yes) {
            ReloadFromDisk();
            return false; // the document now is the file: nothing to save
        }
        // Kept as it is: the editor's text is no longer what the file holds, so it counts as
        // modified. This change is not offered again, a close asks to save it, and a save asks
        // before it overwrites the other program's version.
        FSaved = false;
        RecoveryEdited();
    }
    // Modified: asked only when a save would overwrite the other program's change.
    if (!beforeSave) return true;
    return Dialogs().MessageBox(this, ChangedOnDiskQuestion(FFileName, true), caption, TMsgButtons::YesNo,
                                TMsgIcon::Warning)
        == TMsgResult::Yes;
}

void TfmQuillrunMain::ReloadFromDisk()
{
    const TShownText file = ReadShownText(FFileName, MaxEditorTextBytes);
    edCode->SetFileBytes(file.bytes);
    FSaved = true;
    ApplyDocumentRules();
    DocumentTaken(file.bytes);
    TellBytesNotShown();
}

void TfmQuillrunMain::TellBytesNotShown()
{
    if (FSafety->notShown == 0) return;
    Dialogs().MessageBox(this,
                         QStringLiteral("The file\n%1\nholds a NUL byte: the editor shows the text before it, "
                                        "and the %2 bytes from there to the end of the file are not shown.\n\n"
                                        "A save would leave them out; you are asked before it does.")
                             .arg(FromBytes(FFileName))
                             .arg(FSafety->notShown),
                         NotShownCaption(), TMsgButtons::Ok, TMsgIcon::Warning);
}

bool TfmQuillrunMain::ConfirmDropBytesNotShown()
{
    if (FSafety->notShown == 0 || !NamesDiskFile(*FSafety, FFileName)) return true;
    return Dialogs().MessageBox(this,
                                QStringLiteral("The file\n%1\nhas %2 bytes after a NUL byte that the editor does not "
                                               "show.\n\nSaving writes only the text shown, and those bytes are lost. "
                                               "Do you want to save it anyway?")
                                    .arg(FromBytes(FFileName))
                                    .arg(FSafety->notShown),
                                NotShownCaption(), TMsgButtons::YesNo, TMsgIcon::Warning)
        == TMsgResult::Yes;
}

void TfmQuillrunMain::dragEnterEvent(QDragEnterEvent* e)
{
    if (!DroppedFile(e->mimeData()).empty()) e->acceptProposedAction();
    else QMainWindow::dragEnterEvent(e);
}

void TfmQuillrunMain::dropEvent(QDropEvent* e)
{
    const std::string path = DroppedFile(e->mimeData());
    if (path.empty()) {
        QMainWindow::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    // As Open: not while a run has Open disabled, and with the save prompt first.
    if (!LoadFile->isEnabled()) return;
    Guarded([&] { OpenDocument(path); });
}
