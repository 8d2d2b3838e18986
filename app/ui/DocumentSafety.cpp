// Guards the document against losses the save rules alone do not cover: a recovery copy of
// unsaved edits (taken a few seconds after the last edit, a slice of the text per pass of the
// event loop, and written on a thread of its own), the copies
// a crashed instance left, offered at start-up, a file changed or deleted by another program
// since it was loaded or saved, and files dropped on the window.
#include "app/ui/DocumentSafety.h"
#include "app/ui/MainFU.h"

#include "app/MruList.h"
#include "app/Recovery.h"
#include "util/SlicedCopy.h"
#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/EditorCopy.h"
#include "util/ui/StatusNotice.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"
#include "util/DiskState.h"
#include "util/FileSystem.h"
#include "util/TextFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QLabel>
#include <QStatusBar>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <ctime>

struct TDocumentSafety {
    std::string folder = DefaultRecoveryFolder();
    std::unique_ptr<TRecoveryStore> store;
    std::unique_ptr<TRecoveryWriter> writer; // after the store: it stops before the store removes its files
    std::optional<TLeftRecovery> recovered; // the left copy whose text the editor holds, until it is saved
    bool copiesFailing = false; // the status bar says copies cannot be written
    QLabel* notice = nullptr;   // in the status bar
    QTimer noticeEnd;
    QTimer timer;
    // The editor's text being copied, a slice per pass of the event loop so that a large
    // script never holds the window; edits meanwhile cut the copy back (TSlicedCopy).
    TSlicedCopy copy;
    QTimer slices;
    std::function<void()> takeSlice; // the next slice; the copy handed to the writer when whole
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

// Whether two names given for a document name the same file.
bool SameDocument(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    if (RecentPath(a) == RecentPath(b)) return true;
    const TFileIdentity x = ReadFileIdentity(a);
    const TFileIdentity y = ReadFileIdentity(b);
    return x.exists && y.exists && x.device == y.device && x.inode == y.inode;
}

// The name is that of the file last loaded or saved, also when spelled otherwise (relative
// on the command line, absolute from a dialog, a symbolic or hard link to it).
bool NamesDiskFile(const TDocumentSafety& safety, const std::string& name)
{
    return !name.empty() && (name == safety.diskPath || SameDocument(name, safety.diskPath));
}

// The bytes of the file at path that its text does not show (from its first NUL on); 0 when
// nothing is there. Raises the read's error when the file cannot be read.
std::uint64_t BytesNotShownNow(const std::string& path)
{
    if (path.empty() || !FileExists(path)) return 0;
    const TShownText file = ReadShownText(path, MaxEditorTextBytes);
    return BytesNotShown(file.fileSize, file.bytes);
}

QString DisplayName(const std::string& path)
{
    return path.empty() ? QStringLiteral("(unnamed)") : FromBytes(path);
}

// A copy's fields other than its text. The name is absolute: the next start may run in
// another folder.
TRecoveryRecord RecordWithoutText(const std::string& fileName, const TDocumentSafety& safety)
{
    TRecoveryRecord record;
    record.documentPath = RecentPath(fileName);
    record.savedAt = static_cast<std::int64_t>(std::time(nullptr));
    record.disk = safety.disk;
    return record;
}

void StopCopy(TDocumentSafety& safety)
{
    safety.copy.Cancel();
    safety.slices.stop();
}

} // namespace

QString RecoveryCaption() { return QStringLiteral("Recover unsaved changes"); }

QString ChangedOnDiskCaption() { return QStringLiteral("File changed on disk"); }

QString RecoveryListText(int copies)
{
    return copies == 1 ? QStringLiteral("Unsaved changes were kept when the editor last ended without saving them.\n\n"
                                        "Recover them now, discard them, or decide at the next start.")
                       : QStringLiteral("Unsaved changes to %1 documents were kept when the editor last ended without "
                                        "saving them.\n\nRecover one of them now (the others stay for later), discard "
                                        "the ones you do not need, or decide at the next start.")
                             .arg(copies);
}

TRecoveryEntry RecoveryEntry(const std::string& documentPath, std::int64_t savedAt, std::uintmax_t size, bool damaged)
{
    TRecoveryEntry entry;
    entry.file = DisplayName(documentPath);
    if (damaged) entry.file += QStringLiteral(" (damaged copy: recovered as it is, unnamed)");
    entry.time = QDateTime::fromSecsSinceEpoch(savedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    entry.size = size < 10 * 1024 ? QStringLiteral("%1 bytes").arg(size)
                                  : QStringLiteral("%1 KB").arg((size + 1023) / 1024);
    return entry;
}

QString RecoveryFailedNotice(const std::string& reason)
{
    return QStringLiteral("Unsaved changes cannot be kept in recovery copies: %1").arg(FromBytes(reason));
}

QString RecoveryWorksNotice() { return QStringLiteral("Recovery copies of unsaved changes are written again."); }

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
    OpenRecoveryStore();
    FSafety->notice = AddStatusNoticeLabel(*sbMain, "sbRecoveryNotice");
    FSafety->notice->hide();
    FSafety->noticeEnd.setSingleShot(true);
    FSafety->noticeEnd.setInterval(kPassingNoticeMs);
    QObject::connect(&FSafety->noticeEnd, &QTimer::timeout, FSafety->notice, &QLabel::hide);
    FSafety->timer.setSingleShot(true);
    FSafety->timer.setInterval(RecoveryDelayMs(std::getenv("QUILLRUN_RECOVERY_DELAY_MS")));
    QObject::connect(&FSafety->timer, &QTimer::timeout, this, [this] {
        if (FSaved) {
            StopCopy(*FSafety);
            FSafety->writer->Remove();
            return;
        }
        // A store that could not be opened is tried again: the folder may be there now.
        if (!FSafety->store->Enabled()) OpenRecoveryStore();
        if (!FSafety->store->Enabled()) {
            RecoveryCopyWritten(FSafety->store->Problem());
            return;
        }
        // A copy under way goes on: the edits since have cut it back already.
        if (!FSafety->copy.Running()) FSafety->copy.Start(FSafety->writer->SpareBuffer());
        FSafety->slices.start();
    });
    FSafety->slices.setInterval(0);
    FSafety->takeSlice = [this] {
        TDocumentSafety& safety = *FSafety;
        if (!TakeEditorSlice(*edCode, safety.copy)) return;
        safety.slices.stop();
        // The text becomes the bytes a save would write on the writer's thread. An empty
        // text is asked of the editor, which knows whether it has no line at all.
        std::string text = safety.copy.Take();
        if (text.empty()) {
            TRecoveryRecord record = RecordWithoutText(FFileName, safety);
            record.bytes = edCode->FileBytes();
            safety.writer->Write(std::move(record));
        } else {
            safety.writer->WriteEditorText(RecordWithoutText(FFileName, safety), std::move(text));
        }
    };
    QObject::connect(&FSafety->slices, &QTimer::timeout, this, [this] { FSafety->takeSlice(); });
    CutBackOnEdits(*edCode, FSafety->copy);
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

void TfmQuillrunMain::OpenRecoveryStore()
{
    FSafety->writer.reset();
    FSafety->store = std::make_unique<TRecoveryStore>(FSafety->folder);
    // The writer reports on its own thread; the window hears of it in its event loop.
    QPointer<TfmQuillrunMain> window(this);
    FSafety->writer = std::make_unique<TRecoveryWriter>(FSafety->store->OwnFile(), [window](const std::string& failure) {
        QMetaObject::invokeMethod(
            window.data(), [window, failure] { if (window) window->RecoveryCopyWritten(failure); },
            Qt::QueuedConnection);
    });
}

TRecoveryRecord TfmQuillrunMain::CurrentRecoveryRecord() const
{
    // The whole text at once, for the program's end; the copy is formatted and written by
    // the writer.
    TRecoveryRecord record = RecordWithoutText(FFileName, *FSafety);
    record.bytes = edCode->FileBytes();
    return record;
}

void TfmQuillrunMain::RecoveryCopyWritten(const std::string& failure)
{
    // A failed copy is tried again after the delay, also without another edit.
    if (!failure.empty() && !FSaved && !FSafety->timer.isActive()) FSafety->timer.start();
    // Said once when copies stop working, and once when they work again.
    if (failure.empty() == !FSafety->copiesFailing) return;
    FSafety->copiesFailing = !failure.empty();
    const QString text = failure.empty() ? RecoveryWorksNotice() : RecoveryFailedNotice(failure);
    FSafety->notice->setText(text);
    FSafety->notice->setToolTip(text);
    FSafety->notice->show();
    if (failure.empty()) FSafety->noticeEnd.start();
    else FSafety->noticeEnd.stop();
}

void TfmQuillrunMain::KeepRecoveryAtEnd()
{
    if (!FSafety) return;
    // A recovered text not edited since is in its left copy already.
    const bool inLeftCopy = FSafety->recovered && FSafety->recovered->record.bytes == edCode->FileBytes();
    StopCopy(*FSafety);
    if (FSaved || inLeftCopy) {
        FSafety->writer->Remove();
    } else {
        if (!FSafety->store->Enabled()) OpenRecoveryStore();
        FSafety->writer->Write(CurrentRecoveryRecord());
    }
    FSafety->writer->Wait();
    FSafety->store->KeepOwnCopy();
}

void TfmQuillrunMain::SetRecoveryDelay(int milliseconds) { FSafety->timer.setInterval(milliseconds); }

void TfmQuillrunMain::FlushRecovery()
{
    while (FSafety->copy.Running()) FSafety->takeSlice();
    FSafety->writer->Wait();
    QCoreApplication::sendPostedEvents(this); // the writer's reports
}

void TfmQuillrunMain::RecoveryEdited()
{
    // A few seconds after the last edit; during long typing at least every ten delays.
    if (!FSafety->timer.isActive()) FSafety->pendingSince.start();
    if (FSafety->pendingSince.elapsed() < 10 * FSafety->timer.interval() || !FSafety->timer.isActive())
        FSafety->timer.start();
}

void TfmQuillrunMain::DocumentTaken(const std::string& bytes, bool saved)
{
    FSafety->disk = DiskStateAfter(FFileName, bytes);
    FSafety->diskPath = FFileName;
    FSafety->notShown = FSafety->disk.identity.exists ? BytesNotShown(FSafety->disk.identity.size, bytes) : 0;
    FSafety->timer.stop();
    StopCopy(*FSafety);
    FSafety->writer->Remove();
    SettleRecovered(saved);
}

void TfmQuillrunMain::DocumentDiscarded()
{
    FSafety->disk = TDiskState();
    FSafety->diskPath.clear();
    FSafety->notShown = 0;
    FSafety->timer.stop();
    StopCopy(*FSafety);
    FSafety->writer->Remove();
    SettleRecovered(false);
}

void TfmQuillrunMain::SettleRecovered(bool saved)
{
    // A recovered copy goes only once its text is saved; text dropped from the editor
    // unsaved (No to the save question, New, another file) leaves it for the next start.
    if (!FSafety->recovered) return;
    if (saved) TRecoveryStore::Discard(*FSafety->recovered);
    else TRecoveryStore::Release(*FSafety->recovered);
    FSafety->recovered.reset();
}

void TfmQuillrunMain::OfferRecovery()
{
    if (FSafety->offered) return;
    FSafety->offered = true;
    std::vector<TLeftRecovery> left = FSafety->store->FindLeftOver();
    FSafety->asking = true;
    while (!left.empty()) {
        std::vector<TRecoveryEntry> entries;
        for (const TLeftRecovery& item : left)
            entries.push_back(RecoveryEntry(item.record.documentPath, item.record.savedAt, item.size, item.damaged));
        TRecoveryAnswer answer = Dialogs().ChooseRecovery(this, entries);
        std::sort(answer.chosen.begin(), answer.chosen.end());
        answer.chosen.erase(std::unique(answer.chosen.begin(), answer.chosen.end()), answer.chosen.end());
        std::erase_if(answer.chosen, [&left](int i) { return i < 0 || static_cast<size_t>(i) >= left.size(); });
        if (answer.chosen.empty()) break;
        if (answer.action == TRecoveryAction::Discard) {
            for (auto i = answer.chosen.rbegin(); i != answer.chosen.rend(); ++i) {
                TRecoveryStore::Discard(left[static_cast<size_t>(*i)]);
                left.erase(left.begin() + *i);
            }
            continue; // the rest are offered again
        }
        if (answer.action == TRecoveryAction::Recover && answer.chosen.size() == 1) {
            const auto i = static_cast<size_t>(answer.chosen.front());
            if (RecoverCopy(left[i])) left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
    }
    for (TLeftRecovery& item : left) TRecoveryStore::Release(item); // kept for a later start
    FSafety->asking = false;
}

bool TfmQuillrunMain::RecoverCopy(TLeftRecovery& item)
{
    bool recovered = false;
    Guarded([&] {
        if (!ConfirmSave()) return; // the document in the editor stays; the copy waits
        SettleRecovered(false);
        // A damaged copy may hold only part of the text: it comes back unnamed, so that a
        // Save cannot put it over the document's file unasked.
        const std::string name = item.damaged ? std::string() : item.record.documentPath;
        edCode->SetFileBytes(item.record.bytes);
        memoRun->DocumentReplaced();
        FDocument.Recovered(name);
        ShowDocumentName();
        FSafety->disk = item.damaged ? TDiskState() : item.record.disk;
        FSafety->diskPath = FFileName;
        // The file may hold bytes after a NUL that the recovered text never showed: a save
        // over it asks first, as for a file opened here.
        FSafety->notShown = BytesNotShownNow(name);
        FSafety->timer.stop();
        StopCopy(*FSafety);
        FSafety->writer->Remove();
        Pages->setCurrentWidget(tsCode);
        // The file named on the command line is this document: it is not opened over it.
        if (SameDocument(FStartupFile, name)) FStartupFile.clear();
        FSafety->recovered = std::move(item);
        recovered = true;
    });
    return recovered;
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
        // Said once; the next save creates the file again, with nothing of the old one to lose.
        FSafety->disk.identity = TFileIdentity();
        FSafety->notShown = 0;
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
        FDocument.ReloadDeclined();
        RecoveryEdited();
    }
    // Modified: asked only when a save would overwrite the other program's change.
    if (!beforeSave) return true;
    if (Dialogs().MessageBox(this, ChangedOnDiskQuestion(FFileName, true), caption, TMsgButtons::YesNo,
                             TMsgIcon::Warning)
        != TMsgResult::Yes)
        return false;
    // The save replaces the other program's version: the bytes it would leave out are those
    // that version has after a NUL, not the ones of the file as it was loaded.
    FSafety->notShown = BytesNotShownNow(FFileName);
    return true;
}

void TfmQuillrunMain::ReloadFromDisk()
{
    const TShownText file = ReadShownText(FFileName, MaxEditorTextBytes);
    edCode->SetFileBytes(file.bytes);
    FDocument.Loaded(FFileName);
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
